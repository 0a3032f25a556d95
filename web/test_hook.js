// The test build's hook, window.gearyard, for the browser tests: what the page announced (ready,
// failed, an update ready, the save's copies, the answer to keeping the save) and calls into the
// test build's program (test_hook.cpp). Loaded before page.js, in the test build of the page only.
(function () {
  'use strict';
  var hook = (window.gearyard = {
    ready: false, failed: null, updateReady: false, persisted: null, saveCopies: [],
  });
  addEventListener('gearyard-ready', function () { hook.ready = true; });
  addEventListener('gearyard-failed', function (e) { hook.failed = e.detail; });
  addEventListener('gearyard-update-ready', function () { hook.updateReady = true; });
  addEventListener('gearyard-persist', function (e) { hook.persisted = e.detail.granted; });
  addEventListener('gearyard-save', function (e) {
    // The failures and the first copy after each: every copy would be one a frame.
    var last = hook.saveCopies[hook.saveCopies.length - 1];
    if (!e.detail.ok || (last && !last.ok)) hook.saveCopies.push(e.detail);
  });

  function call(name, args) {
    var types = args.map(function () { return 'string'; });
    var text = window.Module.ccall(name, 'string', types, args);
    var value = JSON.parse(text);
    if (value && typeof value === 'object' && !Array.isArray(value) && value.error)
      throw new Error(value.error);
    return value;
  }
  // Reads "#node.field", "#node@Type.field" or "prefs.KEY" as the scenario runner does.
  hook.read = function (path) { return call('gy_hook_read', [path]); };
  // Writes a field, or a saved key ("prefs.money"), as a scenario's "set" and "prefs" do: what the
  // runner refuses, this throws for.
  hook.write = function (path, value) { call('gy_hook_write', [path, JSON.stringify(value)]); };
  // The overlay element's centre in CSS pixels of the canvas, or null when it is not shown.
  hook.point = function (selector) { return call('gy_hook_point', [selector]); };
  hook.stats = function () { return call('gy_hook_stats', []); };
  // The engine's figures for a fixed little scene, as the desktop's `gearyard probe` prints them.
  hook.probe = function () { return call('gy_hook_probe', []); };
  hook.position = function () { return hook.read('#player.position'); };
  hook.balance = function () { return hook.read('prefs.money'); };
})();
