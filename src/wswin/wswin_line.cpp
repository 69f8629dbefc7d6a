#include "wswin/wswin_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "wswin/import_file.h"

namespace tornquil {
namespace {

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
