#pragma once
// A recording made into a file the player can send: the game as recorded so far, without the player's
// own data (shared_recording.h), written whole into the Downloads folder of the home folder (the home
// folder itself where there is none), named by the time of the export.
#include <optional>
#include <string>

namespace volley {

// The folder exports go to: $HOME/Downloads, else $HOME, else `fallback`.
std::string ExportFolder(const std::string& fallback);

// Writes the shareable copy of the recording at `recording` into `folder`; its path, or nothing with
// the reason in `error`.
std::optional<std::string> ExportRecording(const std::string& recording, const std::string& folder,
                                           std::string& error);

}  // namespace volley
