// The preference file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"
#include "platform/services/preferences.h"

namespace volley::fuzz {
namespace {

// The keys the game itself writes during a launch; every other key is the player's data to keep.
constexpr std::array GameKeys = {"QualityLevel", "SFXVolume",    "MusicVolume",
                                 "AdsVolume",    "VibroEnabled", "isNewGame"};
constexpr int FramesOfPlay = 5;

// One key seen through all three typed getters, because the type it was stored with is not known
// here. A change in any of the views counts as a lost value.
struct Reading {
    bool present = false;
    int asInt = 0;
    float asFloat = 0.0f;
    std::string asString;

    // The bytes of the float are compared so that 0.0 and -0.0 differ, which == would call equal.
    // Two NaNs match even when their bits differ.
    bool operator==(const Reading& other) const {
        const bool sameFloat = std::memcmp(&asFloat, &other.asFloat, sizeof(float)) == 0 ||
                               (std::isnan(asFloat) && std::isnan(other.asFloat));
        return present == other.present && asInt == other.asInt && sameFloat && asString == other.asString;
    }
};

Reading Read(const std::string& key) {
    // Defaults that no file holds by chance, so that a lost value shows.
    return Reading{PlayerPrefs::HasKey(key), PlayerPrefs::GetInt(key, -1234567),
                   PlayerPrefs::GetFloat(key, -1234.5f), PlayerPrefs::GetString(key, "\x01missing")};
}

// The player's keys as the store reads the file now. The names come from the file's own sections.
std::map<std::string, Reading> PlayerKeys(const std::string& text) {
    std::map<std::string, Reading> keys;
    // A text that does not parse leaves the map empty, and there is then nothing to compare after
    // the play.
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        for (const auto& [section, members] : root.items()) {
            // Keys are looked for one level down only; a plain value or an array directly under
            // the root holds none.
            if (!members.is_object()) {
                continue;
            }
            for (const auto& [key, value] : members.items()) {
                if (std::find(GameKeys.begin(), GameKeys.end(), key) == GameKeys.end()) {
                    // The text gives only the name; the value comes from the store, which must
                    // therefore have loaded this same file. A name found in two sections ends as
                    // one entry, since the store is asked by key alone.
                    keys[key] = Read(key);
                }
            }
        }
    } catch (const std::exception&) {
    }
    return keys;
}

// Matches by prefix, so a kept file with something added after the name counts too.
bool SetAside(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("prefs.json.unreadable")) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads the input through the store and notes the player's keys, plays a few frames, then reads
// the file again and compares. The store keeps its state between calls, so a Reload comes before
// each of these steps.
int FuzzPreferences(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Sandbox& sandbox = Sandbox::Get();
    sandbox.Clear();
    const std::filesystem::path file = sandbox.config() / "prefs.json";
    WriteFileBytes(file, bytes);

    PlayerPrefs::Reload();
    PlayerPrefs::HasKey("");  // reads the file
    // Looked for only after the read above, the step that can set the file aside.
    const bool unreadable = SetAside(sandbox.config());
    if (unreadable) {
        FuzzRequire(ReadFileBytes(sandbox.config() / "prefs.json.unreadable") == bytes,
                    "an unreadable preference file was not kept aside whole");
    }
    // With the file set aside there are no old values to keep, so the comparison at the end has no
    // keys to go through.
    const std::map<std::string, Reading> before =
        unreadable ? std::map<std::string, Reading>{} : PlayerKeys(bytes);
    PlayerPrefs::Reload();
    PlayShippedGame(FramesOfPlay);

    // What the game wrote reads back whole, and the player's keys kept their values.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.config())) {
        // Files set aside from the input itself must go before the next check, which would
        // otherwise blame the game for them.
        if (entry.path().filename().string().starts_with("prefs.json.unreadable")) {
            std::filesystem::remove(entry.path());
        }
    }
    PlayerPrefs::Reload();
    PlayerPrefs::HasKey("");
    FuzzRequire(!SetAside(sandbox.config()), "the game wrote a preference file that it cannot read: " +
                                                 ReadFileBytes(sandbox.config() / "prefs.json.unreadable"));
    for (const auto& [key, reading] : before) {
        // A key that was present and has vanished differs in `present`, even if its old value
        // equalled a default.
        FuzzRequire(Read(key) == reading, "the preference \"" + key + "\" lost its value over a launch");
    }
    PlayerPrefs::Reload();
    return 0;
}

}  // namespace volley::fuzz
