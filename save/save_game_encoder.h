#pragma once
// Turns text into password-protected text and back. The store calls Encode once per encoded save and
// Decode once per encoded load, with its encode password.
//
// Contract: Decode(Encode(text, p), p) == text. Decode passes failures on as exceptions (text that is
// not Base64, data under another password, damaged data); it never returns partial text silently,
// except that a wrong password that happens to give valid padding yields other text.
#include <string>

namespace volley {

class ISaveGameEncoder {
  public:
    virtual ~ISaveGameEncoder() = default;
    virtual std::string Encode(const std::string& input, const std::string& password) = 0;
    virtual std::string Decode(const std::string& input, const std::string& password) = 0;
    // Sets up, ahead of time, what the first Encode would otherwise set up inside it, so that a save in
    // the middle of play does not pay for it. Never throws.
    virtual void Prepare() {}
};

}  // namespace volley
