/*
 * Checks how a record's field count and header markers pick an input layout, which record field
 * each layout feeds into each WSWin value column, and how the output line is built from them. One
 * layout index runs through the whole file: the name table, the columns of the expected map and
 * the counts in Layout() share the same order, so a change to one must be made in all. Layouts are
 * fetched through SelectLayout itself, so the mapping and line tests also depend on selection
 * working. The line tests split a synthetic record, build the line and compare it with text
 * derived from the table or written out by hand.
 */
#include "wswin/layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/convenience_forms.h"
#include "wswin/import_file.h"
#include "wswin/wswin_line.h"

namespace tornquil {
namespace {

constexpr const char* kLayoutNames[] = {"Layout123Vpd",   "Layout123Wind", "Layout104Rel14",
                                        "Layout104Rel12", "Layout103Wn34", "Layout102",
                                        "Layout101",      "Layout96",      "Layout93",
                                        "Layout91",       "Layout90"};
// Sizes the rows of the expected map and the counts in Layout(), while kLayoutNames takes its size
// from its own initializers. A row with too few numbers would be filled with zeros rather than
// rejected by the compiler.
constexpr int kLayoutCount = 11;

// One row per WSWin value column: its code and, per layout in the order of
// kLayoutNames, the record field that feeds it.
struct MapRow {
  // Shown only in failure messages; the comparison goes by row position, so the order of the rows
  // is what counts.
  int code;
  int field[kLayoutCount];
};
// clang-format off
constexpr MapRow kExpectedMaps[kWswinValueColumns] = {
    {  1, {  2,   2,   2,   2,   2,   2,   2,   2,   2,   2,   2}},
    { 17, {  3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3}},
    {133, { 13,  14,  14,  12,  14,  12,  12,  12,  12,  12,   5}},
    {  2, {  4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   6}},
    { 18, {  5,   5,   5,   5,   5,   5,   5,   5,   5,   5,   7}},
    { 35, {  9,   8,   8,   8,   8,   8,   8,   8,   8,   8,  10}},
    { 36, { 11,  12,  12,  12,  12,  10,  10,  10,  10,  10,  12}},
    { 45, { 10,  10,  10,  10,  10,   9,   9,   9,   9,   9,  11}},
    {134, { 19,  19,  19,  19,  19,  17,  17,  17,  17,  17,  16}},
    { 42, { 14,  15,  15,  15,  15,  13,  13,  13,  13,  13,  13}},
    { 41, { 15,  16,  16,  16,  16,  14,  14,  14,  14,  14,  14}},
    {  3, { 30,  30,  24,  24,  24,  22,  21,  21,  21,  22,  21}},
    { 19, { 33,  33,  27,  27,  27,  25,  24,  24,  24,  25,  22}},
    {  4, { 34,  34,  28,  28,  28,  26,  25,  25,  25,  26,  25}},
    { 20, { 37,  37,  31,  31,  31,  29,  28,  28,  28,  29,  26}},
    {  5, { 38,  38,  32,  32,  32,  30,  29,  29,  29,  30,  29}},
    { 21, { 41,  41,  35,  35,  35,  33,  32,  32,  32,  33,  30}},
    {  6, { 42,  42,  36,  36,  36,  34,  33,  33,  33,  34,  33}},
    { 22, { 45,  45,  39,  39,  39,  37,  36,  36,  36,  37,  34}},
    {  7, { 46,  46,  40,  40,  40,  38,  37,  37,  37,  38,  37}},
    { 23, { 49,  49,  43,  43,  43,  41,  40,  40,  40,  41,  38}},
    {  8, { 50,  50,  44,  44,  44,  42,  41,  41,  41,  42,  41}},
    { 24, { 53,  53,  47,  47,  47,  45,  44,  44,  44,  45,  42}},
    { 29, { 80,  80,  73,  73,  73,  71,  70,  70,  70,  69,  68}},
    { 30, { 81,  81,  74,  74,  74,  72,  71,  71,  71,  70,  69}},
    { 31, { 82,  82,  75,  75,  75,  73,  72,  72,  72,  71,  70}},
    { 32, { 83,  83,  76,  76,  76,  74,  73,  73,  73,  72,  71}},
    { 25, { 62,  62,  56,  56,  56,  54,  53,  53,  53,  54,  53}},
    { 26, { 63,  63,  57,  57,  57,  55,  54,  54,  54,  55,  54}},
    { 27, { 64,  64,  58,  58,  58,  56,  55,  55,  55,  56,  55}},
    { 28, { 65,  65,  59,  59,  59,  57,  56,  56,  56,  57,  56}},
    { 13, {104, 104,  97,  97,  89,  95,  94,  86,  86,  85,  84}},
    { 14, {105, 105,  98,  98,  90,  96,  95,  87,  87,  86,  85}},
    { 15, {106, 106,  99,  99,  91,  97,  96,  88,  88,  87,  86}},
    { 16, {107, 107, 100, 100,  92,  98,  97,  89,  89,  88,  87}},
};
// clang-format on

// A header of `count` fields "h1", "h2", ... with some fields replaced.
std::unique_ptr<FieldArray> Header(int count, const std::map<int, std::string>& names = {}) {
  // Every field, the last included, is followed by a comma. Entries of `names` beyond `count` are
  // never reached and so have no effect.
  std::string line;
  for (int field = 1; field <= count; ++field) {
    auto named = names.find(field);
    if (named != names.end()) {
      line += named->second;
    } else {
      line += 'h';
      line += std::to_string(field);
    }
    line += ',';
  }
  auto header = std::make_unique<FieldArray>();
  SplitFields(line, ',', *header);
  return header;
}

// Turns a null result into "none", so that the tables of cases can expect a missing layout in the
// same way as a named one.
std::string SelectedName(int count, const FieldArray& header) {
  const InputLayout* layout = SelectLayout(count, header);
  return layout == nullptr ? "none" : std::string(layout->name);
}

TEST(SelectLayout, PicksTheFirstLayoutWhoseCountAndMarkerMatch) {
  struct Case {
    int count;
    std::map<int, std::string> header_names;
    const char* layout;
  };
  // For 104 fields, the case with "REL" in both 14 and 12 fixes the order of the tests: field 14
  // wins. A count of 92 has no layout of its own name and shares Layout91.
  const Case cases[] = {
      {123, {{8, "VPD(kPa)"}}, "Layout123Vpd"},
      {123, {{8, "VPD and Wind"}}, "Layout123Vpd"},
      {123, {{8, "Wind Speed(km/h)"}}, "Layout123Wind"},
      {123, {}, "none"},
      {123, {{8, "vpd wind"}}, "none"},  // letter case matters
      {123, {{7, "VPD"}, {9, "Wind"}}, "none"},
      {104, {{14, "REL Pressure"}, {12, "REL Pressure"}}, "Layout104Rel14"},
      {104, {{14, "Pressure(REL)"}}, "Layout104Rel14"},
      {104, {{12, "REL Pressure"}}, "Layout104Rel12"},
      {104, {{13, "REL"}}, "none"},
      {104, {{14, "Rel"}, {12, "rel"}}, "none"},
      {103, {{89, "WN34 Temperature"}}, "Layout103Wn34"},
      {103, {{88, "WN34"}, {90, "WN34"}}, "none"},
      {103, {}, "none"},
      {102, {}, "Layout102"},
      {101, {}, "Layout101"},
      {96, {}, "Layout96"},
      {93, {}, "Layout93"},
      {92, {}, "Layout91"},
      {91, {}, "Layout91"},
      {90, {}, "Layout90"},
      // A marker is only tested for its own count.
      {102, {{8, "VPD"}, {14, "REL"}, {89, "WN34"}}, "Layout102"},
      {122, {{8, "VPD"}}, "none"},
      {0, {}, "none"},
      {1, {}, "none"},
      {89, {}, "none"},
      {94, {}, "none"},
      {95, {}, "none"},
      {97, {}, "none"},
      {100, {}, "none"},
      {105, {}, "none"},
      {124, {}, "none"},
      {299, {}, "none"},
  };
  for (const Case& c : cases) {
    // The header has 123 fields whatever the record's count, so every marker position exists in it
    // and a "none" comes from the count or the text, not from a header that is too short.
    auto header = Header(123, c.header_names);
    EXPECT_EQ(SelectedName(c.count, *header), c.layout) << c.count;
  }
}

TEST(SelectLayout, ReadsTheMarkerFromTheHeaderNotFromTheRecordCount) {
  // The header may be shorter than the record: a marker field beyond it is empty.
  auto short_header = Header(5);
  EXPECT_EQ(SelectedName(104, *short_header), "none");
  EXPECT_EQ(SelectedName(90, *short_header), "Layout90");
}

// Gets a layout by giving SelectLayout the count and marker that lead to it. Index 3 names only
// field 12, because a "REL" in field 14 as well would select index 2. Indexes from 5 on need no
// marker, as their count alone decides.
const InputLayout& Layout(int index) {
  static const int kCounts[kLayoutCount] = {123, 123, 104, 104, 103, 102, 101, 96, 93, 91, 90};
  static const std::map<int, std::map<int, std::string>> kMarkers = {{0, {{8, "VPD"}}},
                                                                     {1, {{8, "Wind"}}},
                                                                     {2, {{14, "REL"}}},
                                                                     {3, {{12, "REL"}}},
                                                                     {4, {{89, "WN34"}}}};
  auto found = kMarkers.find(index);
  auto header = Header(kCounts[index],
                       found == kMarkers.end() ? std::map<int, std::string>{} : found->second);
  const InputLayout* layout = SelectLayout(kCounts[index], *header);
  EXPECT_NE(layout, nullptr) << kLayoutNames[index];
  return *layout;
}

TEST(InputLayouts, MapsAreTheTabledFieldNumbers) {
  for (int index = 0; index < kLayoutCount; ++index) {
    const InputLayout& layout = Layout(index);
    EXPECT_EQ(layout.name, kLayoutNames[index]);
    // `k` counts from 0 as the map does; the message adds 1 to give the column number.
    for (int k = 0; k < kWswinValueColumns; ++k) {
      EXPECT_EQ(layout.map[k], kExpectedMaps[k].field[index])
          << layout.name << " column " << k + 1 << " (code " << kExpectedMaps[k].code << ")";
    }
  }
}

TEST(InputLayouts, MapsHaveTheTabledProperties) {
  EXPECT_EQ(Layout(7).map, Layout(8).map);  // Layout96 and Layout93
  for (int index = 0; index < kLayoutCount; ++index) {
    const InputLayout& layout = Layout(index);
    std::set<int> fields(layout.map.begin(), layout.map.end());
    // The set drops repeated fields, so 35 means that every column has a field of its own.
    // Layout104Rel12 (index 3) reads field 12 for both code 133 and code 36, which leaves 34.
    EXPECT_EQ(fields.size(), index == 3 ? 34u : 35u) << layout.name;
    EXPECT_LT(*fields.rbegin(), layout.field_count) << layout.name;
    // Field 1 holds the date and time, which fill the two leading columns of the line and must not
    // appear again as a value.
    EXPECT_EQ(fields.count(1), 0u) << layout.name;
  }
  const InputLayout& rel12 = Layout(3);
  // Positions 2 and 6 are the rows of codes 133 and 36. Fields 13 and 14 feed no column of this
  // layout.
  EXPECT_EQ(rel12.map[2], 12);
  EXPECT_EQ(rel12.map[6], 12);
  EXPECT_EQ(std::count(rel12.map.begin(), rel12.map.end(), 13), 0);
  EXPECT_EQ(std::count(rel12.map.begin(), rel12.map.end(), 14), 0);
}

// A record of `count` fields in which field n names itself: "f<n>", except
// that fields 54 to 57 (divided by 6.6 under a heading without unit) hold
// n x 6.6 and so come out as "n,0".
std::string NamingRecord(int count, char separator) {
  std::string line;
  for (int field = 1; field <= count; ++field) {
    if (field >= 54 && field <= 57) {
      // Integer arithmetic gives the exact decimal: for field 54, 54 x 66 = 3564, written as
      // "356.4", which divided by 6.6 comes out as "54,0".
      line += std::to_string(field * 66 / 10) + "." + std::to_string(field * 66 % 10);
    } else {
      line += 'f';
      line += std::to_string(field);
    }
    line += separator;
  }
  return line;
}

// The text expected in the output for a field written by NamingRecord. The division goes by field
// number here, so it hits different columns in different layouts: Layout91 reads all of 54 to 57,
// Layout104Rel14 only 56 and 57.
std::string FieldName(int field) {
  std::string name = field >= 54 && field <= 57 ? "" : "f";
  name += std::to_string(field);
  if (field >= 54 && field <= 57) name += ",0";
  return name;
}

TEST(BuildWswinLine, TakesEachColumnFromItsMappedField) {
  const TextSettings settings;
  // The same string is reused for all layouts and starts with text in it, so the test fails if a
  // line is appended to the old content instead of replacing it.
  std::string line = "left over from the last record";
  for (int index = 0; index < kLayoutCount; ++index) {
    const InputLayout& layout = Layout(index);
    auto record = std::make_unique<FieldSpots>();
    const std::string record_line = NamingRecord(layout.field_count, ',');
    int count = LocateFields(record_line, ',', *record);
    ASSERT_EQ(count, layout.field_count);
    auto header = Header(layout.field_count);
    // Field 1 ("f1") is no date-time: both date and time columns stay empty.
    std::string expected = ";";
    for (int k = 0; k < kWswinValueColumns; ++k) {
      expected += ';';
      expected += FieldName(kExpectedMaps[k].field[index]);
    }
    BuildWswinLine(*record, *header, layout, false, settings, line);
    EXPECT_EQ(line, expected) << layout.name;
  }
}

TEST(BuildWswinLine, ServesNinetyTwoFieldRecordsWithLayout91) {
  const InputLayout& layout = Layout(9);
  auto record = std::make_unique<FieldSpots>();
  // The record is split at semicolons here, which must not change the line. The highest field
  // Layout91 reads is 88, so the 92nd has no influence on it.
  const std::string record_line = NamingRecord(92, ';');
  ASSERT_EQ(LocateFields(record_line, ';', *record), 92);
  auto header = Header(92);
  std::string line;
  BuildWswinLine(*record, *header, layout, false, TextSettings{}, line);
  EXPECT_EQ(line.substr(0, 12), ";;f2;f3;f12;");
  EXPECT_EQ(line.substr(line.size() - 16), ";f85;f86;f87;f88");
}

TEST(BuildWswinLine, ConvertsByTheHeadingsAndLeavesEmptyValuesEmpty) {
  // A Layout90 record: column 1 (code 1) takes field 2, column 3 (code 133)
  // field 5, column 32 (code 13) field 84.
  auto header = Header(
      90,
      {{2, "Indoor Temperature(\xE2\x84\x89)"}, {5, "Dew Point(\xE2\x84\x89)"}, {84, "Rain(in)"}});
  std::map<int, std::string> values = {{1, "no date"}, {2, "68.0"}, {5, ""}, {84, "1.00"}};
  std::string record_line;
  for (int field = 1; field <= 90; ++field) {
    auto value = values.find(field);
    record_line += value != values.end() ? value->second : "--";
    record_line += ',';
  }
  auto record = std::make_unique<FieldSpots>();
  ASSERT_EQ(LocateFields(record_line, ',', *record), 90);
  const InputLayout& layout = Layout(10);

  std::string line;
  BuildWswinLine(*record, *header, layout, false, TextSettings{}, line);
  // 68.0 under a Fahrenheit heading gives (68 - 32) x 5 / 9 = 20,0, and 1.00 inch gives 25,40 mm;
  // the results carry one and two decimals.
  std::string expected = ";;20,0";
  for (int k = 2; k <= 35; ++k) {
    // Column 3 is included: its field is empty under a Fahrenheit heading, and the converted value
    // comes out as "--" like the dashes around it.
    expected += k == 32 ? ";25,40" : ";--";
  }
  EXPECT_EQ(line, expected);

  // With the flag set, every "--" vanishes but its semicolon stays, so the later values keep their
  // columns.
  BuildWswinLine(*record, *header, layout, true, TextSettings{}, line);
  expected = ";;20,0";
  for (int k = 2; k <= 35; ++k) {
    expected += k == 32 ? ";25,40" : ";";
  }
  EXPECT_EQ(line, expected);
}

TEST(BuildWswinLine, PassesValuesOfEveryLengthAtAndBeforeTheLineEnd) {
  // Layout90's last column takes field 87: with 87 fields its value ends the
  // line, with 90 more bytes follow it. Either way every point becomes a
  // comma and nothing else changes, whatever the value's length.
  const InputLayout& layout = Layout(10);
  auto header = Header(90);
  for (const char* value : {"7", "1.5", ".", "-1.4", "1013.25", "12.34567", "123.4567", "1234.5678",
                            "........", ".........", "a.b.c.d.e.f", "--"}) {
    std::string expected = value;
    std::replace(expected.begin(), expected.end(), '.', ',');
    for (int count : {87, 90}) {
      std::string record_line;
      for (int field = 1; field <= count; ++field) {
        // The comma goes before each field but the first, so with 87 fields nothing at all follows
        // the last value.
        if (field > 1) record_line += ',';
        record_line += field == 87 ? value : field == 1 ? "2024/1/31 23:59" : "--";
      }
      auto record = std::make_unique<FieldSpots>();
      // 87 fields are no layout of their own; the columns are Layout90's.
      ASSERT_EQ(LocateFields(record_line, ',', *record), count);
      std::string line;
      BuildWswinLine(*record, *header, layout, false, TextSettings{}, line);
      EXPECT_EQ(line.substr(0, 17), "31.01.2024;23:59;") << value;
      EXPECT_EQ(line.substr(line.rfind(';') + 1), expected) << value << ", " << count << " fields";
    }
  }
}

// The line of `record` by `layout`'s columns, its values passed through, by
// the way for values known to lie in the record or by the general one.
std::string PassedLine(const FieldSpots& record, const InputLayout& layout, bool fields_in_record) {
  const WswinColumnUnits units{};
  WswinLineParts parts;
  // MakeWswinLineParts returns the room the line needs, which sizes the buffer. PutWswinLine then
  // writes into it and returns the end of what it wrote, and the resize cuts off the rest. `parts`
  // carries the prepared state from one call to the other, so their order is fixed.
  std::string line(MakeWswinLineParts(record, std::nullopt, units, layout.map, false,
                                      TextSettings{}, parts, fields_in_record),
                   '\0');
  line.resize(static_cast<std::size_t>(
      PutWswinLine(record, layout.map, units, false, parts, line.data()) - line.data()));
  return line;
}

TEST(FieldsLieInRecord, EveryColumnFromAFieldOfTheCount) {
  const InputLayout& layout = Layout(10);  // Layout90: fields 2 to 87
  EXPECT_TRUE(FieldsLieInRecord(layout.map, 90));
  EXPECT_TRUE(FieldsLieInRecord(layout.map, 87));
  // Field 87 is the highest one mapped, so a record of 86 fields is the first that falls short.
  EXPECT_FALSE(FieldsLieInRecord(layout.map, 86));
  WswinColumnMap with_empty = layout.map;
  with_empty[7] = 0;  // a value no field feeds
  EXPECT_FALSE(FieldsLieInRecord(with_empty, 90));
}

TEST(PutWswinLine, ValuesInTheRecordGoTheShortWayToTheSameLine) {
  // Layout90's last column takes field 87, its first field 2: values of
  // every length at the line's end and far from it, one longer than a field
  // may be, which is cut to 255 bytes.
  const InputLayout& layout = Layout(10);
  // 300 characters: the cut at 255 keeps the 200 ones, the point and 54 of the twos. The value of
  // 255 points in the list below sits exactly on the limit and stays whole.
  const std::string long_value = std::string(200, '1') + "." + std::string(99, '2');
  for (const std::string& value :
       {std::string(), std::string("7"), std::string("1.5"), std::string("12.34567"),
        std::string("123.4567"), std::string("1234.5678"), std::string("a.b.c.d.e.f"),
        std::string(255, '.'), long_value}) {
    for (int count : {87, 90}) {
      // A separator at the line's end makes no empty last field.
      if (value.empty() && count == 87) continue;
      std::string record_line;
      for (int field = 1; field <= count; ++field) {
        if (field > 1) record_line += ',';
        record_line += field == 87 || field == 2 ? value : field == 1 ? "2024/1/31 23:59" : "--";
      }
      auto record = std::make_unique<FieldSpots>();
      ASSERT_EQ(LocateFields(record_line, ',', *record), count);
      const std::string line = PassedLine(*record, layout, true);
      // Both ways must agree with each other, and the checks below hold them to the expected text
      // as well, so an error common to both is also noticed.
      EXPECT_EQ(line, PassedLine(*record, layout, false)) << value << ", " << count << " fields";
      std::string expected = value.substr(0, 255);
      std::replace(expected.begin(), expected.end(), '.', ',');
      EXPECT_EQ(line.substr(line.rfind(';') + 1), expected) << value << ", " << count;
      // 18 is the 17 characters of "31.01.2024;23:59;" plus the semicolon after the first value,
      // which comes from field 2.
      EXPECT_EQ(line.substr(0, 18 + expected.size()), "31.01.2024;23:59;" + expected + ";");
    }
  }
}

}  // namespace
}  // namespace tornquil
