// The page's side of the web front end (src/platform/WebFrontend.cpp) and of the start-up
// (src/page/WebMain.cpp). Built into quiltworks.js ahead of the program; page.js feeds it events.
Module.qw = (() => {
  const kFolder = '/tiles'; // kFolder in WebMain.cpp
  const kRecoveryFolder = '/recovery'; // kRecoveryFolder in WebMain.cpp: records of unsaved tiles
  const kExamples = '/examples'; // kExamples in WebMain.cpp
  // The example tiles beside the page, each one's bytes in hexadecimal under its name.
  const kExampleFile = 'examples.json';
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

  // Two folders are kept in the browser's IndexedDB, one record a file, in the layout of
  // Emscripten's IDBFS (a database named after the folder, store FILE_DATA, records keyed by
  // path), so what earlier builds of the page kept opens as it was:
  // - the tiles' folder, shared by every tab: each change writes back its own file only, and the
  //   folder is brought up to date from the store before a listing or a write;
  // - the records of unsaved tiles, each tab its own: the folder shows this tab's records only,
  //   kept under keys of the tab's own, and read from the store once, at the start.
  // Each folder's store tasks run one at a time, in order; every store operation ends, in a
  // failure when the browser's storage does not answer in time.
  const kStoreTimeoutMilliseconds = 10000;
  qw.storeTimeout = kStoreTimeoutMilliseconds; // tests shorten it
  const kTabStorageKey = 'quiltworks-tab';
  const kTabLockPrefix = 'quiltworks-tab-';
  // How long a page waits for its tab's name to be free: a reload's page finds it held until
  // the page before has gone; a duplicated tab, whose copy of the name stays held, takes a new one.
  const kTabLockWaitMilliseconds = 1000;

  let tasksWaiting = 0;
  let muted = false; // while the store's files are written into a folder

  function queueTask(folder, task) {
    tasksWaiting += 1;
    qw.syncing = true;
    const done = folder.tasks.then(task);
    folder.tasks = done.catch(() => {}).then(() => {
      tasksWaiting -= 1;
      qw.syncing = tasksWaiting > 0;
    });
    return done;
  }

  function storeFailure(text) {
    return new Error('the browser\'s storage ' + text);
  }

  // The promise's outcome, or a failure once the storage has had its time.
  function inTime(promise, onLate) {
    let timer = null;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => {
        if (onLate) onLate();
        reject(storeFailure('did not answer within ' + qw.storeTimeout / 1000 + ' s'));
      }, qw.storeTimeout);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function requestDone(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault(); // the transaction's abort reports it
        reject(request.error || storeFailure('refused a request'));
      };
    });
  }

  // A full storage shows only when the transaction commits, and then only as an abort.
  function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error || storeFailure('abandoned the write'));
    });
  }

  function abandon(transaction) {
    try {
      transaction.abort();
    } catch (error) {
      // It has ended already.
    }
  }

  // Each folder's database, open or being opened, by the folder's path.
  const databases = new Map();

  function openDatabase(folder) {
    if (!databases.has(folder.path)) {
      const opening = openStore(folder.path);
      databases.set(folder.path, opening);
      opening.catch(() => forget(folder.path, opening));
    }
    return databases.get(folder.path);
  }

  function forget(path, opening) {
    if (databases.get(path) === opening) databases.delete(path);
  }

  function openStore(path) {
    let late = false;
    const request = indexedDB.open(path, kStoreVersion);
    request.onupgradeneeded = () => {
      const files = request.result.objectStoreNames.contains(kStoreName)
          ? request.transaction.objectStore(kStoreName)
          : request.result.createObjectStore(kStoreName);
      if (!files.indexNames.contains('timestamp')) {
        files.createIndex('timestamp', 'timestamp', {unique: false});
      }
    };
    // Blocked by another tab's older connection: the time limit decides.
    const opened = requestDone(request).then((database) => {
      if (late) {
        database.close();
        throw storeFailure('opened too late');
      }
      const gone = () => forget(path, opening);
      database.onversionchange = () => {
        database.close();
        gone();
      };
      database.onclose = gone;
      return database;
    });
    const opening = inTime(opened, () => { late = true; });
    return opening;
  }

  // The work's result once its transaction has committed; a failure when the transaction aborts,
  // a request fails or the storage does not answer in time.
  async function inTransaction(folder, mode, work) {
    const transaction = (await openDatabase(folder)).transaction([kStoreName], mode);
    const committed = transactionDone(transaction);
    committed.catch(() => {}); // reported through the work's outcome below
    const outcome = (async () => {
      const result = await work(transaction.objectStore(kStoreName));
      await committed;
      return result;
    })();
    return inTime(outcome, () => abandon(transaction));
  }

  function localFile(path) {
    try {
      const stat = FS.stat(path);
      return FS.isFile(stat.mode) ? stat : null;
    } catch (error) {
      return null;
    }
  }

  // A folder's local path for a store key, or null for a record of another folder or tab, or of
  // a file in a folder within.
  function pathOfKey(folder, key) {
    if (typeof key !== 'string' || !key.startsWith(folder.keyPrefix)) return null;
    const name = key.slice(folder.keyPrefix.length);
    return name !== '' && !name.includes('/') ? folder.path + '/' + name : null;
  }

  function keyOfPath(folder, path) {
    return folder.keyPrefix + path.slice(folder.path.length + 1);
  }

  // The time of every record of the folder, by its local path; every other key goes to otherKey.
  async function readStamps(files, folder, otherKey) {
    const stamps = new Map();
    const cursors = files.index('timestamp').openKeyCursor();
    await new Promise((resolve, reject) => {
      cursors.onerror = () => reject(cursors.error);
      cursors.onsuccess = () => {
        const cursor = cursors.result;
        if (!cursor) {
          resolve();
          return;
        }
        const path = pathOfKey(folder, cursor.primaryKey);
        if (path !== null) stamps.set(path, cursor.key.getTime());
        else if (otherKey) otherKey(cursor.primaryKey);
        cursor.continue();
      };
    });
    return stamps;
  }

  // The folder as the store has it: files another tab changed or added come in, files no longer
  // kept go; a file changed here since the store was read stays for its own write-back. A
  // store that cannot be read leaves the folder as it is.
  async function refreshFromStore(folder, otherKey) {
    let records;
    let stamps;
    try {
      records = await inTransaction(folder, 'readonly', async (files) => {
        stamps = await readStamps(files, folder, otherKey);
        const changed = [...stamps].filter(([path, time]) => {
          const stat = localFile(path);
          return !stat || stat.mtime.getTime() !== time;
        });
        return Promise.all(changed.map(async ([path, time]) =>
          ({path, time, record: await requestDone(files.get(keyOfPath(folder, path)))})));
      });
    } catch (error) {
      reportProblem(folder.path === kFolder
          ? 'The folder could not be read from the browser\'s storage: ' + error + '.'
          : 'The records of unsaved tiles could not be read from the browser\'s storage: ' +
            error + '.');
      return;
    }
    folder.storedStamps = stamps;
    muted = true;
    try {
      // Emscripten's minifier cannot take a destructuring for-of.
      for (const changed of records) bringIn(folder, changed.path, changed.time, changed.record);
      for (const name of FS.readdir(folder.path)) {
        const path = folder.path + '/' + name;
        if (localFile(path) && !stamps.has(path) && !folder.waiting.has(path)) FS.unlink(path);
      }
    } finally {
      muted = false;
    }
  }

  function bringIn(folder, path, time, record) {
    if (!record || !FS.isFile(record.mode) || folder.waiting.has(path)) return;
    FS.writeFile(path, record.contents);
    FS.utime(path, time, time);
  }

  // Writes one file back, or removes its record when the file is gone. The failure code of a
  // refusal (0 when kept), as the program reports it: 61 "Disk full" for a full storage, 57
  // "Device I/O error" for any other.
  async function writeBack(folder, path) {
    folder.waiting.delete(path);
    const stat = localFile(path);
    if (!stat && !folder.storedStamps.has(path)) return 0;
    try {
      await inTransaction(folder, 'readwrite', async (files) => {
        const key = keyOfPath(folder, path);
        if (stat) {
          files.put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, key);
        } else {
          files.delete(key);
        }
      });
      if (stat) folder.storedStamps.set(path, stat.mtime.getTime());
      else folder.storedStamps.delete(path);
      folder.kept(path);
      return 0;
    } catch (error) {
      await folder.refused(path, error);
      return isFull(error) ? kDiskFull : kDeviceIoError;
    }
  }

  // A write-back queued and not yet begun takes the file as it is when it begins, so a later
  // change joins it.
  function scheduleWriteBack(folder, path) {
    if (folder.waiting.has(path)) return folder.lastStores.get(path);
    folder.waiting.add(path);
    const stored = queueTask(folder, () => writeBack(folder, path));
    folder.lastStores.set(path, stored);
    return stored;
  }

  function reportProblem(text) {
    if (Module.onStorageProblem) Module.onStorageProblem(text);
  }

  function refusalReason(error) {
    return isFull(error) ? 'its storage for this page is full' : String(error);
  }

  function isFull(error) {
    return error instanceof DOMException && error.name === 'QuotaExceededError';
  }

  function keptFolder(path, keyPrefix) {
    return {path, keyPrefix, tasks: Promise.resolve(),
            storedStamps: new Map(), // local path -> the record's time, as this tab last saw it
            lastStores: new Map(), // local path -> the outcome of its latest write-back
            waiting: new Set()}; // paths changed here whose write-back has not begun
  }

  const tiles = keptFolder(kFolder, kFolder + '/');
  tiles.kept = () => reportProblem('');
  tiles.refused = async (path, error) => {
    reportProblem('The browser did not keep ' + path.slice(kFolder.length + 1) + ': ' +
                  refusalReason(error) + '. A tile being saved stays unsaved in the editor ' +
                  '(Download .tsv gives a copy); ' + (isFull(error)
                      ? 'make room in the browser\'s storage for this site and try again.'
                      : 'try again.'));
    await refreshFromStore(tiles); // the folder shows what was kept, as it will after a reload
  };

  // Made once the tab's name is known.
  let records = null;
  let recordsFailing = false; // told once for a run of refusals
  function keepRecordsOfTab(tab) {
    records = keptFolder(kRecoveryFolder, kRecoveryFolder + '/' + tab + '/');
    records.kept = () => {
      recordsFailing = false;
    };
    records.refused = async (path, error) => {
      if (recordsFailing) return;
      recordsFailing = true;
      Module.printErr('quiltworks: the record of the unsaved tile could not be kept: ' +
                      refusalReason(error));
    };
  }

  function newTabName() {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  // True once this page holds the name's lock, which it keeps while it lives.
  function holdTabName(name) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), kTabLockWaitMilliseconds);
      navigator.locks.request(kTabLockPrefix + name, {signal: giveUp.signal}, () => {
        clearTimeout(timer);
        resolve(true);
        return new Promise(() => {});
      }).catch(() => resolve(false));
    });
  }

  // The tab's own name, kept in its session storage so that a reload finds its records again.
  async function tabName() {
    let name = null;
    try {
      name = sessionStorage.getItem(kTabStorageKey);
    } catch (error) {
      // No session storage: a name for this page alone.
    }
    if (!name || !/^[0-9a-f]{32}$/.test(name) || !(await holdTabName(name))) {
      name = newTabName();
      await holdTabName(name);
    }
    try {
      sessionStorage.setItem(kTabStorageKey, name);
    } catch (error) {
      // As above.
    }
    return name;
  }

  // Earlier builds kept the records of every tab in one set, straight in the folder; the first
  // tab to start takes them as its own, in one transaction, so no two tabs take one record.
  // True when it took some.
  async function adoptEarlierRecords(folder, earlier) {
    try {
      return await inTransaction(folder, 'readwrite', async (files) => {
        const keys = files.getAllKeys(earlier);
        const values = await requestDone(files.getAll(earlier));
        keys.result.forEach((key, i) => {
          files.put(values[i], folder.keyPrefix + key.slice(kRecoveryFolder.length + 1));
        });
        files.delete(earlier);
        return values.length > 0;
      });
    } catch (error) {
      return false; // they stay where they are, for the next start
    }
  }

  // The tab's records; the read that finds them also sees whether earlier builds left any, so a
  // start that finds none (nearly every start) makes one request. The write that takes them,
  // slow to commit, comes only when there are some.
  async function readRecords(folder) {
    const earlier = IDBKeyRange.bound(kRecoveryFolder + '/tile-', kRecoveryFolder + '/tile-\uffff');
    let earlierFound = false;
    await refreshFromStore(folder, (key) => {
      if (earlier.includes(key)) earlierFound = true;
    });
    if (earlierFound && (await adoptEarlierRecords(folder, earlier))) await refreshFromStore(folder);
  }

  function folderOf(path) {
    if (typeof path !== 'string') return null;
    if (path.startsWith(kFolder + '/')) return tiles;
    if (records && path.startsWith(kRecoveryFolder + '/')) return records;
    return null;
  }

  function changed(path) {
    const normal = PATH.normalize(path);
    const folder = folderOf(normal);
    if (!muted && folder) scheduleWriteBack(folder, normal);
  }

  qw.refreshFolder = () => queueTask(tiles, () => refreshFromStore(tiles));

  // Waits for the write-back of a file the program has written or deleted; its failure code.
  qw.keepInStore = (path) => {
    const normal = PATH.normalize(path);
    return tiles.lastStores.get(normal) || scheduleWriteBack(tiles, normal);
  };

  // The name of the folder's file that a name matches, whatever its case, once the folder is up
  // to date; null when there is none.
  qw.fileNamed = async (name) => {
    await qw.refreshFolder();
    return FS.readdir(kFolder).find((entry) => entry.toLowerCase() === name.toLowerCase()) || null;
  };

  // The longest name, in UTF-8 bytes, that the program's listing of the folder shows.
  const kLongestName = 255;

  // Why a file from the computer cannot join the folder, or null: only a plain name ending in
  // .tsv, .gif, .png or .bmp that the editor can list.
  qw.refusedName = (name) => {
    if (!/^[^/\\\0]+\.(tsv|quilt|gif|png|bmp)$/i.test(name) || name.startsWith('.')) {
      return name + ': only .tsv, .quilt, .gif, .png and .bmp files can be opened';
    }
    if ((typeof name.isWellFormed === 'function' && !name.isWellFormed()) ||
        new TextEncoder().encode(name).length > kLongestName) {
      return name + ': the name is longer than the ' + kLongestName + ' bytes a name of the ' +
          'folder may have; rename the file and open it again';
    }
    return null;
  };

  // A file from the computer into the folder under this name, replacing what is there; throws
  // when the browser did not keep it.
  qw.keepFile = async (name, bytes) => {
    const path = kFolder + '/' + name;
    FS.writeFile(path, bytes);
    if ((await qw.keepInStore(path)) !== 0) throw new Error(name + ': the browser did not keep it');
  };

  // Every file system call that ends a change in a kept folder writes the file back: closing a
  // file opened for writing, renaming, deleting.
  function watchFolderChanges() {
    const kAccessModes = 3; // O_ACCMODE; O_RDONLY is 0
    const close = FS.close;
    FS.close = (stream) => {
      const path = stream.path;
      const written = (stream.flags & kAccessModes) !== 0;
      close(stream);
      if (written) changed(path);
    };
    const rename = FS.rename;
    const unlink = FS.unlink;
    FS.rename = (from, to) => {
      // Emscripten's rename leaves a file it replaces findable by its name, so that the name
      // would still open it once the new file is deleted: the old one goes first.
      let replaced = null;
      try {
        const source = FS.lookupPath(from).node;
        const target = FS.lookupPath(to).node;
        if (source !== target && FS.isFile(source.mode) && FS.isFile(target.mode)) replaced = to;
      } catch (error) {
        // No file at one of the names: rename reports what it finds.
      }
      if (replaced !== null) unlink(replaced);
      rename(from, to);
      changed(from);
      changed(to);
    };
    FS.unlink = (path) => {
      unlink(path);
      changed(path);
    };
  }

  // The tab takes its name and the databases open while the program downloads and compiles.
  const tabNamed = tabName();
  // A failure to open shows when the folder is read.
  openDatabase(tiles).catch(() => {});
  openDatabase({path: kRecoveryFolder}).catch(() => {});

  // The example tiles, from the page's folder: [{name, bytes}].
  async function fetchExamples() {
    const response = await fetch(kExampleFile);
    if (!response.ok) {
      throw new Error(kExampleFile + ': ' + response.status + ' ' + response.statusText);
    }
    // A plain name only: a file of the folder.
    return Object.entries(await response.json())
        .filter((entry) => /^[^/\\\0]+$/.test(entry[0]) && !entry[0].startsWith('.'))
        .map((entry) => ({
          name: entry[0],
          bytes: Uint8Array.from(entry[1].match(/../g) || [], (pair) => parseInt(pair, 16)),
        }));
  }

  // Where the program finds them, which copies them into an empty folder.
  async function placeExamples(fetching) {
    if (FS.readdir(kFolder).some((name) => name !== '.' && name !== '..')) return;
    try {
      const examples = await fetching;
      FS.mkdir(kExamples);
      for (const example of examples) FS.writeFile(kExamples + '/' + example.name, example.bytes);
    } catch (error) {
      Module.printErr('quiltworks: the example tiles could not be loaded: ' + error);
    }
  }

  // They come while the program loads, in case the folder turns out to be empty.
  const examplesFetched = fetchExamples();
  examplesFetched.catch(() => {}); // told when they are placed

  // The folders fill from the store while the program starts and draws its first picture; the
  // program waits for them (qw.waitForFolder) before it touches a file or takes an event.
  let foldersRead = null;
  qw.waitForFolder = () => foldersRead;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(kFolder);
    FS.mkdir(kRecoveryFolder);
    const tilesRead = qw.refreshFolder().then(() => placeExamples(examplesFetched));
    const recordsRead = tabNamed.then((tab) => {
      keepRecordsOfTab(tab);
      return queueTask(records, () => readRecords(records));
    });
    foldersRead = Promise.all([tilesRead, recordsRead]).then(() => watchFolderChanges());
  });

  return qw;
})();
