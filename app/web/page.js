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
  Module.tickshotTimeFrame = function (begin, callbackMs) {
    var gl = Module.ctx;
    if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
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
