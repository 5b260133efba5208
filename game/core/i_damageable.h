#pragma once

namespace volley {

// Things that take damage: the numbered blocks. A ball calls it on contact, an exploding bomb on every
// block in range.
class IDamageable {
  public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int damage) = 0;

  protected:
    IDamageable() = default;
    IDamageable(const IDamageable&) = default;
    IDamageable& operator=(const IDamageable&) = default;
};

}  // namespace volley
