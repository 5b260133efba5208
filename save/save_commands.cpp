#include "save/save_commands.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "save/save_game.h"
#include "save/save_game_simple_encoder.h"
#include "save/text_encoding.h"

namespace volley {
namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

int SaveDecodeCommand(const std::string& file, std::ostream& out, std::ostream& err) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        err << "error: cannot open save file '" << file << "'\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        err << "error: cannot read save file '" << file << "'\n";
        return 1;
    }
    const std::string_view text = TextEncoding::SkipPreamble(bytes);
    if (text.empty()) {
        err << "error: save file '" << file << "' is empty\n";
        return 1;
    }
    std::string json;
    try {
        SaveGameSimpleEncoder encoder;
        const std::string inner = encoder.Decode(std::string(text), SaveGame::EncodePassword());
        const std::vector<std::uint8_t> decoded = crypto::Base64Decode(inner);
        json = std::string(TextEncoding::SkipPreamble(
            std::string_view(reinterpret_cast<const char*>(decoded.data()), decoded.size())));
    } catch (const crypto::Base64Error& e) {
        err << "error: save file '" << file << "' is not a valid save file (" << e.what()
            << "; truncated or damaged?)\n";
        return 1;
    } catch (const crypto::CryptoError& e) {
        err << "error: cannot decrypt save file '" << file << "' (" << e.what() << ")\n";
        return 1;
    }
    if (!nlohmann::json::accept(json)) {
        err << "error: save file '" << file << "' decrypts to text that is not JSON (another password?)\n";
        return 1;
    }
    out << json << '\n';
    return 0;
}

int SaveEncodeCommand(std::istream& in, std::ostream& out, std::ostream& err) {
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string input = buffer.str();
    const std::string_view json = Trim(TextEncoding::SkipPreamble(input));
    if (!nlohmann::json::accept(json)) {
        err << "error: the input is not JSON text\n";
        return 1;
    }
    try {
        const TextEncoding encoding = TextEncoding::Utf8WithBom();
        std::string inner(encoding.Preamble());
        inner += json;
        SaveGameSimpleEncoder encoder;
        const std::string stored = encoder.Encode(crypto::Base64Encode(inner), SaveGame::EncodePassword());
        out << encoding.Preamble() << stored;
    } catch (const crypto::CryptoError& e) {
        err << "error: cannot encode (" << e.what() << ")\n";
        return 1;
    }
    return out ? 0 : 1;
}

}  // namespace volley
