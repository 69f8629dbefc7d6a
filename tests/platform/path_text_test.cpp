// Paths read a character at a time: in a double-byte code page the second
// byte of a character is never a delimiter, a ":" or a letter.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/wildcard.h"
#include "support/code_page_932.h"

namespace tornquil {
namespace {

using testing::kPo;
using testing::kSo;
using testing::kTable;
using testing::WindowsPathsInCodePage932;

const LeadBytes kNone;

TEST(PathText, ASecondByteIsNoDelimiter) {
  const LeadBytes lead = WindowsPathsInCodePage932().lead_bytes;
  struct Case {
    std::string text;
    std::size_t last_delimiter;  // in code page 932
    bool ends_in_delimiter;      // in code page 932
    std::size_t last_byte;       // read byte by byte
  };
  const std::size_t npos = std::string::npos;
  const Case cases[] = {
      {std::string("in\\") + kSo, 2, false, 4},
      {std::string("in\\") + kSo + "\\", 5, true, 5},
      {std::string(kSo) + "\\", 2, true, 2},
      {std::string(kTable) + ".csv", npos, false, 1},
      {std::string("o\\") + kTable + "\\x.csv", 4, false, 4},
      // A lone lead byte at the end counts as a single byte.
      {"in\\\x83", 2, false, 2},
      // A lead byte takes the byte after it, whatever that is.
      {"\x83\\\\", 2, true, 2},
      {"", npos, false, npos},
      {"abc", npos, false, npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindLastOf(c.text, "\\/:", lead), c.last_delimiter);
    EXPECT_EQ(EndsInOneOf(c.text, "\\:", lead), c.ends_in_delimiter);
    EXPECT_EQ(FindLastOf(c.text, "\\/:", kNone), c.last_byte);
  }
  // ":" likewise: the second byte of "ソ" in code page 932 is 5C, and no
  // character's second byte is 3A, so a drive stays a drive.
  EXPECT_TRUE(EndsInOneOf("c:", "\\:", lead));
}

TEST(PathText, NextCharacterTakesTwoBytesAfterALeadByte) {
  const LeadBytes lead = WindowsPathsInCodePage932().lead_bytes;
  const std::string text = std::string("a") + kPo + "\x83";
  EXPECT_EQ(NextCharacter(text, 0, lead), 1u);
  EXPECT_EQ(NextCharacter(text, 1, lead), 3u);
  EXPECT_EQ(NextCharacter(text, 3, lead), 4u);  // the lone lead byte at the end
  EXPECT_EQ(NextCharacter(text, 1, kNone), 2u);
}

TEST(Wildcard, MatchesWholeCharactersAndFoldsOnlyLetters) {
  const LeadBytes lead = WindowsPathsInCodePage932().lead_bytes;
  struct Case {
    std::string name;
    std::string pattern;
    bool in_932;
    bool byte_by_byte;
  };
  const Case cases[] = {
      {"202406A.CSV", "2??????.CSV", true, true},
      {"202406a.csv", "2??????.CSV", true, true},
      // "ア" (83 41) is another character than 83 61: a second byte is no
      // letter to fold.
      {"\x83\x41.csv", "\x83\x61.CSV", false, true},
      {"\x83\x41.csv", "\x83\x41.CSV", true, true},
      // "?" is one character, two bytes for a double-byte one.
      {std::string("2") + kSo + "12345.CSV", "2??????.CSV", true, false},
      {std::string("2") + kSo + "1234.CSV", "2??????.CSV", false, true},
      {std::string(kTable) + "x", "?x", true, false},
      // "*" gives characters back whole.
      {std::string("a") + kSo + "b", "*\\b", false, true},
      {std::string("a") + kSo + kSo, "*" + std::string(kSo), true, true},
      {std::string("a\\") + kSo, "*\\*", true, true},
      {std::string("x") + kPo, "*|", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.pattern);
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern, lead), c.in_932);
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern, kNone), c.byte_by_byte);
  }
}

}  // namespace
}  // namespace tornquil
