// Watch replay: the pause panel's and the game-over view's button opens the game so far in a new tab
// of the page, where a second engine plays its recording while this tab keeps its game, its save and
// its ownership of the game (the new tab plays a replay, which never touches either).
//
// The recording reaches the new tab whatever its size, never through the browser's storage: one
// whose link fits (replay_link.js) goes in the tab's address after '#replay=', as a shared link does;
// a longer one is handed over: the tab opens at '#watch=ID' (ID random, one for each press), asks this
// tab for ID once its loader runs, and gets the bytes in a message. This tab keeps the last few
// recordings it handed over, so that a reload of the replay's tab plays it again.
//
// A browser opens a new tab only for a press of the player's, and only while it handles the press's
// event: a pointer's press on the button opens the tab in the page's own pointer handler; Enter on
// the focused button, which the game sees in its next frame, opens it at the game's call (still
// within the moment the browser gives a press).
//
// window.volleyWatchReplay(Module) starts the button in the player's tab; window.volleyWatchedReplay(id)
// is (a Promise of) the bytes of the recording for a tab opened at '#watch=ID'.
'use strict';
(function () {
  var Buttons = ['WatchReplayButton', 'GameOverWatchReplayButton'];
  var AskMessage = 'volley-watch-ask';
  var AnswerMessage = 'volley-watch-recording';
  var HeldRecordings = 4;
  // A pointer's press opens the tab at once; the game's own call for the same press, a frame later,
  // is then no second tab.
  var SamePressMilliseconds = 1000;
  var AnswerMilliseconds = 10000;

  function randomId() {
    var bytes = new Uint8Array(12);
    crypto.getRandomValues(bytes);
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += ('0' + bytes[i].toString(16)).slice(-2);
    return text;
  }

  window.volleyWatchReplay = function (Module) {
    var held = {};  // id -> bytes, for the tabs opened at '#watch=ID'
    var heldOrder = [];
    var openedAt = -Infinity;

    window.addEventListener('message', function (event) {
      var data = event.data;
      if (event.origin !== location.origin || !data || data.type !== AskMessage || !event.source) return;
      var bytes = held[data.id];
      if (bytes) event.source.postMessage({ type: AnswerMessage, id: data.id, bytes: bytes }, location.origin);
    });

    function hold(bytes) {
      var id = randomId();
      held[id] = bytes;
      heldOrder.push(id);
      while (heldOrder.length > HeldRecordings) delete held[heldOrder.shift()];
      return id;
    }

    function open() {
      if (performance.now() - openedAt < SamePressMilliseconds || Module.volleyStopped) return;
      var at = Module._volley_shared_recording();
      var size = Module._volley_shared_size();
      if (size <= 0) return;
      openedAt = performance.now();
      var bytes = Module.HEAPU8.slice(at, at + size);
      // Opened now, while the browser handles the press; its address follows once the link is made.
      var tab = window.open('', '_blank');
      if (!tab) {
        Module.volleyNotice('The browser did not let Volley open the replay in a new tab: allow this page\'s pop-ups, then press Watch replay again.', 'OK');
        return;
      }
      var page = location.origin + location.pathname;
      window.volleyReplayLink.encode(bytes).then(function (text) {
        var fits = text.length <= window.volleyReplayLink.maxCharacters;
        tab.location.replace(page + (fits ? '#replay=' + text : '#watch=' + hold(bytes)));
      }).catch(function (error) {
        console.warn('volley: the replay was not opened: ' + error);
        tab.close();
      });
    }

    // The game's button under a pointer's event (CSS pixels), while the game shows it.
    function buttonAt(event) {
      if (Module.volleyStopped || typeof window.volleyControl !== 'function') return null;
      for (var i = 0; i < Buttons.length; ++i) {
        var button = window.volleyControl(Buttons[i]);
        if (button.found && button.active && Math.abs(event.clientX - button.x) <= button.width / 2 &&
            Math.abs(event.clientY - button.y) <= button.height / 2) {
          return Buttons[i];
        }
      }
      return null;
    }

    // A press is a pointer that goes down and up on the same button, as the game's buttons take it.
    var pressed = {};
    var canvas = Module.canvas;
    canvas.addEventListener('pointerdown', function (event) { pressed[event.pointerId] = buttonAt(event); });
    canvas.addEventListener('pointerup', function (event) {
      var down = pressed[event.pointerId];
      delete pressed[event.pointerId];
      if (down && buttonAt(event) === down) open();
    });
    canvas.addEventListener('pointercancel', function (event) { delete pressed[event.pointerId]; });
    Module.onVolleyWatchReplay = open;
  };

  window.volleyWatchedReplay = function (id) {
    return new Promise(function (resolve, reject) {
      var opener = window.opener;
      if (!opener) {
        reject(new Error('no game opened this tab'));
        return;
      }
      var timer = setTimeout(function () { reject(new Error('no answer')); }, AnswerMilliseconds);
      window.addEventListener('message', function answered(event) {
        var data = event.data;
        if (event.origin !== location.origin || event.source !== opener || !data || data.type !== AnswerMessage ||
            data.id !== id || !(data.bytes instanceof Uint8Array)) {
          return;
        }
        clearTimeout(timer);
        window.removeEventListener('message', answered);
        resolve(data.bytes);
      });
      try {
        opener.postMessage({ type: AskMessage, id: id }, location.origin);
      } catch (error) {
        clearTimeout(timer);
        reject(error);
      }
    });
  };
})();
