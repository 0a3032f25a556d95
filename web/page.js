// The page around the game: checks for WebGL2, downloads the program and its data with a
// progress bar, starts the game in the canvas, and gives the browser tests a small hook,
// window.gearyard.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var message = document.getElementById('message');

  function show(title, text) {
    loading.hidden = true;
    message.hidden = false;
    message.innerHTML = '';
    var strong = document.createElement('strong');
    strong.textContent = title;
    var p = document.createElement('div');
    p.textContent = text;
    message.appendChild(strong);
    message.appendChild(p);
  }

  var hook = (window.gearyard = { ready: false, failed: null });

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    hook.failed = 'no WebGL2';
    show('This browser cannot show Gearyard',
         'The game draws with WebGL2, which this browser does not offer (or has turned off). ' +
         'Try a current Chrome, Firefox or Safari, or turn hardware acceleration on.');
    return;
  }

  // Both files downloaded here, so the bar shows their bytes as they come.
  var files = ['gearyard.wasm', 'gearyard.data'];
  var got = {}, total = {};
  function progress() {
    var g = 0, t = 0;
    files.forEach(function (f) { g += got[f] || 0; t += total[f] || 0; });
    var fraction = t > 0 ? g / t : 0;
    fill.style.width = Math.round(fraction * 90) + '%';
    status.textContent = 'Loading… ' + (g / 1048576).toFixed(1) + ' MB' +
        (t > 0 ? ' of ' + (t / 1048576).toFixed(1) + ' MB' : '');
  }
  function download(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      total[name] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), parts = [], size = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(size), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          size += r.value.length;
          got[name] = size;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }

  Promise.all(files.map(download)).then(function (buffers) {
    fill.style.width = '95%';
    status.textContent = 'Starting…';
    var data = buffers[1];
    window.Module = {
      canvas: document.getElementById('canvas'),
      wasmBinary: buffers[0],
      getPreloadedPackage: function () { return data; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      gearyardFailed: function (text) {
        hook.failed = text;
        show('Gearyard stopped', text);
      },
      gearyardFirstFrame: function () {
        fill.style.width = '100%';
        loading.hidden = true;
        hook.ready = true;
      },
      onAbort: function (what) {
        hook.failed = String(what);
        show('Gearyard stopped', String(what));
      }
    };
    var script = document.createElement('script');
    script.src = 'gearyard.js';
    document.body.appendChild(script);
  }).catch(function (e) {
    hook.failed = String(e);
    show('Gearyard could not load', String(e));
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
  // Writes a field, or a saved key ("prefs.money"), as a scenario's "set" does.
  hook.write = function (path, value) { call('gy_hook_write', [path, JSON.stringify(value)]); };
  // Moves a node (or a component's node) to [x, y, z], as a scenario's "place" does.
  hook.place = function (selector, at) { call('gy_hook_place', [selector, JSON.stringify(at)]); };
  // The overlay element's centre in CSS pixels of the canvas, or where the camera shows a node of
  // the world; null when it is not shown.
  hook.point = function (selector) { return call('gy_hook_point', [selector]); };
  hook.stats = function () { return call('gy_hook_stats', []); };
  // The engine's figures for a fixed little scene, as the desktop's `gearyard probe` prints them.
  hook.probe = function () { return call('gy_hook_probe', []); };
  hook.position = function () { return hook.read('#player.position'); };
  hook.balance = function () { return hook.read('prefs.money'); };
})();
