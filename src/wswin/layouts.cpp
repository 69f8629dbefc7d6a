#include "wswin/layouts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "wswin/import_file.h"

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
  if (field_count != layout.field_count &&
      (layout.other_field_count == 0 || field_count != layout.other_field_count)) {
    return false;
  }
  return layout.marker.empty() ||
         header[layout.marker_field].find(layout.marker) != std::string_view::npos;
}

// Puts the `size` bytes at `value` (at most 8) with every point made a
// comma, as PutPassedValue does without `empty`, reading and writing eight
// bytes: the bytes after the value must be readable, and `out` must have
// room for eight. Returns the end of what was put.
char* PutShortValue(const char* value, std::size_t size, char* out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t word;
  std::memcpy(&word, value, sizeof word);
  // The top bit of each byte that is a point, moved down to the bit in which
  // "." (0x2E) and "," (0x2C) differ.
  const std::uint64_t x = word ^ (kOnes * '.');
  const std::uint64_t points = ~(((x & kLow7) + kLow7) | x | kLow7);
  word ^= points >> 6;
  std::memcpy(out, &word, sizeof word);
  return out + size;
}

}  // namespace

const InputLayout* SelectLayout(int field_count, const FieldArray& header) {
  for (const InputLayout& layout : kLayouts) {
    if (Matches(layout, field_count, header)) return &layout;
  }
  return nullptr;
}

WswinColumnUnits ColumnUnitsOf(const InputLayout& layout, const FieldArray& header) {
  WswinColumnUnits units;
  for (int column = 0; column < kWswinValueColumns; ++column) {
    units[column] = UnitConversionOf(layout.map[column], header[layout.map[column]]);
  }
  return units;
}

bool FieldsLieInRecord(const WswinColumnMap& fields, int field_count) {
  return std::all_of(fields.begin(), fields.end(),
                     [field_count](int field) { return field >= 1 && field <= field_count; });
}

std::size_t MakeWswinLineParts(const FieldSpots& record,
                               const std::optional<DateTime>& station_time,
                               const WswinColumnUnits& units, const WswinColumnMap& fields,
                               bool empty, const TextSettings& settings, WswinLineParts& parts,
                               bool fields_in_record) {
  std::string& text = parts.text;
  text.clear();
  parts.station_time = station_time;
  if (!station_time) WswinDateTime(record[1], settings, text);
  parts.date_end = text.size();
  // Most stations need no conversion at all: the columns are not gone
  // through for none.
  int conversions = 0;
  for (UnitConversion conversion : units) conversions |= static_cast<int>(conversion);
  parts.all_passed = conversions == 0 && !empty && fields_in_record;
  if (conversions != 0) {
    for (int column = 0; column < kWswinValueColumns; ++column) {
      if (units[column] == UnitConversion::kNone) continue;
      ConvertValue(units[column], record[fields[column]], empty, text);
      parts.value_ends[column] = text.size();
    }
  }
  // Each value passed through is at most a field, and the last may be put
  // as a word of eight bytes.
  return kStationDateTimeLength + text.size() + kWswinValueColumns * (kMaxFieldLength + 1) + 8;
}

char* PutWswinLine(const FieldSpots& record, const WswinColumnMap& fields,
                   const WswinColumnUnits& units, bool empty, const WswinLineParts& parts,
                   char* out) {
  const char* const text = parts.text.data();
  char* put = out;
  if (parts.station_time) {
    put = PutStationDateTime(*parts.station_time, put);
  } else {
    std::memcpy(put, text, parts.date_end);
    put += parts.date_end;
  }
  const char* const line_end = record.line().data() + record.line().size();
  if (parts.all_passed) {
    // The common line, with nothing to ask of a value but its length.
    for (int column = 0; column < kWswinValueColumns; ++column) {
      *put++ = ';';
      const std::string_view value = record.Uncut(fields[column]);
      if (value.size() - 1 < 8 && line_end - value.data() >= 8) {
        put = PutShortValue(value.data(), value.size(), put);
      } else if (!value.empty()) {
        put = PutPassedValue(value.substr(0, kMaxFieldLength), false, put);
      }
    }
    return put;
  }
  std::size_t converted_from = parts.date_end;
  for (int column = 0; column < kWswinValueColumns; ++column) {
    *put++ = ';';
    if (units[column] != UnitConversion::kNone) {
      const std::size_t length = parts.value_ends[column] - converted_from;
      std::memcpy(put, text + converted_from, length);
      put += length;
      converted_from = parts.value_ends[column];
      continue;
    }
    const std::string_view value = record[fields[column]];
    // Nearly every value is one to eight bytes long: it goes as one word,
    // read from the line where eight bytes are left to read. An empty value
    // may lie in no line at all (field 0).
    if (value.size() - 1 < 8 && !empty && line_end - value.data() >= 8) {
      put = PutShortValue(value.data(), value.size(), put);
    } else if (!value.empty()) {
      put = PutPassedValue(value, empty, put);
    }
  }
  return put;
}

}  // namespace tornquil
