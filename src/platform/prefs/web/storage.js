// The save's folder on IndexedDB: mounted and filled from IndexedDB before the game's main runs,
// copied back whenever the game asks (after a commit that changed a file). A copy under way is
// never overlapped: a request meanwhile runs once it ends.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/gearyard';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('gearyard-save');
  FS.syncfs(true, function (err) {
    // A save that could not be read back is never written over: copying the empty folder back
    // would delete the player's progress. The game does not start (see saveUnreadable()).
    if (err) {
      console.error('gearyard: the save could not be read back:', err);
      Module.gearyardSaveUnreadable = String(err);
    }
    removeRunDependency('gearyard-save');
  });
});

Module.gearyardSavesSynced = 0;
// A copy that fails (IndexedDB over its quota, or refusing writes) is told to the page, which
// shows the player a message; the game plays on, and the next commit copies the folder again
// (IDBFS copies every file that differs, so nothing of the failed copy is lost). The first copy
// that succeeds after it is told to the page too.
Module.gearyardSyncSave = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        console.error('gearyard: the save could not be written:', err);
        if (Module.gearyardSaveFailed) Module.gearyardSaveFailed(String((err && err.message) || err));
      } else {
        Module.gearyardSavesSynced++;
        if (Module.gearyardSaveKept) Module.gearyardSaveKept();
      }
      if (again) run();
    });
  }
  return function () {
    if (Module.gearyardSaveUnreadable) return;
    if (running) again = true;
    else run();
  };
})();
