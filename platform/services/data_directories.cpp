#include "platform/services/data_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace volley::Application {
namespace {

// $HOME, else the home folder of the user database; a temporary folder of our own as the last resort, so
// that the game never writes into whatever the current folder happens to be.
struct Home {
    std::string path;
    bool fromEnvironment = true;
};

const Home& TheHome() {
    static const Home home = [] {
        if (const char* value = std::getenv("HOME"); value != nullptr && value[0] == '/') {
            return Home{value, true};
        }
        if (const passwd* user = ::getpwuid(::getuid());
            user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
            return Home{user->pw_dir, false};
        }
        std::error_code ignored;
        std::string temporary = std::filesystem::temp_directory_path(ignored).string();
        if (temporary.empty() || temporary[0] != '/') {
            temporary = "/tmp";
        }
        return Home{temporary + "/volley-" + std::to_string(::getuid()), false};
    }();
    return home;
}

// The base directory rules: a variable that is unset, empty or relative is ignored.
std::string FromEnvironment(const char* xdgVariable, const char* homeFallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/volley";
    }
    return TheHome().path + homeFallback + "/volley";
}

std::string& PersistentData() {
    static std::string path = FromEnvironment("XDG_DATA_HOME", "/.local/share");
    return path;
}
std::string& Config() {
    static std::string path = FromEnvironment("XDG_CONFIG_HOME", "/.config");
    return path;
}
std::string& Data() {
    static std::string path;
    return path;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

const std::string& persistentDataPath() {
    return PersistentData();
}
const std::string& dataPath() {
    return Data();
}
const std::string& configPath() {
    return Config();
}

bool homeFromEnvironment() {
    return TheHome().fromEnvironment;
}

void SetPersistentDataPath(std::string path) {
    PersistentData() = WithoutTrailingSlash(std::move(path));
}
void SetDataPath(std::string path) {
    Data() = WithoutTrailingSlash(std::move(path));
}
void SetConfigPath(std::string path) {
    Config() = WithoutTrailingSlash(std::move(path));
}

const std::string& identifier() {
    static const std::string id = "com.volley.game";
    return id;
}

}  // namespace volley::Application
