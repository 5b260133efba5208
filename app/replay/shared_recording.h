#pragma once
// A recording to send to someone else: the game as it went, without what the save it started from says
// about the player (how many launches, the day of the first, whether they rated the game). The game
// plays the same without them; a replay counts no launch either way.
#include <string>
#include <string_view>

namespace volley {

// The save record's fields that are the player's own, left out of a shared recording.
inline constexpr const char* PlayersOwnSaveFields[] = {"SessionCount", "RegistrationDay", "IsRated"};

// The bytes of `bytes` (a recording, perhaps still being written) to share: complete up to its last whole
// chunk, with the player's own fields left out of its save. Throws RecordingError.
std::string ShareableRecording(std::string_view bytes);

}  // namespace volley
