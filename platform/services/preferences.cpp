#include "platform/services/preferences.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "platform/core/char_conv.h"
#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "platform/services/deferred_write_notice.h"

// File layout: {"ints":{"key":1},"floats":{"key":0.5},"strings":{"key":"text"}}. Keeping the three kinds
// apart keeps the type of each key across runs, so GetInt of a key stored as a float gives the default.
// A float that is not finite is stored as the text "NaN", "Infinity" or "-Infinity".
namespace volley::PlayerPrefs {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    DeferredWriteNotice writeFailure{"Preferences"};
    double lastTimedFlush = -FlushInterval;  // FlushIfDue's clock at its last write or attempt
    std::map<std::string, Value> values;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::filesystem::path FilePath() {
    return std::filesystem::path(Application::configPath()) / "prefs.json";
}

// Infinities and NaN have no JSON number form; they are stored as these texts in the float section.
constexpr std::string_view NaNText = "NaN";
constexpr std::string_view InfinityText = "Infinity";
constexpr std::string_view NegativeInfinityText = "-Infinity";

// A float section member: a number that rounds into the float range, or one of the texts above.
std::optional<float> ReadFloat(const nlohmann::json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        // The largest double that rounds to a finite float: halfway between the largest float and 2^128.
        constexpr double RoundsToFinite = 0x1.ffffffp127;
        if (!(std::fabs(number) < RoundsToFinite)) {
            return std::nullopt;
        }
        return std::fabs(number) > std::numeric_limits<float>::max()
                   ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(number))
                   : static_cast<float>(number);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == NaNText) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == InfinityText) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == NegativeInfinityText) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    return std::nullopt;
}

std::optional<Value> ReadValue(const std::string& section, const nlohmann::json& value) {
    if (section == "ints") {
        // Read as unsigned first: 2^64 - 1 read as a signed number would be -1.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)) {
                return static_cast<int>(value.get<std::uint64_t>());
            }
        } else if (value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                   value.get<std::int64_t>() <= INT32_MAX) {
            return static_cast<int>(value.get<std::int64_t>());
        }
    } else if (section == "floats") {
        if (const std::optional<float> number = ReadFloat(value)) {
            return *number;
        }
    } else if (section == "strings" && value.is_string()) {
        return value.get<std::string>();
    }
    return std::nullopt;
}

std::string_view KindOfSection(const std::string& section) {
    return section == "ints" ? "a whole number (32 bits)" : section == "floats" ? "a number" : "a text";
}

// A value for a warning: a list or an object by its kind only, so that a huge or deeply nested one makes
// neither a huge message nor a deep recursion.
std::string DescribeValue(const nlohmann::json& value) {
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_object()) {
        return "an object";
    }
    constexpr std::size_t Longest = 40;
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > Longest ? text.substr(0, Longest) + "..." : text;
}

// The values of the file. Throws std::runtime_error when the text is not a preference file at all; a
// section or a value it cannot use counts as absent, with a warning that names it, and the rest is kept.
std::map<std::string, Value> Parse(const std::string& text, const std::string& fileName) {
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object()) {
        throw std::runtime_error("the top level is not an object");
    }
    std::map<std::string, Value> values;
    for (const auto& [section, members] : root.items()) {
        const bool known = section == "ints" || section == "floats" || section == "strings";
        if (!known || !members.is_object()) {
            Debug::LogWarning("The preference file " + fileName + " has " +
                              (known ? "a section \"" + section + "\" that is not an object"
                                     : "an unknown section \"" + section + "\"") +
                              "; its keys are read as absent.");
            continue;
        }
        for (const auto& [key, value] : members.items()) {
            if (std::optional<Value> read = ReadValue(section, value)) {
                values[key] = std::move(*read);
            } else {
                Debug::LogWarning("The preference \"" + key + "\" in " + fileName + " holds " +
                                  DescribeValue(value) + " where " + std::string(KindOfSection(section)) +
                                  " belongs; it is read as absent.");
            }
        }
    }
    return values;
}

void EnsureLoaded() {
    Store& store = TheStore();
    if (store.loaded) {
        return;
    }
    store.loaded = true;
    store.dirty = false;
    store.values.clear();
    const std::filesystem::path path = FilePath();
    BackgroundFlush::WaitForPendingWrites();  // a write of the store before a Reload may still be landing
    RemoveLeftoverTemporaries(path);          // of a process killed while writing the store
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    std::string reason;
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (!file) {
            reason = "it cannot be read";
        } else {
            try {
                store.values = Parse(text.str(), path.string());
                return;
            } catch (const std::exception& e) {
                reason = e.what();
            }
        }
    }
    // Keep the unreadable file for the player or support instead of overwriting it at the next save.
    std::filesystem::path aside = path;
    aside += ".unreadable";
    std::filesystem::rename(path, aside, error);
    Debug::LogWarning("The preference file " + path.string() + " is unreadable (" + reason +
                      "); using defaults. " +
                      (error ? "It could not be moved aside: " + error.message()
                             : "It was kept as " + aside.string() + "."));
}

// The shortest text that reads back as the same float, so that 0.1f is stored as 0.1.
double ShortestDouble(float value) {
    char buffer[32];
    const auto result = FloatToChars(buffer, buffer + sizeof(buffer), value);
    return std::stod(std::string(buffer, result.ptr));
}

std::string Serialize() {
    nlohmann::json root = {{"ints", nlohmann::json::object()},
                           {"floats", nlohmann::json::object()},
                           {"strings", nlohmann::json::object()}};
    for (const auto& [key, value] : TheStore().values) {
        if (const int* i = std::get_if<int>(&value)) {
            root["ints"][key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            root["floats"][key] = std::isfinite(*f) ? nlohmann::json(ShortestDouble(*f))
                                  : std::isnan(*f)  ? nlohmann::json(NaNText)
                                  : *f > 0.0f       ? nlohmann::json(InfinityText)
                                                    : nlohmann::json(NegativeInfinityText);
        } else {
            root["strings"][key] = std::get<std::string>(value);
        }
    }
    // Bytes that are not UTF-8 are replaced rather than failing the whole write.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

template <class T>
T Get(const std::string& key, T defaultValue) {
    EnsureLoaded();
    const auto found = TheStore().values.find(key);
    if (found == TheStore().values.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void Set(const std::string& key, Value value) {
    EnsureLoaded();
    TheStore().values[key] = std::move(value);
    TheStore().dirty = true;
}

}  // namespace

int GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void SetInt(const std::string& key, int value) {
    Set(key, value);
}
void SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool HasKey(const std::string& key) {
    EnsureLoaded();
    return TheStore().values.contains(key);
}

void DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (TheStore().values.erase(key) > 0) {
        TheStore().dirty = true;
    }
}

void DeleteAll() {
    EnsureLoaded();
    TheStore().values.clear();
    TheStore().dirty = true;
}

// The writes finish on the writer thread; a failure there is told here, and the store is dirty again,
// so that the next flush writes it anew.
void TellFinishedWrites() {
    Store& store = TheStore();
    if (store.writeFailure.awaiting() && store.writeFailure.TellFinished(FilePath())) {
        store.dirty = true;
    }
}

namespace {

// In the background, the file's write, its flush to the disk and the rename run on the writer thread:
// the frame's flush, a pause and a quit only hand the store's text over (a quit then waits for the
// writer). Save writes to the end, for callers that must know it landed.
void Write(bool inBackground) {
    EnsureLoaded();
    std::filesystem::create_directories(Application::configPath());
    Store& store = TheStore();
    if (inBackground) {
        WriteFileAtomicallyInBackground(FilePath(), Serialize());
        store.dirty = false;
        store.writeFailure.HandedOver();
    } else {
        WriteFileAtomically(FilePath(), Serialize());
        store.dirty = false;
        store.writeFailure.Landed(FilePath());
    }
}

bool TryWrite(bool inBackground) {
    try {
        Write(inBackground);
        return true;
    } catch (const std::exception& e) {
        // The store stays dirty, so the end-of-frame flush tries again; the player is told once.
        TheStore().writeFailure.Failed(FilePath(), e.what());
        return false;
    }
}

}  // namespace

void Save() {
    Write(false);
}

bool TrySave() {
    TellFinishedWrites();
    return TryWrite(true);
}

void FlushIfDirty() {
    if (TheStore().loaded && TheStore().dirty) {
        TrySave();
    }
}

void FlushIfDue(double nowSeconds) {
    Store& store = TheStore();
    TellFinishedWrites();
    if (!store.loaded || !store.dirty) {
        return;
    }
    if (nowSeconds < store.lastTimedFlush) {
        store.lastTimedFlush = nowSeconds - FlushInterval;  // a new clock (a new engine) starts from 0
    }
    if (nowSeconds - store.lastTimedFlush < FlushInterval) {
        return;
    }
    store.lastTimedFlush = nowSeconds;
    TryWrite(true);
}

void Reload() {
    TheStore() = Store{};
}

}  // namespace volley::PlayerPrefs
