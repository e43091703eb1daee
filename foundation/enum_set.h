#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace foundation {

// A set of small ordinals held in the bits of an unsigned word: element e is bit (1 << ordinal(e)).
// E is an enumeration or an integer type whose values are the element ordinals. Ordinals that do
// not fit in the word are never members.
template <typename E, std::unsigned_integral Bits>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> elements) {
    for (E e : elements) Include(e);
  }

  static constexpr EnumSet FromBits(Bits bits) {
    EnumSet s;
    s.FBits = bits;
    return s;
  }
  constexpr Bits ToBits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr void Include(E e) { FBits = static_cast<Bits>(FBits | Bit(e)); }
  constexpr void Exclude(E e) { FBits = static_cast<Bits>(FBits & ~Bit(e)); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  // True when every member of this set is a member of `other`.
  constexpr bool IsSubsetOf(EnumSet other) const { return (FBits & ~other.FBits) == 0; }

  friend constexpr EnumSet operator|(EnumSet a, EnumSet b) {
    return FromBits(static_cast<Bits>(a.FBits | b.FBits));
  }
  friend constexpr EnumSet operator&(EnumSet a, EnumSet b) {
    return FromBits(static_cast<Bits>(a.FBits & b.FBits));
  }
  friend constexpr EnumSet operator-(EnumSet a, EnumSet b) {
    return FromBits(static_cast<Bits>(a.FBits & ~b.FBits));
  }
  friend constexpr bool operator==(EnumSet a, EnumSet b) = default;

 private:
  static constexpr Bits Bit(E e) {
    const auto ordinal = static_cast<long long>(e);
    if (ordinal < 0 || ordinal >= std::numeric_limits<Bits>::digits) return 0;
    return static_cast<Bits>(Bits{1} << ordinal);
  }

  Bits FBits = 0;
};

}  // namespace foundation
