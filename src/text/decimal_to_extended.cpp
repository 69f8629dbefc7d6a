#include "text/decimal_to_extended.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace tornquil {
namespace {

__extension__ typedef unsigned __int128 Uint128;

// Every value halfway between two extended values has at most about 11,520
// significant digits. Digits past this many therefore only matter as "a
// non-zero rest follows", which a single final 1 stands for just as well.
constexpr std::size_t kMaxSignificantDigits = 12000;

// Beyond these decimal magnitudes the result is infinity or 0 whatever the
// digits: 10^4933 exceeds the largest extended value, and 10^-4951 lies below
// half of the smallest one.
constexpr std::int64_t kLargestPoint = 4933;
constexpr std::int64_t kSmallestPoint = -4950;

// The binary exponent of the last bit of the smallest subnormal extended value.
constexpr std::int64_t kSmallestBitExponent = -16445;

// 10^0 to 10^27 are exact in extended precision (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr long double kPowersOfTen[kExactPowers + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Unsigned integers of any size, least significant 32-bit limb first, with no
// zero limb at the top. Only the rare long or far-out numbers get here.
using Big = std::vector<std::uint32_t>;

void MultiplyAdd(Big& big, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : big) {
    std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) big.push_back(static_cast<std::uint32_t>(carry));
}

void MultiplyByPowerOfTen(Big& big, std::int64_t power) {
  for (; power >= 9; power -= 9) MultiplyAdd(big, 1'000'000'000, 0);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  MultiplyAdd(big, rest, 0);
}

std::int64_t BitLength(const Big& big) {
  if (big.empty()) return 0;
  std::uint32_t top = big.back();
  std::int64_t bits = 0;
  while (top != 0) {
    ++bits;
    top >>= 1;
  }
  return static_cast<std::int64_t>(big.size() - 1) * 32 + bits;
}

bool BitAt(const Big& big, std::int64_t bit) {
  std::size_t limb = static_cast<std::size_t>(bit / 32);
  return limb < big.size() && ((big[limb] >> (bit % 32)) & 1) != 0;
}

bool AnyBitBelow(const Big& big, std::int64_t bit) {
  std::size_t full_limbs = static_cast<std::size_t>(bit / 32);
  for (std::size_t i = 0; i < full_limbs && i < big.size(); ++i) {
    if (big[i] != 0) return true;
  }
  int partial = static_cast<int>(bit % 32);
  return partial != 0 && full_limbs < big.size() &&
         (big[full_limbs] & ((std::uint32_t{1} << partial) - 1)) != 0;
}

void ShiftLeft(Big& big, std::int64_t bits) {
  if (big.empty() || bits == 0) return;
  std::size_t limbs = static_cast<std::size_t>(bits / 32);
  int rest = static_cast<int>(bits % 32);
  if (rest != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : big) {
      std::uint32_t next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry != 0) big.push_back(carry);
  }
  big.insert(big.begin(), limbs, 0);
}

void ShiftRightOne(Big& big) {
  for (std::size_t i = 0; i < big.size(); ++i) {
    std::uint32_t high = i + 1 < big.size() ? big[i + 1] << 31 : 0;
    big[i] = (big[i] >> 1) | high;
  }
  while (!big.empty() && big.back() == 0) big.pop_back();
}

int Compare(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, for a >= b.
void Subtract(Big& a, const Big& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t difference = static_cast<std::int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = difference < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// The extended value nearest to (quotient + a rest in (0, 1) when `sticky`)
// x 2^exponent, ties to even, with subnormal results rounded on their own grid.
long double RoundToExtended(Uint128 quotient, std::int64_t exponent, bool sticky) {
  int bits = 0;
  for (Uint128 q = quotient; q != 0; q >>= 1) ++bits;
  std::int64_t shift = bits - 64;
  if (exponent + shift < kSmallestBitExponent) shift = kSmallestBitExponent - exponent;
  if (shift <= 0) {
    return std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(quotient)),
                      static_cast<int>(exponent));
  }
  if (shift > 128) return 0;
  Uint128 kept = shift == 128 ? 0 : quotient >> shift;
  bool guard = ((quotient >> (shift - 1)) & 1) != 0;
  Uint128 below_guard = (Uint128{1} << (shift - 1)) - 1;
  bool rest = sticky || (quotient & below_guard) != 0;
  if (guard && (rest || (kept & 1) != 0)) ++kept;
  if (kept >> 64 != 0) {
    kept >>= 1;
    ++shift;
  }
  return std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(kept)),
                    static_cast<int>(exponent + shift));
}

}  // namespace

long double DecimalToExtended(std::string_view integer_digits, std::string_view fraction_digits,
                              std::int64_t exponent) {
  const std::size_t total = integer_digits.size() + fraction_digits.size();
  auto digit_at = [&](std::size_t k) {
    return k < integer_digits.size() ? integer_digits[k]
                                     : fraction_digits[k - integer_digits.size()];
  };
  std::size_t first = 0;
  while (first < total && digit_at(first) == '0') ++first;
  if (first == total) return 0;
  std::size_t last = total - 1;
  while (digit_at(last) == '0') --last;

  // value = 0.(digits first..last) x 10^point
  std::int64_t point = static_cast<std::int64_t>(integer_digits.size()) -
                       static_cast<std::int64_t>(first) + exponent;
  if (point > kLargestPoint) return std::numeric_limits<long double>::infinity();
  if (point < kSmallestPoint) return 0;

  std::size_t count = last - first + 1;
  bool cut = count > kMaxSignificantDigits;
  if (cut) count = kMaxSignificantDigits;
  std::size_t significant = count + (cut ? 1 : 0);
  std::int64_t power = point - static_cast<std::int64_t>(significant);  // value = D x 10^power

  if (significant <= 19 && power >= -kExactPowers && power <= kExactPowers) {
    // D and the power of ten are exact, so one multiplication or division
    // rounds once, correctly.
    std::uint64_t d = 0;
    for (std::size_t k = 0; k < count; ++k) d = d * 10 + (digit_at(first + k) - '0');
    long double value = static_cast<long double>(d);
    return power >= 0 ? value * kPowersOfTen[power] : value / kPowersOfTen[-power];
  }

  Big d;
  std::uint32_t chunk = 0;
  std::uint32_t chunk_scale = 1;
  for (std::size_t k = 0; k < significant; ++k) {
    char c = k < count ? digit_at(first + k) : '1';
    chunk = chunk * 10 + static_cast<std::uint32_t>(c - '0');
    chunk_scale *= 10;
    if (chunk_scale == 1'000'000'000) {
      MultiplyAdd(d, chunk_scale, chunk);
      chunk = 0;
      chunk_scale = 1;
    }
  }
  if (chunk_scale != 1) MultiplyAdd(d, chunk_scale, chunk);

  if (power >= 0) {
    MultiplyByPowerOfTen(d, power);
    std::int64_t bits = BitLength(d);
    if (bits <= 128) {
      Uint128 value = 0;
      for (std::size_t i = d.size(); i-- > 0;) value = (value << 32) | d[i];
      return RoundToExtended(value, 0, false);
    }
    std::int64_t low = bits - 128;
    Uint128 top = 0;
    for (std::int64_t bit = bits - 1; bit >= low; --bit) top = (top << 1) | (BitAt(d, bit) ? 1 : 0);
    return RoundToExtended(top, low, AnyBitBelow(d, low));
  }

  // value = D / 10^-power: a quotient of 66 to 67 bits and a remainder.
  Big divisor{1};
  MultiplyByPowerOfTen(divisor, -power);
  // Scaling one side by 2^scale puts the quotient between 2^65 and 2^67.
  std::int64_t scale = BitLength(divisor) - BitLength(d) + 66;
  if (scale >= 0) {
    ShiftLeft(d, scale);
  } else {
    ShiftLeft(divisor, -scale);
  }
  constexpr int kQuotientBits = 68;
  ShiftLeft(divisor, kQuotientBits - 1);
  Uint128 quotient = 0;
  for (int bit = kQuotientBits - 1; bit >= 0; --bit) {
    quotient <<= 1;
    if (Compare(d, divisor) >= 0) {
      Subtract(d, divisor);
      quotient |= 1;
    }
    ShiftRightOne(divisor);
  }
  return RoundToExtended(quotient, -scale, !d.empty());
}

}  // namespace tornquil
