#pragma once
// An XML layout of records, for tools that want to read a save by eye. It ignores the encoding argument
// and always writes UTF-8 without a byte-order mark.
//
// Layout: <?xml version="1.0" encoding="utf-8"?><SaveRecord>fields</SaveRecord>, one element per field
// named by the field: a scalar as its text (floats in the shortest form that reads back exactly), a
// nested record as its child elements, a list as <Name kind="list"> with one <Item> per element, an
// empty record as <Name kind="record"/>, null as <Name nil="true"/>. Reading accepts exactly this form
// (plus white space between elements, comments and the standard entities) and reads the record
// leniently like every serializer; anything else is logged and gives nothing.
#include "save/save_game_serializer.h"

namespace volley {

class SaveGameXmlSerializer : public ISaveGameSerializer {
  protected:
    std::string_view Name() const override { return "SaveGameXmlSerializer"; }
    void SerializeNode(const save::SaveNode& node, std::string& stream,
                       const TextEncoding& encoding) override;
    std::optional<save::SaveNode> DeserializeNode(std::string_view stream,
                                                  const TextEncoding& encoding) override;
};

}  // namespace volley
