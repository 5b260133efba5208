#pragma once
// The key-value preference store of integers, floats and strings, kept as a JSON file
// (prefs.json in the configuration folder).
//
// Contract: values are read from the file on first use. A change marks the store dirty; the engine
// writes a dirty store at the end of a frame, at most twice a second (FlushIfDue), pause and quit write
// it at once (TrySave), and Save() writes it to the end. Writing is atomic (temporary file, flush,
// rename). The end-of-frame, pause and quit writes hand the store's text to the writer thread, which
// writes, flushes and renames the file; a failure there is told like any other at a later frame, and
// the store is written again. A file that cannot be read gives empty defaults, a warning in the log, and is
// moved aside as prefs.json.unreadable so that it is not overwritten. Within a readable file, a value of
// the wrong type (or out of its type's range) counts as absent, with a warning naming the key, and
// every other key keeps its value. Every float reads back as it was set, NaN and the infinities
// included.
// Main thread only.
#include <string>

namespace volley::PlayerPrefs {

int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

// Writes the store to its file now, to the end; a file-system failure throws
// std::filesystem::filesystem_error.
void Save();
// The write of pause and quit, for callers that must go on when the disk fails: the store's text is
// handed to the writer thread, which does the file's write, flush and rename (a reader that must see the
// file waits with BackgroundFlush::WaitForPendingWrites; the engine's quit does). A failure is logged
// once until a write works again, and the store stays dirty (for a failure on the writer thread: from
// the next look, at the next flush or TrySave). False when it failed at once (the folder cannot be made).
bool TrySave();
// Tells what became of the writes handed to the writer thread that finished since the last look: a
// failure is logged as any other, and the store is dirty again. The next flush and TrySave look first
// anyway; the engine's quit looks once it has waited for the writer, so that the last write is told too.
void TellFinishedWrites();
// Writes the store when a value changed since the last write.
void FlushIfDirty();
// The engine's end-of-frame write: like FlushIfDirty, but at most once every FlushInterval seconds of
// `nowSeconds` (the caller's clock, rising), so that a value changed every frame (a slider being
// dragged) is written twice a second and not 60 times. A failed write is tried again after the
// interval. Pause and quit call TrySave, which hands the write over at once.
inline constexpr double FlushInterval = 0.5;
void FlushIfDue(double nowSeconds);
// Forgets the loaded values, so that the next use reads the file again (after the folder changed).
void Reload();

}  // namespace volley::PlayerPrefs
