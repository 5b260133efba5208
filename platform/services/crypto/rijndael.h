#pragma once
// Rijndael with a 256-bit block and a 256-bit key (14 rounds), and CBC mode with PKCS #7 padding on
// 32-byte blocks. This is not AES: AES fixes the block at 128 bits, and no maintained library offers
// the wide block, so the cipher is our own. It is byte-oriented: the state is filled column by column
// from the input bytes, first byte first, and never stored as machine words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace volley::crypto {

class Rijndael256 {
  public:
    static constexpr std::size_t BlockSize = 32;
    static constexpr std::size_t KeySize = 32;
    using Block = std::array<std::uint8_t, BlockSize>;

    explicit Rijndael256(std::span<const std::uint8_t, KeySize> key);
    // The expanded key is wiped when the cipher goes.
    ~Rijndael256();
    Rijndael256(const Rijndael256&) = delete;
    Rijndael256& operator=(const Rijndael256&) = delete;

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  private:
    static constexpr int Rounds = 14;
    // (Rounds + 1) round keys of one block each.
    std::array<std::uint8_t, (Rounds + 1) * BlockSize> _roundKeys{};
};

// CBC encryption with PKCS #7 padding: the result is 32 * (floor(n / 32) + 1) bytes for n plaintext bytes.
std::vector<std::uint8_t> EncryptCbcPkcs7(std::span<const std::uint8_t, Rijndael256::KeySize> key,
                                          std::span<const std::uint8_t, Rijndael256::BlockSize> iv,
                                          std::span<const std::uint8_t> plaintext);

// CBC decryption; the padding is verified and removed. Throws CryptoError when the ciphertext is empty
// or not a whole number of blocks, or when the padding is not valid PKCS #7 (wrong key, damaged data).
std::vector<std::uint8_t> DecryptCbcPkcs7(std::span<const std::uint8_t, Rijndael256::KeySize> key,
                                          std::span<const std::uint8_t, Rijndael256::BlockSize> iv,
                                          std::span<const std::uint8_t> ciphertext);

}  // namespace volley::crypto
