// The WSWin side of the merge pass: one data line per combined record.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "run/run_context.h"
#include "text/field_split.h"
#include "wswin/layouts.h"

namespace tornquil {

// Kept from record to record of one merge pass, whose header never changes.
struct WswinRecordState {
  std::unique_ptr<FieldArray> fields = std::make_unique<FieldArray>();
  int field_count = 0;  // of the last record
  // The column conversions of the last layout met: taken from the header once
  // per layout, not once per value.
  const InputLayout* units_layout = nullptr;
  WswinColumnUnits units{};
  std::string line;                // the last line built
  std::int64_t lines_written = 0;  // data lines in the file (the code line not included)
};

// Splits `record`, picks its layout and writes its WSWin line to
// context.files.wswin_file; prints "unknown format - fields: N " instead when
// no layout fits (and then writes nothing). A write failure ends the run.
Status WriteWswinRecord(RunContext& context, std::string_view record, const FieldArray& header,
                        WswinRecordState& state);

}  // namespace tornquil
