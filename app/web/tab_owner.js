// One tab owns the game: two tabs playing side by side would each write their own save over the
// other's. The owner holds the Web Lock "volley-game" for as long as it lives; a tab that finds it
// held is told so (busy) and may take it over (the lock is stolen). Where the browser has no Web Locks
// (outside a secure context), tabs ask each other over a BroadcastChannel instead: a new tab asks
// who plays, the owner answers, and a take-over is announced. With neither, every tab plays.
//
// A tab that takes over waits until the old owner says it has written its save out ("stopped", at
// most HandOverMilliseconds), so that it reads the latest save from the browser's storage.
//
// window.volleyTabOwner({ owned(), busy(takeOver), lost() }) starts it and returns { takeOver(),
// stopped() }; `stopped` is the old owner's word that it has written out and stopped.
'use strict';
(function () {
  var LockName = 'volley-game';
  var HandOverMilliseconds = 2000;
  // How long a new tab waits for an owner's answer over the channel.
  var AnswerMilliseconds = 250;

  window.volleyTabOwner = function (events) {
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('volley-game') : null;
    var locks = window.isSecureContext && navigator.locks && typeof navigator.locks.request === 'function'
      ? navigator.locks : null;
    var owner = false;
    var handOver = null;
    var answered = false;

    function post(message) { if (channel) channel.postMessage(message); }

    function becomeOwner(tookOver) {
      if (owner) return;
      owner = true;
      if (!tookOver) {
        events.owned();
        return;
      }
      var done = function () {
        clearTimeout(timer);
        if (handOver === done) {
          handOver = null;
          events.owned();
        }
      };
      var timer = setTimeout(done, HandOverMilliseconds);
      handOver = done;
    }

    function lose() {
      if (!owner) return;
      owner = false;
      handOver = null;
      events.lost();
    }

    if (channel) {
      channel.onmessage = function (event) {
        var message = event.data || {};
        if (message.type === 'stopped' && handOver) handOver();
        if (locks) return;  // the lock says who owns the game
        if (message.type === 'who' && owner) post({ type: 'here' });
        if (message.type === 'here') answered = true;
        if (message.type === 'take') lose();
      };
    }

    function hold(options, tookOver) {
      locks.request(LockName, options, function (lock) {
        if (!lock) {
          events.busy(takeOver);
          return undefined;
        }
        becomeOwner(tookOver);
        return new Promise(function () {});  // held while the page lives
      }).catch(function (error) {
        // A stolen lock ends its request with an AbortError.
        if (error && error.name === 'AbortError') lose();
        else console.warn('volley: the tab lock failed: ' + error);
      });
    }

    function takeOver() {
      if (locks) {
        hold({ steal: true }, true);
      } else {
        post({ type: 'take' });
        becomeOwner(true);
      }
    }

    if (locks) {
      hold({ ifAvailable: true }, false);
    } else if (channel) {
      post({ type: 'who' });
      setTimeout(function () {
        if (owner) return;  // this tab took the game over meanwhile: the owner's answer was expected
        if (answered) events.busy(takeOver);
        else becomeOwner(false);
      }, AnswerMilliseconds);
    } else {
      becomeOwner(false);
    }
    return { takeOver: takeOver, stopped: function () { post({ type: 'stopped' }); } };
  };
})();
