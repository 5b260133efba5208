/*
 * Packs JSON text into the bytes of a save file and unpacks it again, with the store's own encoder
 * and password. The two functions undo each other's layers in reverse order.
 */
#include "fuzz/targets/save_file_codec.h"

#include <exception>
#include <vector>

#include "platform/services/crypto/base64.h"
#include "save/save_game.h"
#include "save/save_game_simple_encoder.h"
#include "save/text_encoding.h"

namespace volley::fuzz {

std::string EncodeSaveFile(const std::string& json) {
    const TextEncoding encoding = TextEncoding::Utf8WithBom();
    // The mark is added at both levels. For "{}" the inner text is five bytes, EF BB BF 7B 7D,
    // whose Base64 is "77u/e30=".
    const std::string inner = std::string(encoding.Preamble()) + json;
    SaveGameSimpleEncoder encoder;
    return std::string(encoding.Preamble()) +
           encoder.Encode(crypto::Base64Encode(inner), SaveGame::EncodePassword());
}

std::optional<std::string> DecodeSaveFile(const std::string& bytes) {
    try {
        SaveGameSimpleEncoder encoder;
        const std::string inner =
            encoder.Decode(std::string(TextEncoding::SkipPreamble(bytes)), SaveGame::EncodePassword());
        const std::vector<std::uint8_t> decoded = crypto::Base64Decode(inner);
        // The view points into the decoded vector, so the text is copied out before that goes
        // away.
        return std::string(TextEncoding::SkipPreamble(
            std::string_view(reinterpret_cast<const char*>(decoded.data()), decoded.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace volley::fuzz
