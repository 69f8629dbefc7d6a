/*
 * Checks the reading of numbers from text, their writing with rounding and digit groups, and a
 * plain text replacement. Reading yields a long double with a success flag, or the position of the
 * first character not taken. Results are compared bit by bit in the 80-bit extended format, so the
 * expected values depend on a platform whose long double has that format. Writing is tested apart
 * for double and long double, because the two round on different numbers of digits and can give
 * different text for the same value.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/convenience_forms.h"

namespace tornquil {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// Same bits, so that -0 differs from 0 and the last bit of the significand counts.
bool SameExtended(long double a, long double b) {
  // NaN has many bit patterns, so two of them count as the same whatever their bits.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // An extended value fills 10 bytes; the rest of a long double is padding that may hold anything
  // and must stay out of the comparison.
  return std::memcmp(&a, &b, 10) == 0;
}

// prefix, `count` times `c`, suffix.
std::string Repeated(std::string_view prefix, std::size_t count, char c,
                     std::string_view suffix = "") {
  std::string text(prefix);
  text.append(count, c);
  text.append(suffix);
  return text;
}

// 25 significant digits are more than the 21 that tell extended values apart, so two values that
// differ in the last bit also print differently in a failure message.
std::string Show(long double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.25Lg", value);
  return buffer;
}

TEST(ReadNumber, ReadsTheNumberForms) {
  struct Case {
    std::string text;
    long double value;
  };
  // Missing parts count as zero: "." and "E5" read as 0, and "1e+" reads as 1 because a sign alone
  // is enough of an exponent. At the lower end, the smallest subnormal is about 3.645e-4951 and
  // its half about 1.823e-4951, so 2e-4951 rounds up to it and 1.8e-4951 falls to 0.
  const Case cases[] = {
      {" 12.5", 12.5L},
      {"   12.5", 12.5L},
      {"+3", 3},
      {"-4.0", -4},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2.5e-3", 2.5e-3L},
      {".5", 0.5L},
      {"5.", 5},
      {".", 0},
      {"E5", 0},
      {"1e+", 1},
      {"1e-", 1},
      {"0", 0},
      {"-0", -0.0L},
      {"-.", -0.0L},
      {"007", 7},
      {"0.1", 0.1L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.000000000000000000000000000001", 1e-30L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"12.5e0000000000000000000000001", 125},
      {"1.18973149535723176502e+4932", LDBL_MAX},
      {"1.18973149535723176505e+4932", LDBL_MAX},  // rounds down to the largest
      {"1.19e4932", kInfinity},
      {"1e4933", kInfinity},
      {"-1e5000", -kInfinity},
      {"1e99999999999999999999999999999", kInfinity},
      {"3.36210314311209350626e-4932", LDBL_MIN},
      {"3.64519953188247460253e-4951", LDBL_TRUE_MIN},
      {"2e-4951", LDBL_TRUE_MIN},
      {"1.8e-4951", 0},  // below half of the smallest subnormal
      {"1e-5000", 0},
      {"1e-99999999999999999999999999999", 0},
      {"6.35", 6.35L},
      {"23.15", 23.15L},
      {"inf", kInfinity},
      {"-Inf", -kInfinity},
      {" +INF", kInfinity},
  };
  for (const Case& c : cases) {
    NumberText number = ReadNumber(c.text);
    ASSERT_TRUE(number.ok) << c.text;
    EXPECT_TRUE(SameExtended(number.value, c.value))
        << c.text << " read as " << Show(number.value) << ", expected " << Show(c.value);
  }
}

TEST(ReadNumber, ReadsNotANumber) {
  for (const char* text : {"-NAN", "nan", "NaN", "+nAn", " nan"}) {
    NumberText number = ReadNumber(text);
    ASSERT_TRUE(number.ok) << text;
    EXPECT_TRUE(std::isnan(number.value)) << text;
  }
}

TEST(ReadNumber, FailsAtTheFirstCharacterNotTaken) {
  struct Case {
    std::string text;
    std::size_t position;
  };
  // Positions count from 1, and a text that ends too early fails one past its end: "" at 1, "1e"
  // at 3. An exponent letter is taken before its digits are missed, so "e" fails at 2. The words
  // for infinity and NaN are taken whole or not at all, so "infinity" and "nan " fail at the
  // word's first letter, and "-in" at 2, behind the sign. The last case needs its explicit length,
  // or the string would end before the zero byte.
  const Case cases[] = {
      {"12.5 ", 5},
      {"1.2.3", 4},
      {"1e", 3},
      {"1E", 3},
      {"- 1", 2},
      {"", 1},
      {"--", 2},
      {"----.-", 2},
      {"--.-", 2},
      {"-", 2},
      {"+", 2},
      {"   ", 4},
      {"e", 2},
      {"1,5", 2},
      {"12.5mm", 5},
      {"\t1", 1},
      {"1\t", 2},
      {"0x10", 2},
      {"1ex", 3},
      {"1e+x", 4},
      {"1e5.5", 4},
      {"1e 5", 3},
      {"infinity", 1},
      {"-in", 2},
      {"nan ", 1},
      {"+-1", 2},
      {"\xFF", 1},
      {"1\xFF", 2},
      {"(mph)", 1},
      {"12,5", 3},
      {std::string("1\0", 2), 2},
  };
  for (const Case& c : cases) {
    NumberText number = ReadNumber(c.text);
    EXPECT_FALSE(number.ok) << c.text;
    EXPECT_EQ(number.error_position, c.position) << c.text;
  }
}

TEST(ReadNumber, RoundsHalvesToEvenAndLooksAtEveryDigit) {
  // At 2^64 extended values are 2 apart: ...617 is the half between ...616
  // and ...618, and ...619 the half between ...618 and ...620.
  const std::string half = "18446744073709551617";
  struct Case {
    std::string text;
    long double value;
  };
  // Zeros behind the half keep it a tie, which goes to the even neighbour ...616. A single 1
  // behind 20000 zeros lifts it above the half and must give ...618, so no digit may be dropped
  // unseen. The last two cases do the same with the digits before the point and a negative
  // exponent to scale them back.
  const Case cases[] = {
      {half, 18446744073709551616.0L},
      {"18446744073709551619", 18446744073709551620.0L},
      {Repeated(half + ".", 5000, '0', "1"), 18446744073709551618.0L},
      {Repeated(half + ".", 20000, '0', "1"), 18446744073709551618.0L},
      {Repeated(half + ".", 20000, '0'), 18446744073709551616.0L},
      {Repeated(half, 13000, '0', "e-13000"), 18446744073709551616.0L},
      {Repeated(half, 13000, '0', "1e-13001"), 18446744073709551618.0L},
  };
  for (const Case& c : cases) {
    NumberText number = ReadNumber(c.text);
    ASSERT_TRUE(number.ok) << c.text.size();
    EXPECT_TRUE(SameExtended(number.value, c.value)) << c.text.size() << ": " << Show(number.value);
  }
}

TEST(ReadNumber, LongTextsNeverBreakIt) {
  std::string thirds = Repeated("3.", 9999, '3');
  NumberText number = ReadNumber(thirds);
  ASSERT_TRUE(number.ok);
  EXPECT_TRUE(SameExtended(number.value, 3.333333333333333333333333333333L));

  // A 1 with 9999 zeros is 1e9999, beyond the largest extended value of about 1.19e4932.
  std::string big = Repeated("1", 9999, '0');
  EXPECT_TRUE(SameExtended(ReadNumber(big).value, kInfinity));
  EXPECT_TRUE(SameExtended(ReadNumber(Repeated("0.", 9999, '0', "1")).value, 0));
  std::string near_one = Repeated("0.", 1'000'000, '9');
  EXPECT_TRUE(SameExtended(ReadNumber(near_one).value, 1));
  EXPECT_TRUE(SameExtended(ReadNumber(std::string(1'000'000, '7')).value, kInfinity));
  // Leading zeros must not count towards the size of the number, however many there are.
  EXPECT_TRUE(SameExtended(ReadNumber(Repeated("", 1'000'000, '0', "42")).value, 42));
  // An exponent of a million digits fits no integer type, yet must still lead to infinity, or to 0
  // with a minus sign.
  EXPECT_TRUE(SameExtended(ReadNumber(Repeated("1e", 1'000'000, '9')).value, kInfinity));
  EXPECT_TRUE(SameExtended(ReadNumber(Repeated("1e-", 1'000'000, '9')).value, 0));

  NumberText bytes = ReadNumber(std::string(1'000'000, '\xFF'));
  EXPECT_FALSE(bytes.ok);
  EXPECT_EQ(bytes.error_position, 1u);
  NumberText digits_then_byte = ReadNumber(Repeated("", 999'999, '5', "\xFF"));
  EXPECT_FALSE(digits_then_byte.ok);
  EXPECT_EQ(digits_then_byte.error_position, 1'000'000u);
}

// The C library of this platform converts correctly; it is the reference for
// numbers of every size, including subnormal and near-overflow ones.
TEST(ReadNumber, AgreesWithACorrectlyRoundingReference) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937_64 random(20240615);
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int i = 0; i < 4000; ++i) {
    int length = 1 + static_cast<int>(random() % (i % 10 == 0 ? 400 : 40));
    std::string mantissa = digits(length);
    // The point may fall before the first digit or behind the last, which also yields forms such
    // as ".5" and "5.".
    std::size_t point = random() % (mantissa.size() + 1);
    mantissa = mantissa.substr(0, point) + '.' + mantissa.substr(point);
    int exponent_range = i % 3 == 0 ? 9900 : 60;
    // The cast to int comes before the subtraction, which would wrap around in the generator's
    // unsigned type. Every third exponent lies in -9900 to 9900, far past both ends of the
    // extended range; the others stay within 60 of zero.
    int exponent = static_cast<int>(random() % (2 * exponent_range + 1)) - exponent_range;
    std::string text = mantissa + "e" + std::to_string(exponent);
    long double expected = std::strtold(text.c_str(), nullptr);
    NumberText number = ReadNumber(text);
    ASSERT_TRUE(number.ok) << text;
    ASSERT_TRUE(SameExtended(number.value, expected))
        << text << " read as " << Show(number.value) << ", expected " << Show(expected);
  }
}

TextSettings Grouped(char group) {
  TextSettings settings;
  settings.group_separator = group;
  return settings;
}

TEST(WriteNumber, RoundsAndGroupsDoubles) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // A decimal whose nearest double lies a hair below a half still rounds up, as 2.675 does to
  // 2.68. Rounding happens in one step: 6.3449 gives 6.3, where going through 6.345 and 6.35 would
  // give 6.4. A carry may add a digit and a group, as from 999.96 to 1,000.0. A negative value
  // that rounds to zero keeps its minus sign, unlike -0.0 itself.
  const Case cases[] = {
      {20, 1, "20.0"},
      {0.04, 1, "0.0"},
      {0.05, 1, "0.1"},
      {-0.06, 1, "-0.1"},
      {-0.04, 1, "-0.0"},
      {999.96, 1, "1,000.0"},
      {9.96, 1, "10.0"},
      {3.048, 2, "3.05"},
      {6.35, 1, "6.4"},    // stored as 6.34999999999999964...
      {23.15, 1, "23.2"},  // stored as 23.14999999999999857...
      {0.015, 2, "0.02"},  // stored as 0.01499999999999999944...
      {2.675, 2, "2.68"},  // stored as 2.67499999999999982236...
      {6.25, 1, "6.3"},    // an exact half rounds away from zero
      {0.25, 1, "0.3"},
      {347.25, 1, "347.3"},
      {-347.25, 1, "-347.3"},
      {6.34, 1, "6.3"},
      {6.3449, 1, "6.3"},
      {0.0049, 2, "0.00"},
      {0.005, 2, "0.01"},
      {0.004999, 1, "0.0"},
      {1013.25, 1, "1,013.3"},
      {101320.7888, 1, "101,320.8"},
      {1234567.891, 2, "1,234,567.89"},
      {-1013.25, 1, "-1,013.3"},
      {-101.3, 1, "-101.3"},
      {100, 1, "100.0"},
      {100000, 1, "100,000.0"},
      {999999.96, 1, "1,000,000.0"},
      {12, 2, "12.00"},
      {0, 1, "0.0"},
      {-0.0, 1, "0.0"},  // zero is not negative, whatever its sign bit
      {1e-300, 1, "0.0"},
      {5e-324, 2, "0.00"},
      {1e20, 1, "100,000,000,000,000,000,000.0"},
      {123456789012345678.0, 1, "123,456,789,012,345,680.0"},  // 17 digits, then zeros
      {2.5, 0, "3"},
      {1234.4, 0, "1,234"},
  };
  const TextSettings settings = Grouped(',');
  for (const Case& c : cases) {
    EXPECT_EQ(WriteNumber(c.value, c.decimals, settings), c.text) << c.value;
  }
}

TEST(WriteNumber, UsesTheSettingsSeparators) {
  // The same character may serve both as group and as decimal separator; the writer puts it in
  // both places.
  TextSettings dots = Grouped('.');
  EXPECT_EQ(WriteNumber(1013.25, 1, dots), "1.013.3");
  TextSettings none;
  none.has_group_separator = false;
  EXPECT_EQ(WriteNumber(1234567.891, 2, none), "1234567.89");
  TextSettings comma_decimal = Grouped('.');
  comma_decimal.decimal_separator = ',';
  EXPECT_EQ(WriteNumber(-1234567.891, 2, comma_decimal), "-1.234.567,89");
  TextSettings blank = Grouped(' ');
  EXPECT_EQ(WriteNumber(1013.25L, 1, blank), "1 013.3");
}

TEST(WriteNumber, ExtendedValuesRoundOnTwentyOneDigits) {
  struct Case {
    long double value;
    int decimals;
    const char* text;
  };
  // Past 21 significant digits the writer fills up with zeros: 123456789012345678897152 ends in
  // 897,000. The cast of 2.675 widens the double without changing its value, so the text is 2.67
  // here and 2.68 when the same value is written as a double.
  const Case cases[] = {
      {6.35L, 1, "6.4"},  // 6.34999999999999999986...
      {25.4L, 2, "25.40"},
      {99 / 6.6L, 1, "15.0"},
      {50 / 6.6L, 1, "7.6"},
      // The double nearest 2.675 keeps more of its tail in 21 digits, which
      // no longer stands for a half.
      {static_cast<long double>(2.675), 2, "2.67"},
      {0.25L, 1, "0.3"},
      {-0.04L, 1, "-0.0"},
      {999.996L, 2, "1,000.00"},
      // Exactly 1.000000000000000000024696...e30 and 123456789012345678897152.
      {1e30L, 1, "1,000,000,000,000,000,000,020,000,000,000.0"},
      {123456789012345678901234.0L, 0, "123,456,789,012,345,678,897,000"},
  };
  const TextSettings settings = Grouped(',');
  for (const Case& c : cases) {
    EXPECT_EQ(WriteNumber(c.value, c.decimals, settings), c.text) << Show(c.value);
  }
}

TEST(WriteNumber, WritesInfinityAndNotANumberSoThatTheyReadBack) {
  const TextSettings settings;
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WriteNumber(infinity, 1, settings), "INF");
  EXPECT_EQ(WriteNumber(-infinity, 1, settings), "-INF");
  EXPECT_EQ(WriteNumber(std::numeric_limits<double>::quiet_NaN(), 1, settings), "NAN");
  EXPECT_EQ(WriteNumber(kInfinity, 2, settings), "INF");
  EXPECT_EQ(WriteNumber(-kInfinity, 2, settings), "-INF");
  // The sign of a NaN is not written, while that of an infinity is.
  EXPECT_EQ(WriteNumber(-std::numeric_limits<long double>::quiet_NaN(), 2, settings), "NAN");
  EXPECT_TRUE(SameExtended(ReadNumber("-INF").value, -kInfinity));
  EXPECT_TRUE(std::isnan(ReadNumber("NAN").value));
}

TEST(WriteNumber, WritesTheLargestValuesInFull) {
  const TextSettings settings = Grouped(',');
  // The largest double has 309 digits before the point, of which 17 are written as they are and
  // the other 292 as zeros.
  std::string digits = Repeated("17976931348623157", 309 - 17, '0');
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before a digit when the digits from there on are a multiple of three. As
    // 309 is one itself, the test for i > 0 keeps a comma from the front.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  EXPECT_EQ(WriteNumber(DBL_MAX, 1, settings), grouped + ".0");
  EXPECT_EQ(WriteNumber(-DBL_MAX, 1, settings), "-" + grouped + ".0");
  std::string extended = WriteNumber(LDBL_MAX, 2, settings);
  EXPECT_EQ(extended.substr(0, 30), "1,189,731,495,357,231,765,020,");
  // 4933 digits, a separator for each of the 1644 full groups behind the first digit, and ".00".
  EXPECT_EQ(extended.size(), 4933u + 1644u + 3u);
}

TEST(WriteNumber, AppendsToTheGivenText) {
  std::string out = "x=";
  // This form adds to the text already there: "x=", then "1.3", then "2.50" with nothing between
  // them.
  WriteNumber(1.25, 1, TextSettings{}, out);
  WriteNumber(2.5L, 2, TextSettings{}, out);
  EXPECT_EQ(out, "x=1.32.50");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* old_text;
    const char* new_text;
    const char* result;
  };
  // The search goes on behind each replacement and doesn't look at the new text. "aaa" with "aa"
  // turned into "a" gives "a" plus the untouched last "a", and turning "a" into "aa" ends after
  // four replacements instead of finding its own output again.
  const Case cases[] = {
      {"----", "--", "", ""},
      {"---", "--", "", "-"},
      {"----.-", "--", "", ".-"},
      {"1.013.3", ".", ",", "1,013,3"},
      {"ab-ab", "ab", "X", "X-X"},
      {"hello", "z", "y", "hello"},
      {"", "a", "b", ""},
      {"aaa", "aa", "a", "aa"},
      {"aaaa", "a", "aa", "aaaaaaaa"},
      {"A;a", "a", "b", "A;b"},
      {"x\xFFy\xFF", "\xFF", "", "xy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.old_text, c.new_text), c.result) << c.text;
  }
  std::string out = "kept:";
  ReplaceAll("1.5", ".", ",", out);
  EXPECT_EQ(out, "kept:1,5");
}

}  // namespace
}  // namespace tornquil
