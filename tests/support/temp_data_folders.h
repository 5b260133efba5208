#pragma once
// A private persistent-data folder and configuration folder for one test, under /tmp: the save store,
// the log, the analytics journal and the preference store use them instead of the real home. Both are
// removed, and the preference store forgets what it loaded, when the object goes.
#include <filesystem>
#include <string>

#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "tests/support/temp_folder.h"

namespace volley::test_support {

class TempDataFolders {
  public:
    explicit TempDataFolders(const std::string& prefix = "volley-test") : _root(prefix) {
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(config());
        Application::SetPersistentDataPath(data().string());
        Application::SetConfigPath(config().string());
        PlayerPrefs::Reload();
    }
    ~TempDataFolders() { PlayerPrefs::Reload(); }
    TempDataFolders(const TempDataFolders&) = delete;
    TempDataFolders& operator=(const TempDataFolders&) = delete;

    const std::filesystem::path& root() const { return _root.path(); }
    std::filesystem::path data() const { return _root / "data"; }
    std::filesystem::path config() const { return _root / "config"; }

  private:
    TempFolder _root;
};

}  // namespace volley::test_support
