#pragma once
// The one temporary folder of the tests: a fresh folder with a unique name under the system's temporary
// folder (mkdtemp), removed with everything in it when the object goes. Tests running at the same time, in
// one program or in several, never share one, and a folder left by a crashed run is never reused.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/services/background_flush.h"

namespace volley::test_support {

class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix = "volley-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        _path = pattern;
    }
    ~TempFolder() {
        BackgroundFlush::WaitForPendingWrites();  // no rename lands in the folder while it is removed
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

  private:
    std::filesystem::path _path;
};

}  // namespace volley::test_support
