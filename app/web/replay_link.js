// Sharing a replay. The game records every game it plays; on the pause panel and the game-over view
// the page offers "Share": the recording as a file to download and, when it is small enough
// (MaxLinkCharacters once encoded), a link to this page that carries it after '#replay=' (compressed
// with the browser's deflate where it has one, then Base64 for addresses). Opening such a link plays
// the replay (loader.js); it never reaches a server, which sees no more than the page's address.
//
// window.volleyReplayLink.encode(bytes) and .decode(text) turn a recording into the text after
// '#replay=' and back (both Promises); window.volleyShare(Module) starts the Share control.
'use strict';
(function () {
  var MaxLinkCharacters = 32 * 1024;
  // The first letter of the text names its form: 'z' deflated, 'r' as it is (a browser without streams).
  var canDeflate = typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

  function through(stream, bytes) {
    return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer()
      .then(function (buffer) { return new Uint8Array(buffer); });
  }

  function toBase64Url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not Base64');
    var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  window.volleyReplayLink = {
    maxCharacters: MaxLinkCharacters,
    encode: function (bytes) {
      if (!canDeflate) return Promise.resolve('r' + toBase64Url(bytes));
      return through(new CompressionStream('deflate-raw'), bytes).then(function (packed) {
        return 'z' + toBase64Url(packed);
      });
    },
    decode: function (text) {
      return Promise.resolve().then(function () {
        var bytes = fromBase64Url(text.slice(1));
        if (text[0] === 'r') return bytes;
        if (text[0] !== 'z' || !canDeflate) throw new Error('not a replay link');
        return through(new DecompressionStream('deflate-raw'), bytes);
      });
    },
  };

  // The Share control: shown while the game offers it, and its panel with the download and the link.
  window.volleyShare = function (Module) {
    var button = document.getElementById('share');
    var panel = document.getElementById('share-panel');
    var download = document.getElementById('share-download');
    var link = document.getElementById('share-link');
    var copy = document.getElementById('share-copy');
    var said = document.getElementById('share-text');
    var fileUrl = null;

    setInterval(function () {
      var offered = !Module.volleyStopped && Module._volley_share_offered() === 1;
      button.hidden = !offered || !panel.hidden;
    }, 250);

    button.addEventListener('click', function () {
      var at = Module._volley_shared_recording();
      var size = Module._volley_shared_size();
      if (size <= 0) return;
      var bytes = Module.HEAPU8.slice(at, at + size);
      if (fileUrl) URL.revokeObjectURL(fileUrl);
      fileUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      download.href = fileUrl;
      download.download = 'volley-replay-' + new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-') + '.vrec';
      window.volleyReplayLink.encode(bytes).then(function (text) {
        var fits = text.length <= MaxLinkCharacters;
        link.value = fits ? location.origin + location.pathname + '#replay=' + text : '';
        link.hidden = copy.hidden = !fits;
        said.textContent = fits
          ? 'Send the replay of this game as a file, or as a link that plays it:'
          : 'This game is too long for a link: send the replay as a file.';
        button.hidden = true;
        panel.hidden = false;
      });
    });
    copy.addEventListener('click', function () {
      link.select();
      if (navigator.clipboard) navigator.clipboard.writeText(link.value).catch(function () {});
    });
    document.getElementById('share-close').addEventListener('click', function () { panel.hidden = true; });
  };
})();
