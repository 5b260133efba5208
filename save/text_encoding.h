#pragma once
// The text encoding of saved files. Records are UTF-8; what varies is whether a stream written from
// its start begins with the byte-order mark EF BB BF (the preamble). Reading always skips a leading mark.
#include <string>
#include <string_view>

namespace volley {

class TextEncoding {
  public:
    // UTF-8 that writes the byte-order mark at the start of a stream: the store's default.
    static TextEncoding Utf8WithBom() { return TextEncoding(true); }
    static TextEncoding Utf8() { return TextEncoding(false); }

    std::string_view Preamble() const { return _emitPreamble ? std::string_view("\xEF\xBB\xBF") : ""; }

    // The text after a leading byte-order mark, if any.
    static std::string_view SkipPreamble(std::string_view bytes) {
        return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    }

    bool operator==(const TextEncoding&) const = default;

  private:
    explicit TextEncoding(bool emitPreamble) : _emitPreamble(emitPreamble) {}
    bool _emitPreamble;
};

}  // namespace volley
