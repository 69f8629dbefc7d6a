#include "wswin/wswin_record.h"

#include <string>

#include "text/line_writer.h"

namespace tornquil {

Status WriteWswinRecord(RunContext& context, std::string_view record, const FieldArray& header,
                        WswinRecordState& state) {
  state.field_count = SplitFields(record, context.options.separator, *state.fields);
  const InputLayout* layout = SelectLayout(state.field_count, header);
  if (layout == nullptr) {
    // No line for such a record: repeating the last record's line would put a
    // wrong time stamp's values into the file, and an empty line is no data.
    return Say(context, "unknown format - fields: " + std::to_string(state.field_count) + " ");
  }
  if (layout != state.units_layout) {
    state.units = ColumnUnitsOf(*layout, header);
    state.units_layout = layout;
  }
  BuildWswinLine(*state.fields, state.units, *layout, context.options.empty, context.text,
                 state.line);
  if (int error = WriteTextLine(context.files.wswin_file, state.line)) {
    return IoFailure(context, context.paths.output_directory + context.wswin_file_name, error);
  }
  ++state.lines_written;
  return Status::Continue();
}

}  // namespace tornquil
