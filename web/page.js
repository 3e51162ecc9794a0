// The page around the editor: the canvas fitted to the window, the keyboard, the buttons, files
// dropped onto the page and the question before leaving with unsaved changes. The program's own
// side of the page is runtime.js, built into quiltworks.js.
'use strict';

const screenArea = document.getElementById('screen-area');
const canvas = document.getElementById('screen');
const status = document.getElementById('status');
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

async function keepFiles(files) {
  const kept = [];
  const refused = [];
  for (const file of files) {
    try {
      kept.push(Module.qw.keepFile(file.name, new Uint8Array(await file.arrayBuffer())));
    } catch (error) {
      refused.push(error.message);
    }
  }
  const lines = [];
  if (kept.length > 0) lines.push('In the folder now: ' + kept.join(', ') + '.');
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

// The address's ?keys=SCRIPT and ?tile=NAME, as --keys and the tile argument of the desktop. A
// link can come from anyone and its keys could save over the user's tiles, so they play only
// once the user has agreed.
function programArguments() {
  const query = new URLSearchParams(location.search);
  let keys = query.get('keys') || '';
  if (keys !== '' && !window.confirm('This address types keys into the editor:\n\n' + keys +
                                     '\n\nPlay them?')) {
    keys = '';
  }
  return [keys, query.get('tile') || ''];
}

var Module = {
  canvas,
  arguments: programArguments(),
  print: (text) => console.log(text),
  printErr: (text) => {
    console.error(text);
    showStatus(text);
  },
  onRuntimeInitialized: () => showStatus(kStartHint),
  onAbort: (what) => showStatus('The editor stopped: ' + what + '. Reload the page to start again.'),
  onScreenSize: fitScreen,
  onProgramEnded: (status) =>
    showStatus('The editor has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
               '. Reload the page to start it again.'),
};

wirePage();
