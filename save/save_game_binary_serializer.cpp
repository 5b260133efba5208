/*
 * Turns a SaveNode tree into a compact tagged byte string and rebuilds the tree from it. Write
 * calls itself for nested values and appends to one string, which SerializeNode then adds to the
 * caller's stream. Reading goes through a Reader whose methods share one cursor, _pos, so they
 * must run in the order in which the writer put the bytes out. Problems on either side surface as
 * exceptions, which the base class templates catch.
 */
#include "save/save_game_binary_serializer.h"

#include <cstring>
#include <stdexcept>

#include "platform/core/bit_cast.h"

namespace volley {
namespace {

constexpr std::string_view Magic = "VSGB";
constexpr char Version = 1;
constexpr int MaxDepth = 64;

// The numeric values go into the data as tag bytes, so reordering or inserting an entry would
// change the meaning of existing saves; a new one belongs at the end.
enum Tag : unsigned char { Null, False, True, Signed, Unsigned, Float, String, Array, Object };

// Puts out seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes
// AC 02, and 0 still takes one byte because the test comes after the loop body.
void WriteVarint(std::string& out, std::uint64_t value) {
    do {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        if (value != 0) {
            byte |= 0x80;
        }
        out += static_cast<char>(byte);
    } while (value != 0);
}

void WriteText(std::string& out, const std::string& text) {
    WriteVarint(out, text.size());
    out += text;
}

void Write(std::string& out, const save::SaveNode& node) {
    switch (node.type()) {
        case save::SaveNode::value_t::null:
            out += static_cast<char>(Null);
            break;
        case save::SaveNode::value_t::boolean:
            out += static_cast<char>(node.get<bool>() ? True : False);
            break;
        case save::SaveNode::value_t::number_integer: {
            const std::int64_t v = node.get<std::int64_t>();
            out += static_cast<char>(Signed);
            // Folds the sign into the lowest bit so that small negative numbers stay short: -3
            // gives -6 ^ -1 = 5, and 3 gives 6.
            WriteVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
            break;
        }
        case save::SaveNode::value_t::number_unsigned:
            out += static_cast<char>(Unsigned);
            WriteVarint(out, node.get<std::uint64_t>());
            break;
        case save::SaveNode::value_t::number_float: {
            out += static_cast<char>(Float);
            std::uint64_t bits = BitCast<std::uint64_t>(node.get<double>());
            for (int i = 0; i < 8; ++i) {
                out += static_cast<char>(bits & 0xFF);
                bits >>= 8;
            }
            break;
        }
        case save::SaveNode::value_t::string:
            out += static_cast<char>(String);
            WriteText(out, node.get_ref<const std::string&>());
            break;
        case save::SaveNode::value_t::array:
            out += static_cast<char>(Array);
            WriteVarint(out, node.size());
            for (const save::SaveNode& element : node) {
                Write(out, element);
            }
            break;
        case save::SaveNode::value_t::object:
            out += static_cast<char>(Object);
            WriteVarint(out, node.size());
            for (const auto& [key, value] : node.items()) {
                WriteText(out, key);
                Write(out, value);
            }
            break;
        default:
            throw std::invalid_argument("value has no binary form");
    }
}

class Reader {
  public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    save::SaveNode ReadDocument() {
        // The size test must precede the index: input of just the four magic bytes passes
        // starts_with but has no version byte to read.
        if (!_bytes.starts_with(Magic) || _bytes.size() < Magic.size() + 1 ||
            _bytes[Magic.size()] != Version) {
            throw std::runtime_error("not a binary save record (magic or version)");
        }
        _pos = Magic.size() + 1;
        save::SaveNode node = ReadValue(0);
        if (_pos != _bytes.size()) {
            Fail("bytes after the record");
        }
        return node;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("binary record at offset " + std::to_string(_pos) + ": " + what);
    }

    unsigned char Byte() {
        if (_pos >= _bytes.size()) {
            Fail("truncated");
        }
        return static_cast<unsigned char>(_bytes[_pos++]);
    }

    std::uint64_t Varint() {
        std::uint64_t value = 0;
        // Ten groups of seven bits cover 64 bits, so a tenth byte that still has its top bit set
        // ends the loop and fails.
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char byte = Byte();
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        Fail("integer too long");
    }

    // A count or length can never exceed the bytes left, which keeps hostile counts from allocating.
    std::size_t Count() {
        const std::uint64_t count = Varint();
        // _pos never passes the size, so the subtraction cannot wrap. Well-formed arrays and
        // objects pass, since each element takes at least its tag byte.
        if (count > _bytes.size() - _pos) {
            Fail("length beyond the end of the data");
        }
        return static_cast<std::size_t>(count);
    }

    std::string Text() {
        const std::size_t length = Count();
        std::string text(_bytes.substr(_pos, length));
        _pos += length;
        return text;
    }

    save::SaveNode ReadValue(int depth) {
        // The root has depth 0, so a value at depth 64 is still read and one at 65 fails.
        if (depth > MaxDepth) {
            Fail("nested too deeply");
        }
        switch (Byte()) {
            case Null:
                return save::SaveNode(nullptr);
            case False:
                return save::SaveNode(false);
            case True:
                return save::SaveNode(true);
            case Signed: {
                const std::uint64_t z = Varint();
                // Undoes the zigzag: the low bit becomes a mask of all zeros or all ones. For z =
                // 5 that is 2 ^ -1 = -3, for z = 6 it is 3 ^ 0 = 3.
                return save::SaveNode(static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1)));
            }
            case Unsigned:
                return save::SaveNode(Varint());
            case Float: {
                std::uint64_t bits = 0;
                for (int i = 0; i < 8; ++i) {
                    bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
                }
                return save::SaveNode(BitCast<double>(bits));
            }
            case String:
                return save::SaveNode(Text());
            case Array: {
                const std::size_t count = Count();
                save::SaveNode array = save::SaveNode::array();
                for (std::size_t i = 0; i < count; ++i) {
                    array.push_back(ReadValue(depth + 1));
                }
                return array;
            }
            case Object: {
                const std::size_t count = Count();
                save::SaveNode object = save::SaveNode::object();
                for (std::size_t i = 0; i < count; ++i) {
                    // The key needs its own statement: in an assignment the right side is
                    // evaluated first, so a Text call inside the brackets would run after
                    // ReadValue and read the wrong bytes. A repeated key keeps its last value.
                    std::string key = Text();
                    object[key] = ReadValue(depth + 1);
                }
                return object;
            }
            default:
                // Byte has already moved past the tag, so step back to report the tag's own
                // offset.
                --_pos;
                Fail("unknown tag");
        }
    }

    std::string_view _bytes;
    std::size_t _pos = 0;
};

}  // namespace

void SaveGameBinarySerializer::SerializeNode(const save::SaveNode& node, std::string& stream,
                                             const TextEncoding& /*encoding*/) {
    // Built in a local string so that a throw from Write, as for binary or discarded nodes, leaves
    // the stream unchanged.
    std::string bytes(Magic);
    bytes += Version;
    Write(bytes, node);
    stream += bytes;
}

std::optional<save::SaveNode> SaveGameBinarySerializer::DeserializeNode(std::string_view stream,
                                                                        const TextEncoding& /*encoding*/) {
    return Reader(stream).ReadDocument();
}

}  // namespace volley
