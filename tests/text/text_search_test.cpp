/*
 * Checks the text helpers on short literals, chiefly where the separator is missing: TextBefore
 * then gives nothing, while TextAfter gives the whole text.
 */
#include "text/text_search.h"

#include <gtest/gtest.h>

namespace tornquil {
namespace {

TEST(TextSearch, BeforeAfterAndCount) {
  EXPECT_EQ(TextBefore("2023-01-05 12:30,1,2", ','), "2023-01-05 12:30");
  EXPECT_EQ(TextBefore("no separator", ','), "");
  EXPECT_EQ(TextBefore(",a", ','), "");
  EXPECT_EQ(TextAfter("t,1,2", ','), "1,2");
  EXPECT_EQ(TextAfter("no separator", ','), "no separator");
  EXPECT_EQ(TextAfter("t,", ','), "");
  EXPECT_EQ(CountChar("a,b,,c", ','), 3u);
  EXPECT_EQ(CountChar("", ','), 0u);
}

TEST(TextSearch, PrintableIsBlankToTilde) {
  EXPECT_TRUE(IsPrintableLine(""));
  EXPECT_TRUE(IsPrintableLine(" ~azAZ09,.-"));
  EXPECT_FALSE(IsPrintableLine("a\tb"));
  EXPECT_FALSE(IsPrintableLine("\x7F"));
  EXPECT_FALSE(IsPrintableLine("23.4\xE2\x84\x83"));
  // The length 3 keeps the zero byte in the view; one built from the bare literal would end after
  // "a".
  EXPECT_FALSE(IsPrintableLine(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace tornquil
