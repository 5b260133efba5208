#pragma once
#include <cstdint>

namespace volley {

// The base directory of identifiers that are not paths of their own.
enum class SaveGamePath : std::int32_t {
    PersistentDataPath = 0,  // writable, kept between runs
    DataPath = 1,            // the application's content data directory
};

}  // namespace volley
