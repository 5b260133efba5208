#pragma once
// The browser's persistent storage for the game's folders: a folder of emscripten's file system kept in
// IndexedDB (IDBFS). Files there are ordinary files while the page runs (in memory, where rename
// replaces a file at once, so the atomic replace of the save store and the preference file holds); the
// browser's copy is brought up to date by a sync, which runs in the background.
//
// Mount reads the stored copy into the folder; the game must not start before ready() (the first sync
// has ended), or it would find no save and overwrite the player's record. A storage the browser refuses
// (IndexedDB switched off, or none at all) still mounts: the game plays from memory, failed() says so,
// the player is told once on the page, and the browser's copy is never written. A database cleared
// while the page is open is opened anew and filled from memory at the next sync.
// After each replaced file the store is marked dirty (the atomic-file listener) and SyncIfDirty, called
// at the end of each frame, writes it out; a sync asked for while one runs follows it. Flush writes out
// at once (the page is being hidden). Close writes out what is left and then never syncs again (another
// tab has taken the game over: from then on the browser's copy is that tab's); the page's
// Module.onVolleyStorageClosed runs when the last sync has ended. Main thread only.
#include <string>

namespace volley::web::PersistentStorage {

void Mount(const std::string& folder);
bool ready();
bool failed();
void MarkDirty();
void SyncIfDirty();
void Flush();
void Close();
// Writes that succeeded since the mount (the page's tests wait for one after a save).
int syncsDone();

}  // namespace volley::web::PersistentStorage
