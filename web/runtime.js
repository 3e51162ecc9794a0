// The page's side of the web front end (src/platform/WebFrontend.cpp) and of the start-up
// (src/app/WebMain.cpp). Built into quiltworks.js ahead of the program; page.js feeds it events.
Module.qw = (() => {
  const kFolder = '/tiles'; // kFolder in WebMain.cpp
  const kRecoveryFolder = '/recovery'; // kRecoveryFolder in WebMain.cpp: records of unsaved tiles
  const kKeptFolders = [kFolder, kRecoveryFolder];
  const kKeyEvent = 1;
  const kDownloadEvent = 2;
  const kPointerEvent = 3;
  const kFlags = {ctrl: 1, alt: 2, shift: 4, typesCharacter: 8};
  const kLongestTimeout = 0x7fffffff;
  const kBellHertz = 800;
  const kBellSeconds = 0.2;
  const kBellVolume = 0.08;

  const events = [];
  let wake = null;
  let audio = null;
  let syncing = false;
  let syncAgain = false;

  const qw = {
    // Read by page.js and the tests.
    firstFrameAt: null, // performance.now() of the first picture
    waitingForKey: false, // the program sleeps until a live key comes
    keyWaits: 0, // how many times it has begun such a sleep
    sleeps: 0, // how many times the program has yielded to the browser
    unsaved: false,
    syncs: 0, // folder synchronisations finished
    syncing: false,
    ended: null, // the exit status once the program has ended
  };

  function wakeProgram() {
    if (wake) wake();
  }

  // Sleeps for the milliseconds (negative: no limit) or until the page has an event.
  qw.sleep = (milliseconds) => new Promise((resolve) => {
    qw.sleeps += 1;
    if (events.length > 0) {
      resolve();
      return;
    }
    let timer = null;
    wake = () => {
      wake = null;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    // Browsers fire a timeout longer than 2^31 - 1 ms at once; the program sleeps again.
    if (milliseconds >= 0) timer = setTimeout(wake, Math.min(milliseconds, kLongestTimeout));
  });

  qw.pushKey = (event) => {
    const typesCharacter = [...event.key].length === 1;
    const flags = (event.ctrlKey ? kFlags.ctrl : 0) | (event.altKey ? kFlags.alt : 0) |
        (event.shiftKey ? kFlags.shift : 0) | (typesCharacter ? kFlags.typesCharacter : 0);
    events.push({kind: kKeyEvent, code: event.code, key: event.key, flags});
    wakeProgram();
  };

  // kind: 0 press, 1 move, 2 release, 3 wheel; button: 0 left, 1 right; x, y: a pixel of the
  // 320 x 200 screen; steps: the wheel's notches, up positive.
  qw.pushPointer = (kind, button, x, y, steps) => {
    events.push({kind: kPointerEvent, code: '', key: '', flags: 0,
                 pointer: [kind, button, x, y, steps]});
    wakeProgram();
  };

  qw.requestDownload = (kind) => {
    events.push({kind: kDownloadEvent, code: '', key: kind, flags: 0});
    wakeProgram();
  };

  // The fields of the pointer event nextEvent took last.
  let lastPointer = [0, 0, 0, 0, 0];
  qw.pointerFields = (fieldsPointer) => {
    lastPointer.forEach((value, i) => { HEAP32[(fieldsPointer >> 2) + i] = value; });
  };

  qw.nextEvent = (codePointer, keyPointer, capacity, flagsPointer) => {
    const event = events.shift();
    if (!event) return 0;
    if (event.pointer) lastPointer = event.pointer;
    stringToUTF8(event.code, codePointer, capacity);
    stringToUTF8(event.key, keyPointer, capacity);
    HEAP32[flagsPointer >> 2] = event.flags;
    return event.kind;
  };

  qw.present = (rgba, width, height) => {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      if (Module.onScreenSize) Module.onScreenSize(width, height);
    }
    const pixels = new ImageData(new Uint8ClampedArray(rgba), width, height);
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    if (qw.firstFrameAt === null) qw.firstFrameAt = performance.now();
  };

  // A browser allows sound only after the user has done something on the page.
  qw.allowSound = () => {
    if (audio === null && typeof AudioContext === 'function') audio = new AudioContext();
    if (audio !== null && audio.state === 'suspended') audio.resume();
  };

  qw.beep = () => {
    if (audio === null) return;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = kBellHertz;
    volume.gain.value = kBellVolume;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + kBellSeconds);
  };

  qw.showTileStatus = (title, unsaved) => {
    qw.unsaved = unsaved;
    document.title = title;
  };

  qw.offerDownload = (name, bytes) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  };

  // Where the pointer is a crosshair: [left, top, right, bottom] in screen pixels.
  qw.crosshairAreas = [];
  qw.setCrosshairAreas = (areas) => {
    qw.crosshairAreas = areas;
    if (Module.onCrosshairAreas) Module.onCrosshairAreas();
  };

  // The editor's keys, as the key table names and explains them: [key, command, what it does].
  qw.keyTable = [];
  qw.setKeyTable = (json) => {
    qw.keyTable = JSON.parse(json);
    if (Module.onKeyTable) Module.onKeyTable(qw.keyTable);
  };

  qw.programEnded = (status) => {
    qw.ended = status;
    if (Module.onProgramEnded) Module.onProgramEnded(status);
  };

  // The kept folders: IndexedDB behind the file system, written back after every file written
  // and closed, renamed or deleted there. Several changes in a row share one write-back.
  function inFolder(path) {
    return typeof path === 'string' && kKeptFolders.some((folder) => path.startsWith(folder + '/'));
  }

  function syncFolder() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = qw.syncing = true;
    FS.syncfs(false, (error) => {
      syncing = qw.syncing = false;
      if (error) Module.printErr('quiltworks: the folder could not be kept: ' + error);
      qw.syncs += 1;
      if (syncAgain) {
        syncAgain = false;
        syncFolder();
      }
    });
  }

  function scheduleSync(path) {
    if (!inFolder(path)) return;
    qw.syncing = true; // from now on, until the write-back has finished
    setTimeout(syncFolder, 0);
  }

  // A file from the computer into the folder: only a plain name ending in .tsv or .gif, which
  // replaces a file whose name differs only in case. The name it was kept under.
  qw.keepFile = (name, bytes) => {
    if (!/^[^/\\\0]+\.(tsv|gif)$/i.test(name) || name.startsWith('.')) {
      throw new Error(name + ': only .tsv and .gif files can be opened');
    }
    const same = FS.readdir(kFolder).find((entry) => entry.toLowerCase() === name.toLowerCase());
    const kept = same || name;
    FS.writeFile(kFolder + '/' + kept, bytes);
    return kept;
  };

  // Every file system call that ends a change in the folder schedules a write-back: closing a
  // file opened for writing, renaming into the folder, deleting.
  function watchFolderChanges() {
    const kAccessModes = 3; // O_ACCMODE; O_RDONLY is 0
    const close = FS.close;
    FS.close = (stream) => {
      const path = stream.path;
      const written = (stream.flags & kAccessModes) !== 0;
      close(stream);
      if (written) scheduleSync(path);
    };
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename(from, to);
      scheduleSync(to);
    };
    const unlink = FS.unlink;
    FS.unlink = (path) => {
      unlink(path);
      scheduleSync(path);
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    for (const folder of kKeptFolders) {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    }
    addRunDependency('qw-folder');
    FS.syncfs(true, (error) => {
      if (error) Module.printErr('quiltworks: the kept folder could not be read: ' + error);
      watchFolderChanges();
      removeRunDependency('qw-folder');
    });
  });

  return qw;
})();
