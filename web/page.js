// The page around the editor: the canvas fitted to the window, the keyboard, the buttons, files
// dropped onto the page and the question before leaving with unsaved changes. The program's own
// side of the page is runtime.js, built into quiltworks.js.
'use strict';

// The program downloads (index.html asks for it first) and compiles while the scripts load.
const kProgram = 'quiltworks.wasm';
const programCompiled = WebAssembly.compileStreaming(fetch(kProgram)).catch(
    // A server that does not call it application/wasm: compiled from its bytes.
    () => fetch(kProgram).then((response) => {
      if (!response.ok) throw new Error(kProgram + ': ' + response.status);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));

const screenArea = document.getElementById('screen-area');
const canvas = document.getElementById('screen');
const status = document.getElementById('status');
const storageProblem = document.getElementById('storage-problem');
const question = document.getElementById('question');
const kStartHint = 'Click the screen or press a key to begin.';

// Keys that only modify others reach the program through the keys they modify.
const kModifierKeys = new Set(
    ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock', 'ScrollLock']);

const kScreenWidth = 320;
const kScreenHeight = 200;
const kLongPressMilliseconds = 500;
// How far a finger may wander (CSS pixels) before its touch is a drag rather than a press.
const kTouchSlop = 8;
const kPointer = {press: 0, move: 1, release: 2, wheel: 3};
const kButton = {left: 0, right: 1};

function showStatus(text) {
  status.textContent = text;
}

// Words for a screen reader: each is a line of the live log, which keeps the latest few.
const kSpokenLines = 20;
function say(text) {
  if (!text) return;
  const spoken = document.getElementById('spoken');
  const line = document.createElement('div');
  line.textContent = text;
  spoken.append(line);
  while (spoken.childElementCount > kSpokenLines) spoken.firstElementChild.remove();
}

// A phone or a tablet: touch first, the picture across the width and the on-screen keys below.
function touchDevice() {
  return navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
}

// How many times the fitted picture is magnified: zoomed in, the grid's cells are big enough
// for a finger on a phone, and the picture scrolls in its area.
const kZoomSteps = [1, 2, 4];
// A touch screen less tall than this, held sideways, has the bars beside the picture, in a
// column of at least this share of the width and this many CSS pixels.
const kSidewaysHeight = 600;
const kBarsShare = 0.25;
const kBarsWidth = 200;
const kBarsStep = 8;
let zoomStep = 0;

// The on-screen keys and the zoom's buttons when they show, else nothing.
function barsHeight() {
  let height = 0;
  for (const id of ['view-bar', 'key-bar']) {
    const bar = document.getElementById(id);
    if (!bar.hidden) height += bar.getBoundingClientRect().height;
  }
  return height;
}

// The scale of the picture across the width, no taller than leaves the bars under it in view.
function stackedScale() {
  document.body.classList.remove('sideways');
  screenArea.style.width = '';
  const width = document.getElementById('picture').getBoundingClientRect().width;
  const scale =
      Math.min(width / canvas.width, Math.max(innerHeight - barsHeight(), 0) / canvas.height);
  screenArea.style.height = Math.floor(canvas.height * scale) + 'px';
  return scale;
}

// The scale of the picture with the bars beside it: their column widens until every key
// shows, the picture taking what is left.
function sidewaysScale() {
  document.body.classList.add('sideways');
  const keyBar = document.getElementById('key-bar');
  let scale = 0;
  for (let bars = Math.max(innerWidth * kBarsShare, kBarsWidth); bars < innerWidth * 0.6;
       bars += kBarsStep) {
    scale = Math.min((innerWidth - bars) / canvas.width, innerHeight / canvas.height);
    screenArea.style.width = Math.floor(canvas.width * scale) + 'px';
    screenArea.style.height = Math.floor(canvas.height * scale) + 'px';
    if (keyBar.getBoundingClientRect().bottom <= innerHeight) return scale;
  }
  return 0;
}

// The largest whole scale of the picture that fits, so every pixel is a square of one size; on
// a touch device the largest scale that fits, whole or not (still with crisp pixels): outside
// full screen across the width or, held sideways, beside the bars, whichever is larger, always
// with the bars in view; in full screen the area the bars leave.
function fitScreen() {
  const touch = document.body.classList.contains('touch');
  const full = document.fullscreenElement !== null;
  let scale;
  if (touch && !full) {
    const keysShown = !document.getElementById('key-bar').hidden;
    scale = stackedScale();
    if (keysShown && innerWidth > innerHeight && innerHeight < kSidewaysHeight &&
        sidewaysScale() > scale) {
      scale = sidewaysScale();
    } else {
      scale = stackedScale();
    }
  } else {
    document.body.classList.remove('sideways');
    screenArea.style.width = '';
    screenArea.style.height = '';
    const area = screenArea.getBoundingClientRect();
    scale = Math.min(area.width / canvas.width, area.height / canvas.height);
    if (!touch) scale = Math.max(1, Math.floor(scale));
  }
  scale = Math.max(scale, 0.1) * kZoomSteps[zoomStep];
  canvas.style.width = canvas.width * scale + 'px';
  canvas.style.height = canvas.height * scale + 'px';
}

// Zooms to a step, keeping the middle of what shows in the middle.
function zoomTo(step) {
  const middleX = (screenArea.scrollLeft + screenArea.clientWidth / 2) / screenArea.scrollWidth;
  const middleY = (screenArea.scrollTop + screenArea.clientHeight / 2) / screenArea.scrollHeight;
  zoomStep = Math.min(Math.max(step, 0), kZoomSteps.length - 1);
  screenArea.classList.toggle('zoomed', zoomStep > 0);
  fitScreen();
  screenArea.scrollLeft = middleX * screenArea.scrollWidth - screenArea.clientWidth / 2;
  screenArea.scrollTop = middleY * screenArea.scrollHeight - screenArea.clientHeight / 2;
  document.getElementById('zoom-out').disabled = zoomStep === 0;
  document.getElementById('zoom-in').disabled = zoomStep === kZoomSteps.length - 1;
  for (const button of document.querySelectorAll('#view-bar .pan')) {
    button.disabled = zoomStep === 0;
  }
  say(zoomStep === 0 ? 'not zoomed' : 'zoomed ' + kZoomSteps[zoomStep] + ' times');
}

function wireZoom() {
  const buttons = document.getElementById('view-bar');
  for (const button of buttons.querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault()); // keeps the focus
  }
  document.getElementById('zoom-in').addEventListener('click', () => zoomTo(zoomStep + 1));
  document.getElementById('zoom-out').addEventListener('click', () => zoomTo(zoomStep - 1));
  // Half of what shows at a time.
  const steps = {left: [-0.5, 0], right: [0.5, 0], up: [0, -0.5], down: [0, 0.5]};
  for (const button of buttons.querySelectorAll('.pan')) {
    button.addEventListener('click', () => {
      const [x, y] = steps[button.dataset.pan];
      screenArea.scrollBy({left: x * screenArea.clientWidth, top: y * screenArea.clientHeight,
                           behavior: 'instant'});
    });
  }
}

// A pixel of the 320 x 200 screen, whichever picture (graphics or the text screen) is shown.
function screenPixel(event) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - box.left) / box.width * kScreenWidth);
  const y = Math.floor((event.clientY - box.top) / box.height * kScreenHeight);
  return [Math.min(Math.max(x, 0), kScreenWidth - 1), Math.min(Math.max(y, 0), kScreenHeight - 1)];
}

// The keys go to the screen; a zoomed picture stays where the user panned it.
function focusScreen() {
  canvas.focus({preventScroll: true});
}

function inCrosshairArea([x, y]) {
  return Module.qw.crosshairAreas.some(
      ([left, top, right, bottom]) => x >= left && x <= right && y >= top && y <= bottom);
}

function beginInput() {
  Module.qw.allowSound();
  if (status.textContent === kStartHint) showStatus('');
}

// Full screen keeps the on-screen keys when they show.
function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    const keysShown = !document.getElementById('key-bar').hidden;
    const shown = keysShown ? document.getElementById('picture') : screenArea;
    shown.requestFullscreen().catch((error) => showStatus('No full screen: ' + error.message));
  }
  focusScreen();
}

function onKeyDown(event) {
  if (event.isComposing || kModifierKeys.has(event.key)) return;
  event.preventDefault(); // the browser's own use of the key would take it from the editor
  beginInput();
  if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
    if (!event.repeat) toggleFullScreen(); // as in the window, Alt+Enter gives no key
    return;
  }
  Module.qw.pushKey(event);
}

// Asks in the page's own dialog, one question at a time; true when the user chose `yes`.
// `detail` goes under the question.
let questionsAsked = Promise.resolve();
function ask(text, yes, no, detail = null) {
  const answer = questionsAsked.then(() => new Promise((resolve) => {
    document.getElementById('question-text').textContent = text;
    document.getElementById('question-detail').replaceChildren(...(detail ? [detail] : []));
    document.getElementById('question-yes').textContent = yes;
    document.getElementById('question-no').textContent = no;
    question.returnValue = ''; // Escape closes it without a value
    question.addEventListener('close', () => {
      focusScreen();
      resolve(question.returnValue === 'yes');
    }, {once: true});
    question.showModal();
  }));
  questionsAsked = answer;
  return answer;
}

// One file from the computer into the folder, once the user has agreed to replace a file of
// the same name in any case. The name it is kept under; null when the user kept the old file.
async function keepFile(file) {
  const refusal = Module.qw.refusedName(file.name);
  if (refusal) throw new Error(refusal);
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    throw new Error(file.name + ': the file could not be read (' + error.message + ')');
  }
  if (bytes.length === 0 && /\.tsv$/i.test(file.name)) {
    throw new Error(file.name + ': the file is empty, so it holds no tile');
  }
  const existing = await Module.qw.fileNamed(file.name);
  if (existing && !(await ask(existing + ' is in the folder already. Replace it with ' +
                              file.name + ' from the computer?', 'Replace it', 'Keep it'))) {
    return null;
  }
  const name = existing || file.name;
  await Module.qw.keepFile(name, bytes);
  return name;
}

async function keepFiles(files) {
  const kept = [];
  const left = [];
  const refused = [];
  for (const file of files) {
    try {
      const name = await keepFile(file);
      if (name) kept.push(name);
      else left.push(file.name);
    } catch (error) {
      refused.push(error.message);
    }
  }
  const lines = [];
  if (kept.length > 0) lines.push('In the folder now: ' + kept.join(', ') + '.');
  if (left.length > 0) lines.push('Not copied, the folder\'s file kept: ' + left.join(', ') + '.');
  lines.push(...refused);
  showStatus(lines.join(' '));
  focusScreen();
}

function wireButtons() {
  const openFiles = document.getElementById('open-files');
  document.getElementById('open-files-button').addEventListener('click', () => openFiles.click());
  openFiles.addEventListener('change', () => {
    keepFiles([...openFiles.files]);
    openFiles.value = '';
  });
  for (const kind of ['tsv', 'bas', 'png', 'h', 'sheet', 'tsx', 'quilt', 'quilt-png', 'quilt-tmx',
                    'quilt-h']) {
    document.getElementById('download-' + kind).addEventListener('click', () => {
      Module.qw.requestDownload(kind);
      focusScreen();
    });
  }
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
}

function wireDropping() {
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    keepFiles([...event.dataTransfer.files]);
  });
}

// The mouse gives its buttons as they go; a touch is the left button, unless it stays put for
// half a second, which makes it the right one. Moves count only while a button is held, so a
// pointer passing over the picture wakes nothing.
function wirePointer() {
  let held = null; // the button held down, or the touch not yet known as a press or a drag
  let lastMouse = null; // the last mouse position, for the pointer's shape
  const send = (kind, button, at) => Module.qw.pushPointer(kind, button, at[0], at[1], 0);
  const showShape = () => {
    canvas.style.cursor = lastMouse && inCrosshairArea(lastMouse) ? 'crosshair' : 'default';
  };
  Module.onCrosshairAreas = showShape;

  const startTouch = (event) => {
    const touch = {pointerId: event.pointerId, button: null, at: screenPixel(event),
                   clientX: event.clientX, clientY: event.clientY, timer: null};
    touch.timer = setTimeout(() => {
      touch.button = kButton.right;
      send(kPointer.press, kButton.right, touch.at);
    }, kLongPressMilliseconds);
    return touch;
  };
  const knowTouchAsLeft = (touch) => {
    if (touch.button !== null) return;
    clearTimeout(touch.timer);
    touch.button = kButton.left;
    send(kPointer.press, kButton.left, touch.at);
  };

  canvas.addEventListener('pointerdown', (event) => {
    focusScreen();
    if (held !== null) return;
    beginInput();
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    if (event.pointerType === 'touch') {
      held = startTouch(event);
      return;
    }
    if (event.button !== 0 && event.button !== 2) return;
    held = {pointerId: event.pointerId, button: event.button === 0 ? kButton.left : kButton.right};
    send(kPointer.press, held.button, screenPixel(event));
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse') {
      lastMouse = screenPixel(event);
      showShape();
    }
    if (held === null || event.pointerId !== held.pointerId) return;
    if (held.button === null) {
      const wandered = Math.hypot(event.clientX - held.clientX, event.clientY - held.clientY);
      if (wandered < kTouchSlop) return;
      knowTouchAsLeft(held);
    }
    send(kPointer.move, held.button, screenPixel(event));
  });
  const release = (event) => {
    if (held === null || event.pointerId !== held.pointerId) return;
    knowTouchAsLeft(held);
    send(kPointer.release, held.button, screenPixel(event));
    held = null;
  };
  canvas.addEventListener('pointerup', release);
  // A touch the browser takes back before it was a press or a drag did nothing.
  canvas.addEventListener('pointercancel', (event) => {
    if (held !== null && event.pointerId === held.pointerId && held.button === null) {
      clearTimeout(held.timer);
      held = null;
      return;
    }
    release(event);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    if (event.deltaY === 0) return;
    Module.qw.pushPointer(kPointer.wheel, kButton.left, 0, 0, event.deltaY < 0 ? 1 : -1);
  }, {passive: false});
}

// The on-screen keys: each button gives the key it names, as a keyboard's press would.
function wireOnScreenKeys() {
  const bar = document.getElementById('key-bar');
  const toggle = document.getElementById('key-bar-toggle');
  const showBar = (shown) => {
    bar.hidden = !shown;
    document.getElementById('view-bar').hidden = !shown;
    toggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
    fitScreen();
  };
  showBar(touchDevice());
  toggle.addEventListener('click', () => showBar(bar.hidden));
  for (const button of bar.querySelectorAll('button[data-code]')) {
    // Pressed on the way down, so the canvas keeps the focus and a held finger is one key.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    // As the keyboard gives the key, with Ctrl or Alt held for the chords.
    const press = {code: button.dataset.code, key: button.dataset.key,
                   ctrlKey: 'ctrl' in button.dataset, altKey: 'alt' in button.dataset,
                   shiftKey: false};
    button.addEventListener('click', () => {
      beginInput();
      Module.qw.pushKey(press);
    });
  }
  const typing = document.getElementById('typing');
  document.getElementById('keyboard-button').addEventListener('click', () => {
    typing.value = '';
    typing.focus();
  });
  // A phone's own keyboard reports most keys only as the text they type.
  typing.addEventListener('keydown', (event) => {
    if (event.isComposing || event.key === 'Unidentified' || kModifierKeys.has(event.key)) return;
    event.preventDefault();
    beginInput();
    Module.qw.pushKey(event);
  });
  typing.addEventListener('input', (event) => {
    for (const character of event.data || '') {
      Module.qw.pushKey({code: '', key: character, ctrlKey: false, altKey: false,
                         shiftKey: false});
    }
    typing.value = '';
  });
}

// The key table of the program, behind the "Keys" button.
function wireKeyList() {
  const dialog = document.getElementById('key-list');
  const body = dialog.querySelector('tbody');
  Module.onKeyTable = (rows) => {
    body.replaceChildren(...rows.map((cells) => {
      const row = document.createElement('tr');
      for (const text of cells) {
        const cell = document.createElement('td');
        cell.textContent = text;
        row.appendChild(cell);
      }
      return row;
    }));
  };
  document.getElementById('keys-button').addEventListener('click', () => dialog.showModal());
  dialog.addEventListener('close', () => focusScreen());
}

function wirePage() {
  document.body.classList.toggle('touch', touchDevice());
  canvas.addEventListener('keydown', onKeyDown);
  // Alt released alone would move some browsers' focus to their menu bar.
  canvas.addEventListener('keyup', (event) => {
    if (event.key === 'Alt') event.preventDefault();
  });
  window.addEventListener('beforeunload', (event) => {
    if (!Module.qw.unsaved) return;
    event.preventDefault();
    event.returnValue = ''; // the browser asks its own question
  });
  new ResizeObserver(fitScreen).observe(screenArea);
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', fitScreen);
  wireButtons();
  wireDropping();
  wirePointer();
  wireOnScreenKeys();
  wireZoom();
  wireKeyList();
  fitScreen();
  focusScreen();
}

// The script with every character visible: a boxed mark for a blank, a line end, a tab and
// for any other character that is no printable ASCII (its code), so that nothing in it can hide
// or pass for something else. The marks are plain ASCII, which every font draws.
const kMarkNames = new Map([[0x20, 'SP'], [0x0a, 'LF'], [0x0d, 'CR'], [0x09, 'TAB']]);
const kEscapes = new Map([['&', '&amp;'], ['<', '&lt;'], ['>', '&gt;']]);
// A long script is shown in pieces of this many characters, each made and laid out only once
// it is scrolled near: a megabyte of marks made at once takes seconds.
const kScriptPiece = 8192;

function markedHtml(character) {
  if (kEscapes.has(character)) return kEscapes.get(character);
  const code = character.codePointAt(0);
  return '<span class="mark">' +
      (kMarkNames.get(code) || 'U+' + code.toString(16).toUpperCase().padStart(4, '0')) + '</span>';
}

function visibleScript(text) {
  const box = document.createElement('pre');
  box.className = 'script';
  const pieces = new Map(); // a piece not yet shown -> its text
  const show = (piece) => {
    // One parse for the piece: an element made for each character is slow.
    piece.innerHTML = pieces.get(piece).replace(/[^\x21-\x7e]|[&<>]/gu, markedHtml);
    pieces.delete(piece);
  };
  const near = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting || !pieces.has(entry.target)) continue;
      near.unobserve(entry.target);
      show(entry.target);
    }
    if (pieces.size === 0) near.disconnect();
  }, {root: box, rootMargin: '100% 0px'});
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + kScriptPiece, text.length);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last < 0xdc00) end += 1; // a pair stays whole
    const piece = document.createElement('div');
    piece.style.contentVisibility = 'auto';
    piece.style.containIntrinsicSize = 'auto 10em';
    pieces.set(piece, text.slice(start, end));
    if (start === 0) show(piece);
    else near.observe(piece);
    box.append(piece);
    start = end;
  }
  return box;
}

// How many files the script's <shot:FILE> and <state:FILE> tokens write: a token runs from "<"
// to the first ">", as the program reads it.
function filesWritten(keys) {
  let count = 0;
  for (const [, inside] of keys.matchAll(/<([^>]*)>/g)) {
    if (/^(shot|state):/i.test(inside)) count += 1;
  }
  return count;
}

// The address's ?keys=SCRIPT and ?tile=NAME, as --keys and the tile argument of the desktop.
// quiltworks.js takes this array as it loads and reads it when main starts, which waits for
// the question below.
const programArguments = ['', ''];
// Why parts of the address are not taken, shown once the program has started.
const startProblems = [];

// A link can come from anyone and its keys could save over the user's tiles, so they play only
// once the user has seen them whole and agreed.
async function askAboutAddressKeys() {
  const query = new URLSearchParams(location.search);
  const keys = query.get('keys') || '';
  const tile = query.get('tile') || '';
  // The program takes its arguments as C strings, which a NUL would cut short.
  if (tile.includes('\0')) {
    startProblems.push('The address\'s tile name holds a NUL character (U+0000), which no name ' +
        'holds; the editor starts without it.');
  } else {
    programArguments[1] = tile;
  }
  if (keys === '') return;
  if (keys.includes('\0')) {
    startProblems.push('The address\'s keys hold a NUL character (U+0000), which is no key ' +
        '(<chr:0> is one); they are not played, and the keyboard alone is used.');
    return;
  }
  const length = [...keys].length;
  const written = filesWritten(keys);
  const text = 'This address types keys into the editor: the ' + length + ' character' +
      (length === 1 ? '' : 's') + ' below (boxed marks stand for blanks, line ends and ' +
      'other characters). They could change the tiles in the folder or save over them.' +
      (written === 0 ? '' : ' They also write ' + written + ' new file' +
          (written === 1 ? '' : 's') + ' into the folder, named by their <shot:> and <state:> ' +
          'tokens.') + ' Play them?';
  if (await ask(text, 'Play them', 'Do not play them', visibleScript(keys))) {
    programArguments[0] = keys;
  }
}

var Module = {
  canvas,
  arguments: programArguments,
  instantiateWasm: (imports, receive) => {
    programCompiled.then((program) => WebAssembly.instantiate(program, imports))
        .then((instance) => receive(instance))
        .catch((error) => abort('the program could not be loaded: ' + error));
    return {}; // its exports come through receive
  },
  preRun: [() => {
    addRunDependency('qw-address-keys');
    askAboutAddressKeys().then(() => removeRunDependency('qw-address-keys'));
  }],
  print: (text) => console.log(text),
  printErr: (text) => {
    console.error(text);
    showStatus(text);
  },
  onRuntimeInitialized: () => showStatus(startProblems.join(' ') || kStartHint),
  onAbort: (what) => showStatus('The editor stopped: ' + what + '. Reload the page to start again.'),
  onScreenSize: fitScreen,
  onAnnounce: say,
  onStorageProblem: (text) => {
    storageProblem.textContent = text;
  },
  onProgramEnded: (status) =>
    showStatus('The editor has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
               '. Reload the page to start it again.'),
};

wirePage();
