#pragma once
// Reads a whole file given by the user (a scene description, a save file to decode, an input script).
// Only a regular file of at most `maxBytes` is read: a folder, a FIFO (which would block the game), a
// device such as /dev/zero (which never ends) or a larger file is refused with the reason.
#include <cstddef>
#include <optional>
#include <string>

namespace volley {

struct RegularFileRead {
    std::optional<std::string> bytes;  // none on failure
    std::string problem;               // why, for a message after the path: "is a folder", ...
};

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace volley
