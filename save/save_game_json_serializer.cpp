/*
 * Turns a SaveNode tree into compact JSON text and parses such text back into a tree. Write walks
 * the tree recursively and appends to one string, passing strings and object keys through
 * WriteString; the finished text then goes to the stream, after the encoding's preamble if the
 * stream is empty. Reading strips the preamble, scans the raw text for excessive nesting and only
 * then hands it to the parser. Failures leave as exceptions.
 */
#include "save/save_game_json_serializer.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "save/json_float.h"

namespace volley {
namespace {

void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast, UTF-8 bytes above 0x7F would be negative,
        // count as below 0x20 and be escaped.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char escape[8];
                if (c < 0x20) {
                    std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                    out += escape;
                } else if (c == 0xC2 && i + 1 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) == 0x85) {
                    // U+0085 is the byte pair C2 85. The second byte is skipped below, or it would
                    // follow the escape as a stray raw byte.
                    out += "\\u0085";
                    ++i;
                } else if (c == 0xE2 && i + 2 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9, so the last byte alone picks
                    // the escape.
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
            }
        }
    }
    out += '"';
}

// Deepest nesting of arrays and objects that a saved record may have. The records need 4 levels
// (record, item list, item, position); the limit leaves room for records to grow and keeps a damaged
// or hostile file from taking the parser, the tree and its destruction deep into the stack.
constexpr int MaxNesting = 64;

// Refuses text nested deeper than MaxNesting before it is parsed. Brackets inside strings do not count.
void CheckNesting(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string, while in \\" the
                // pair is skipped and the quote does end it. A backslash at the very end of the
                // text just ends the loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open bracket passes and the 65th throws.
            if (++depth > MaxNesting) {
                throw std::runtime_error("the JSON text is nested deeper than " + std::to_string(MaxNesting) +
                                         " levels");
            }
        } else if (c == ']' || c == '}') {
            // Brackets are not matched here: a stray closer only lowers the count, even below
            // zero, and the parser rejects such text afterwards.
            --depth;
        }
    }
}

void Write(std::string& out, const save::SaveNode& node) {
    switch (node.type()) {
        case save::SaveNode::value_t::null:
        case save::SaveNode::value_t::discarded:
            out += "null";
            break;
        case save::SaveNode::value_t::boolean:
            out += node.get<bool>() ? "true" : "false";
            break;
        case save::SaveNode::value_t::number_integer:
            out += std::to_string(node.get<std::int64_t>());
            break;
        case save::SaveNode::value_t::number_unsigned:
            out += std::to_string(node.get<std::uint64_t>());
            break;
        case save::SaveNode::value_t::number_float: {
            // A double keeps only float precision here. The finite test below uses the narrowed
            // value, the same one that is formatted.
            const float value = static_cast<float>(node.get<double>());
            const std::string text = save::FormatJsonFloat(value);
            if (std::isfinite(value)) {
                out += text;
            } else {
                // JSON has no literal for NaN or the infinities; unquoted, they would make the
                // whole text unparseable.
                WriteString(out, text);
            }
            break;
        }
        case save::SaveNode::value_t::string:
            WriteString(out, node.get_ref<const std::string&>());
            break;
        case save::SaveNode::value_t::binary:
            throw std::invalid_argument("binary values have no JSON form");
        case save::SaveNode::value_t::array: {
            out += '[';
            // Each element but the first puts a comma before itself, so an empty array comes out
            // as [].
            bool first = true;
            for (const save::SaveNode& element : node) {
                if (!first) {
                    out += ',';
                }
                first = false;
                Write(out, element);
            }
            out += ']';
            break;
        }
        case save::SaveNode::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : node.items()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                WriteString(out, key);
                out += ':';
                Write(out, value);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string SaveGameJsonSerializer::ToJsonText(const save::SaveNode& node) {
    std::string text;
    Write(text, node);
    return text;
}

void SaveGameJsonSerializer::SerializeNode(const save::SaveNode& node, std::string& stream,
                                           const TextEncoding& encoding) {
    // The text is complete before the stream is touched, so a throw for a binary node leaves not
    // even the preamble behind.
    std::string text = ToJsonText(node);
    if (stream.empty()) {
        stream += encoding.Preamble();
    }
    stream += text;
}

std::optional<save::SaveNode> SaveGameJsonSerializer::DeserializeNode(std::string_view stream,
                                                                      const TextEncoding& /*encoding*/) {
    // Parsing starts behind the preamble, so positions in parse errors count from there, not from
    // the start of the stream.
    const std::string_view text = TextEncoding::SkipPreamble(stream);
    CheckNesting(text);
    // Throws parse_error with the position; the caller logs it.
    return save::SaveNode::parse(text.begin(), text.end());
}

}  // namespace volley
