#include "platform/services/data_directories.h"

#include <cstdlib>

namespace volley::Application {
namespace {

std::string FromEnvironment(const char* xdgVariable, const char* homeFallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/volley";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + homeFallback + "/volley";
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
    static std::string path = VOLLEY_ASSET_DIR;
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
