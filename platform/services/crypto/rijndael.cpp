/*
 * Encrypts and decrypts byte buffers in 32-byte blocks, chained by CBC and padded by PKCS #7. The
 * constructor expands the key into 15 round keys with the help of S-box tables that are computed
 * once, on first use, and only read afterwards. Encryption walks the round keys forwards;
 * decryption walks them backwards and undoes the steps in reverse. Each CBC function builds its
 * own cipher object, so the expanded key lives no longer than the call.
 */
#include "platform/services/crypto/rijndael.h"

#include "platform/services/crypto/secure_wipe.h"

#include <cstring>

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {
namespace {

// Doubles x in GF(2^8): a left shift, then a reduction by 0x1b if the top bit fell out. 0x57 gives
// 0xae, and 0x80 gives 0x1b.
constexpr std::uint8_t XTime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0x00));
}

// Shift-and-add multiplication in GF(2^8), where adding is XOR: a doubles for each bit of b and
// goes into the result where that bit is set. Multiply(x, 9) is therefore x ^ 8x.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t result = 0;
    while (b != 0) {
        if ((b & 1) != 0) {
            result ^= a;
        }
        a = XTime(a);
        b >>= 1;
    }
    return result;
}

struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverseSbox{};
    std::array<std::uint8_t, 256> mul9{}, mul11{}, mul13{}, mul14{};
};

// The S-box is the multiplicative inverse in GF(2^8) followed by the affine map; computing it keeps
// the source free of a 512-entry table that could hide a typo.
constexpr Tables MakeTables() {
    Tables t;
    for (int x = 0; x < 256; ++x) {
        std::uint8_t inverse = 0;
        // Finds the inverse by trying each candidate. 0 has no inverse, so the search is skipped
        // and 0 stands in for it.
        for (int y = 1; y < 256 && x != 0; ++y) {
            if (Multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                inverse = static_cast<std::uint8_t>(y);
                break;
            }
        }
        std::uint8_t s = inverse;
        // The affine map XORs the inverse with its own rotations by 1 to 4 bits, then with 0x63.
        // For x = 1 the inverse is 1, the rotations make 0x1f, and the entry is 0x7c.
        for (int shift = 1; shift <= 4; ++shift) {
            s ^= static_cast<std::uint8_t>((inverse << shift) | (inverse >> (8 - shift)));
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inverseSbox[s] = static_cast<std::uint8_t>(x);
        const auto b = static_cast<std::uint8_t>(x);
        t.mul9[x] = Multiply(b, 9);
        t.mul11[x] = Multiply(b, 11);
        t.mul13[x] = Multiply(b, 13);
        t.mul14[x] = Multiply(b, 14);
    }
    return t;
}

// The tables are built on the first call; C++ guarantees that a local static is initialised once
// even when threads race to it.
const Tables& TheTables() {
    static const Tables tables = MakeTables();
    return tables;
}

constexpr std::size_t Columns = 8;
// Row r of the 8-column state moves left by 0, 1, 3 and 4 places.
constexpr std::size_t RowShift[4] = {0, 1, 3, 4};

using State = std::array<std::uint8_t, Rijndael256::BlockSize>;  // state[row + 4 * column]

void AddRoundKey(State& s, const std::uint8_t* roundKey) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] ^= roundKey[i];
    }
}

void SubBytes(State& s, const std::array<std::uint8_t, 256>& box) {
    for (std::uint8_t& b : s) {
        b = box[b];
    }
}

// Row 0 does not move, so the loop starts at 1. Each row is gathered in a separate line first,
// because writing in place would overwrite bytes still to be read. In row 2 (shift 3) column 6
// takes its byte from column 1, and the inverse has column 1 take it back from column 6.
void ShiftRows(State& s, bool inverse) {
    for (std::size_t row = 1; row < 4; ++row) {
        std::uint8_t line[Columns];
        for (std::size_t c = 0; c < Columns; ++c) {
            const std::size_t from =
                inverse ? (c + Columns - RowShift[row]) % Columns : (c + RowShift[row]) % Columns;
            line[c] = s[row + 4 * from];
        }
        for (std::size_t c = 0; c < Columns; ++c) {
            s[row + 4 * c] = line[c];
        }
    }
}

// Multiplies each column by the matrix with the row 2, 3, 1, 1 without a table: a0 ^ all leaves a1
// ^ a2 ^ a3, and XTime(a0 ^ a1) adds 2*a0 ^ 2*a1, which makes 2*a0 ^ 3*a1 ^ a2 ^ a3.
void MixColumns(State& s) {
    for (std::size_t c = 0; c < Columns; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        col[0] = a0 ^ all ^ XTime(a0 ^ a1);
        col[1] = a1 ^ all ^ XTime(a1 ^ a2);
        col[2] = a2 ^ all ^ XTime(a2 ^ a3);
        col[3] = a3 ^ all ^ XTime(a3 ^ a0);
    }
}

// Undoes MixColumns with the inverse matrix, whose first row is 14, 11, 13, 9 and moves one place
// to the right for each row below.
void InverseMixColumns(State& s, const Tables& t) {
    for (std::size_t c = 0; c < Columns; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3];
        col[1] = t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3];
        col[2] = t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3];
        col[3] = t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3];
    }
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, KeySize> key) {
    const Tables& t = TheTables();
    // Key schedule on 4-byte words w[0..119]; with a 256-bit key (Nk = 8) every fourth word also goes
    // through the S-box.
    constexpr std::size_t Nk = KeySize / 4;
    constexpr std::size_t Words = (Rounds + 1) * Columns;
    // The first eight words are the key itself, so round key 0 is the unchanged key.
    std::memcpy(_roundKeys.data(), key.data(), KeySize);
    std::uint8_t rcon = 1;
    for (std::size_t i = Nk; i < Words; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, &_roundKeys[4 * (i - 1)], 4);
        // Every eighth word takes its predecessor rotated by one byte, put through the S-box and
        // XORed with a round constant. The constant doubles in the field at each use: 1, 2, 4 and
        // so on to 0x80, then 0x1b.
        if (i % Nk == 0) {
            const std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(t.sbox[temp[1]] ^ rcon);
            temp[1] = t.sbox[temp[2]];
            temp[2] = t.sbox[temp[3]];
            temp[3] = t.sbox[first];
            rcon = XTime(rcon);
        } else if (i % Nk == 4) {
            for (std::uint8_t& b : temp) {
                b = t.sbox[b];
            }
        }
        for (std::size_t j = 0; j < 4; ++j) {
            _roundKeys[4 * i + j] = static_cast<std::uint8_t>(_roundKeys[4 * (i - Nk) + j] ^ temp[j]);
        }
    }
}

Rijndael256::~Rijndael256() {
    SecureWipe(_roundKeys.data(), _roundKeys.size());
}

// Works on a local copy of the block, so in and out may be the same buffer; the CBC encryption
// relies on this.
void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const Tables& t = TheTables();
    State s;
    std::memcpy(s.data(), in, BlockSize);
    AddRoundKey(s, &_roundKeys[0]);
    for (int round = 1; round < Rounds; ++round) {
        SubBytes(s, t.sbox);
        ShiftRows(s, false);
        MixColumns(s);
        AddRoundKey(s, &_roundKeys[round * BlockSize]);
    }
    // The last round has no MixColumns, which is why decryption starts without its inverse.
    SubBytes(s, t.sbox);
    ShiftRows(s, false);
    AddRoundKey(s, &_roundKeys[Rounds * BlockSize]);
    std::memcpy(out, s.data(), BlockSize);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const Tables& t = TheTables();
    State s;
    std::memcpy(s.data(), in, BlockSize);
    AddRoundKey(s, &_roundKeys[Rounds * BlockSize]);
    for (int round = Rounds - 1; round >= 1; --round) {
        ShiftRows(s, true);
        SubBytes(s, t.inverseSbox);
        // The round key must come off before the columns are unmixed, because encryption mixed
        // first and added the key afterwards.
        AddRoundKey(s, &_roundKeys[round * BlockSize]);
        InverseMixColumns(s, t);
    }
    ShiftRows(s, true);
    SubBytes(s, t.inverseSbox);
    AddRoundKey(s, &_roundKeys[0]);
    std::memcpy(out, s.data(), BlockSize);
}

std::vector<std::uint8_t> EncryptCbcPkcs7(std::span<const std::uint8_t, Rijndael256::KeySize> key,
                                          std::span<const std::uint8_t, Rijndael256::BlockSize> iv,
                                          std::span<const std::uint8_t> plaintext) {
    constexpr std::size_t B = Rijndael256::BlockSize;
    const Rijndael256 cipher(key);
    const std::size_t padding = B - plaintext.size() % B;  // 1..32: a whole block when already aligned
    std::vector<std::uint8_t> out(plaintext.size() + padding);
    if (!plaintext.empty()) {
        std::memcpy(out.data(), plaintext.data(), plaintext.size());
    }
    // Each padding byte holds the padding length: 40 bytes of plaintext get 24 bytes of value 24,
    // 64 in all.
    std::memset(out.data() + plaintext.size(), static_cast<int>(padding), padding);
    // The first block is chained to the IV, each later one to the ciphertext block before it. The
    // pointer into out stays valid because out is not resized in the loop.
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < out.size(); offset += B) {
        std::uint8_t* block = out.data() + offset;
        for (std::size_t i = 0; i < B; ++i) {
            block[i] ^= previous[i];
        }
        cipher.EncryptBlock(block, block);
        previous = block;
    }
    return out;
}

std::vector<std::uint8_t> DecryptCbcPkcs7(std::span<const std::uint8_t, Rijndael256::KeySize> key,
                                          std::span<const std::uint8_t, Rijndael256::BlockSize> iv,
                                          std::span<const std::uint8_t> ciphertext) {
    constexpr std::size_t B = Rijndael256::BlockSize;
    // Past this check there is at least one whole block, which the padding check below needs to
    // read the last 32 bytes.
    if (ciphertext.empty() || ciphertext.size() % B != 0) {
        throw CryptoError("ciphertext length " + std::to_string(ciphertext.size()) +
                          " is not a positive multiple of the 32-byte block");
    }
    const Rijndael256 cipher(key);
    std::vector<std::uint8_t> out(ciphertext.size());
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < ciphertext.size(); offset += B) {
        std::uint8_t* block = out.data() + offset;
        cipher.DecryptBlock(ciphertext.data() + offset, block);
        for (std::size_t i = 0; i < B; ++i) {
            block[i] ^= previous[i];
        }
        // The chain runs over ciphertext, not over the decrypted block, so the input is read from
        // its own buffer and left unchanged.
        previous = ciphertext.data() + offset;
    }
    // Check every padding byte without an early exit, so the check takes the same time for any value.
    const std::uint8_t padding = out.back();
    unsigned bad = (padding == 0 || padding > B) ? 1u : 0u;
    for (std::size_t i = 0; i < B; ++i) {
        const bool inPadding = i < padding;
        bad |= static_cast<unsigned>(inPadding && out[out.size() - 1 - i] != padding);
    }
    if (bad != 0) {
        // The buffer already holds decrypted bytes, so it is wiped before the error leaves the
        // function.
        SecureWipe(out.data(), out.size());
        throw CryptoError("padding is invalid (wrong password or damaged data)");
    }
    // A message that was empty decrypts to a block of padding alone, and the result is an empty
    // vector.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace volley::crypto
