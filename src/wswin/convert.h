// Conversion of one record value to the unit WSWin takes, by the unit named in
// the field's heading.
#pragma once

#include <string>
#include <string_view>

#include "text/field_split.h"
#include "text/text_settings.h"

namespace tornquil {

// What a value goes through on its way into the WSWin file, decided by the
// unit named in its field's heading.
enum class UnitConversion {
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
  kNone,
};

// The conversion of field `m` (1-based) whose heading is `heading`. The
// heading of a field stays the same for a whole run, so the merge pass asks
// this once per column instead of once per value.
UnitConversion UnitConversionOf(int m, std::string_view heading);

// Appends the WSWin value text of `value` converted by `conversion`, with a
// decimal comma. With `empty`, every "--" is removed from the value.
void ConvertValue(UnitConversion conversion, std::string_view value, bool empty,
                  const TextSettings& settings, std::string& out);

// Appends the WSWin value text of field `m` (1-based) of `record`, converted
// by the unit found in field `m` of `header`, with a decimal comma. With
// `empty`, every "--" is removed from the value.
void ConvertField(int m, const FieldArray& record, const FieldArray& header, bool empty,
                  const TextSettings& settings, std::string& out);

}  // namespace tornquil
