#include "wswin/convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/convenience_forms.h"
#include "text/field_split.h"

namespace tornquil {
namespace {

// Here the unit is the single character U+2109. The name below spells it as a degree sign and a
// letter, and its literal is split because F is a hex digit and would otherwise be read as part of
// the \xB0 escape.
const std::string kFahrenheit = "Outdoor Temperature(\xE2\x84\x89)";
// A degree sign and "F", as the gateways write Fahrenheit headings.
const std::string kDegreeF =
    "Outdoor Temperature(\xC2\xB0"
    "F)";

// Splits a header and a record of `m` fields whose field m holds `heading`
// and `value`, and converts field m.
std::string Convert(int m, const std::string& heading, const std::string& value, bool empty) {
  // Fields count from 1, so m - 1 fillers put the heading and the value at index m in both arrays.
  // The fillers carry no unit, and neither argument may contain a semicolon, which would shift the
  // fields.
  std::string header_line;
  std::string record_line;
  for (int field = 1; field < m; ++field) {
    header_line += "Other;";
    record_line += "7.5;";
  }
  header_line += heading;
  record_line += value;
  auto header = std::make_unique<FieldArray>();
  auto record = std::make_unique<FieldArray>();
  SplitFields(header_line, ';', *header);
  SplitFields(record_line, ';', *record);
  std::string out;
  ConvertField(m, *record, *header, empty, out);
  return out;
}

// With a unit in the heading the unit decides the conversion; m matters for headings without one,
// where fields 54 to 57 are treated differently from their neighbours.
struct Case {
  int m;
  std::string heading;
  std::string value;
  std::string text;        // without -empty
  std::string empty_text;  // with -empty
};

void ExpectConversions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.m, c.heading, c.value, false), c.text) << c.heading << " " << c.value;
    EXPECT_EQ(Convert(c.m, c.heading, c.value, true), c.empty_text)
        << "-empty " << c.heading << " " << c.value;
  }
}

// The result is (F - 32) * 5 / 9 with one decimal: 50.5 gives 10.28 and so 10,3. A decimal comma
// is read like a point, so 20,5 gives -6,4, and a leading blank is accepted. -459.67 is exactly
// -273.15, a tie that rounds away from zero to -273,2.
TEST(ConvertField, ConvertsFahrenheitToCelsius) {
  ExpectConversions({
      {3, kFahrenheit, "68.0", "20,0", "20,0"},
      {3, kFahrenheit, "32", "0,0", "0,0"},
      {3, kFahrenheit, "-4.0", "-20,0", "-20,0"},
      {3, kFahrenheit, "98.6", "37,0", "37,0"},
      {3, kFahrenheit, "50.5", "10,3", "10,3"},
      {3, kFahrenheit, "31.9", "-0,1", "-0,1"},
      {3, kFahrenheit, "20,5", "-6,4", "-6,4"},
      {3, kFahrenheit, " 212", "100,0", "100,0"},
      {3, kFahrenheit, "-459.67", "-273,2", "-273,2"},
      {3, kDegreeF, "68.0", "20,0", "20,0"},
      {3, kDegreeF, "31.9", "-0,1", "-0,1"},
      {3, kDegreeF, "20,5", "-6,4", "-6,4"},
      {3, kDegreeF, "--", "--", ""},
      {3,
       "Indoor Temperature(\xC2\xB0"
       "F)",
       "72.5", "22,5", "22,5"},
      // A degree sign without "F", or in another byte form, names no unit.
      {3, "Wind Direction(\xC2\xB0)", "275", "275", "275"},
      {3,
       "Temperature(\xB0"
       "F)",
       "68.0", "68,0", "68,0"},
  });
}

// Ties have to be judged on the decimal value, not on the binary one: printing the double nearest
// below 23.15 with one decimal would give 23,1 instead of 23,2.
TEST(ConvertField, ConvertsSpeedsToKilometresPerHour) {
  ExpectConversions({
      {8, "Wind(m/s)", "2.5", "9,0", "9,0"},
      {8, "Wind(mph)", "10.0", "16,1", "16,1"},
      {8, "Wind(knot)", "10", "18,5", "18,5"},
      // 12.5 x 1.852 as a double is 23.149999999999999, which stands for 23.15.
      {8, "Wind(knot)", "12.5", "23,2", "23,2"},
      {8, "Wind(knot)", "187.5", "347,3", "347,3"},
      {8, "Wind(ft/s)", "10", "11,0", "11,0"},
      {8, "Wind(m/s)", "1000", "3600,0", "3600,0"},
  });
}

// A force maps to a fixed speed, and a fraction takes the speed of the next whole force: 2.5 gives
// 12,0 like 3. Zero, also as -0, gives 0,0, while anything else up to 1 gives 1,0, negative values
// included. Above 12 the result is 150,0; nan lands there too, as it would when each "at most"
// comparison fails.
TEST(ConvertField, TurnsBeaufortForcesIntoKilometresPerHour) {
  ExpectConversions({
      {10, "Gust(bft)", "0", "0,0", "0,0"},        {10, "Gust(bft)", "-0", "0,0", "0,0"},
      {10, "Gust(bft)", "0.5", "1,0", "1,0"},      {10, "Gust(bft)", "1", "1,0", "1,0"},
      {10, "Gust(bft)", "1.0001", "6,0", "6,0"},   {10, "Gust(bft)", "3", "12,0", "12,0"},
      {10, "Gust(bft)", "2.5", "12,0", "12,0"},    {10, "Gust(bft)", "4", "20,0", "20,0"},
      {10, "Gust(bft)", "5", "29,0", "29,0"},      {10, "Gust(bft)", "6", "39,0", "39,0"},
      {10, "Gust(bft)", "7", "50,0", "50,0"},      {10, "Gust(bft)", "8", "62,0", "62,0"},
      {10, "Gust(bft)", "9", "75,0", "75,0"},      {10, "Gust(bft)", "10", "89,0", "89,0"},
      {10, "Gust(bft)", "11", "103,0", "103,0"},   {10, "Gust(bft)", "12", "117,0", "117,0"},
      {10, "Gust(bft)", "12.5", "150,0", "150,0"}, {10, "Gust(bft)", "-1", "1,0", "1,0"},
      {10, "Gust(bft)", "nan", "150,0", "150,0"},  {10, "Gust(bft)", "inf", "150,0", "150,0"},
      {10, "Gust(bft)", "-inf", "1,0", "1,0"},
  });
}

TEST(ConvertField, ConvertsPressureRainAndLight) {
  ExpectConversions({
      // Pressures in hPa, as a metric station's pressure column carries them;
      // no value has digit groups.
      {4, "REL Pressure(inHg)", "29.92", "1013,2", "1013,2"},
      {4, "REL Pressure(inHg)", "30.00", "1015,9", "1015,9"},
      {4, "REL Pressure(inHg)", "1", "33,9", "33,9"},
      {4, "Pressure(mmHg)", "760.0", "1013,2", "1013,2"},
      {4, "Pressure(mmHg)", "750", "999,9", "999,9"},
      {24, "Rain Rate(in)", "0.12", "3,05", "3,05"},
      {24, "Rain Rate(in)", "1.00", "25,40", "25,40"},
      {24, "Rain Rate(in)", "39.37", "1000,00", "1000,00"},
      {24, "Rain Rate(in)", "-39.37", "-1000,00", "-1000,00"},
      {17, "Light(lux)", "12670", "100,00", "100,00"},
      {17, "Light(lux)", "50000", "394,63", "394,63"},
      {17, "Light(lux)", "150000", "1183,90", "1183,90"},
      {17, "Light(lux)", "126700000", "1000000,00", "1000000,00"},
      {17, "Light(fc)", "1000", "84,96", "84,96"},
  });
}

// 50 / 6.6 is 7.58, written 7,6. Fields 53 and 58 mark both ends of the range, where the value is
// kept as it is. An empty value counts as a failed number here and gives "--", unlike an empty
// field that needs no conversion.
TEST(ConvertField, DividesFields54To57WithoutAUnitBySixPointSix) {
  ExpectConversions({
      {54, "Soil", "99", "15,0", "15,0"},
      {55, "Soil", "99", "15,0", "15,0"},
      {55, "Soil", "50", "7,6", "7,6"},
      {56, "Soil", "6.6", "1,0", "1,0"},
      {57, "Soil", "0", "0,0", "0,0"},
      {53, "Soil", "99", "99", "99"},
      {58, "Soil", "99", "99", "99"},
      {55, "Soil", "", "--", ""},
      // A unit in the heading decides before the field number does.
      {55, "Soil(lux)", "12670", "100,00", "100,00"},
  });
}

// The table's order decides, not the order in the heading: (mph) stands first in the first case,
// yet 68.0 is converted as Fahrenheit. Units match with their parentheses and letter case, so
// (in/hr) is not (in) and (MPH) is not (mph).
TEST(ConvertField, TakesOnlyTheFirstUnitOfTheTable) {
  ExpectConversions({
      {3, "Temp(mph)" + kFahrenheit, "68.0", "20,0", "20,0"},
      {3, "Rain(in)(inHg)", "1", "33,9", "33,9"},
      // Not units of the table: the value is kept, its point becomes a comma.
      {3, "Rain Rate(in/hr)", "0.12", "0,12", "0,12"},
      {3, "Wind(MPH)", "0.12", "0,12", "0,12"},
      {3, "Pressure", "1013.2", "1013,2", "1013,2"},
      {3, "Pressure", "1013,2", "1013,2", "1013,2"},
      {3, "Pressure", "", "", ""},
  });
}

// The whole value must be a number, so trailing text or even a trailing blank makes it fail. In
// kept values the pairs of dashes are removed from the left: "---" leaves one dash, and "----.-"
// loses two pairs and leaves ",-".
TEST(ConvertField, WritesTwoDashesForValuesThatAreNoNumber) {
  ExpectConversions({
      {8, "Wind(mph)", "", "--", ""},
      {8, "Wind(mph)", "--.-", "--", ""},
      {8, "Wind(mph)", "----.-", "--", ""},
      {8, "Wind(mph)", "12 mph", "--", ""},
      {4, "Pressure(inHg)", "1,013.2", "--", ""},  // a thousands comma reads as a second point
      {4, "Pressure(inHg)", "29.92 ", "--", ""},
      {4, "Pressure(inHg)", "\xFF\xFF", "--", ""},
      // Kept values lose every "--" with -empty.
      {3, "Wind", "---", "---", "-"},
      {3, "Wind", "----.-", "----,-", ",-"},
      {3, "Wind", "--", "--", ""},
  });
}

// These count as numbers, so -empty does not remove them, and they get neither decimals nor a
// decimal comma. Beaufort headings differ, since there nan and inf end in a speed.
TEST(ConvertField, WritesInfinityAndNotANumberAsTheyRead) {
  ExpectConversions({
      {3, kFahrenheit, "nan", "NAN", "NAN"},
      {8, "Wind(mph)", "inf", "INF", "INF"},
      {8, "Wind(mph)", "-Inf", "-INF", "-INF"},
      {24, "Rain(in)", "1e4000", "INF", "INF"},  // beyond a double
      {55, "Soil", "-inf", "-INF", "-INF"},
  });
}

// A WSWin value has at most 255 characters: a converted number that would
// take more is written as a value that does not read.
TEST(ConvertField, WritesTwoDashesForANumberTooLongForAWswinValue) {
  ExpectConversions({
      {8, "Wind(mph)", "1e300", "--", ""},
      {8, "Wind(m/s)", "1e253", "--", ""},
      {8, "Wind(m/s)", "-1e252", "--", ""},
      {24, "Rain(in)", "1e300", "--", ""},
      {55, "Soil", "1e300", "--", ""},
  });
  // 3.6e252 in full: 253 integer digits and ",0", the longest that fits.
  for (bool empty : {false, true}) {
    const std::string longest = Convert(8, "Wind(m/s)", "1e252", empty);
    EXPECT_EQ(longest.size(), 255u);
    EXPECT_EQ(longest.substr(0, 2), "36");
    EXPECT_EQ(longest.substr(253), ",0");
  }
  // Values that pass unconverted are the record's fields, 255 bytes at most.
  EXPECT_EQ(Convert(3, "Wind", std::string(255, '7'), false), std::string(255, '7'));
}

// The output already holds a point and a "--", which must survive: both rewrites may touch just
// the newly appended text. Field 2 is empty under (mph), so -empty appends nothing for it; field 3
// turns from a.--b into a,b.
TEST(ConvertField, AppendsWithoutTouchingWhatIsAlreadyThere) {
  auto header = std::make_unique<FieldArray>();
  auto record = std::make_unique<FieldArray>();
  SplitFields("Time;Wind(mph);Note", ';', *header);
  SplitFields("x;;a.--b", ';', *record);
  std::string out = "1.5;--;";
  ConvertField(2, *record, *header, true, out);
  out += ';';
  ConvertField(3, *record, *header, true, out);
  EXPECT_EQ(out, "1.5;--;;a,b");
}

TEST(ConvertField, HandlesTheLongestFields) {
  std::string digits(255, '9');
  // 1.609...e255 in full would be 256 integer digits without groups, then
  // ",0": more than a WSWin value holds, and cut it would be another number.
  EXPECT_EQ(Convert(3, "Wind(mph)", digits, false), "--");
  EXPECT_EQ(Convert(3, "Wind(mph)", std::string(255, '\xFF'), false), "--");
  EXPECT_EQ(Convert(3, "Wind", std::string(300, '.'), false), std::string(255, ','));
}

}  // namespace
}  // namespace tornquil
