#include "platform/web/persistent_storage.h"

#include <emscripten/emscripten.h>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace volley::web::PersistentStorage {
namespace {

bool g_dirty = false;

// Module.volleyStorage: state 0 while the first sync runs, 1 ready, 2 ready without the browser's
// storage; `syncing` and `again` serialise the syncs (IDBFS must not run two at once).
// IDBFS keeps its database connection for good, and a connection that the browser closed (the
// player cleared the site's data while the page was open) fails every later sync ("The database
// connection is closing"). So a connection that closes, or that another page wants closed for a
// new version or a deletion, is dropped, and a sync that fails is tried once more on a connection
// opened anew: the files in memory then fill the new, empty database.
// A first read that fails (the browser refuses its storage) leaves the browser's copy alone for good:
// writing the fresh game over it could cost the player's save. Either failure is told to the player
// once (Module.volleyNotice).
// clang-format off
EM_JS(void, volley_storage_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    var storage = Module.volleyStorage = { state: 0, syncing: false, again: false, done: 0, reopened: 0,
                                           closing: false, closed: false, told: false };
    storage.finish = function() {
        if (storage.closed) return;
        storage.closed = true;
        if (typeof Module.onVolleyStorageClosed === "function") Module.onVolleyStorageClosed();
    };
    storage.tell = function(error) {
        console.warn("volley: the browser storage failed: " + error);
        if (storage.told) return;
        storage.told = true;
        if (typeof Module.volleyNotice === "function") {
            Module.volleyNotice("This browser does not let Volley keep your progress: it is lost when the page closes.", "OK");
        }
    };
    storage.drop = function(db) {
        if (IDBFS.dbs[path] !== db) return;
        delete IDBFS.dbs[path];
        try { db.close(); } catch (e) {}
    };
    storage.watch = function() {
        var db = IDBFS.dbs[path];
        if (!db || db.volleyWatched) return;
        db.volleyWatched = true;
        db.addEventListener("close", function() { storage.drop(db); });
        db.addEventListener("versionchange", function() { storage.drop(db); });
    };
    try { FS.mkdirTree(path); } catch (e) {}
    // Without IndexedDB at all, IDBFS would abort the whole program at its first sync: the folder
    // stays in memory only.
    if (typeof indexedDB === "undefined" || !indexedDB) {
        storage.state = 2;
        storage.tell("this browser has no IndexedDB");
        return;
    }
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        storage.state = 2;
        storage.tell(e);
        return;
    }
    storage.run = function(populate, retry) {
        storage.syncing = true;
        FS.syncfs(populate, function(error) {
            if (error && !retry) {
                var db = IDBFS.dbs[path];
                if (db) storage.drop(db);
                storage.reopened++;
                storage.run(populate, true);
                return;
            }
            storage.syncing = false;
            if (error) storage.tell(error); else storage.watch();
            if (populate) storage.state = error ? 2 : 1; else if (!error) storage.done++;
            if (storage.again) { storage.again = false; storage.run(false); }
            else if (storage.closing) storage.finish();
        });
    };
    storage.run(true);
});

EM_JS(int, volley_storage_state, (), {
    return Module.volleyStorage ? Module.volleyStorage.state : 2;
});

EM_JS(int, volley_storage_syncs, (), {
    return Module.volleyStorage ? Module.volleyStorage.done : 0;
});

EM_JS(void, volley_storage_sync, (), {
    var storage = Module.volleyStorage;
    if (!storage || !storage.run || storage.state !== 1 || storage.closed) return;
    if (storage.syncing) { storage.again = true; return; }
    storage.run(false);
});

EM_JS(void, volley_storage_close, (), {
    var storage = Module.volleyStorage;
    if (!storage) {
        if (typeof Module.onVolleyStorageClosed === "function") Module.onVolleyStorageClosed();
        return;
    }
    storage.closing = true;
    if (!storage.syncing) storage.finish();
});
// clang-format on

}  // namespace

void Mount(const std::string& folder) {
    volley_storage_mount(folder.c_str());
    AtomicFileHooks::SetReplacedListener([](const std::filesystem::path&) { MarkDirty(); });
}

bool ready() {
    return volley_storage_state() != 0;
}

bool failed() {
    return volley_storage_state() == 2;
}

void MarkDirty() {
    g_dirty = true;
}

void SyncIfDirty() {
    if (g_dirty && ready()) {
        // Cleared before the sync starts, so a file replaced while it runs marks the store dirty
        // again for a later frame.
        g_dirty = false;
        volley_storage_sync();
    }
}

void Flush() {
    g_dirty = false;
    volley_storage_sync();
}

void Close() {
    Flush();
    volley_storage_close();
}

int syncsDone() {
    return volley_storage_syncs();
}

}  // namespace volley::web::PersistentStorage
