// The page's side of the web front end (src/platform/WebFrontend.cpp) and of the start-up
// (src/app/WebMain.cpp). Built into quiltworks.js ahead of the program; page.js feeds it events.
Module.qw = (() => {
  const kFolder = '/tiles'; // kFolder in WebMain.cpp
  const kRecoveryFolder = '/recovery'; // kRecoveryFolder in WebMain.cpp: records of unsaved tiles
  const kKeyEvent = 1;
  const kDownloadEvent = 2;
  const kPointerEvent = 3;
  const kFlags = {ctrl: 1, alt: 2, shift: 4, typesCharacter: 8};
  const kLongestTimeout = 0x7fffffff;
  const kBellHertz = 800;
  const kBellSeconds = 0.2;
  const kBellVolume = 0.08;
  const kStoreVersion = 21; // IDBFS's
  const kStoreName = 'FILE_DATA';
  const kDeviceIoError = 57; // the program's failure codes
  const kDiskFull = 61;

  const events = [];
  let wake = null;
  let audio = null;

  const qw = {
    // Read by page.js and the tests.
    firstFrameAt: null, // performance.now() of the first picture
    waitingForKey: false, // the program sleeps until a live key comes
    keyWaits: 0, // how many times it has begun such a sleep
    sleeps: 0, // how many times the program has yielded to the browser
    unsaved: false,
    syncing: false, // the folder is being read from or written back to the browser's storage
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

  // A PNG picture decoded by the browser, as stored (no colour conversion, no premultiplied
  // alpha): its size and the RGBA pixels of the window's part of it, a row of the part after
  // the other; null when the browser cannot decode it.
  qw.decodePicture = async (bytes, left, top, width, height) => {
    let bitmap = null;
    try {
      bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                       {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      const columns = Math.max(0, Math.min(left + width, bitmap.width) - left);
      const rows = Math.max(0, Math.min(top + height, bitmap.height) - top);
      let rgba = new Uint8Array(0);
      if (columns > 0 && rows > 0) {
        const part = new OffscreenCanvas(columns, rows).getContext('2d');
        part.drawImage(bitmap, left, top, columns, rows, 0, 0, columns, rows);
        rgba = part.getImageData(0, 0, columns, rows).data;
      }
      return {width: bitmap.width, height: bitmap.height, rgba};
    } catch (error) {
      return null;
    } finally {
      if (bitmap !== null) bitmap.close();
    }
  };

  // What a key did, in words for a screen reader.
  qw.announce = (words) => {
    if (Module.onAnnounce) Module.onAnnounce(words);
  };

  qw.programEnded = (status) => {
    qw.ended = status;
    if (Module.onProgramEnded) Module.onProgramEnded(status);
  };

  // The folder: a MEMFS folder backed by the browser's IndexedDB, one record a file, in the
  // layout of Emscripten's IDBFS (a database named after the folder, store FILE_DATA, records
  // keyed by path), so folders kept by earlier builds of the page open as they were. Several
  // tabs share it: each change writes back its own file only, and the folder is brought up to
  // date from the store before a listing or a write. One task runs at a time, in order.
  let database = null;
  let tasks = Promise.resolve();
  let tasksWaiting = 0;
  let muted = false; // while the store's files are written into the folder
  const storedStamps = new Map(); // path -> the record's time, as this tab last saw it
  const lastStores = new Map(); // path -> the outcome of its latest write-back
  const waitingWriteBacks = new Set(); // paths changed here and not yet written back

  function inFolder(path) {
    return typeof path === 'string' && path.startsWith(kFolder + '/');
  }

  function queueTask(task) {
    tasksWaiting += 1;
    qw.syncing = true;
    const done = tasks.then(task);
    tasks = done.catch(() => {}).then(() => {
      tasksWaiting -= 1;
      qw.syncing = tasksWaiting > 0;
    });
    return done;
  }

  function requestDone(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault(); // the transaction's abort reports it
        reject(request.error);
      };
    });
  }

  // A full storage shows only when the transaction commits.
  function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error || new Error('the write was abandoned'));
    });
  }

  async function openDatabase() {
    if (database) return database;
    const request = indexedDB.open(kFolder, kStoreVersion);
    request.onupgradeneeded = () => {
      const files = request.result.objectStoreNames.contains(kStoreName)
          ? request.transaction.objectStore(kStoreName)
          : request.result.createObjectStore(kStoreName);
      if (!files.indexNames.contains('timestamp')) {
        files.createIndex('timestamp', 'timestamp', {unique: false});
      }
    };
    database = await requestDone(request);
    database.onversionchange = () => {
      database.close();
      database = null;
    };
    return database;
  }

  async function storeTransaction(mode) {
    return (await openDatabase()).transaction([kStoreName], mode);
  }

  function localFile(path) {
    try {
      const stat = FS.stat(path);
      return FS.isFile(stat.mode) ? stat : null;
    } catch (error) {
      return null;
    }
  }

  // The time of every file's record.
  async function readStamps(transaction) {
    const stamps = new Map();
    const cursors = transaction.objectStore(kStoreName).index('timestamp').openKeyCursor();
    await new Promise((resolve, reject) => {
      cursors.onerror = () => reject(cursors.error);
      cursors.onsuccess = () => {
        const cursor = cursors.result;
        if (!cursor) {
          resolve();
          return;
        }
        stamps.set(cursor.primaryKey, cursor.key.getTime());
        cursor.continue();
      };
    });
    return stamps;
  }

  // The folder as the store has it: files another tab changed or added come in, files no longer
  // kept go; a file changed here since the store was read stays for its own write-back. A
  // store that cannot be read leaves the folder as it is.
  async function refreshFromStore() {
    let records;
    try {
      const transaction = await storeTransaction('readonly');
      const stamps = await readStamps(transaction);
      const changed = [...stamps].filter(([path, time]) => {
        const stat = localFile(path);
        return inFolder(path) && (!stat || stat.mtime.getTime() !== time);
      });
      const files = transaction.objectStore(kStoreName);
      records = await Promise.all(changed.map(async ([path, time]) =>
        ({path, time, record: await requestDone(files.get(path))})));
      storedStamps.clear();
      stamps.forEach((time, path) => storedStamps.set(path, time));
    } catch (error) {
      reportProblem('The folder could not be read from the browser\'s storage: ' + error + '.');
      return;
    }
    muted = true;
    try {
      // Emscripten's minifier cannot take a destructuring for-of.
      for (const changed of records) bringIn(changed.path, changed.time, changed.record);
      for (const name of FS.readdir(kFolder)) {
        const path = kFolder + '/' + name;
        if (localFile(path) && !storedStamps.has(path) && !waitingWriteBacks.has(path)) {
          FS.unlink(path);
        }
      }
    } finally {
      muted = false;
    }
  }

  function bringIn(path, time, record) {
    if (!record || !FS.isFile(record.mode) || waitingWriteBacks.has(path)) return;
    FS.writeFile(path, record.contents);
    FS.utime(path, time, time);
  }

  // Writes one file back, or removes its record when the file is gone. The failure code of a
  // refusal (0 when kept), as the program reports it: 61 "Disk full" for a full storage, 57
  // "Device I/O error" for any other.
  async function writeBack(path) {
    waitingWriteBacks.delete(path);
    const stat = localFile(path);
    if (!stat && !storedStamps.has(path)) return 0;
    try {
      const transaction = await storeTransaction('readwrite');
      const files = transaction.objectStore(kStoreName);
      if (stat) {
        const contents = FS.readFile(path);
        files.put({timestamp: stat.mtime, mode: stat.mode, contents}, path);
      } else {
        files.delete(path);
      }
      await transactionDone(transaction);
      if (stat) storedStamps.set(path, stat.mtime.getTime());
      else storedStamps.delete(path);
      reportProblem('');
      return 0;
    } catch (error) {
      reportRefusal(path, error);
      await refreshFromStore(); // the folder shows what was kept, as it will after a reload
      return isFull(error) ? kDiskFull : kDeviceIoError;
    }
  }

  function reportProblem(text) {
    if (Module.onStorageProblem) Module.onStorageProblem(text);
  }

  function reportRefusal(path, error) {
    const name = path.slice(kFolder.length + 1);
    const reason = isFull(error) ? 'its storage for this page is full' : String(error);
    reportProblem('The browser did not keep ' + name + ': ' + reason + '. A tile being saved ' +
                  'stays unsaved in the editor (Download .tsv gives a copy); make room in the ' +
                  'browser\'s storage for this site and try again.');
  }

  function isFull(error) {
    return error instanceof DOMException && error.name === 'QuotaExceededError';
  }

  // The records of unsaved tiles live in a folder of their own on Emscripten's IDBFS, written
  // back whole after each change: a record only matters to the tab of its tile.
  function inRecoveryFolder(path) {
    return path.startsWith(kRecoveryFolder + '/');
  }

  function syncRecords(populate) {
    return new Promise((resolve) => {
      FS.syncfs(populate, (error) => {
        if (error) Module.printErr('quiltworks: the records of unsaved tiles could not be kept: ' + error);
        resolve();
      });
    });
  }

  function scheduleWriteBack(changed) {
    const path = PATH.normalize(changed);
    if (!muted && inRecoveryFolder(path)) {
      queueTask(() => syncRecords(false));
      return;
    }
    if (muted || !inFolder(path)) return;
    waitingWriteBacks.add(path);
    lastStores.set(path, queueTask(() => writeBack(path)));
  }

  qw.refreshFolder = () => queueTask(refreshFromStore);

  // Waits for the write-back of a file the program has written or deleted; its failure code.
  qw.keepInStore = (path) => {
    const normal = PATH.normalize(path);
    return lastStores.get(normal) || queueTask(() => writeBack(normal));
  };

  // The name of the folder's file that a name matches, whatever its case, once the folder is up
  // to date; null when there is none.
  qw.fileNamed = async (name) => {
    await qw.refreshFolder();
    return FS.readdir(kFolder).find((entry) => entry.toLowerCase() === name.toLowerCase()) || null;
  };

  // Why a file from the computer cannot join the folder, or null: only a plain name ending in
  // .tsv or .gif.
  qw.refusedName = (name) => {
    if (/^[^/\\\0]+\.(tsv|gif|png|bmp)$/i.test(name) && !name.startsWith('.')) return null;
    return name + ': only .tsv, .gif, .png and .bmp files can be opened';
  };

  // A file from the computer into the folder under this name, replacing what is there; throws
  // when the browser did not keep it.
  qw.keepFile = async (name, bytes) => {
    const path = kFolder + '/' + name;
    FS.writeFile(path, bytes);
    if ((await qw.keepInStore(path)) !== 0) throw new Error(name + ': the browser did not keep it');
  };

  // Every file system call that ends a change in the folder writes the file back: closing a
  // file opened for writing, renaming, deleting.
  function watchFolderChanges() {
    const kAccessModes = 3; // O_ACCMODE; O_RDONLY is 0
    const close = FS.close;
    FS.close = (stream) => {
      const path = stream.path;
      const written = (stream.flags & kAccessModes) !== 0;
      close(stream);
      if (written) scheduleWriteBack(path);
    };
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename(from, to);
      scheduleWriteBack(from);
      scheduleWriteBack(to);
    };
    const unlink = FS.unlink;
    FS.unlink = (path) => {
      unlink(path);
      scheduleWriteBack(path);
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(kFolder);
    FS.mkdir(kRecoveryFolder);
    FS.mount(IDBFS, {}, kRecoveryFolder);
    addRunDependency('qw-folder');
    queueTask(() => syncRecords(true));
    qw.refreshFolder().then(() => {
      watchFolderChanges();
      removeRunDependency('qw-folder');
    });
  });

  return qw;
})();
