#pragma once
// The number and text encodings of a recording (recording_format.h): unsigned varints (7 bits a byte, low
// group first), zigzag varints for signed numbers, little-endian fixed-width words for the bit patterns of
// floats, and texts as a varint length and the bytes. The reader is for bytes from outside: every read is
// checked against the end and against the caller's limit, and a fault throws RecordingError naming what
// was read and where.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace volley {

struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ByteWriter {
  public:
    void Byte(std::uint8_t value) { _bytes.push_back(static_cast<char>(value)); }
    void Varint(std::uint64_t value);
    void Signed(std::int64_t value);
    void Fixed32(std::uint32_t value);
    void Fixed64(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    void Text(std::string_view text);
    void Bytes(std::string_view bytes) { _bytes.append(bytes); }

    const std::string& bytes() const { return _bytes; }
    std::size_t size() const { return _bytes.size(); }
    void Clear() { _bytes.clear(); }

  private:
    std::string _bytes;
};

class ByteReader {
  public:
    // `what` names the part being read in messages ("the header", "frames from 120").
    ByteReader(std::string_view bytes, std::string what) : _bytes(bytes), _what(std::move(what)) {}

    std::uint8_t Byte();
    std::uint64_t Varint();
    // A varint of at most `max`.
    std::uint64_t Varint(std::uint64_t max, const char* field);
    std::int64_t Signed();
    std::uint32_t Fixed32();
    std::uint64_t Fixed64();
    float Float();
    double Double();
    // A text of at most `maxLength` bytes.
    std::string Text(std::size_t maxLength, const char* field);

    bool AtEnd() const { return _at == _bytes.size(); }
    std::size_t position() const { return _at; }
    [[noreturn]] void Fail(const std::string& problem) const;

  private:
    std::string_view _bytes;
    std::string _what;
    std::size_t _at = 0;
};

// CRC-32 (the polynomial of zip and PNG) of `bytes`, continuing from `crc`.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace volley
