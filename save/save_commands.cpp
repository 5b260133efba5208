/*
 * Peels a save file down to its JSON, or wraps JSON into one. Decoding drops the outer byte-order
 * mark, decrypts, undoes Base64 and drops the inner mark; encoding applies the same layers in
 * reverse. Both build their own SaveGameSimpleEncoder, so an encoder set through
 * SaveGame::SetEncoder has no effect here. Output is written only once every check has passed.
 */
#include "save/save_commands.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>

#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "platform/services/read_regular_file.h"
#include "save/save_game.h"
#include "save/save_game_simple_encoder.h"
#include "save/text_encoding.h"

namespace volley {
namespace {

// Drops the four characters JSON counts as white space. The result is a view into the caller's
// text, and blank input gives an empty view.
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

// Far larger than any record the game writes (a few kilobytes), small enough to refuse a device that
// never ends (/dev/zero) before it fills the memory.
constexpr std::size_t MaxSaveBytes = 16u << 20;

// Reads `in` to its end, unless it holds more than `limit` bytes.
bool ReadAtMost(std::istream& in, std::size_t limit, std::string& text) {
    char chunk[4096];
    // A short last read fails but still delivers bytes, so gcount has to be checked too. With 5000
    // bytes the first read gives 4096, the second fails with 904 to append, and the third gives 0
    // and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so text exceeds the limit by at most one chunk; exactly
        // `limit` bytes are accepted.
        if (text.size() > limit) {
            return false;
        }
    }
    return true;
}

// Output goes to a file or a pipe through a buffer: a full disk shows only when it is flushed.
int Flushed(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << "volley: cannot write the output (disk full, or the pipe closed?)\n";
        return 1;
    }
    return 0;
}

}  // namespace

int SaveDecodeCommand(const std::string& file, std::ostream& out, std::ostream& err) {
    const RegularFileRead read = ReadRegularFile(file, MaxSaveBytes);
    if (!read.bytes) {
        err << "volley: cannot read the save file '" << file << "': it " << read.problem << "\n";
        return 1;
    }
    const std::string& bytes = *read.bytes;
    // This is a view into read.bytes, so `read` has to stay alive while text is used.
    const std::string_view text = TextEncoding::SkipPreamble(bytes);
    // A file holding just a byte-order mark counts as empty too.
    if (text.empty()) {
        err << "volley: save file '" << file << "' is empty\n";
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
        err << "volley: save file '" << file << "' is not a valid save file (" << e.what()
            << "; truncated or damaged?)\n";
        return 1;
    } catch (const crypto::CryptoError& e) {
        err << "volley: cannot decrypt save file '" << file << "' (" << e.what() << ")\n";
        return 1;
    }
    // Decoding without an exception does not prove that the password was right, so the text must
    // also parse before it is printed.
    if (!nlohmann::json::accept(json)) {
        err << "volley: save file '" << file << "' decrypts to text that is not JSON (another password?)\n";
        return 1;
    }
    out << json << '\n';
    return Flushed(out, err);
}

int SaveEncodeCommand(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string input;
    if (!ReadAtMost(in, MaxSaveBytes, input)) {
        err << "volley: the input is larger than " << MaxSaveBytes << " bytes; not a save record\n";
        return 1;
    }
    const std::string_view json = Trim(TextEncoding::SkipPreamble(input));
    // Empty or blank input fails here as well, since an empty text is not JSON. The text is only
    // checked, never reformatted: its inner spacing goes into the save unchanged.
    if (!nlohmann::json::accept(json)) {
        err << "volley: the input is not JSON text\n";
        return 1;
    }
    try {
        const TextEncoding encoding = TextEncoding::Utf8WithBom();
        // This mark goes inside the encrypted layer; a second one is written in front of the
        // stored text below. SaveDecodeCommand strips both.
        std::string inner(encoding.Preamble());
        inner += json;
        SaveGameSimpleEncoder encoder;
        const std::string stored = encoder.Encode(crypto::Base64Encode(inner), SaveGame::EncodePassword());
        // Encode has returned by now, so a CryptoError leaves `out` untouched.
        out << encoding.Preamble() << stored;
    } catch (const crypto::CryptoError& e) {
        err << "volley: cannot encode (" << e.what() << ")\n";
        return 1;
    }
    return Flushed(out, err);
}

}  // namespace volley
