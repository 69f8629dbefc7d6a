// Converted values depend on x87 extended precision and on exact decimal
// conversion in both directions. The Windows build uses another C runtime, so
// these pin the digits of the conversions the program may rely on to the
// digits of the Linux build. Not pinned, because it differs: std::from_chars
// into a long double reads only double precision with the mingw runtime, so
// extended values are read with strtold, which is exact on both.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tornquil {
namespace {

template <typename Number>
std::string ToChars(Number value, std::chars_format format, int precision) {
  char buffer[128];
  std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

template <typename Number>
std::string Shortest(Number value) {
  char buffer[128];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(ExtendedPrecision, IsInForceForArithmetic) {
  EXPECT_EQ(std::numeric_limits<long double>::digits, 64);
  // With the x87 unit set to double precision, 1 + 2^-63 would round to 1.
  volatile long double one = 1;
  volatile long double smallest_step = LDBL_EPSILON;
  EXPECT_NE(one + smallest_step, one);
  volatile long double three = 3;
  EXPECT_EQ(ToChars(one / three, std::chars_format::fixed, 25), "0.3333333333333333333423684");
}

struct Conversion {
  const char* text;
  const char* extended;    // strtold, all 64 bits shown
  const char* as_double;   // from_chars into a double, all 53 bits shown
  const char* fahrenheit;  // extended * 1.8 + 32, one decimal
  const char* shortest;    // shortest text that reads back as the extended value
  const char* printed;     // extended / 3 * 7 through printf
};

const Conversion kConversions[] = {
    {"0.1", "1.00000000000000000001e-01", "1.00000000000000006e-01", "32.2", "0.1",
     "0.233|2.33333333333333333348e-01"},
    {"12.345", "1.23450000000000000002e+01", "1.23450000000000006e+01", "54.2", "12.345",
     "28.805|2.88050000000000000020e+01"},
    {"-7.25", "-7.25000000000000000000e+00", "-7.25000000000000000e+00", "19.0", "-7.25",
     "-16.917|-1.69166666666666666678e+01"},
    {"1013.25", "1.01325000000000000000e+03", "1.01325000000000000e+03", "1855.8", "1013.25",
     "2364.250|2.36425000000000000000e+03"},
    {"0.000123456789012345678", "1.23456789012345677995e-04", "1.23456789012345671e-04", "32.0",
     "0.000123456789012345678", "0.000|2.88065841028806581989e-04"},
    {"123456789.987654321", "1.23456789987654320998e+08", "1.23456789987654328e+08", "222222254.0",
     "123456789.987654321", "288065843.305|2.88065843304526749009e+08"},
    {"2.675", "2.67499999999999999996e+00", "2.67499999999999982e+00", "36.8", "2.675",
     "6.242|6.24166666666666666678e+00"},
    {"1e-5", "9.99999999999999999995e-06", "1.00000000000000008e-05", "32.0", "1e-05",
     "0.000|2.33333333333333333335e-05"},
    {"33.8639", "3.38639000000000000012e+01", "3.38639000000000010e+01", "93.0", "33.8639",
     "79.016|7.90157666666666666649e+01"},
    {"0.45359237", "4.53592369999999999992e-01", "4.53592370000000022e-01", "32.8", "0.45359237",
     "1.058|1.05838219666666666667e+00"},
    {"25.4", "2.53999999999999999997e+01", "2.53999999999999986e+01", "77.7", "25.4",
     "59.267|5.92666666666666666630e+01"},
    {"1.609344", "1.60934400000000000001e+00", "1.60934400000000011e+00", "34.9", "1.609344",
     "3.755|3.75513599999999999994e+00"},
};

TEST(ExtendedPrecision, ConversionsGiveTheSameDigitsOnEveryBuild) {
  for (const Conversion& c : kConversions) {
    long double extended = std::strtold(c.text, nullptr);
    EXPECT_EQ(ToChars(extended, std::chars_format::scientific, 20), c.extended) << c.text;
    EXPECT_EQ(ToChars(extended * 1.8L + 32, std::chars_format::fixed, 1), c.fahrenheit) << c.text;
    EXPECT_EQ(Shortest(extended), c.shortest) << c.text;

    double as_double = 0;
    std::from_chars_result read = std::from_chars(c.text, c.text + std::strlen(c.text), as_double);
    EXPECT_EQ(read.ec, std::errc()) << c.text;
    EXPECT_EQ(ToChars(as_double, std::chars_format::scientific, 17), c.as_double) << c.text;

    char printed[128];
    long double derived = extended / 3.0L * 7;
    std::snprintf(printed, sizeof printed, "%.3Lf|%.20Le", derived, derived);
    EXPECT_EQ(std::string(printed), c.printed) << c.text;
  }
}

TEST(ExtendedPrecision, FixedDecimalsRoundTheExactBinaryValue) {
  struct Case {
    const char* text;
    const char* extended_two_decimals;
    const char* double_two_decimals;
  };
  const Case cases[] = {
      {"2.675", "2.67", "2.67"},    {"1.005", "1.00", "1.00"},          {"0.125", "0.12", "0.12"},
      {"-0.125", "-0.12", "-0.12"}, {"1234.565", "1234.56", "1234.57"}, {"0.015", "0.01", "0.01"},
  };
  for (const Case& c : cases) {
    long double extended = std::strtold(c.text, nullptr);
    double as_double = std::strtod(c.text, nullptr);
    EXPECT_EQ(ToChars(extended, std::chars_format::fixed, 2), c.extended_two_decimals) << c.text;
    EXPECT_EQ(ToChars(as_double, std::chars_format::fixed, 2), c.double_two_decimals) << c.text;
  }
}

}  // namespace
}  // namespace tornquil
