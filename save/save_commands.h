#pragma once
// The `volley save` tools, for support and debugging of save files. Both use the store's encode
// password (SaveGame::EncodePassword) and never print it.
//
// SaveDecodeCommand prints the record's JSON text (the innermost layer, without byte-order mark)
// followed by a line end, and returns 0. SaveEncodeCommand reads JSON text (a leading byte-order mark
// and surrounding white space are dropped) and writes the complete bytes of a save file: byte-order
// mark and Base64 text, with fresh salt and IV, no line end. A file that is missing, empty, truncated,
// not Base64, under another password, or not JSON inside, and input that is not JSON, give one line on
// `err` (prefixed "volley: ") and return 1. Only a regular file of a sane size is decoded: a folder,
// a FIFO or a device is refused without blocking; and output that cannot be flushed (a full disk) is a
// failure too.
#include <iosfwd>
#include <string>

namespace volley {

int SaveDecodeCommand(const std::string& file, std::ostream& out, std::ostream& err);
int SaveEncodeCommand(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace volley
