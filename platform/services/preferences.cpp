#include "platform/services/preferences.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_directories.h"

// File layout: {"ints":{"key":1},"floats":{"key":0.5},"strings":{"key":"text"}}. Keeping the three kinds
// apart keeps the type of each key across runs, so GetInt of a key stored as a float gives the default.
namespace volley::PlayerPrefs {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    bool lastFlushFailed = false;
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

// Throws std::runtime_error when the text is not a preference file.
std::map<std::string, Value> Parse(const std::string& text) {
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object()) {
        throw std::runtime_error("the top level is not an object");
    }
    std::map<std::string, Value> values;
    for (const auto& [section, members] : root.items()) {
        if (!members.is_object()) {
            throw std::runtime_error("section \"" + section + "\" is not an object");
        }
        for (const auto& [key, value] : members.items()) {
            if (section == "ints" && value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                value.get<std::int64_t>() <= INT32_MAX) {
                values[key] = static_cast<int>(value.get<std::int64_t>());
            } else if (section == "floats" && value.is_number()) {
                values[key] = static_cast<float>(value.get<double>());
            } else if (section == "strings" && value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                throw std::runtime_error("\"" + section + "\".\"" + key + "\" has a value of the wrong type");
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
                store.values = Parse(text.str());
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
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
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
            // Infinities and NaN have no JSON form; they are written as null and read back as defaults.
            root["floats"][key] = std::isfinite(*f) ? nlohmann::json(ShortestDouble(*f)) : nlohmann::json();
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

void Save() {
    EnsureLoaded();
    std::filesystem::create_directories(Application::configPath());
    WriteFileAtomically(FilePath(), Serialize());
    TheStore().dirty = false;
    TheStore().lastFlushFailed = false;
}

void FlushIfDirty() {
    if (!TheStore().loaded || !TheStore().dirty) {
        return;
    }
    try {
        Save();
    } catch (const std::exception& e) {
        // Called every frame: report a failing disk once, and keep the store dirty to try again.
        if (!TheStore().lastFlushFailed) {
            Debug::LogError(std::string("Cannot write the preference file: ") + e.what());
        }
        TheStore().lastFlushFailed = true;
    }
}

void FlushIfDue(double nowSeconds) {
    Store& store = TheStore();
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
    FlushIfDirty();
}

void Reload() {
    TheStore() = Store{};
}

}  // namespace volley::PlayerPrefs
