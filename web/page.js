// The page around the game: checks for WebGL2, starts the offline copy (sw.js) or takes a new
// build it fetched, downloads the program and its data with a progress bar, starts the game in the
// canvas, asks the browser to keep the save, and tells the player when a copy of the save failed
// or an update is ready.
//
// What happens is announced as events on window ("gearyard-ready", "gearyard-failed" with the
// text shown, "gearyard-update-ready", "gearyard-save" with {ok, error}, "gearyard-persist" with
// {granted}); the page itself offers no way into the game from script.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var update = document.getElementById('update');
  var saveFailed = document.getElementById('savefailed');

  function announce(name, detail) {
    window.dispatchEvent(new CustomEvent(name, { detail: detail }));
  }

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
    announce('gearyard-failed', text);
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    show('This browser cannot show Gearyard',
         'The game draws with WebGL2, which this browser does not offer (or has turned off). ' +
         'Try a current Chrome, Firefox or Safari, or turn hardware acceleration on.');
    return;
  }

  // [SECTION] The offline copy
  // The worker keeps one whole build and serves it; a new build it fetched while the game played
  // waits for the next start. A start that finds one waiting asks it to take over before loading
  // anything and reloads from it; a worker still busy with the old build may not take over at
  // once, and the page then plays the old build, whole (the new one is taken when the browser
  // lets it, at the latest when the game is next opened after it was closed).
  var workers = navigator.serviceWorker;
  var build = null;  // the build the page came from, when its worker serves it
  var kTakeOverMs = 4000;

  function buildOf(response) {
    return response.headers.get('Gearyard-Build');
  }

  function offlineCopy() {
    if (!workers || !window.isSecureContext) return Promise.resolve();
    return workers.getRegistration().then(function (registration) {
      if (!workers.controller) return registration;
      // The build the worker serves, asked before anything could make another build take over.
      return fetch('page.css').then(function (response) {
        build = buildOf(response);
        if (registration && registration.waiting) return takeOver(registration);
        return registration;
      });
    }).then(function (registration) {
      return workers.register('sw.js').then(watchForUpdates);
    }).catch(function (e) {
      // Without its worker the page still plays while online.
      console.warn('gearyard: no offline copy:', e);
    });
  }

  function takeOver(registration) {
    status.textContent = 'Updating…';
    return new Promise(function (resolve) {
      var asking;
      function taken() {
        clearTimeout(asking);
        location.reload();
      }
      workers.addEventListener('controllerchange', taken);
      var until = Date.now() + kTakeOverMs;
      // A worker that is still starting may miss the first ask: asked again (twice is harmless).
      (function ask() {
        if (Date.now() > until) {
          // Played on the old build: a take-over later on must not reload the game under the
          // player (a take-over while the program downloads is caught by mixed(), below).
          workers.removeEventListener('controllerchange', taken);
          return resolve(registration);
        }
        if (registration.waiting) registration.waiting.postMessage('take-over');
        asking = setTimeout(ask, 500);
      })();
    });
  }

  function watchForUpdates(registration) {
    function installed(worker) {
      if (!worker) return;
      var ready = function () {
        if (worker.state !== 'installed' || !navigator.serviceWorker.controller) return;
        update.hidden = false;
        announce('gearyard-update-ready', {});
        setTimeout(function () { update.hidden = true; }, 10000);
      };
      worker.addEventListener('statechange', ready);
      ready();
    }
    installed(registration.installing || registration.waiting);
    registration.addEventListener('updatefound', function () {
      installed(registration.installing);
    });
  }

  // [SECTION] Keeping the save
  // Asked once the game plays: a browser that grants it never evicts the site's data (the save)
  // to free space; one that does not may, under storage pressure.
  function askToKeep() {
    var storage = navigator.storage;
    if (!storage || !storage.persist) {
      announce('gearyard-persist', { granted: false });
      return;
    }
    storage.persisted().then(function (already) {
      return already || storage.persist();
    }).then(function (granted) {
      announce('gearyard-persist', { granted: !!granted });
    }, function () {
      announce('gearyard-persist', { granted: false });
    });
  }

  function saveCopyFailed(why) {
    saveFailed.hidden = false;
    document.getElementById('savefailedwhy').textContent = why;
    announce('gearyard-save', { ok: false, error: why });
  }
  function saveCopyKept() {
    if (!saveFailed.hidden) saveFailed.hidden = true;
    announce('gearyard-save', { ok: true });
  }

  // [SECTION] Loading
  // The program's files downloaded here, so the bar shows their bytes as they come.
  var files = ['gearyard.wasm', 'gearyard.data', 'gearyard.js'];
  var builds = {};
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
      builds[name] = buildOf(response);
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

  // True when a file came from another build than the page (a new build took over meanwhile).
  // A file the worker did not have (its copy evicted) comes from the network with no build.
  function mixed() {
    return build !== null && files.some(function (f) {
      return builds[f] !== null && builds[f] !== build;
    });
  }

  offlineCopy().then(function () {
    return Promise.all(files.map(download));
  }).then(function (buffers) {
    if (mixed()) {
      status.textContent = 'Updating…';
      location.reload();  // from the new build, whole
      return;
    }
    fill.style.width = '95%';
    status.textContent = 'Starting…';
    var data = buffers[1];
    window.Module = {
      canvas: document.getElementById('canvas'),
      wasmBinary: buffers[0],
      getPreloadedPackage: function () { return data; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      gearyardFailed: function (text) { show('Gearyard stopped', text); },
      gearyardFirstFrame: function () {
        fill.style.width = '100%';
        loading.hidden = true;
        announce('gearyard-ready', {});
        askToKeep();
      },
      gearyardSaveFailed: saveCopyFailed,
      gearyardSaveKept: saveCopyKept,
      onAbort: function (what) { show('Gearyard stopped', String(what)); }
    };
    var script = document.createElement('script');
    script.textContent = new TextDecoder().decode(buffers[2]);
    document.body.appendChild(script);
  }).catch(function (e) {
    show('Gearyard could not load', String(e));
  });
})();
