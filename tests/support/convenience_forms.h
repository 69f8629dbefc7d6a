// The forms of the text and WSWin functions that only tests, benchmarks and
// fuzz targets call. A header under src/ offers each thing in the one form the
// program runs: appending to, or recoding in, a buffer that a run reuses from
// record to record, and the WSWin columns of a record chosen once per field
// count. The forms here return a new string, or choose and convert in one
// call; each is a line or two over the program's form, so that what a test
// of one of them checks is what the program does.
#pragma once

#include <string>
#include <string_view>

#include "base/date_time.h"
#include "text/dates.h"
#include "text/field_split.h"
#include "text/numbers.h"
#include "text/recode.h"
#include "text/text_settings.h"
#include "wswin/convert.h"
#include "wswin/layouts.h"
#include "wswin/wswin_line.h"

namespace tornquil {

// text/numbers.h

inline std::string WriteNumber(double value, int decimals, const TextSettings& settings) {
  std::string out;
  WriteNumber(value, decimals, settings, out);
  return out;
}

inline std::string WriteNumber(long double value, int decimals, const TextSettings& settings) {
  std::string out;
  WriteNumber(value, decimals, settings, out);
  return out;
}

// Here the program's form is the one that returns a string: it replaces once
// per run, in the header.
inline void ReplaceAll(std::string_view text, std::string_view old_text, std::string_view new_text,
                       std::string& out) {
  out += ReplaceAll(text, old_text, new_text);
}

// text/dates.h

inline std::string WriteDateTime(std::string_view pattern, const DateTime& value,
                                 const DateFormat& format, const TextSettings& settings) {
  std::string out;
  AppendDateTime(out, pattern, value, format, settings);
  return out;
}

inline std::string DateTimeText(const DateTime& value, const DateFormat& format,
                                const TextSettings& settings) {
  std::string out;
  AppendDateTimeText(out, value, format, settings);
  return out;
}

// text/recode.h; the forms that take an `out` replace what it held.

inline std::string RecodeHeaderLine(std::string_view line, const HeaderRecoding& recoding) {
  std::string text(line);
  RecodeHeaderLineInPlace(text, recoding);
  return text;
}

inline void RecodeDataLine(std::string_view line, std::string& out) {
  out.assign(line);
  RecodeDataLineInPlace(out);
}

inline std::string RecodeDataLine(std::string_view line) {
  std::string out;
  RecodeDataLine(line, out);
  return out;
}

inline void StripEmptyMarkers(std::string_view line, std::string& out) {
  out.assign(line);
  StripEmptyMarkersInPlace(out);
}

inline std::string StripEmptyMarkers(std::string_view line) {
  std::string out;
  StripEmptyMarkers(line, out);
  return out;
}

// wswin/convert.h and wswin/wswin_line.h

// Appends the WSWin value text of field `m` (1-based) of `record`, converted
// by the unit found in field `m` of `header`.
inline void ConvertField(int m, const FieldArray& record, const FieldArray& header, bool empty,
                         std::string& out) {
  ConvertValue(UnitConversionOf(m, header[m]), record[m], empty, out);
}

// Replaces `out` with the WSWin data line of `record`.
inline void BuildWswinLine(const FieldSpots& record, const std::optional<DateTime>& station_time,
                           const WswinColumnMap& fields, const WswinColumnUnits& units, bool empty,
                           const TextSettings& settings, std::string& out) {
  WswinLineParts parts;
  out.resize(MakeWswinLineParts(record, station_time, units, fields, empty, settings, parts));
  out.resize(static_cast<std::size_t>(
      PutWswinLine(record, fields, units, empty, parts, out.data()) - out.data()));
}

// Replaces `out` with the WSWin data line of `record` by the columns of
// `layout`, their units read from `header`, field 1 read for the date.
inline void BuildWswinLine(const FieldSpots& record, const FieldArray& header,
                           const InputLayout& layout, bool empty, const TextSettings& settings,
                           std::string& out) {
  BuildWswinLine(record, std::nullopt, layout.map, ColumnUnitsOf(layout, header), empty, settings,
                 out);
}

}  // namespace tornquil
