#include "wswin/heading_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_headers.h"
#include "text/field_split.h"

namespace tornquil {
namespace {

// A heading names a value when, without its last parenthesised unit, it
// agrees with a known name in its ASCII letters and digits.
TEST(WswinPositionNamedBy, ComparesLettersAndDigitsWithoutTheLastUnit) {
  struct Case {
    std::string heading;
    int position;
  };
  const std::vector<Case> cases = {
      {"Rel. Luftdruck(hpa)", 3},
      {"REL Pressure(hPa)", 3},
      {"rel luftdruck", 3},
      {"Rel.-Luftdruck (hPa)", 3},
      {"Wind Direction(deg)", 7},
      {"Wind(mph)", 6},
      {"WIND", 6},
      {"Solar Rad(W/m2)", 10},
      {"Solar Rad.(w/m2)", 10},
      {"UV-Index", 11},
      {"UV Index", 11},
      {"Regen/Tag(mm)", 9},
      {"RegenTag", 9},
      // Only the last parenthesised part is a unit; text after it counts.
      {"Wind(mph) Avg", 0},
      {"Wind(m/s)(mph)", 0},
      {"Wind(", 6},  // no closing parenthesis: "(" is punctuation
      // Bytes outside ASCII are kept as they are, in their letter case.
      {"B\303\266e(m/s)", 8},
      {"B\303\226E(m/s)", 0},
      {"Boe(m/s)", 0},
      {"Feels Like (\xE2\x84\x83)", 0},
      {"(hPa)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WswinPositionNamedBy(c.heading), c.position) << c.heading;
  }
}

// Every field of the real headers, with the WSWin value position it names.
TEST(WswinPositionNamedBy, KnowsTheRealHeadersOfConsolesAndGateways) {
  struct Header {
    const char* line;
    std::vector<int> positions;  // per field, 0 for none
  };
  const std::vector<Header> headers = {
      {testing::kGermanMainHeader,
       {0, 1, 2, 4, 5, 0, 0, 6, 8, 7, 0, 3, 10, 11, 0, 0, 9, 0, 0, 0, 0}},
      {testing::kEnglishMainHeader,
       {0, 1, 2, 4, 5, 0, 0, 6, 8, 7, 0, 3, 10, 11, 0, 0, 9, 0, 0, 0, 0}},
      {testing::kGatewayMainHeader, {0,  0, 1, 2, 4, 5, 0, 0, 0, 6, 8, 7, 0, 3, 10,
                                     11, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Channels 1 to 6 feed WSWin, 7 and 8 do not; nor do leaf wetness,
      // soil moisture and WN34 channels above 4.
      {testing::kGermanAllSensorsHeader,
       {0,  12, 0,  0,  13, 14, 0, 0, 15, 16, 0,  0,  17, 18, 0, 0, 19, 20, 0,  0,  21, 22, 0, 0,
        23, 0,  0,  0,  0,  0,  0, 0, 0,  28, 29, 30, 31, 0,  0, 0, 0,  0,  0,  0,  0,  0,  0, 0,
        24, 25, 26, 27, 0,  0,  0, 0, 0,  0,  0,  0,  0,  0,  0, 0, 32, 33, 34, 35, 0,  0,  0, 0}},
      {testing::kEnglishSensorHeader, {0, 0, 0, 0, 0, 0, 0, 0, 24, 25, 26, 27, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 32, 33, 34, 35, 0, 0, 0, 0}},
      {testing::kEnglishChannelHeader, {0, 0, 0, 0, 0}},
      {testing::kGatewayAllSensorsHeaderStart, {0, 0, 12}},
  };
  for (const Header& header : headers) {
    auto fields = std::make_unique<FieldArray>();
    ASSERT_EQ(SplitFields(header.line, ',', *fields), static_cast<int>(header.positions.size()))
        << header.line;
    for (int field = 1; field <= static_cast<int>(header.positions.size()); ++field) {
      EXPECT_EQ(WswinPositionNamedBy((*fields)[field]), header.positions[field - 1])
          << (*fields)[field];
    }
  }
}

// Tornquil's own names (the built-in extra-sensor names and those the
// rebuild of an older export gives), and the leaf wetness spellings an English console would write.
TEST(WswinPositionNamedBy, KnowsTornquilsOwnNames) {
  struct Case {
    std::string heading;
    int position;
  };
  const std::vector<Case> cases = {
      {"CH1 Temperature(\xE2\x84\x83)", 12},
      {"CH6 Luftfeuchtigkeit(%)", 23},
      {"WN35CH4hum(%)", 31},
      {"BodenfeuchteKA2(%)", 25},
      {"WN34KA1(\xE2\x84\x83)", 32},
      {"CH1 temperature", 12},
      {"CH3 Humidity", 17},
      {"CH2 WN35 (%)", 29},
      {"SoilMoistureCH4(%)", 27},
      {"WN34CH3(?)", 34},
      {"WH34KA4(\xE2\x84\x83)", 35},
      // Spellings that differ only in blanks, punctuation or letter case.
      {"Soil Moisture CH1(%)", 24},
      {"WN34 CH2", 33},
      {"ch5 temperature", 20},
      // Leaf wetness as an English all-sensors header would name it, after
      // the pattern of "CH1 Temperature" and "SoilMoisture CH1" beside it.
      {"WN35 CH1(%)", 28},
      {"WN35 CH4", 31},
      {"Leaf Wetness CH2(%)", 29},
      {"Leaf Wetness CH3", 30},
      {"WN35 CH5(%)", 0},
      {"Leaf Wetness CH9(%)", 0},
      {"Leaf Wetness(%)", 0},
      // Channel numbers beyond the WSWin values, and none at all.
      {"CH7 Temperature(\xE2\x84\x83)", 0},
      {"CH0 Temperature", 0},
      {"CH10 Temperature", 0},
      {"CH Temperature", 0},
      {"WN35CH5hum(%)", 0},
      {"BodenfeuchteKA12(%)", 0},
      {"Temperature(\xE2\x84\x83)", 0},
      // Other quantities with similar names.
      {"Piezo Daily Rain(mm)", 0},
      {"Max Daily Gust(m/s)", 0},
      {"Wind Avg 10min(m/s)", 0},
      {"ABS Pressure(hPa)", 0},
      {"Indoor Dew Point(\xE2\x84\x83)", 0},
      {"WH45 Temperature(\xE2\x84\x83)", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WswinPositionNamedBy(c.heading), c.position) << c.heading;
  }
}

}  // namespace
}  // namespace tornquil
