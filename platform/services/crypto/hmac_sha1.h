#pragma once
// HMAC-SHA-1 (RFC 2104) over our own SHA-1. The key's inner and outer pads are hashed once, so that
// PBKDF2's thousands of HMACs with one key each cost two compressions instead of four.
#include <span>

#include "platform/services/crypto/sha1.h"

namespace volley::crypto {

class HmacSha1 {
  public:
    explicit HmacSha1(std::span<const std::uint8_t> key);
    Sha1::Digest Of(std::span<const std::uint8_t> message) const;

  private:
    Sha1 _inner;  // state after the inner pad
    Sha1 _outer;  // state after the outer pad
};

}  // namespace volley::crypto
