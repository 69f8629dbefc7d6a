#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ascii.h"
#include "text/decimal_to_extended.h"

namespace tornquil {
namespace {

NumberText Failure(std::size_t index) {
  return NumberText{false, 0, index + 1};
}

NumberText Success(long double value) {
  return NumberText{true, value, 0};
}

}  // namespace

NumberText ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return Failure(i);

  char first = text[i];
  if (first != '.' && first != 'E' && first != 'e' && !IsAsciiDigit(first)) {
    std::string_view rest = text.substr(i);
    if (EqualsIgnoringAsciiCase(rest, "inf")) {
      long double infinity = std::numeric_limits<long double>::infinity();
      return Success(negative ? -infinity : infinity);
    }
    if (EqualsIgnoringAsciiCase(rest, "nan")) {
      return Success(std::numeric_limits<long double>::quiet_NaN());
    }
    return Failure(i);
  }

  // The mantissa's digits are handed over as they stand (integer digits, then
  // fraction digits); the conversion skips leading zeros itself.
  std::size_t integer_begin = i;
  while (i < text.size() && IsAsciiDigit(text[i])) ++i;
  std::string_view integer_digits = text.substr(integer_begin, i - integer_begin);
  std::string_view fraction_digits;
  if (i < text.size() && text[i] == '.') {
    std::size_t fraction_begin = ++i;
    while (i < text.size() && IsAsciiDigit(text[i])) ++i;
    fraction_digits = text.substr(fraction_begin, i - fraction_begin);
  }

  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i == text.size()) return Failure(i);
    bool exponent_negative = false;
    if (text[i] == '+' || text[i] == '-') {
      exponent_negative = text[i] == '-';
      ++i;
    }
    // Saturates far beyond any exponent that still matters, so that an
    // exponent of thousands of digits neither overflows nor takes long.
    constexpr std::int64_t kExponentLimit = 1'000'000'000'000;
    while (i < text.size() && IsAsciiDigit(text[i])) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }

  if (i != text.size()) return Failure(i);

  long double magnitude = DecimalToExtended(integer_digits, fraction_digits, exponent);
  return Success(negative ? -magnitude : magnitude);
}

namespace {

// The significant digits of a finite, non-zero magnitude: value = 0.d1d2... x
// 10^point, trailing zeros removed.
struct Digits {
  char digit[32];
  int count = 0;
  int point = 0;
};

template <typename Float>
Digits SignificantDigits(Float magnitude, int significant) {
  char buffer[64];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                              std::chars_format::scientific, significant - 1);
  // The form is d[.ddd]e[+-]xx; nothing else can come out of to_chars here.
  Digits digits;
  const char* p = buffer;
  const char* end = result.ptr;
  for (; p < end && *p != 'e'; ++p) {
    if (IsAsciiDigit(*p)) digits.digit[digits.count++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + (*(p + 1) == '+' ? 2 : 1), end, exponent);
  while (digits.count > 1 && digits.digit[digits.count - 1] == '0') --digits.count;
  digits.point = exponent + 1;
  return digits;
}

// A dropped tail of 4, then 9s, then an 8 or 9 and one last digit is the
// expansion of a decimal half that the stored value just misses (6.35 is
// stored as 6.34999999999999964...); it rounds up like the half it stands for.
bool TailStandsForHalf(const char* tail, int length) {
  if (length < 4 || tail[0] != '4') return false;
  for (int i = 1; i < length - 2; ++i) {
    if (tail[i] != '9') return false;
  }
  return tail[length - 2] == '8' || tail[length - 2] == '9';
}

void AppendSpecial(long double value, std::string& out) {
  // Written so that ReadNumber reads them back as the same value.
  if (std::isnan(value)) {
    out += "NAN";
  } else {
    out += value < 0 ? "-INF" : "INF";
  }
}

template <typename Float>
void WriteFinite(Float value, int decimals, int significant, const TextSettings& settings,
                 std::string& out) {
  if (decimals < 0) decimals = 0;
  // The result is the integer round(|value| * 10^decimals), held as a short
  // run of significant digits followed by `zeros` zeros.
  char kept[40];
  int kept_count = 0;
  std::int64_t zeros = 0;
  Float magnitude = value < 0 ? -value : value;
  if (magnitude != 0) {
    Digits digits = SignificantDigits(magnitude, significant);
    // Digits at or above the requested decimal place are kept.
    std::int64_t keep = static_cast<std::int64_t>(digits.point) + decimals;
    if (keep >= digits.count) {
      for (int j = 0; j < digits.count; ++j) kept[kept_count++] = digits.digit[j];
      zeros = keep - digits.count;
    } else {
      bool round_up;
      if (keep < 0) {
        round_up = false;  // the first dropped digit is a leading zero
      } else {
        for (int j = 0; j < keep; ++j) kept[kept_count++] = digits.digit[j];
        const char* tail = digits.digit + keep;
        int tail_length = digits.count - static_cast<int>(keep);
        round_up = tail[0] >= '5' || TailStandsForHalf(tail, tail_length);
      }
      if (round_up) {
        int j = kept_count - 1;
        while (j >= 0 && kept[j] == '9') kept[j--] = '0';
        if (j >= 0) {
          ++kept[j];
        } else {
          for (int k = kept_count; k > 0; --k) kept[k] = kept[k - 1];
          kept[0] = '1';
          ++kept_count;
        }
      }
    }
  }

  // Digit n (from the left) of the whole integer, with left padding so that
  // there is at least one integer digit.
  std::int64_t length = kept_count + zeros;
  std::int64_t padding = length < decimals + 1 ? decimals + 1 - length : 0;
  std::int64_t total = padding + length;
  auto digit_at = [&](std::int64_t n) -> char {
    n -= padding;
    return n >= 0 && n < kept_count ? kept[n] : '0';
  };

  if (value < 0) out += '-';
  std::int64_t integer_digits = total - decimals;
  for (std::int64_t n = 0; n < integer_digits; ++n) {
    if (n > 0 && settings.has_group_separator && (integer_digits - n) % 3 == 0) {
      out += settings.group_separator;
    }
    out += digit_at(n);
  }
  if (decimals > 0) {
    out += settings.decimal_separator;
    for (std::int64_t n = integer_digits; n < total; ++n) out += digit_at(n);
  }
}

}  // namespace

void WriteNumber(double value, int decimals, const TextSettings& settings, std::string& out) {
  if (!std::isfinite(value)) return AppendSpecial(value, out);
  WriteFinite(value, decimals, 17, settings, out);
}

void WriteNumber(long double value, int decimals, const TextSettings& settings, std::string& out) {
  if (!std::isfinite(value)) return AppendSpecial(value, out);
  WriteFinite(value, decimals, 21, settings, out);
}

std::string ReplaceAll(std::string_view text, std::string_view old_text,
                       std::string_view new_text) {
  if (old_text.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(old_text); at != std::string_view::npos;
       at = text.find(old_text, from)) {
    out.append(text, from, at - from);
    out += new_text;
    from = at + old_text.size();
  }
  out.append(text, from);
  return out;
}

}  // namespace tornquil
