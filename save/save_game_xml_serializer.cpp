/*
 * Turns a tree of save nodes into XML text and back. Writing recurses over the tree, and reading
 * is a recursive descent over a string view with one shared position that the parser's methods
 * move forward. The kind and nil attributes carry what the text alone would lose: empty
 * containers, lists and null. Other scalars come back as strings, so turning "12" into a number is
 * left to whoever reads the tree. Errors in the text surface as exceptions.
 */
#include "save/save_game_xml_serializer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/core/char_conv.h"
#include "platform/core/xml_escape.h"

namespace volley {
namespace {

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view RootName = "SaveRecord";
// Bounds the recursion of ParseElement on hostile or broken nesting. The root has depth 0, so an
// element at depth 64 is still read and one at 65 fails.
constexpr int MaxDepth = 64;

// Null, arrays and objects are handled by WriteElement before it gets here; whatever else has no
// case, such as binary data, throws.
std::string ScalarText(const save::SaveNode& node) {
    switch (node.type()) {
        case save::SaveNode::value_t::boolean:
            return node.get<bool>() ? "true" : "false";
        case save::SaveNode::value_t::number_integer:
            return std::to_string(node.get<std::int64_t>());
        case save::SaveNode::value_t::number_unsigned:
            return std::to_string(node.get<std::uint64_t>());
        case save::SaveNode::value_t::number_float: {
            // Tree numbers are floats widened to double. Narrowing first gives the short digits:
            // 0.1f is held as 0.10000000149011612 but is written as 0.1.
            const float value = static_cast<float>(node.get<double>());
            // These three spellings are the ones TextToFloat in save_node.h accepts; the "nan" and
            // "inf" of the standard conversions would be refused there.
            if (std::isnan(value)) {
                return "NaN";
            }
            if (std::isinf(value)) {
                return value < 0 ? "-Infinity" : "Infinity";
            }
            char buffer[32];
            const auto result = FloatToChars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        }
        case save::SaveNode::value_t::string:
            return node.get<std::string>();
        default:
            throw std::invalid_argument("value has no XML text form");
    }
}

// Writes one element and, through recursion, everything below it. The name goes out unescaped, so
// a key must consist of characters that IsNameChar accepts or the result cannot be read back. A
// field a holding [1, 2] becomes <a kind="list"><Item>1</Item><Item>2</Item></a>.
void WriteElement(std::string& out, std::string_view name, const save::SaveNode& node) {
    out += '<';
    out += name;
    if (node.is_null()) {
        out += " nil=\"true\"/>";
        return;
    }
    if (node.is_array()) {
        out += " kind=\"list\"";
        // Without the kind attribute an empty list would read back as an empty string.
        if (node.empty()) {
            out += "/>";
            return;
        }
        out += '>';
        for (const save::SaveNode& element : node) {
            WriteElement(out, "Item", element);
        }
    } else if (node.is_object()) {
        if (node.empty()) {
            out += " kind=\"record\"/>";
            return;
        }
        // A record with fields needs no kind attribute, since the reader recognises it by its
        // child elements.
        out += '>';
        for (const auto& [key, value] : node.items()) {
            WriteElement(out, key, value);
        }
    } else {
        // An empty string gives an opening tag directly followed by its closing tag, which the
        // reader turns back into an empty string.
        out += '>';
        AppendXmlEscaped(out, ScalarText(node));
    }
    out += "</";
    out += name;
    out += '>';
}

// A reader for the layout above; throws std::runtime_error with the offset on anything else.
class Parser {
  public:
    // Keeps only a view, so the characters must stay alive while parsing runs.
    explicit Parser(std::string_view text) : _text(text) {}

    save::SaveNode ParseDocument() {
        SkipMisc();
        if (_text.substr(_pos).starts_with("<?xml")) {
            // The declaration is skipped without being interpreted, so an encoding named in it has
            // no effect.
            const std::size_t end = _text.find("?>", _pos);
            if (end == std::string_view::npos) {
                Fail("unterminated declaration");
            }
            _pos = end + 2;
        }
        SkipMisc();
        std::string name;
        save::SaveNode root = ParseElement(name, 0);
        // The name is known only after the whole tree has been parsed, so the offset in this error
        // lies behind the root element.
        if (name != RootName) {
            Fail("the root element is not <SaveRecord>");
        }
        SkipMisc();
        if (_pos != _text.size()) {
            Fail("content after the root element");
        }
        return root;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("XML at offset " + std::to_string(_pos) + ": " + what);
    }

    bool AtEnd() const { return _pos >= _text.size(); }

    // White space and comments.
    void SkipMisc() {
        for (;;) {
            while (!AtEnd() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' ||
                                _text[_pos] == '\r')) {
                ++_pos;
            }
            if (_text.substr(_pos).starts_with("<!--")) {
                // The search starts behind the four opening characters, so their dashes cannot
                // count as part of the closing mark.
                const std::size_t end = _text.find("-->", _pos + 4);
                if (end == std::string_view::npos) {
                    Fail("unterminated comment");
                }
                _pos = end + 3;
                // White space or another comment may follow, so both checks run again.
                continue;
            }
            return;
        }
    }

    static bool IsNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    }

    // Takes the longest run of name characters and leaves the position on the first character
    // after it.
    std::string ParseName() {
        const std::size_t start = _pos;
        while (!AtEnd() && IsNameChar(_text[_pos])) {
            ++_pos;
        }
        if (_pos == start) {
            Fail("expected a name");
        }
        return std::string(_text.substr(start, _pos - start));
    }

    void Expect(char c) {
        if (AtEnd() || _text[_pos] != c) {
            Fail(std::string("expected '") + c + "'");
        }
        ++_pos;
    }

    // Decodes entities in a single pass: decoded characters are not scanned again, so "&amp;lt;"
    // gives the text "&lt;". It does not move the position, so an error reports the offset where
    // the caller stood.
    std::string Unescape(std::string_view raw) const {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            if (end == std::string_view::npos) {
                Fail("unterminated entity");
            }
            const std::string_view entity = raw.substr(i + 1, end - i - 1);
            if (entity == "amp") {
                out += '&';
            } else if (entity == "lt") {
                out += '<';
            } else if (entity == "gt") {
                out += '>';
            } else if (entity == "quot") {
                out += '"';
            } else if (entity == "apos") {
                out += '\'';
            } else if (entity.size() > 1 && entity[0] == '#') {
                // "&#x41;" and "&#65;" both give A. Digits that are missing, followed by other
                // characters or too large for the type fail the check below.
                const bool hex = entity[1] == 'x';
                unsigned code = 0;
                const char* first = entity.data() + (hex ? 2 : 1);
                const auto result =
                    std::from_chars(first, entity.data() + entity.size(), code, hex ? 16 : 10);
                if (result.ec != std::errc() || result.ptr != entity.data() + entity.size() ||
                    code > 0x10FFFF) {
                    Fail("bad character reference");
                }
                AppendUtf8(out, code);
            } else {
                Fail("unknown entity");
            }
            // Jumps to the semicolon; the loop's increment then steps past it.
            i = end;
        }
        return out;
    }

    // Splits a code point into UTF-8 bytes, six bits per continuation byte. For 0x20AC the third
    // branch gives E2 82 AC. The caller has already limited the code to 0x10FFFF, which fits four
    // bytes.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Starts on '<' and returns with the position just behind the element's last '>'. The tag name
    // goes out through the parameter, as the caller needs it for the key or the root check.
    save::SaveNode ParseElement(std::string& name, int depth) {
        if (depth > MaxDepth) {
            Fail("elements nested too deeply");
        }
        Expect('<');
        name = ParseName();
        bool nil = false;
        std::string kind;
        for (;;) {
            SkipMisc();
            if (AtEnd()) {
                Fail("unterminated tag");
            }
            if (_text[_pos] == '/' || _text[_pos] == '>') {
                break;
            }
            const std::string attribute = ParseName();
            SkipMisc();
            Expect('=');
            SkipMisc();
            Expect('"');
            const std::size_t end = _text.find('"', _pos);
            if (end == std::string_view::npos) {
                Fail("unterminated attribute");
            }
            const std::string value = Unescape(_text.substr(_pos, end - _pos));
            _pos = end + 1;
            // Other attributes must be well formed but are otherwise ignored, and a repeated
            // attribute overrides the earlier one.
            if (attribute == "nil") {
                nil = value == "true";
            } else if (attribute == "kind") {
                kind = value;
            }
        }
        if (_text[_pos] == '/') {
            ++_pos;
            Expect('>');
            // The order matters: nil wins over kind, and a plain self-closed element counts as an
            // empty string.
            if (nil) {
                return save::SaveNode(nullptr);
            }
            if (kind == "list") {
                return save::SaveNode::array();
            }
            if (kind == "record") {
                return save::SaveNode::object();
            }
            return save::SaveNode(std::string());
        }
        Expect('>');
        // Content: text, or child elements (with white space between them).
        const std::size_t contentStart = _pos;
        const std::size_t textEnd = _text.find('<', _pos);
        if (textEnd == std::string_view::npos) {
            Fail("unterminated element");
        }
        save::SaveNode node;
        const bool hasChildren = !_text.substr(textEnd).starts_with("</");
        // The kind test covers containers without children: <a kind="list"> </a> must give an
        // empty list, not the text " ".
        if (hasChildren || kind == "list" || kind == "record") {
            node = kind == "list" ? save::SaveNode::array() : save::SaveNode::object();
            for (;;) {
                SkipMisc();
                if (_text.substr(_pos).starts_with("</")) {
                    break;
                }
                if (AtEnd() || _text[_pos] != '<') {
                    Fail("text beside child elements");
                }
                std::string childName;
                save::SaveNode child = ParseElement(childName, depth + 1);
                if (node.is_array()) {
                    // List elements are kept by position and their tag names are dropped.
                    node.push_back(std::move(child));
                } else {
                    // When a name repeats, the last value wins but stays at the first one's place
                    // in the order.
                    node[childName] = std::move(child);
                }
            }
        } else {
            _pos = textEnd;
            // The slice starts right behind the opening tag, so leading and trailing white space
            // stays part of the value.
            node = save::SaveNode(Unescape(_text.substr(contentStart, textEnd - contentStart)));
        }
        // Both branches above stop at "</", so two characters can be skipped unchecked.
        _pos += 2;
        if (ParseName() != name) {
            Fail("closing tag does not match <" + name + ">");
        }
        SkipMisc();
        Expect('>');
        // Content of a nil element is still parsed, to find its end, and then dropped.
        if (nil) {
            return save::SaveNode(nullptr);
        }
        return node;
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

}  // namespace

void SaveGameXmlSerializer::SerializeNode(const save::SaveNode& node, std::string& stream,
                                          const TextEncoding& /*encoding*/) {
    // Built apart from the stream, so if WriteElement throws, the caller's stream is left
    // unchanged.
    std::string text(Declaration);
    WriteElement(text, RootName, node);
    stream += text;
}

std::optional<save::SaveNode> SaveGameXmlSerializer::DeserializeNode(std::string_view stream,
                                                                     const TextEncoding& /*encoding*/) {
    // The byte-order mark has to go first, because the parser does not count it as white space and
    // would fail on it.
    return Parser(TextEncoding::SkipPreamble(stream)).ParseDocument();
}

}  // namespace volley
