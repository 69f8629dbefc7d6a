#include "wswin/convert.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "text/field_split.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

struct UnitRow {
  std::string_view unit;  // searched for in the heading
  UnitConversion conversion;
};

// Searched in this order; the first unit that occurs in the heading decides.
constexpr UnitRow kUnitRows[] = {
    {"(\xE2\x84\x89)", UnitConversion::kFahrenheit},  // the degree-Fahrenheit sign in UTF-8
    {"(\xC2\xB0"
     "F)",
     UnitConversion::kFahrenheit},  // a degree sign and F, as gateways write it
    {"(m/s)", UnitConversion::kMetresPerSecond},
    {"(mph)", UnitConversion::kMilesPerHour},
    {"(knot)", UnitConversion::kKnots},
    {"(bft)", UnitConversion::kBeaufort},
    {"(ft/s)", UnitConversion::kFeetPerSecond},
    {"(inHg)", UnitConversion::kInchesOfMercury},
    {"(mmHg)", UnitConversion::kMillimetresOfMercury},
    {"(in)", UnitConversion::kInches},
    {"(lux)", UnitConversion::kLux},
    {"(fc)", UnitConversion::kFootCandles},
};

// km/h for a Beaufort force: a fractional force takes the row of the next
// whole force, and whatever lies beyond force 12 (not-a-number too) is 150.
long double BeaufortToKmh(long double force) {
  constexpr long double kKmhUpToForce[] = {1, 6, 12, 20, 29, 39, 50, 62, 75, 89, 103, 117};
  if (force == 0) return 0;
  for (int whole = 1; whole <= 12; ++whole) {
    if (force <= whole) return kKmhUpToForce[whole - 1];
  }
  return 150;
}

// WSWin reads plain numbers: a point (which becomes its decimal comma) and no
// digit groups, whatever the regional settings say. A group separator would
// become a comma too and turn 1013.2 into "1,013,2".
const TextSettings& WswinNumberText() {
  static const TextSettings settings = [] {
    TextSettings plain;
    plain.decimal_separator = '.';
    plain.has_group_separator = false;
    return plain;
  }();
  return settings;
}

// Appends the converted value of `text` with "." as decimal point; "--" when
// the text is no number. The arithmetic is extended; rounding the result to
// double first (where the unit asks for it) decides the written digits.
void AppendConverted(UnitConversion conversion, std::string_view text, std::string& out) {
  // Decimal commas read as points. A field holds at most 255 bytes, so a
  // buffer on the stack does; a longer text is no number anyway.
  char buffer[kMaxFieldLength];
  if (text.size() > sizeof buffer) {
    out += "--";
    return;
  }
  std::replace_copy(text.begin(), text.end(), buffer, ',', '.');
  NumberText number = ReadNumber(std::string_view(buffer, text.size()));
  if (!number.ok) {
    out += "--";
    return;
  }
  const long double x = static_cast<double>(number.value);
  const TextSettings& settings = WswinNumberText();
  auto write_double = [&](long double result, int decimals) {
    WriteNumber(static_cast<double>(result), decimals, settings, out);
  };
  switch (conversion) {
    case UnitConversion::kFahrenheit:
      return write_double((x - 32) * 5 / 9, 1);
    case UnitConversion::kMetresPerSecond:
      return write_double(x * 3.6L, 1);
    case UnitConversion::kMilesPerHour:
      return write_double(x * 1.60934L, 1);
    case UnitConversion::kKnots:
      return write_double(x * 1.852L, 1);
    case UnitConversion::kBeaufort:
      return write_double(BeaufortToKmh(x), 1);
    case UnitConversion::kFeetPerSecond:
      return write_double(x * 1.09728L, 1);
    case UnitConversion::kInchesOfMercury:  // hPa, as a metric station's pressure column
      return write_double(x * 33.8639L, 1);
    case UnitConversion::kMillimetresOfMercury:  // hPa
      return write_double(x * 1.33322L, 1);
    case UnitConversion::kInches:
      return WriteNumber(x * 25.4L, 2, settings, out);
    case UnitConversion::kLux:
      return write_double(x / 126.7L, 2);
    case UnitConversion::kFootCandles:
      return write_double(x * 10.7639L / 126.7L, 2);
    case UnitConversion::kSixPointSix:
      return WriteNumber(x / 6.6L, 1, settings, out);
    case UnitConversion::kNone:
      break;
  }
}

}  // namespace

UnitConversion UnitConversionOf(std::string_view heading) {
  for (const UnitRow& row : kUnitRows) {
    if (heading.find(row.unit) != std::string_view::npos) return row.conversion;
  }
  return UnitConversion::kNone;
}

UnitConversion UnitConversionOf(int m, std::string_view heading) {
  UnitConversion conversion = UnitConversionOf(heading);
  if (conversion == UnitConversion::kNone && m >= 54 && m <= 57) {
    return UnitConversion::kSixPointSix;
  }
  return conversion;
}

char* PutPassedValue(std::string_view value, bool empty, char* out) {
  const char* read = value.data();
  const char* const end = read + value.size();
  if (!empty) {
    // Nearly every value: a few bytes, each put as it is or as a comma. No
    // test stands between two bytes but the loop's own.
    for (; read != end; ++read) *out++ = *read == '.' ? ',' : *read;
    return out;
  }
  // With `empty` every "--" goes (left to right, never overlapping), then
  // every point becomes a comma.
  while (read != end) {
    const char c = *read++;
    if (c == '-' && read != end && *read == '-') {
      ++read;
      continue;
    }
    *out++ = c == '.' ? ',' : c;
  }
  return out;
}

void ConvertValue(UnitConversion conversion, std::string_view value, bool empty, std::string& out) {
  const std::size_t start = out.size();
  if (conversion == UnitConversion::kNone) {
    out.resize(start + value.size());
    char* const begin = out.data();
    out.resize(static_cast<std::size_t>(PutPassedValue(value, empty, begin + start) - begin));
    return;
  }
  // A converted value is rewritten where it was written, by the same rules:
  // writing never overtakes reading.
  AppendConverted(conversion, value, out);
  // A WSWin value holds at most 255 characters. An absurd number (1e300
  // under a "(mph)" heading) writes more, and cut it would be another
  // number: it is written as a value that does not read.
  if (out.size() - start > static_cast<std::size_t>(kMaxFieldLength)) {
    out.resize(start);
    out += "--";
  }
  std::string_view converted = std::string_view(out).substr(start);
  char* const begin = out.data();
  out.resize(static_cast<std::size_t>(PutPassedValue(converted, empty, begin + start) - begin));
}

}  // namespace tornquil
