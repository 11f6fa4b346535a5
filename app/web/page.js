// The page side of the game (run before the program starts): its arguments from the address,
// the store's file kept in IndexedDB, sound after the first touch, the pause when hidden.
(function () {
  var query = new URLSearchParams(location.search);
  // The address's settings become the program's arguments: ?events=1 prints the event stream
  // to the console, ?bench=1 times every frame, ?scene= ?mode= ?level= ?seed= start a game.
  Module.arguments = [];
  if (query.get('events') === '1') Module.arguments.push('--events');
  if (query.get('bench') === '1') Module.arguments.push('--bench');
  ['scene', 'mode', 'level', 'seed'].forEach(function (name) {
    if (query.has(name)) Module.arguments.push('--' + name, query.get(name));
  });
  // #level=CODE: a shared level (`tickshot levels share`), played at once.
  if (location.hash.indexOf('#level=') === 0)
    Module.arguments.push('--shared', decodeURIComponent(location.hash.substring(7)));
  // ?bench=1: each frame's own cost, and its cost with the browser's drawing of it: reading one
  // pixel back waits until the GPU process (a CPU rasteriser without a GPU) has drawn the frame.
  Module.tickshotFrameMs = [];
  Module.tickshotDrawnMs = [];
  // The wait runs before each timed frame too, so a frame's figure holds only its own drawing.
  Module.tickshotWaitDrawn = function () {
    var gl = Module.ctx;
    if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  };
  Module.tickshotTimeFrame = function (begin, callbackMs) {
    Module.tickshotWaitDrawn();
    Module.tickshotFrameMs.push(callbackMs);
    Module.tickshotDrawnMs.push(performance.now() - begin);
  };
  Module.canvas = document.getElementById('canvas');
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // The page's notices: one at a time, each replacing the last, gone after a while. It stands
  // over the middle of the field, clear of the buttons along the top and bottom edges.
  var notice = document.getElementById('notice');
  var noticeTimer = null;
  Module.tickshotNotice = function (text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, 8000);
  };

  // The store's file lives in the page's memory (/prefs) and is kept in IndexedDB as a record
  // that carries a generation, raised by every write-back. A tab writes its copy back only when
  // it wrote something, and only over the generation its copy comes from: a newer copy (another
  // tab's) is taken first, this tab's own writes merged into it by the program
  // (SyncedPrefs::adopt), and that is written back. One write-back runs at a time; writes during
  // it make one more after it.
  var kStoreDir = '/prefs';
  var kStoreFile = kStoreDir + '/prefs.sqlite';
  var kNewerFile = kStoreDir + '/stored.sqlite';
  var db = null;
  var generation = 0;  // of the stored copy this tab's file comes from
  var dirty = false;   // written since the copy last sent
  var syncing = false;
  var again = false;
  var refused = false; // a stored copy this tab cannot take: it writes nothing over it
  Module.tickshotStoreKept = false;
  function sync() {
    if (!db || refused) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    again = false;
    var writing = dirty;
    var bytes = null;
    if (writing) {
      bytes = FS.readFile(kStoreFile);
      Module._tickshot_store_snapshot();
      dirty = false;
    }
    var newer = null;
    var wrote = false;
    var refusal = null;
    var files;
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      files = transaction.objectStore(IDBFS.DB_STORE_NAME);
    } catch (e) {
      finish('progress could not be saved: IndexedDB ' + kStoreDir + ': ' + e.message);
      return;
    }
    var read = files.get(kStoreFile);
    read.onsuccess = function () {
      var stored = read.result;
      if (stored && (stored.generation || 0) > generation) {
        newer = stored;
      } else if (writing) {
        try {
          files.put({ timestamp: new Date(), mode: 33206, contents: bytes,
                      generation: generation + 1 }, kStoreFile);
          wrote = true;
        } catch (e) {
          refusal = e.message;  // a full disk, say
          transaction.abort();
        }
      }
    };
    transaction.oncomplete = function () {
      if (wrote) {
        generation += 1;
        Module._tickshot_store_written();
      } else if (newer) {
        FS.writeFile(kNewerFile, newer.contents);
        if (Module._tickshot_store_adopt()) {
          generation = newer.generation;
          if (writing) dirty = true;
        } else {
          refused = true;
        }
      }
      finish(null);
    };
    transaction.onabort = function () {
      var error = refusal || (transaction.error && transaction.error.message);
      finish('progress could not be saved: IndexedDB ' + kStoreDir + ': ' +
             (error || 'the write was refused'));
    };
    function finish(error) {
      syncing = false;
      if (error) {
        if (writing) dirty = true;
        Module.tickshotNotice(error);
        return;
      }
      if (again || dirty) sync();
    }
  }
  // Called by the program after every committed write.
  Module.tickshotPersist = function () {
    dirty = true;
    sync();
  };
  // True when every write has reached IndexedDB (tests wait for it before a reload).
  Module.tickshotSaved = function () { return !syncing && !again && !dirty; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(kStoreDir);
    // No IndexedDB: progress in memory, which the program says.
    if (typeof indexedDB === 'undefined' || !indexedDB) return;
    addRunDependency('tickshot-store');
    function done(error) {
      if (error) console.warn('tickshot: IndexedDB ' + kStoreDir + ' cannot be read: ' + error);
      removeRunDependency('tickshot-store');
    }
    IDBFS.getDB(kStoreDir, function (err, opened) {
      if (err) return done(err);
      try {
        var read = opened.transaction([IDBFS.DB_STORE_NAME], 'readonly')
                         .objectStore(IDBFS.DB_STORE_NAME).get(kStoreFile);
      } catch (e) {
        return done(e.message);
      }
      read.onsuccess = function () {
        var stored = read.result;
        if (stored && stored.contents) {
          FS.writeFile(kStoreFile, stored.contents);
          generation = stored.generation || 0;
        }
        db = opened;
        Module.tickshotStoreKept = true;
        done(null);
      };
      read.onerror = function () { done(read.error && read.error.message); };
    });
  });

  // The sounds and music are synthesized in a worker (tickshot-sounds.js) while the game loads;
  // the program opens its window meanwhile and loads its first scene once they are in its file
  // system (tickshotSoundsIn). Without them it plays silent.
  var kClipFolder = '/Assets/_Zendrival/Resources/';
  var sounds = null;
  var soundsWaiting = false;
  function writeSounds() {
    if (!sounds || !soundsWaiting) return;
    soundsWaiting = false;
    if (sounds.error) {
      Module.tickshotNotice('the game plays without sound: ' + sounds.error);
    } else {
      sounds.clips.forEach(function (clip) {
        var path = kClipFolder + clip.path;
        var folder = '';
        path.split('/').slice(1, -1).forEach(function (part) {
          folder += '/' + part;
          if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
        });
        FS.writeFile(path, clip.data);
      });
    }
    Module.tickshotClips = sounds.clips ? sounds.clips.map(function (clip) { return clip.path; }) : [];
    Module.tickshotSynthMs = sounds.ms;
    Module.tickshotSoundsCached = !!sounds.cached;
    Module.tickshotSoundsAt = performance.now();
    Module.tickshotSoundsIn = true;
  }
  function synthesize() {
    try {
      var worker = new Worker('tickshot-sounds.js');
      worker.onmessage = function (e) {
        sounds = e.data;
        worker.terminate();
        writeSounds();
      };
      worker.onerror = function (e) {
        sounds = { error: 'its synthesizer could not run (' + (e.message || 'no worker') + ')' };
        writeSounds();
      };
    } catch (e) {
      sounds = { error: 'this browser runs no workers' };
      writeSounds();
    }
  }
  // The clips of a first visit are kept in the browser's cache, under the name of the
  // synthesizer that made them (scripts/web writes it into the page): later visits read them
  // instead of making them again, until a build's synthesizer changes.
  var kSoundsName = (document.querySelector('meta[name="tickshot-sounds"]') || {}).content || '';
  var soundsCache = null;
  if (window.caches && window.isSecureContext && /^[0-9a-f]+$/.test(kSoundsName)) {
    soundsCache = caches.open('tickshot-sounds').catch(function () { return null; });
  }
  var kSoundsKey = 'clips-' + kSoundsName;
  function unpackSounds(buffer) {
    var view = new DataView(buffer);
    var headerSize = view.getUint32(0, true);
    var header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerSize)));
    var at = 4 + headerSize;
    return { ms: 0, cached: true, clips: header.map(function (clip) {
      var data = new Uint8Array(buffer, at, clip.size);
      at += clip.size;
      return { path: clip.path, data: data };
    }) };
  }
  function keepSounds() {
    if (!sounds || !sounds.clips) return;
    if (!soundsCache || sounds.error || sounds.cached) {
      sounds.clips = null;  // in the game's file system now
      return;
    }
    var header = new TextEncoder().encode(JSON.stringify(sounds.clips.map(function (clip) {
      return { path: clip.path, size: clip.data.length };
    })));
    var size = new Uint8Array(4);
    new DataView(size.buffer).setUint32(0, header.length, true);
    var parts = new Blob([size, header].concat(sounds.clips.map(function (clip) { return clip.data; })));
    sounds.clips = [];  // in the game's file system and in the blob now
    soundsCache.then(function (cache) {
      if (!cache) return;
      return cache.put(kSoundsKey, new Response(parts)).then(function () {
        return cache.keys();
      }).then(function (requests) {
        Module.tickshotSoundsKept = true;
        return Promise.all(requests.filter(function (r) {
          return r.url.indexOf(kSoundsKey) < 0;
        }).map(function (r) { return cache.delete(r); }));
      });
    }).catch(function (e) { console.warn('tickshot: the sounds are not kept: ' + e.message); });
  }
  if (soundsCache) {
    soundsCache.then(function (cache) {
      return cache ? cache.match(kSoundsKey) : null;
    }).then(function (hit) {
      return hit ? hit.arrayBuffer() : null;
    }).then(function (buffer) {
      if (!buffer) return synthesize();
      sounds = unpackSounds(buffer);
      writeSounds();
    }).catch(synthesize);
  } else {
    synthesize();
  }
  // Written once the program's file system is there.
  Module.preRun.push(function () {
    soundsWaiting = true;
    writeSounds();
  });

  // After the first frame is shown: the page's start is over.
  // Then the service worker caches the page for later visits (its downloads wait until now,
  // so they never hold up the start).
  Module.tickshotStarted = function () {
    document.body.classList.add('started');
    Module.tickshotFirstFrameAt = performance.now();
    sendInsets();
    keepSounds();
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch(function (e) {
        console.warn('tickshot: no offline copy of the page: ' + e.message);
      });
    }
  };

  // Browsers allow sound only after a gesture: the first touch, click or key resumes it.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  var unlocked = false;
  function unlock() {
    var ctx = audioContext();
    if (ctx && ctx.state !== 'running' && !document.hidden) ctx.resume();
    unlocked = true;
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, { capture: true, passive: true });
  });

  // The back gesture (or the browser's Back) goes through the game as its back key does: the
  // page keeps an entry of its own on top of the history; going back pops it, the game takes
  // its step back (closes the panel, leaves a game for the menu) and the page goes forward onto
  // the entry again. With no step back (the menu, nothing open) the browser goes on back, out of
  // the page. The entry is made on a touch, click or key, and only then: the browser's back
  // skips what a page added to its history without a gesture, so an entry pushed again after
  // each step would let the next back gesture leave the page.
  var kEntry = 'tickshot';
  var entryOnTop = false;
  var entryAhead = false;  // popped, and still there to go forward onto
  var entries = 0;
  function putEntry() {
    if (entryOnTop || !document.body.classList.contains('started')) return;
    history.pushState({ page: kEntry, made: ++entries }, '');
    entryOnTop = true;
    entryAhead = false;
  }
  window.addEventListener('popstate', function (e) {
    if (e.state && e.state.page === kEntry) {
      entryOnTop = true;  // forward onto it again
      entryAhead = false;
      return;
    }
    if (!entryOnTop) return;
    entryOnTop = false;
    entryAhead = true;
    if (Module._tickshot_back) Module._tickshot_back();
  });
  Module.tickshotBackTaken = function (taken) {
    if (!taken) {
      history.back();
    } else if (entryAhead) {
      entryAhead = false;
      entryOnTop = true;
      history.forward();
    }
  };
  ['pointerdown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, putEntry, { capture: true, passive: true });
  });

  // The safe-area insets (a notch, rounded corners) go to the game, which keeps the buttons it
  // anchors to the screen's edges clear of them; again whenever the page's shape changes.
  function sendInsets() {
    if (!Module.calledRun) return;  // the program's functions are not there yet
    var style = getComputedStyle(document.getElementById('insets'));
    Module._tickshot_set_insets(parseFloat(style.paddingTop) || 0, parseFloat(style.paddingRight) || 0,
                                parseFloat(style.paddingBottom) || 0, parseFloat(style.paddingLeft) || 0);
  }
  Module.tickshotSendInsets = sendInsets;
  window.addEventListener('resize', sendInsets);
  window.addEventListener('orientationchange', sendInsets);

  // The game's Full screen button: the page in full screen, or out of it (the browser's own way
  // out, a swipe or Escape, may have left it already).
  Module.engineToggleFullscreen = function () {
    var page = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (page.requestFullscreen) {
      page.requestFullscreen({ navigationUI: 'hide' }).catch(function (e) {
        console.warn('tickshot: no full screen: ' + e.message);
      });
    }
  };

  // Links the game opens (checked by its URL opener: http, https, mailto) open in a new tab or
  // the mail app.
  Module.engineOpenUrl = function (url) {
    window.open(url, '_blank', 'noopener');
    return 1;
  };

  // A picture the game saved for sharing (the end panel's Share): the browser's share sheet
  // with the picture and its caption where the browser shares files, else a download of it.
  // The game tells the player which (tickshot_shared); the page's copy of the file goes.
  Module.tickshotShare = function (path, caption) {
    var name = path.substring(path.lastIndexOf('/') + 1);
    var file = new File([FS.readFile(path)], name, { type: 'image/png' });
    FS.unlink(path);
    function download() {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      Module._tickshot_shared(2);
    }
    var shared = { files: [file], text: caption };
    if (navigator.share && navigator.canShare && navigator.canShare(shared)) {
      navigator.share(shared).then(function () {
        Module._tickshot_shared(1);
      }, function (e) {
        if (e.name === 'AbortError') Module._tickshot_shared(0);  // the player closed the sheet
        else download();
      });
    } else {
      download();
    }
  };

  // A page out of sight pauses the game and its sound; its progress is written back.
  document.addEventListener('visibilitychange', function () {
    if (Module.calledRun) Module._tickshot_page_hidden(document.hidden ? 1 : 0);
    var ctx = audioContext();
    if (ctx) {
      if (document.hidden) ctx.suspend();
      else if (unlocked) ctx.resume();
    }
    // Out of sight its own writes go; back in sight it takes what another tab stored meanwhile.
    sync();
  });
  window.addEventListener('pagehide', function () { if (dirty) sync(); });

  // No page gestures on the canvas: the game has the touches.
  ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (type) {
    Module.canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
})();
