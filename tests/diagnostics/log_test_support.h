#pragma once
// Temporary folders and log-file reading for the file log tests.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace volley::testing {

// The file log's folder of one test.
class TempDir {
  public:
    const std::string& Path() const { return _path; }

  private:
    test_support::TempFolder _folder{"volley-log"};
    std::string _path = _folder.str();
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Entries end with a carriage return; a message may hold line feeds of its own.
inline std::vector<std::string> ReadEntries(const std::string& path) {
    std::vector<std::string> entries;
    const std::string text = ReadFile(path);
    std::size_t begin = 0;
    for (std::size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', begin)) {
        entries.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return entries;
}

// The part of an entry after its "dd/MM/yyyy HH:mm:ss:ffff " time stamp.
inline std::string WithoutTime(const std::string& entry) {
    return entry.size() > 25 ? entry.substr(25) : entry;
}

// Polls until the file holds at least `count` entries or the (generous) deadline passes.
inline std::vector<std::string> WaitForEntries(const std::string& path, std::size_t count,
                                               std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::vector<std::string> entries = ReadEntries(path);
    while (entries.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        entries = ReadEntries(path);
    }
    return entries;
}

}  // namespace volley::testing
