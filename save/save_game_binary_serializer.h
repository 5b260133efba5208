#pragma once
// A compact binary layout of records. It ignores the encoding argument.
//
// Layout: the magic "VSGB", a version byte (1), then the record tree, each value a tag byte followed by
// its payload: 0 null, 1 false, 2 true, 3 signed integer (zigzag LEB128), 4 unsigned integer (LEB128),
// 5 float (IEEE 754 double, little-endian 8 bytes), 6 string (LEB128 length + UTF-8 bytes),
// 7 array (LEB128 count + values), 8 object (LEB128 count + (name as string payload, value) pairs).
// Reading checks every length against the bytes left, nesting depth and trailing bytes; data that is
// not this layout is logged and gives nothing.
#include "save/save_game_serializer.h"

namespace volley {

class SaveGameBinarySerializer : public ISaveGameSerializer {
  protected:
    std::string_view Name() const override { return "SaveGameBinarySerializer"; }
    void SerializeNode(const save::SaveNode& node, std::string& stream,
                       const TextEncoding& encoding) override;
    std::optional<save::SaveNode> DeserializeNode(std::string_view stream,
                                                  const TextEncoding& encoding) override;
};

}  // namespace volley
