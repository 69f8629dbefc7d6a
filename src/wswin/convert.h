// Conversion of one record value to the unit WSWin takes, by the unit named in
// the field's heading.
#pragma once

#include <string>
#include <string_view>

namespace tornquil {

// What a value goes through on its way into the WSWin file, decided by the
// unit named in its field's heading. A value-initialised one passes the value
// through.
enum class UnitConversion {
  kNone,
  kFahrenheit,
  kMetresPerSecond,
  kMilesPerHour,
  kKnots,
  kBeaufort,
  kFeetPerSecond,
  kInchesOfMercury,
  kMillimetresOfMercury,
  kInches,
  kLux,
  kFootCandles,
  kSixPointSix,  // fields 54 to 57 whose heading names no unit
};

// The conversion of the unit that `heading` names; kNone when it names none
// of the table.
UnitConversion UnitConversionOf(std::string_view heading);

// The conversion of field `m` (1-based) of a fixed layout whose heading is
// `heading`: fields 54 to 57 without a unit are divided by 6.6. The heading of
// a field stays the same for a whole run, so the merge pass asks this once
// per column instead of once per value.
UnitConversion UnitConversionOf(int m, std::string_view heading);

// Appends the WSWin value text of `value` converted by `conversion`: a plain
// number with a decimal comma and no digit groups; "--" for a value that
// does not read as a number, or whose converted number would take more than
// the 255 characters of a WSWin value. With `empty`, every "--" is removed
// from the value.
void ConvertValue(UnitConversion conversion, std::string_view value, bool empty, std::string& out);

// The same for a value that passes through unconverted, put at `out`, which
// has room for value.size() bytes; returns the end of what was put.
char* PutPassedValue(std::string_view value, bool empty, char* out);

}  // namespace tornquil
