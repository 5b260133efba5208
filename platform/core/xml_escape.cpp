/*
 * Escapes text byte by byte, appending to the caller's string so that a document can be built up
 * without temporaries for each piece.
 */
#include "platform/core/xml_escape.h"

namespace volley {

void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the
        // control-character test below; unsigned, they are copied unchanged. A newline becomes
        // &#10;.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (c < 0x20) {
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += ch;
                }
        }
    }
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    AppendXmlEscaped(out, text);
    return out;
}

}  // namespace volley
