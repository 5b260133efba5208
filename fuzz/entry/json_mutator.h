#pragma once
// Changes that keep JSON text JSON: one value of the tree is replaced by a value at an edge (numbers
// around the int and float limits, other types, values found elsewhere in the text), removed, or
// copied next to itself. Byte-level mutations seldom get past the parser; these reach what reads the tree.
#include <cstdint>
#include <string>

namespace volley::fuzz {

// Mutates `text` in place; false when it is not JSON (then it is left as it was).
bool MutateJson(std::string& text, std::uint32_t seed);

}  // namespace volley::fuzz
