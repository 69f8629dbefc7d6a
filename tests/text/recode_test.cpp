// Header recoding for the switches, the spreadsheet form of data lines and the
// removal of missing-value markers.
#include "text/recode.h"

#include <gtest/gtest.h>

#include <string>

#include "support/convenience_forms.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

// A header that holds every character of both tables, plus bytes no table knows.
constexpr std::string_view kUtf8Header =
    "Time,Temperature(\xE2\x84\x83),Temp(\xE2\x84\x89),\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F,"
    "\xC3\x84\xC3\x96\xC3\x9C,Dir(\xC2\xB0),Rain(\xC2\xB5m\xC2\xB3),Luftf\xE4uchte";

TEST(RecodeHeaderLine, FollowsTheSwitches) {
  struct Case {
    const char* what;
    HeaderRecoding recoding;
    std::string expected;
  };
  const Case cases[] = {
      {"no switch", {}, std::string(kUtf8Header)},
      {"csv",
       {.csv = true},
       "Time;Temperature(\xE2\x84\x83);Temp(\xE2\x84\x89);\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F;"
       "\xC3\x84\xC3\x96\xC3\x9C;Dir(\xC2\xB0);Rain(\xC2\xB5m\xC2\xB3);Luftf\xE4uchte"},
      // Micro sign and superscript three are in no table; the single byte E4
      // is already a code page letter and is left alone.
      {"ansi",
       {.ansi = true},
       "Time,Temperature(\xB0\x43),Temp(\xB0\x46),\xE4\xF6\xFC\xDF,\xC4\xD6\xDC,Dir(\xB0),"
       "Rain(\xC2\xB5m\xC2\xB3),Luftf\xE4uchte"},
      {"ascii",
       {.ascii = true},
       "Time,Temperature(\xF8\x43),Temp(\xF8\x46),\x84\x94\x81\xE1,\x8E\x99\x9A,Dir(\xF8),"
       "Rain(\xC2\xB5m\xC2\xB3),Luftf\xE4uchte"},
      {"csv and ansi",
       {.csv = true, .ansi = true},
       "Time;Temperature(\xB0\x43);Temp(\xB0\x46);\xE4\xF6\xFC\xDF;\xC4\xD6\xDC;Dir(\xB0);"
       "Rain(\xC2\xB5m\xC2\xB3);Luftf\xE4uchte"},
      {"csv and ascii",
       {.csv = true, .ascii = true},
       "Time;Temperature(\xF8\x43);Temp(\xF8\x46);\x84\x94\x81\xE1;\x8E\x99\x9A;Dir(\xF8);"
       "Rain(\xC2\xB5m\xC2\xB3);Luftf\xE4uchte"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecodeHeaderLine(kUtf8Header, c.recoding), c.expected) << c.what;
  }
}

TEST(RecodeHeaderLine, CelsiusFieldAsInTheStationHeader) {
  EXPECT_EQ(RecodeHeaderLine("Temperature(\xE2\x84\x83)", {.ansi = true}), "Temperature(\xB0\x43)");
  EXPECT_EQ(RecodeHeaderLine("Temperature(\xE2\x84\x83)", {.ascii = true}),
            "Temperature(\xF8\x43)");
  EXPECT_EQ(RecodeHeaderLine("", {.csv = true, .ansi = true}), "");
}

TEST(RecodeDataLine, SeparatorsBeforePoints) {
  struct Case {
    std::string_view line;
    std::string_view expected;
  };
  const Case cases[] = {
      {"2024-06-15 17:50,23.4,--", "2024-06-15 17:50;23,4;--"},
      {"15.06.2024 17:50,1.5,-5.2", "15,06,2024 17:50;1,5;-5,2"},  // every point, not only decimals
      {"a;b", "a;b"},
      {",.,.", ";,;,"},
      {"", ""},
  };
  std::string out = "left over from the line before";
  for (const Case& c : cases) {
    RecodeDataLine(c.line, out);
    EXPECT_EQ(out, c.expected) << c.line;
    EXPECT_EQ(RecodeDataLine(c.line), c.expected) << c.line;
  }
}

TEST(StripEmptyMarkers, RemovesMarkersLongestFirst) {
  struct Case {
    std::string_view line;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a,--,b", "a,,b"},
      {"x,---.-,y", "x,,y"},
      {"t,----.-,---.--,---.-,--.-,---,--,e", "t,,,,,,,e"},
      {"t,----,e", "t,-,e"},         // "---" goes first, the last dash matches nothing
      {"t,-----,e", "t,,e"},         // "---" then "--"
      {"t,-5.2,-,e", "t,-5.2,-,e"},  // a negative value holds no marker
      {"t,--.--,e", "t,-,e"},        // "--.-" leaves the last dash
      {"2024-06-15 17:50", "2024-06-15 17:50"},
      {"", ""},
  };
  std::string out = "left over from the line before";
  for (const Case& c : cases) {
    StripEmptyMarkers(c.line, out);
    EXPECT_EQ(out, c.expected) << c.line;
    EXPECT_EQ(StripEmptyMarkers(c.line), c.expected) << c.line;
  }
}

TEST(StripEmptyMarkers, GivesWhatTheRowsGiveOneAfterTheOther) {
  // Every line of up to eight bytes of "-", ".", "5" and ",", against the six
  // rows applied to the whole line one after the other, as they are defined.
  const std::string_view rows[] = {"----.-", "---.--", "---.-", "--.-", "---", "--"};
  const char alphabet[] = {'-', '.', '5', ','};
  int compared = 0;
  for (int length = 0; length <= 8; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 4;
    for (int n = 0; n < combinations; ++n) {
      std::string line;
      for (int i = 0, rest = n; i < length; ++i, rest /= 4) line += alphabet[rest % 4];
      std::string expected = line;
      for (std::string_view row : rows) expected = ReplaceAll(expected, row, "");
      ASSERT_EQ(StripEmptyMarkers(line), expected) << line;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 87381);
}

}  // namespace
}  // namespace tornquil
