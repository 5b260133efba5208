#pragma once
// The error of every cipher, key-derivation, random and Base64 operation: bad padding, a ciphertext of
// the wrong length, text that is not Base64, or a failure of the crypto library.
#include <stdexcept>
#include <string>

namespace volley::crypto {

class CryptoError : public std::runtime_error {
  public:
    explicit CryptoError(const std::string& message) : std::runtime_error(message) {}
};

// Text that is not strict Base64 (wrong length, a character outside the alphabet, misplaced padding).
class Base64Error : public CryptoError {
  public:
    explicit Base64Error(const std::string& message) : CryptoError(message) {}
};

}  // namespace volley::crypto
