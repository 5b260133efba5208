#pragma once
// The store's default serializer: the record as compact JSON text in the given encoding.
//
// Written form: no white space and no line end; an object per record with one member per declared
// field, in declaration order; integers in decimal; true/false; floats by FormatJsonFloat (NaN and the
// infinities as strings); enumerations by name; DateTime as ISO 8601 with seven fraction digits and
// "Z", an offset or nothing by its kind; lists as arrays; an empty optional as null. Strings escape '"',
// '\\', control characters and U+0085, U+2028, U+2029.
// Reading skips a leading byte-order mark, parses the text and reads the record leniently
// (save_node.h); text that does not parse, or that nests arrays and objects more than 64 deep, is logged
// and gives nothing.
#include "save/save_game_serializer.h"

namespace volley {

class SaveGameJsonSerializer : public ISaveGameSerializer {
  public:
    // The JSON text of a tree, exactly as it is saved (no preamble).
    static std::string ToJsonText(const save::SaveNode& node);

  protected:
    std::string_view Name() const override { return "SaveGameJsonSerializer"; }
    void SerializeNode(const save::SaveNode& node, std::string& stream,
                       const TextEncoding& encoding) override;
    std::optional<save::SaveNode> DeserializeNode(std::string_view stream,
                                                  const TextEncoding& encoding) override;
};

}  // namespace volley
