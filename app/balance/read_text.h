#pragma once
// The whole of a small file the balance command wrote itself (results, markers, logs); empty when it
// cannot be read, which the callers treat as a file that is not there yet.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace volley {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace volley
