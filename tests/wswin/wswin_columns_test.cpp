#include "wswin/wswin_columns.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "real_headers.h"

namespace tornquil {
namespace {

// A header of `count` fields "h1", "h2", ... with some fields replaced.
std::string HeaderLine(int count, const std::map<int, std::string>& names) {
  std::string line;
  for (int field = 1; field <= count; ++field) {
    if (field > 1) line += ',';
    auto named = names.find(field);
    line += named != names.end() ? named->second : "h" + std::to_string(field);
  }
  return line;
}

WswinColumns Choose(int field_count, const std::string& header_line) {
  auto header = std::make_unique<FieldArray>();
  SplitFields(header_line, ',', *header);
  return ChooseWswinColumns(field_count, *header, NamedPositionsOf(*header));
}

// The German console's header as the merge pass combines it: 92 fields.
std::string GermanCombinedHeader() {
  std::string extras = testing::kGermanAllSensorsHeader;
  return testing::kGermanMainHeader + extras.substr(extras.find(','));
}

TEST(ChooseWswinColumns, KeepsTheLayoutOfAClassicConsole) {
  WswinColumns columns = Choose(92, GermanCombinedHeader());
  EXPECT_EQ(columns.source, ColumnSource::kLayout);
  ASSERT_NE(columns.layout, nullptr);
  EXPECT_EQ(columns.layout->name, "Layout91");
  EXPECT_EQ(columns.fields, columns.layout->map);
  // Fields 54 to 57 (leaf wetness) divide by 6.6, the temperatures have no
  // unit of the table.
  EXPECT_EQ(columns.units[27], UnitConversion::kSixPointSix);
  EXPECT_EQ(columns.units[0], UnitConversion::kNone);
  EXPECT_EQ(columns.units[5], UnitConversion::kMetresPerSecond);
}

// How many values a layout may read from fields that name other values: up
// to two it stands (with its quirks), from three on the names decide.
TEST(ChooseWswinColumns, ALayoutFallsFromThreeContradictionsOn) {
  struct Case {
    int count;
    std::map<int, std::string> names;
    ColumnSource source;
  };
  const Case cases[] = {
      // Layout90 reads field 5 as relative pressure, 6 as outdoor temperature.
      {90, {{6, "Outdoor Temperature"}}, ColumnSource::kLayout},
      {90, {{5, "Outdoor Humidity"}, {6, "Outdoor Temperature"}}, ColumnSource::kLayout},
      {90,
       {{5, "Outdoor Humidity"}, {6, "Dew Point"}, {7, "Outdoor Temperature"}},
       ColumnSource::kLayout},
      {90,
       {{4, "Outdoor Temperature"}, {5, "Outdoor Humidity"}, {6, "Dew Point"}, {12, "Gust"}},
       ColumnSource::kLayout},
      {90,
       {{4, "Outdoor Temperature"}, {5, "Outdoor Humidity"}, {7, "Gust"}, {12, "Wind"}},
       ColumnSource::kNames},
      // Names in the fields the layout does not read contradict nothing.
      {90,
       {{4, "Outdoor Temperature"}, {8, "Wind"}, {9, "Gust"}, {89, "UVI"}},
       ColumnSource::kLayout},
      // Layout104Rel12 reads field 12 twice: as pressure and as wind direction.
      {104,
       {{4, "Outdoor Temperature"},
        {8, "Wind"},
        {10, "Wind Direction"},
        {12, "REL Pressure"},
        {13, "Gust"}},
       ColumnSource::kLayout},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Choose(c.count, HeaderLine(c.count, c.names)).source, c.source)
        << c.count << " " << HeaderLine(c.count, c.names).substr(0, 120);
  }
}

TEST(ChooseWswinColumns, MapsByNameWhereNoLayoutFitsTheCount) {
  // A main record of a German console without its extra values: 21 fields.
  WswinColumns columns = Choose(21, GermanCombinedHeader());
  EXPECT_EQ(columns.source, ColumnSource::kNames);
  EXPECT_EQ(columns.layout, nullptr);
  EXPECT_EQ(columns.values_found, 11);
  const WswinColumnMap expected = {2, 3, 12, 4, 5, 8, 10, 9, 17, 13, 14, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0,  0, 0, 0, 0,  0, 0,  0,  0,  0, 0, 0, 0, 0, 0};
  EXPECT_EQ(columns.fields, expected);
  EXPECT_EQ(columns.units[5], UnitConversion::kMetresPerSecond);
  EXPECT_EQ(columns.units[11], UnitConversion::kNone);

  // One field more, 93: the count of Layout93, whose fields the names
  // contradict. By name, every value comes from the field Layout91 reads.
  columns = Choose(93, GermanCombinedHeader() + ",h93");
  EXPECT_EQ(columns.source, ColumnSource::kNames);
  EXPECT_EQ(columns.values_found, 35);
  EXPECT_EQ(columns.fields, Choose(92, GermanCombinedHeader()).fields);
}

TEST(ChooseWswinColumns, MapsAGatewaysContradictedLayoutByName) {
  // Gateway main (30 fields) and the all-sensors names after "Timestamp":
  // 102 fields, the count of Layout102, whose fields the names contradict.
  std::string extras = testing::kGermanAllSensorsHeader;
  std::string header =
      testing::kGatewayMainHeader + std::string(",Timestamp") + extras.substr(extras.find(','));
  WswinColumns columns = Choose(102, header);
  EXPECT_EQ(columns.source, ColumnSource::kNames);
  ASSERT_NE(columns.layout, nullptr);
  EXPECT_EQ(columns.layout->name, "Layout102");
  EXPECT_EQ(columns.values_found, 35);
  const WswinColumnMap expected = {3,  4,  14, 5,  6,  10, 12, 11, 20, 15, 16, 32,
                                   35, 36, 39, 40, 43, 44, 47, 48, 51, 52, 55, 79,
                                   80, 81, 82, 64, 65, 66, 67, 95, 96, 97, 98};
  EXPECT_EQ(columns.fields, expected);
  EXPECT_EQ(columns.units[5], UnitConversion::kMilesPerHour);
  EXPECT_EQ(columns.units[7], UnitConversion::kMilesPerHour);
  // Leaf wetness divides by 6.6 by its position, not by its field number;
  // fields 54 to 57 (channel 6) do not.
  for (int position = 28; position <= 31; ++position) {
    EXPECT_EQ(columns.units[position - 1], UnitConversion::kSixPointSix) << position;
  }
  EXPECT_EQ(columns.fields[22], 55);  // CH6 Luftfeuchtigkeit(%)
  EXPECT_EQ(columns.units[22], UnitConversion::kNone);
}

TEST(ChooseWswinColumns, TakesTheFirstNamedFieldThatTheRecordHas) {
  std::map<int, std::string> names = {{2,
                                       "Outdoor Temperature(\xC2\xB0"
                                       "F)"},
                                      {3, "Wind(mph)"},
                                      {5, "Wind(m/s)"},
                                      {6, "Gust(km/h)"}};
  WswinColumns columns = Choose(6, HeaderLine(8, names));
  EXPECT_EQ(columns.fields[3], 2);
  EXPECT_EQ(columns.units[3], UnitConversion::kFahrenheit);
  EXPECT_EQ(columns.fields[5], 3);
  EXPECT_EQ(columns.units[5], UnitConversion::kMilesPerHour);
  EXPECT_EQ(columns.fields[7], 6);
  EXPECT_EQ(columns.values_found, 3);

  // Gust beyond the record's fields is none of its values.
  columns = Choose(5, HeaderLine(8, names));
  EXPECT_EQ(columns.fields[7], 0);
  EXPECT_EQ(columns.values_found, 2);
}

TEST(ChooseWswinColumns, NeedsTheOutdoorTemperatureAmongTheRecordsFields) {
  std::map<int, std::string> names = {{2, "Indoor Temperature"}, {5, "Outdoor Temperature"}};
  EXPECT_EQ(Choose(5, HeaderLine(9, names)).source, ColumnSource::kNames);
  EXPECT_EQ(Choose(4, HeaderLine(9, names)).source, ColumnSource::kNone);
  EXPECT_EQ(Choose(9, HeaderLine(9, {{2, "Indoor Temperature"}})).source, ColumnSource::kNone);
  EXPECT_EQ(Choose(0, HeaderLine(9, names)).source, ColumnSource::kNone);
  // A count of a layout whose fields carry no known name keeps that layout.
  EXPECT_EQ(Choose(92, HeaderLine(92, {})).source, ColumnSource::kLayout);
}

TEST(HeaderDescribes, CountsTheRecordsSeparators) {
  const HeaderShape shape{5, 2};  // "a,b,c,d,e,f" and "a,b,c"
  struct Case {
    std::string record;
    bool described;
  };
  const Case cases[] = {
      {"1,2,3,4,5,6", true},    {"1,2,3", true},    {"1,,,,,", true}, {"1,2,3,4,5,6,", true},
      {"1,2,3,", true},         {",,,", true},      {"1,2", false},   {"1,2,3,4,5", false},
      {"1,2,3,4,5,6,7", false}, {"1,2,3,4", false}, {"", false},      {"1,2,3,4,5,6,,", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderDescribes(shape, c.record, ','), c.described) << c.record;
  }
  EXPECT_TRUE(HeaderDescribes(shape, "1;2;3;", ';'));
  EXPECT_FALSE(HeaderDescribes(shape, "1;2;3;", ','));
}

}  // namespace
}  // namespace tornquil
