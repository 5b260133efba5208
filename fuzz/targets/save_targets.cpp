// The save file and the record inside it.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"
#include "fuzz/targets/save_file_codec.h"
#include "game/session/progress_data.h"
#include "save/save_game.h"
#include "save/save_game_json_serializer.h"

namespace volley::fuzz {
namespace {

constexpr const char* SaveIdentifier = "ProgressData@";
// Play after the launch, in long frames: the pause panel is left, a volley flies and the first round
// ends within them for most records, so the numbers read are used as well as read.
constexpr int FramesOfPlay = 30;
constexpr double FrameTime = 0.1;

// The record as the game reads it, or nothing when it cannot be read.
std::optional<ProgressData> ReadSavedRecord() {
    try {
        return SaveGame::Load<ProgressData>(SaveIdentifier, true);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool KeptAside(const std::filesystem::path& folder, const std::string& bytes) {
    const std::string prefix = std::string(SaveIdentifier) + ".unreadable";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix) && ReadFileBytes(entry.path()) == bytes) {
            return true;
        }
    }
    return false;
}

// The contract of the save store at launch: whatever the file holds, the game starts and plays, leaves
// a save that reads, and a file it could not read is kept with every byte.
void LaunchFromSaveFile(const std::string& bytes) {
    Sandbox& sandbox = Sandbox::Get();
    sandbox.Clear();
    WriteFileBytes(sandbox.data() / SaveIdentifier, bytes);
    const bool readable = ReadSavedRecord().has_value();
    PlayShippedGame(FramesOfPlay, FrameTime);
    FuzzRequire(ReadSavedRecord().has_value(), "the game left a save that it cannot read");
    if (!readable) {
        FuzzRequire(KeptAside(sandbox.data(), bytes), "an unreadable save was not kept aside whole");
    }
}

}  // namespace

int FuzzSaveFile(const std::uint8_t* data, std::size_t size) {
    LaunchFromSaveFile(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

int FuzzSaveRecord(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    SaveGameJsonSerializer serializer;
    const TextEncoding encoding = TextEncoding::Utf8WithBom();
    if (const std::optional<ProgressData> record = serializer.Deserialize<ProgressData>(json, encoding)) {
        // A record read is one the store can write and read back to the same text.
        std::string once;
        serializer.Serialize(*record, once, encoding);
        const std::optional<ProgressData> again = serializer.Deserialize<ProgressData>(once, encoding);
        FuzzRequire(again.has_value(), "a record written by the store does not read back: " + once);
        std::string twice;
        serializer.Serialize(*again, twice, encoding);
        FuzzRequire(once == twice, "a record changes when written and read again: " + once + " / " + twice);
    }
    LaunchFromSaveFile(EncodeSaveFile(json));
    return 0;
}

}  // namespace volley::fuzz
