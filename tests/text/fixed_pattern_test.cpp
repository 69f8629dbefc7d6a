// The readers of a fixed-pattern text that the time field's straight readers
// share: where each stops, what it leaves, and what it gives for no digit.
#include "text/fixed_pattern.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tornquil {
namespace {

TEST(TakeDigits, TakesUpToItsCountOfDigitsAndStopsBeforeTheRest) {
  struct Case {
    std::string text;
    std::size_t start;
    std::size_t max_digits;
    bool taken;
    int value;
    std::size_t end;
  };
  const Case cases[] = {
      {"2023-03-15", 0, 4, true, 2023, 4},
      {"9999", 0, 4, true, 9999, 4},  // the largest year of a date
      {"0000", 0, 4, true, 0, 4},
      {"20231", 0, 4, true, 2023, 4},  // a fifth digit is left for the next step
      {"7-", 0, 2, true, 7, 1},        // one digit of two
      {"07", 0, 2, true, 7, 2},        // a leading zero
      {"00", 0, 2, true, 0, 2},
      {"99", 0, 2, true, 99, 2},
      {"123", 0, 2, true, 12, 2},
      {"2023-03", 5, 2, true, 3, 7},  // from the middle, to the end of the text
      {"2023-", 5, 2, false, 0, 5},   // at the end of the text
      {"2023-", 9, 2, false, 0, 9},   // past it
      {"", 0, 4, false, 0, 0},
      {"-12", 0, 2, false, 0, 0},  // no sign is read
      {"+12", 0, 2, false, 0, 0},
      {" 12", 0, 2, false, 0, 0},
      {"\xD9\x31", 0, 2, false, 0, 0},  // a byte above ASCII is no digit
      {"12", 0, 0, false, 0, 0},
      {"999999999", 0, 9, true, 999999999, 9},  // the most an int holds of nines
  };
  for (const Case& c : cases) {
    std::size_t at = c.start;
    int value = -1;
    EXPECT_EQ(TakeDigits(c.text, at, c.max_digits, value), c.taken) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(at, c.end) << c.text;
  }
}

TEST(TakeChar, TakesOnlyTheExpectedCharacter) {
  std::size_t at = 4;
  EXPECT_TRUE(TakeChar("2023-03", at, '-'));
  EXPECT_EQ(at, 5u);
  EXPECT_FALSE(TakeChar("2023-03", at, '-'));  // a digit stands there
  EXPECT_EQ(at, 5u);
  at = 7;
  EXPECT_FALSE(TakeChar("2023-03", at, '3'));  // the end of the text
  EXPECT_EQ(at, 7u);
  at = 0;
  EXPECT_FALSE(TakeChar("", at, '\0'));
  EXPECT_EQ(at, 0u);
}

}  // namespace
}  // namespace tornquil
