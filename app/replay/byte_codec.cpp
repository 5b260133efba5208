/*
 * Writes numbers and text as compact bytes, reads them back, and computes a CRC-32. The bytes
 * carry no type marks, so ByteReader must make its calls in the order ByteWriter made them. Every
 * read checks what is left, and short or oversized input ends in a RecordingError.
 */
#include "app/replay/byte_codec.h"

#include <array>

#include "platform/core/bit_cast.h"

namespace volley {

// Seven bits go into each byte, lowest first, and the top bit says that more follow: 300 becomes
// AC 02.
void ByteWriter::Varint(std::uint64_t value) {
    while (value >= 0x80) {
        Byte(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    Byte(static_cast<std::uint8_t>(value));
}

void ByteWriter::Signed(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    Varint((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void ByteWriter::Fixed32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void ByteWriter::Fixed64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void ByteWriter::Float(float value) {
    Fixed32(BitCast<std::uint32_t>(value));
}

void ByteWriter::Double(double value) {
    Fixed64(BitCast<std::uint64_t>(value));
}

void ByteWriter::Text(std::string_view text) {
    // The length counts bytes, not characters.
    Varint(text.size());
    _bytes.append(text);
}

void ByteReader::Fail(const std::string& problem) const {
    // Always throws; Varint depends on that, as it ends without a return.
    throw RecordingError(_what + ", byte " + std::to_string(_at) + ": " + problem);
}

std::uint8_t ByteReader::Byte() {
    if (_at >= _bytes.size()) {
        Fail("ends too early");
    }
    return static_cast<std::uint8_t>(_bytes[_at++]);
}

std::uint64_t ByteReader::Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = Byte();
        const std::uint64_t group = byte & 0x7F;
        // The tenth byte has room for bit 63 only; a larger group would lose bits in the shift.
        if (shift == 63 && group > 1) {
            Fail("a number beyond 64 bits");
        }
        value |= group << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    Fail("a number beyond 64 bits");
}

std::uint64_t ByteReader::Varint(std::uint64_t max, const char* field) {
    const std::uint64_t value = Varint();
    if (value > max) {
        Fail(std::string(field) + " " + std::to_string(value) + " is beyond " + std::to_string(max));
    }
    return value;
}

std::int64_t ByteReader::Signed() {
    const std::uint64_t bits = Varint();
    // Undoes the folding: 3 is odd, so 1 is flipped by all ones and gives -2.
    return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

std::uint32_t ByteReader::Fixed32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    }
    return value;
}

std::uint64_t ByteReader::Fixed64() {
    std::uint64_t value = 0;
    // Widened before the shift, since shifts here reach 56 bits.
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    }
    return value;
}

float ByteReader::Float() {
    return BitCast<float>(Fixed32());
}

double ByteReader::Double() {
    return BitCast<double>(Fixed64());
}

std::string ByteReader::Text(std::size_t maxLength, const char* field) {
    const std::uint64_t length = Varint(maxLength, field);
    // Compares with the bytes left, because adding length to _at could overflow.
    if (length > _bytes.size() - _at) {
        Fail(std::string(field) + " ends too early");
    }
    std::string text(_bytes.substr(_at, static_cast<std::size_t>(length)));
    _at += static_cast<std::size_t>(length);
    return text;
}

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // The bit-reversed CRC-32 polynomial; each entry holds the effect of eight single-bit
            // steps.
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    // Inverting on entry and exit lets an earlier result be passed in to continue over the next
    // piece.
    crc = ~crc;
    for (const char byte : bytes) {
        crc = CrcTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

}  // namespace volley
