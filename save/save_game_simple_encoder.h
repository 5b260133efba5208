#pragma once
// The store's default encoder: Base64(salt[32] + IV[32] + Rijndael-256-CBC-PKCS7(UTF-8 of the input)),
// with the key the first 32 bytes of PBKDF2-HMAC-SHA1(password, salt, 1000 iterations). Salt and IV are
// fresh random bytes on every Encode, so two encodes of the same text differ.
//
// Decode throws crypto::Base64Error for text that is not Base64 and crypto::CryptoError when the data
// is shorter than salt and IV plus one block, or its padding is wrong (another password, damage).
// Key material is wiped before returning, also on failure. Stateless.
#include "save/save_game_encoder.h"

namespace volley {

class SaveGameSimpleEncoder : public ISaveGameEncoder {
  public:
    static constexpr int Keysize = 256;
    static constexpr int DerivationIterations = 1000;

    std::string Encode(const std::string& input, const std::string& password) override;
    std::string Decode(const std::string& input, const std::string& password) override;
    // The random generator that salts every Encode.
    void Prepare() override;
};

}  // namespace volley
