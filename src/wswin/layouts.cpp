/*
 * Picks the fixed field map for a record from its field count and, where a row has a marker, from
 * text in one header field, then works out a unit conversion per value column. SelectLayout comes
 * first, and its result, once checked for null, is what ColumnUnitsOf needs. ChooseWswinColumns
 * calls both and can still turn the layout down when the headings contradict it. The table is
 * constant, so the functions share no changing state.
 */
#include "wswin/layouts.h"

namespace tornquil {
namespace {

// In the order they are tried; the first whose count and marker match wins.
// Each map lists, per WSWin value column, the record field that feeds it; the
// columns follow the codes of the WSWin file's first line:
//        1   17  133    2   18   35   36   45  134   42   41
//        3   19    4   20    5   21    6   22    7   23    8   24
//       29   30   31   32   25   26   27   28   13   14   15   16
// clang-format off
constexpr InputLayout kLayouts[] = {
    {"Layout123Vpd", 123, 0, "VPD", 8,
     {  2,   3,  13,   4,   5,   9,  11,  10,  19,  14,  15,
       30,  33,  34,  37,  38,  41,  42,  45,  46,  49,  50,  53,
       80,  81,  82,  83,  62,  63,  64,  65, 104, 105, 106, 107}},
    {"Layout123Wind", 123, 0, "Wind", 8,
     {  2,   3,  14,   4,   5,   8,  12,  10,  19,  15,  16,
       30,  33,  34,  37,  38,  41,  42,  45,  46,  49,  50,  53,
       80,  81,  82,  83,  62,  63,  64,  65, 104, 105, 106, 107}},
    {"Layout104Rel14", 104, 0, "REL", 14,
     {  2,   3,  14,   4,   5,   8,  12,  10,  19,  15,  16,
       24,  27,  28,  31,  32,  35,  36,  39,  40,  43,  44,  47,
       73,  74,  75,  76,  56,  57,  58,  59,  97,  98,  99, 100}},
    {"Layout104Rel12", 104, 0, "REL", 12,
     {  2,   3,  12,   4,   5,   8,  12,  10,  19,  15,  16,
       24,  27,  28,  31,  32,  35,  36,  39,  40,  43,  44,  47,
       73,  74,  75,  76,  56,  57,  58,  59,  97,  98,  99, 100}},
    {"Layout103Wn34", 103, 0, "WN34", 89,
     {  2,   3,  14,   4,   5,   8,  12,  10,  19,  15,  16,
       24,  27,  28,  31,  32,  35,  36,  39,  40,  43,  44,  47,
       73,  74,  75,  76,  56,  57,  58,  59,  89,  90,  91,  92}},
    {"Layout102", 102, 0, "", 0,
     {  2,   3,  12,   4,   5,   8,  10,   9,  17,  13,  14,
       22,  25,  26,  29,  30,  33,  34,  37,  38,  41,  42,  45,
       71,  72,  73,  74,  54,  55,  56,  57,  95,  96,  97,  98}},
    {"Layout101", 101, 0, "", 0,
     {  2,   3,  12,   4,   5,   8,  10,   9,  17,  13,  14,
       21,  24,  25,  28,  29,  32,  33,  36,  37,  40,  41,  44,
       70,  71,  72,  73,  53,  54,  55,  56,  94,  95,  96,  97}},
    {"Layout96", 96, 0, "", 0,
     {  2,   3,  12,   4,   5,   8,  10,   9,  17,  13,  14,
       21,  24,  25,  28,  29,  32,  33,  36,  37,  40,  41,  44,
       70,  71,  72,  73,  53,  54,  55,  56,  86,  87,  88,  89}},
    {"Layout93", 93, 0, "", 0,
     {  2,   3,  12,   4,   5,   8,  10,   9,  17,  13,  14,
       21,  24,  25,  28,  29,  32,  33,  36,  37,  40,  41,  44,
       70,  71,  72,  73,  53,  54,  55,  56,  86,  87,  88,  89}},
    {"Layout91", 91, 92, "", 0,
     {  2,   3,  12,   4,   5,   8,  10,   9,  17,  13,  14,
       22,  25,  26,  29,  30,  33,  34,  37,  38,  41,  42,  45,
       69,  70,  71,  72,  54,  55,  56,  57,  85,  86,  87,  88}},
    {"Layout90", 90, 0, "", 0,
     {  2,   3,   5,   6,   7,  10,  12,  11,  16,  13,  14,
       21,  22,  25,  26,  29,  30,  33,  34,  37,  38,  41,  42,
       68,  69,  70,  71,  53,  54,  55,  56,  84,  85,  86,  87}},
};
// clang-format on

bool Matches(const InputLayout& layout, int field_count, const FieldArray& header) {
  // A zero second count means there is none. Without that test, a count of 0 would pass here for
  // every row whose second count is 0. With 92 fields, Layout91 fails on 91 but passes on its
  // second count.
  if (field_count != layout.field_count &&
      (layout.other_field_count == 0 || field_count != layout.other_field_count)) {
    return false;
  }
  // The marker may stand anywhere in the heading, but its letter case must agree.
  return layout.marker.empty() ||
         header[layout.marker_field].find(layout.marker) != std::string_view::npos;
}

}  // namespace

const InputLayout* SelectLayout(int field_count, const FieldArray& header) {
  // Order matters where rows share a count: with 104 fields and "REL" in both fields 12 and 14,
  // Layout104Rel14 wins. The loop variable must stay a reference, since its address is returned
  // and kept in WswinColumns; a copy would leave that pointer dangling.
  for (const InputLayout& layout : kLayouts) {
    if (Matches(layout, field_count, header)) return &layout;
  }
  // A known count can end here too: 103 fields without "WN34" in header field 89 match no row.
  // ChooseWswinColumns then tries the headings' names.
  return nullptr;
}

WswinColumnUnits ColumnUnitsOf(const InputLayout& layout, const FieldArray& header) {
  WswinColumnUnits units;
  for (int column = 0; column < kWswinValueColumns; ++column) {
    // Columns count from 0 but fields from 1: for Layout90, column 2 holds 5, so header[5] decides
    // its conversion. The field number is passed along with the heading, whereas ColumnsByName
    // passes the heading alone and settles leaf wetness by position.
    units[column] = UnitConversionOf(layout.map[column], header[layout.map[column]]);
  }
  return units;
}

}  // namespace tornquil
