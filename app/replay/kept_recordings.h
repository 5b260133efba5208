#pragma once
// Every game a person plays in the window is recorded into the data folder's Replays/, one file a launch
// named by its UTC start ("20270104-213012.vrec", so that names sort by age); after the launch only the
// newest KeptRecordingsKey of them stay (a preference; DefaultKeptRecordings when unset, 0 keeps none).
#include <optional>
#include <string>

namespace volley {

inline constexpr const char* KeptRecordingsKey = "ReplaysKept";
inline constexpr int DefaultKeptRecordings = 20;

// The file for this launch's recording in `dataDir`/Replays, the folder made; nothing when it cannot be.
std::optional<std::string> NextKeptRecording(const std::string& dataDir);
// Removes all but the newest `keep` recordings of `dataDir`/Replays.
void PruneKeptRecordings(const std::string& dataDir, int keep);

}  // namespace volley
