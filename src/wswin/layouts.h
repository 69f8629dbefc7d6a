// The arrangements of combined records that the WSWin export recognises, and
// which record field feeds each of the 35 WSWin value columns. The line made
// from them is wswin/wswin_line.h.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/field_split.h"
#include "wswin/convert.h"

namespace tornquil {

inline constexpr int kWswinValueColumns = 35;
// For each of the 35 WSWin value columns, in the order of the code line, the
// number of the combined record's field that feeds it.
using WswinColumnMap = std::array<int, kWswinValueColumns>;

// One known arrangement of the combined record's fields, the input of the
// WSWin line (not of the run): which field feeds each WSWin value column,
// for the records of its field count (and header marker, if it has one).
struct InputLayout {
  // The field count, then the marker and, where two layouts share both, its
  // header field: Layout104Rel12 has 104 fields and "REL" in field 12.
  std::string_view name;
  int field_count;          // the record's field count
  int other_field_count;    // a second count that also matches (92 for Layout91), else 0
  std::string_view marker;  // empty: no marker test
  int marker_field;         // header field that must contain the marker
  WswinColumnMap map;
};

// The first layout whose count and marker match, or nullptr.
const InputLayout* SelectLayout(int field_count, const FieldArray& header);

// The conversion of each of the 35 value columns, from the headings of the
// fields that `layout` maps to them.
using WswinColumnUnits = std::array<UnitConversion, kWswinValueColumns>;
WswinColumnUnits ColumnUnitsOf(const InputLayout& layout, const FieldArray& header);

}  // namespace tornquil
