// The page around the editor: the canvas fitted to the window, the keyboard, the buttons, files
// dropped onto the page and the question before leaving with unsaved changes. The program's own
// side of the page is runtime.js, built into quiltworks.js.
'use strict';

const screenArea = document.getElementById('screen-area');
const canvas = document.getElementById('screen');
const status = document.getElementById('status');
const storageProblem = document.getElementById('storage-problem');
const question = document.getElementById('question');
const kStartHint = 'Click the screen or press a key to begin.';

// Keys that only modify others reach the program through the keys they modify.
const kModifierKeys = new Set(
    ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock', 'ScrollLock']);

function showStatus(text) {
  status.textContent = text;
}

// The largest whole scale of the picture that fits, so every pixel is a square of one size.
function fitScreen() {
  const scale = Math.max(1, Math.floor(Math.min(screenArea.clientWidth / canvas.width,
                                                screenArea.clientHeight / canvas.height)));
  canvas.style.width = canvas.width * scale + 'px';
  canvas.style.height = canvas.height * scale + 'px';
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    screenArea.requestFullscreen().catch((error) => showStatus('No full screen: ' + error.message));
  }
  canvas.focus();
}

function onKeyDown(event) {
  if (event.isComposing || kModifierKeys.has(event.key)) return;
  event.preventDefault(); // the browser's own use of the key would take it from the editor
  Module.qw.allowSound();
  if (status.textContent === kStartHint) showStatus('');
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
      canvas.focus();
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
  canvas.focus();
}

function wireButtons() {
  const openFiles = document.getElementById('open-files');
  document.getElementById('open-files-button').addEventListener('click', () => openFiles.click());
  openFiles.addEventListener('change', () => {
    keepFiles([...openFiles.files]);
    openFiles.value = '';
  });
  for (const kind of ['tsv', 'bas', 'png', 'h', 'sheet', 'tsx']) {
    document.getElementById('download-' + kind).addEventListener('click', () => {
      Module.qw.requestDownload(kind);
      canvas.focus();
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

function wirePage() {
  canvas.addEventListener('keydown', onKeyDown);
  // Alt released alone would move some browsers' focus to their menu bar.
  canvas.addEventListener('keyup', (event) => {
    if (event.key === 'Alt') event.preventDefault();
  });
  canvas.addEventListener('pointerdown', () => canvas.focus());
  window.addEventListener('beforeunload', (event) => {
    if (!Module.qw.unsaved) return;
    event.preventDefault();
    event.returnValue = ''; // the browser asks its own question
  });
  new ResizeObserver(fitScreen).observe(screenArea);
  wireButtons();
  wireDropping();
  fitScreen();
  canvas.focus();
}

// The script with every character visible: a boxed mark for a blank, a line end, a tab and
// for any other character that is no printable ASCII (its code), so that nothing in it can hide
// or pass for something else. The marks are plain ASCII, which every font draws.
const kMarkNames = new Map([[0x20, 'SP'], [0x0a, 'LF'], [0x0d, 'CR'], [0x09, 'TAB']]);

function visibleScript(text) {
  const box = document.createElement('pre');
  box.className = 'script';
  for (const character of text) {
    const code = character.codePointAt(0);
    if (code > 0x20 && code < 0x7f) {
      box.append(character);
      continue;
    }
    const mark = document.createElement('span');
    mark.className = 'mark';
    mark.textContent =
        kMarkNames.get(code) || 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
    box.append(mark);
  }
  box.normalize();
  return box;
}

// The address's ?keys=SCRIPT and ?tile=NAME, as --keys and the tile argument of the desktop.
// quiltworks.js takes this array as it loads and reads it when main starts, which waits for
// the question below.
const programArguments = ['', ''];

// A link can come from anyone and its keys could save over the user's tiles, so they play only
// once the user has seen them whole and agreed.
async function askAboutAddressKeys() {
  const query = new URLSearchParams(location.search);
  const keys = query.get('keys') || '';
  programArguments[1] = query.get('tile') || '';
  if (keys === '') return;
  const length = [...keys].length;
  const text = 'This address types keys into the editor: the ' + length + ' character' +
      (length === 1 ? '' : 's') + ' below (boxed marks stand for blanks, line ends and ' +
      'other characters). They could change the tiles in the folder or save over them. Play them?';
  if (await ask(text, 'Play them', 'Do not play them', visibleScript(keys))) {
    programArguments[0] = keys;
  }
}

var Module = {
  canvas,
  arguments: programArguments,
  preRun: [() => {
    addRunDependency('qw-address-keys');
    askAboutAddressKeys().then(() => removeRunDependency('qw-address-keys'));
  }],
  print: (text) => console.log(text),
  printErr: (text) => {
    console.error(text);
    showStatus(text);
  },
  onRuntimeInitialized: () => showStatus(kStartHint),
  onAbort: (what) => showStatus('The editor stopped: ' + what + '. Reload the page to start again.'),
  onScreenSize: fitScreen,
  onStorageProblem: (text) => {
    storageProblem.textContent = text;
  },
  onProgramEnded: (status) =>
    showStatus('The editor has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
               '. Reload the page to start it again.'),
};

wirePage();
