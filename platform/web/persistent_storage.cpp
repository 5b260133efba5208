#include "platform/web/persistent_storage.h"

#include <emscripten/emscripten.h>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace volley::web::PersistentStorage {
namespace {

bool g_dirty = false;

// Module.volleyStorage: state 0 while the first sync runs, 1 ready, 2 ready without the browser's
// storage; `syncing` and `again` serialise the syncs (IDBFS must not run two at once).
// clang-format off
EM_JS(void, volley_storage_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    var storage = Module.volleyStorage = { state: 0, syncing: false, again: false, done: 0, closing: false, closed: false };
    storage.finish = function() {
        if (storage.closed) return;
        storage.closed = true;
        if (typeof Module.onVolleyStorageClosed === "function") Module.onVolleyStorageClosed();
    };
    try { FS.mkdirTree(path); } catch (e) {}
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("volley: no persistent storage: " + e);
        storage.state = 2;
        return;
    }
    storage.run = function(populate) {
        storage.syncing = true;
        FS.syncfs(populate, function(error) {
            storage.syncing = false;
            if (error) console.warn("volley: the browser storage did not sync: " + error);
            if (populate) storage.state = error ? 2 : 1; else storage.done++;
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
    if (!storage || !storage.run || storage.state === 0 || storage.closed) return;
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
