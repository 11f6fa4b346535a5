// The page side of the game (run before the program starts): its arguments from the address,
// the store's folder over IndexedDB, sound after the first touch, the pause when hidden.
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

  var notices = document.getElementById('notice');
  Module.tickshotNotice = function (text) {
    var line = document.createElement('div');
    line.textContent = text;
    notices.appendChild(line);
    notices.hidden = false;
  };

  // The store's folder is copied back to IndexedDB after every committed write; one copy runs
  // at a time, and writes during it make one more copy after it.
  var syncing = false;
  var again = false;
  Module.tickshotStoreKept = false;
  Module.tickshotPersist = function () {
    if (!Module.tickshotStoreKept) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) Module.tickshotNotice('progress could not be saved: ' + err);
      if (again) {
        again = false;
        Module.tickshotPersist();
      }
    });
  };
  // True when every write has reached IndexedDB (tests wait for it before a reload).
  Module.tickshotSaved = function () { return !syncing && !again; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/prefs');
    // No IndexedDB (IDBFS would abort the program): progress in memory, which the program says.
    if (typeof indexedDB === 'undefined' || !indexedDB) return;
    FS.mount(IDBFS, {}, '/prefs');
    addRunDependency('tickshot-store');
    FS.syncfs(true, function (err) {
      Module.tickshotStoreKept = !err;
      if (err) console.warn('tickshot: IndexedDB cannot be read: ' + err);
      removeRunDependency('tickshot-store');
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
    Module.tickshotSoundsAt = performance.now();
    Module.tickshotSoundsIn = true;
  }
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
  }
  // Written once the program's file system is there.
  Module.preRun.push(function () {
    soundsWaiting = true;
    writeSounds();
  });

  // After the first frame is shown: the page's start is over.
  Module.tickshotStarted = function () {
    document.body.classList.add('started');
    Module.tickshotFirstFrameAt = performance.now();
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

  // A page out of sight pauses the game and its sound; its progress is written back.
  document.addEventListener('visibilitychange', function () {
    if (Module._tickshot_page_hidden) Module._tickshot_page_hidden(document.hidden ? 1 : 0);
    var ctx = audioContext();
    if (ctx) {
      if (document.hidden) ctx.suspend();
      else if (unlocked) ctx.resume();
    }
    if (document.hidden) Module.tickshotPersist();
  });
  window.addEventListener('pagehide', function () { Module.tickshotPersist(); });

  // No page gestures on the canvas: the game has the touches.
  ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (type) {
    Module.canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
})();
