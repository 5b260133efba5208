#pragma once
// A private persistent-data folder and configuration folder for one test, under /tmp: the save store,
// the log, the analytics journal and the preference store use them instead of the real home. Both are
// removed, and the preference store forgets what it loaded, when the object goes.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"

namespace volley::test_support {

class TempDataFolders {
  public:
    explicit TempDataFolders(const std::string& prefix = "volley-test") {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        _root = pattern;
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(config());
        Application::SetPersistentDataPath(data().string());
        Application::SetConfigPath(config().string());
        PlayerPrefs::Reload();
    }
    ~TempDataFolders() {
        BackgroundFlush::WaitForPendingWrites();  // no rename lands in the folders while they are removed
        PlayerPrefs::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TempDataFolders(const TempDataFolders&) = delete;
    TempDataFolders& operator=(const TempDataFolders&) = delete;

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path data() const { return _root / "data"; }
    std::filesystem::path config() const { return _root / "config"; }

  private:
    std::filesystem::path _root;
};

}  // namespace volley::test_support
