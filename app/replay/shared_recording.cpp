#include "app/replay/shared_recording.h"

#include <nlohmann/json.hpp>

#include "app/replay/recording_format.h"

namespace volley {

std::string ShareableRecording(std::string_view bytes) {
    Recording recording = ParseRecording(bytes);
    if (recording.header.save) {
        nlohmann::ordered_json save = nlohmann::ordered_json::parse(*recording.header.save, nullptr, false);
        if (!save.is_object()) {
            throw RecordingError("the recording's save is not a record");
        }
        for (const char* field : PlayersOwnSaveFields) {
            save.erase(field);
        }
        recording.header.save = save.dump();
    }
    // A game shared while it goes on ends, for the one who watches it, where it was shared.
    recording.complete = true;
    return EncodeRecording(recording);
}

}  // namespace volley
