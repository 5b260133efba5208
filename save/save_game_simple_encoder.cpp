/*
 * Turns text into password-encrypted Base64 and back. Encode and Decode share one byte layout,
 * salt then IV then ciphertext, and both derive the key from the password and the stored salt, so
 * nothing but the password has to be known to read a save. The key lives in a local object whose
 * destructor wipes it on return and on a throw alike.
 */
#include "save/save_game_simple_encoder.h"

#include "platform/services/crypto/secure_wipe.h"

#include <cstdint>
#include <span>
#include <vector>

#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "platform/services/crypto/pbkdf2.h"
#include "platform/services/crypto/random_bytes.h"
#include "platform/services/crypto/rijndael.h"

namespace volley {
namespace {

constexpr std::size_t SaltSize = 32;
constexpr std::size_t IvSize = crypto::Rijndael256::BlockSize;
// The key size is declared in bits: 256 / 8 gives the 32 bytes asked of the derivation.
constexpr std::size_t KeyBytes = SaveGameSimpleEncoder::Keysize / 8;

// Wipes the derived key however the operation ends.
struct Key {
    std::vector<std::uint8_t> bytes;
    Key(const std::string& password, std::span<const std::uint8_t> salt)
        : bytes(crypto::Pbkdf2HmacSha1(password, salt, SaveGameSimpleEncoder::DerivationIterations,
                                       KeyBytes)) {}
    ~Key() { crypto::SecureWipe(bytes.data(), bytes.size()); }
    // The fixed-extent span requires exactly KeyBytes bytes behind it, which holds because the
    // constructor requests that many. It points into this object, so it must not outlive it.
    std::span<const std::uint8_t, KeyBytes> Span() const {
        return std::span<const std::uint8_t, KeyBytes>(bytes.data(), KeyBytes);
    }
};

}  // namespace

std::string SaveGameSimpleEncoder::Encode(const std::string& input, const std::string& password) {
    std::vector<std::uint8_t> data = crypto::RandomBytes(SaltSize);
    const std::vector<std::uint8_t> iv = crypto::RandomBytes(IvSize);
    // At this point data holds the salt alone. Deriving the key after the inserts below would take
    // IV and ciphertext into the salt, and Decode could not arrive at the same key.
    const Key key(password, data);
    const std::vector<std::uint8_t> ciphertext = crypto::EncryptCbcPkcs7(
        key.Span(), std::span<const std::uint8_t, IvSize>(iv.data(), IvSize),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    data.insert(data.end(), iv.begin(), iv.end());
    data.insert(data.end(), ciphertext.begin(), ciphertext.end());
    return crypto::Base64Encode(data);
}

void SaveGameSimpleEncoder::Prepare() {
    crypto::PrepareRandomBytes();
}

std::string SaveGameSimpleEncoder::Decode(const std::string& input, const std::string& password) {
    const std::vector<std::uint8_t> data = crypto::Base64Decode(input);
    // PKCS7 adds at least one byte, so even an empty input encrypts to one full block: 32 + 32 +
    // 32 = 96 bytes is the least Encode produces. The check must come before the spans below are
    // cut, since they do not check their bounds.
    if (data.size() < SaltSize + IvSize + crypto::Rijndael256::BlockSize) {
        throw crypto::CryptoError("encoded data of " + std::to_string(data.size()) +
                                  " bytes is too short for salt, IV and one block");
    }
    const std::span<const std::uint8_t> all(data);
    const Key key(password, all.first(SaltSize));
    std::vector<std::uint8_t> plain = crypto::DecryptCbcPkcs7(
        key.Span(), all.subspan(SaltSize).first<IvSize>(), all.subspan(SaltSize + IvSize));
    std::string text(plain.begin(), plain.end());
    // The decrypted bytes are wiped once copied; the returned string is the caller's own copy.
    crypto::SecureWipe(plain.data(), plain.size());
    return text;
}

}  // namespace volley
