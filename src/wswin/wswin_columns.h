// Which record field feeds each of the 35 WSWin values: the fixed layout of a
// record's field count while the header's names agree with it, else the
// fields that the header names. Decided once per field count, since the
// header is the same for every record of a run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/field_split.h"
#include "wswin/layouts.h"

namespace tornquil {

enum class ColumnSource : std::uint8_t {
  kNone,    // no WSWin line: "unknown format"
  kLayout,  // the fixed layout of the field count
  kNames,   // the fields whose headings name the values, for records the header describes
};

struct WswinColumns {
  ColumnSource source = ColumnSource::kNone;
  // The fixed layout: the one taken, or with kNames the one the names contradict.
  const InputLayout* layout = nullptr;
  // Per value, the record field that feeds it; 0 (an empty slot) leaves the value empty.
  WswinColumnMap fields{};
  WswinColumnUnits units{};
  int values_found = 0;  // with kNames: values that have a field
};

// The separators of the combined header line and of the main header line:
// a record with as many describes the header's columns (or the main ones).
struct HeaderShape {
  int combined_separators = 0;
  int main_separators = 0;
};

// The columns of records of `field_count` fields under `header`: the fixed
// layout of that count unless three or more of its values would come from
// fields whose headings name other values; else, when one of the record's
// fields is headed with an outdoor temperature name, each value from the
// first field that names it. `named_positions[f]` is the WSWin value
// position that header field f names (WswinPositionNamedBy), 0 for none.
using NamedPositions = std::array<std::uint8_t, kFieldSlots + 1>;
NamedPositions NamedPositionsOf(const FieldArray& header);
WswinColumns ChooseWswinColumns(int field_count, const FieldArray& header,
                                const NamedPositions& named_positions);

// Whether the header describes a record whose columns are chosen by name: it
// has as many separators as the combined or the main header line, or one
// more after its last field (the gateways end every all-sensors line with a
// separator, which collection drops from the header only).
bool HeaderDescribes(const HeaderShape& shape, std::string_view record, char separator);

}  // namespace tornquil
