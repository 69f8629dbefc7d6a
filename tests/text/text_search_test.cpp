#include "text/text_search.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(TextSearch, EveryByteAtEveryPlaceOfABlock) {
  // Lines are looked at in blocks of 32 bytes, the last of them ending at
  // the line's end, and shorter ones in blocks of 16 and 8 bytes and then
  // byte by byte: each byte value at each place of lines of 1 to 72 bytes, among
  // printable neighbours at the edges of the range.
  for (std::size_t length = 1; length <= 72; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string line(length, length % 2 == 0 ? ' ' : '~');
        line[at] = static_cast<char>(byte);
        ASSERT_EQ(IsPrintableLine(line), byte >= 0x20 && byte <= 0x7E)
            << "byte " << byte << " at " << at << " of " << length;
      }
    }
  }
}

}  // namespace
}  // namespace tornquil
