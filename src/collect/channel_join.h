// Joining the per-channel files of older exports to the records of a main
// file by their time field. Shared by the temperature and the soil merge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "run/run_context.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace tornquil {

// One channel file and the line it has last read. The reader's view of a line
// lasts only until its next read, while a held line must outlive many
// records, so the key and values are copied into strings that are reused from
// line to line.
struct ChannelFile {
  std::string path;
  LineReader reader;   // not open: the channel is absent
  std::string key;     // time field of the current line
  std::string values;  // everything after the time field's separator
  // The current line is ahead of the main time and waits for the record of
  // its own time instead of the channel reading on.
  bool channel_hold = false;
  bool key_time_known = false;
  std::int64_t key_time = 0;
};

// The time field of one main record; its TimestampKey is worked out only when
// a channel's time text differs from it.
struct RecordTime {
  std::string_view key;
  bool time_known = false;
  std::int64_t time = 0;
};

// Channel lines are taken whatever their number of separators.
inline constexpr std::size_t kAnySeparatorCount = std::numeric_limits<std::size_t>::max();

// Opens the intermediate file `path` for reading into `channel`. A file that
// cannot be opened leaves the channel absent, which is no error; when the
// file is there all the same, a notice names it and says what the run does
// without it (`without_it`; no notice when that is empty, for a file whose
// failure the run reports itself).
void OpenChannelFile(RunContext& context, std::string path, ChannelFile& channel,
                     std::string_view without_it);

// Closes a channel file when the merge is done with it, with a notice of any
// bytes after an end-of-file mark it came to. A failing close is of no
// consequence: nothing was written to it.
Status CloseChannelFile(RunContext& context, ChannelFile& channel);

// Creates (or empties) the intermediate file `path` for writing. A failure
// ends the run with the error number.
Status CreateOutputFile(RunContext& context, const std::string& path, LineWriter& writer);

// Joins the channel to one main record and tells whether the record gets the
// channel's values. Unless a line is held, the channel reads its next line,
// passing over lines that do not hold exactly `required_separators` field
// separators (except the last line of the file). A line at the main time (the
// same time text) is given to the record. A line ahead of the main time is
// held for the record of its own time. A line behind the main time belongs to
// no record any more: it is passed over and the channel reads on, so that an
// extra line in a channel, or a main file that skips a moment, does not leave
// the channel out of step for the rest of the file.
bool JoinChannel(RunContext& context, ChannelFile& channel, RecordTime& record,
                 std::size_t required_separators);

// A read failure of `reader` ends the run with its error number.
Status CheckRead(RunContext& context, const LineReader& reader, std::string_view path);

}  // namespace tornquil
