// The page's loader. It downloads the game's three files side by side (the program's code compiles
// while it streams in), shows one progress bar over all of them, and starts the program once its data
// is in. Whatever keeps the game from starting (a failed or stalled download, a browser without
// WebAssembly, an error of the program) is said in one sentence with a Retry control; the page never
// stays on a loading line. Once the game runs: the service worker (where the browser has one) and the
// page's notices (a new version is ready, and what the game asks to tell).
'use strict';
(function () {
  var sizes = window.volleyDownloads;
  var received = {};
  var loading = document.getElementById('loading');
  var failure = document.getElementById('failure');
  // A download that gets no byte for this long has stalled (a phone that lost its network).
  var StallMilliseconds = 20000;
  var stallTimer = 0;
  var finished = false;

  // `action`: the control's label (Retry by default); it reloads the page either way.
  function fail(text, action) {
    if (window.volleyFailure !== undefined) return;
    window.volleyFailure = text;
    clearTimeout(stallTimer);
    console.error('volley: ' + text);
    loading.hidden = true;
    document.getElementById('failure-text').textContent = text;
    document.getElementById('retry').textContent = action || 'Retry';
    failure.hidden = false;
    document.getElementById('retry').focus();
  }
  document.getElementById('retry').addEventListener('click', function () { location.reload(); });

  function watchStall() {
    clearTimeout(stallTimer);
    if (!finished) {
      stallTimer = setTimeout(function () {
        fail('The download of Volley stopped: check the connection and try again.');
      }, StallMilliseconds);
    }
  }

  function showProgress() {
    var total = 0, done = 0;
    for (var name in sizes) {
      total += sizes[name];
      done += Math.min(sizes[name], received[name] || 0);
    }
    var share = total > 0 ? Math.round((100 * done) / total) : 0;
    document.getElementById('loading-fill').style.width = share + '%';
    document.getElementById('loading-bar').setAttribute('aria-valuenow', String(share));
    watchStall();
  }

  var what = { 'volley.js': "the game's script", 'volley.wasm': "the game's code", 'volley.data': "the game's data" };
  function downloadFailed(name) {
    return function (error) {
      console.warn('volley: ' + name + ': ' + error);
      fail('Volley could not download ' + what[name] + ' (' + name + '): check the connection and try again.');
      throw error;
    };
  }

  // The response of `name` with its body counted into the progress bar as it streams in.
  function download(name) {
    return fetch(name, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      if (!response.body || typeof ReadableStream !== 'function') {
        received[name] = sizes[name];
        return response;
      }
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              controller.close();
              return;
            }
            received[name] = (received[name] || 0) + chunk.value.byteLength;
            showProgress();
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (reason) { return reader.cancel(reason); },
      });
      return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which Volley needs.');
    return;
  }

  window.addEventListener('error', function (event) {
    if (!window.volleyStarted) fail('Volley stopped while starting (' + (event.message || 'an error') + ').');
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (!window.volleyStarted) fail('Volley stopped while starting (' + event.reason + ').');
  });
  // The program's own uncaught errors, from its start or any of its frames, end up here (and then on
  // the console): an error that escapes a frame stops the game's loop, so the page says so even when
  // the game had started. A normal exit is no failure.
  Module.quit = function (status, error) {
    if (!(status === 0 && error && error.name === 'ExitStatus')) {
      var reason = (error && error.message) || String(error);
      fail(window.volleyStarted ? 'Volley stopped (' + reason + '): try again.'
                                : 'Volley stopped while starting (' + reason + ').');
    }
    throw error;
  };

  var code = download('volley.wasm').then(function (response) {
    return typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(response)
      : response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  }, downloadFailed('volley.wasm'));
  code.catch(function () {});  // told by downloadFailed, or when the program asks for the code
  var data = download('volley.data').then(function (response) { return response.arrayBuffer(); })
    .catch(downloadFailed('volley.data'));
  var script = download('volley.js').then(function (response) { return response.text(); })
    .catch(downloadFailed('volley.js'));
  showProgress();

  Module.instantiateWasm = function (imports, receive) {
    code.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
    }).catch(function (error) {
      if (window.volleyFailure === undefined) fail('This browser could not start the game\'s code (' + error + ').');
    });
    return {};
  };
  var packed = null;
  Module.getPreloadedPackage = function () { return packed; };
  Module.setStatus = function () {};  // the progress bar and the failures say it all
  Module.printErr = function (text) { console.warn(text); };
  Module.onAbort = function (reason) { fail('Volley stopped (' + reason + '): try again.'); };
  Module.onVolleyStarted = function () {
    loading.hidden = true;
    window.volleyStarted = true;
    if (!Module.volleyReplay) {
      window.volleyShare(Module);
      window.volleyWatchReplay(Module);
    }
    startServiceWorker();
  };
  Module.onVolleyFailure = function (text) { fail('Volley cannot start: ' + text + '.'); };
  Module.onVolleyGraphicsLost = function () {
    fail('The game\'s picture was lost and did not come back: reload to go on from the last completed round.', 'Reload');
  };
  Module.volleyNotice = notice;
  Module.onVolleyReplayEnded = function () {
    window.volleyReplayEnded = true;
    if (openedByTheGame()) notice('The replay is over.', 'Back to the game', function () { window.close(); });
    else notice('The replay is over.', 'Play Volley', function () { location.href = location.pathname; });
  };
  // A replay that the game's Watch replay opened: its tab goes back to the game by closing.
  function openedByTheGame() {
    try {
      return !!window.opener && window.opener.location.origin === location.origin;
    } catch (e) {
      return false;  // an opener of another site
    }
  }

  // One tab owns the game (tab_owner.js): the program starts only in the owner, and stops when
  // another tab takes the game over.
  var elsewhere = document.getElementById('elsewhere');
  function showElsewhere(text, onAction) {
    loading.hidden = true;
    document.getElementById('elsewhere-text').textContent = text;
    document.getElementById('elsewhere-action').onclick = function () {
      elsewhere.hidden = true;
      onAction();
    };
    elsewhere.hidden = false;
    document.getElementById('elsewhere-action').focus();
  }
  var TakeOverKey = 'volley-take-over';
  var tabs = null;
  // A shared replay (the address after #replay=), or one that the game's Watch replay hands over (after
  // #watch=, watch_replay.js), plays in this tab beside any game: it never takes the game over from
  // the tab that owns it, nor touches the browser's storage.
  var replayText = /^#replay=/.test(location.hash) ? location.hash.slice('#replay='.length) : null;
  var watchId = /^#watch=[0-9a-f]{1,64}$/.test(location.hash) ? location.hash.slice('#watch='.length) : null;
  function playReplay(bytes) {
    Module.volleyReplay = bytes;
    document.title = 'Volley: a replay';
  }
  var owned = replayText !== null ? window.volleyReplayLink.decode(replayText).then(playReplay, function () {
    fail('This replay link is damaged or cut short: ask for it again.', 'Reload');
    return new Promise(function () {});
  }) : watchId !== null ? window.volleyWatchedReplay(watchId).then(playReplay, function (error) {
    console.warn('volley: the replay did not arrive: ' + error);
    fail('The game that opened this replay is gone: press Watch replay in the game again.', 'Reload');
    return new Promise(function () {});
  }) : new Promise(function (resolve) {
    tabs = window.volleyTabOwner({
      owned: function () {
        elsewhere.hidden = true;
        if (!window.volleyStarted && window.volleyFailure === undefined) loading.hidden = false;
        resolve();
      },
      busy: function (takeOver) { showElsewhere('Volley is open in another tab', takeOver); },
      lost: function () {
        // What this page played is written out, then it never writes again; taking the game back
        // reloads it, so that it starts from the other tab's save.
        Module.volleyStopped = true;
        Module.onVolleyStorageClosed = function () { tabs.stopped(); };
        if (typeof Module._volley_stop_here === 'function' && Module.calledRun) Module._volley_stop_here();
        else if (!window.volleyStarted) tabs.stopped();
        if (window.volleyFailure === undefined) {
          showElsewhere('Volley is now playing in another tab', function () {
            try { sessionStorage.setItem(TakeOverKey, '1'); } catch (e) {}
            location.reload();
          });
        }
      },
    });
  });
  try {
    if (tabs && sessionStorage.getItem(TakeOverKey)) {
      sessionStorage.removeItem(TakeOverKey);
      tabs.takeOver();
    }
  } catch (e) {}

  Promise.all([data, script]).then(function (files) {
    finished = true;
    clearTimeout(stallTimer);
    return owned.then(function () {
      if (Module.volleyStopped) return;
      document.getElementById('loading-text').textContent = 'Starting…';
      packed = files[0];
      var program = document.createElement('script');
      program.text = files[1];
      document.body.appendChild(program);
    });
  }, function () {});

  // One line at the top of the page with one control; a newer notice replaces an older one.
  function notice(text, action, onAction) {
    var box = document.getElementById('notice');
    var button = document.getElementById('notice-action');
    document.getElementById('notice-text').textContent = text;
    button.textContent = action;
    button.onclick = function () {
      box.hidden = true;
      if (onAction) onAction();
    };
    box.hidden = false;
  }

  // Service workers exist only in a secure context (https, or this machine); elsewhere the page works
  // as it is, without the offline copy.
  function startServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (reloading) location.reload();
    });
    var offer = function (worker) {
      if (!navigator.serviceWorker.controller) return;  // the first install: nothing older runs
      notice('A new version of Volley is ready.', 'Reload', function () {
        reloading = true;
        worker.postMessage('take-over');
      });
    };
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      if (registration.waiting) offer(registration.waiting);
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') offer(worker);
        });
      });
    }, function (error) { console.warn('volley: no offline copy: ' + error); });
  }
})();
