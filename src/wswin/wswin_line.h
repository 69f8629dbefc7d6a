// The WSWin data line of a record, put straight into the block it is written
// from, by the columns chosen once per field count (wswin/wswin_columns.h).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "text/field_split.h"
#include "text/text_settings.h"
#include "wswin/layouts.h"

namespace tornquil {

// The WSWin data line of a record: date and time columns, then the 35
// converted values, separated by ";". The record field and the conversion of
// every column are chosen once for all records of a field count
// (wswin/wswin_columns.h); a column fed by field 0 (a slot never filled)
// stays empty. It is made in two steps, so that it can be put straight into
// the block it is written from: MakeWswinLineParts makes the columns that
// need more than a copy, and PutWswinLine puts the line.
struct WswinLineParts {
  // The record's first field as ReadStationTimeField read it, or none.
  std::optional<DateTime> station_time;
  // The date and time columns without a station time, then every converted
  // value.
  std::string text;
  std::size_t date_end = 0;
  std::array<std::size_t, kWswinValueColumns> value_ends{};  // of the converted values in `text`
  // Every value is a field of the record passed through as it is: none is
  // converted, none loses markers, none comes from field 0.
  bool all_passed = false;
};

// Whether every value of `fields` comes from a field of a record of
// `field_count` fields (none from field 0 or beyond the record).
bool FieldsLieInRecord(const WswinColumnMap& fields, int field_count);

// Makes the date and time columns and the converted values of `record` into
// `parts`; returns the room the line may need. `station_time` is field 1 as
// ReadStationTimeField read it, when the caller has read it already; without
// it, field 1 is read here. `fields_in_record`: FieldsLieInRecord of `fields`
// and the record's count, which a caller with many records of one count
// finds once; it lets PutWswinLine pass the values by a shorter way.
std::size_t MakeWswinLineParts(const FieldSpots& record,
                               const std::optional<DateTime>& station_time,
                               const WswinColumnUnits& units, const WswinColumnMap& fields,
                               bool empty, const TextSettings& settings, WswinLineParts& parts,
                               bool fields_in_record = false);

// Puts the line at `out`, which has the room MakeWswinLineParts returned for
// the same record, columns and `empty`; returns the end of the line (past
// it, up to eight more bytes of the room may have been written).
char* PutWswinLine(const FieldSpots& record, const WswinColumnMap& fields,
                   const WswinColumnUnits& units, bool empty, const WswinLineParts& parts,
                   char* out);

}  // namespace tornquil
