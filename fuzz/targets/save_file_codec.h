#pragma once
// The two layers of a save file, as the game writes them: byte-order mark, then the encoder's text of
// the Base64 of byte-order mark and JSON text, under the store's encode password.
#include <optional>
#include <string>

namespace volley::fuzz {

// The bytes of a save file that holds `json`, with fresh salt and IV.
std::string EncodeSaveFile(const std::string& json);
// The JSON text inside a save file (without its byte-order mark), or nothing when a layer fails.
std::optional<std::string> DecodeSaveFile(const std::string& bytes);

}  // namespace volley::fuzz
