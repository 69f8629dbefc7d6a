// Joining the per-channel files of older exports to the records of a main
// file by their time field, and the frame that the temperature and the soil
// merge share: channel files opened and closed, one output line per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "stage/stage_tools.h"
#include "text/line_reader.h"
#include "text/output_file.h"
#include "text/timestamp_key.h"

namespace tornquil {

// A line's time as a channel join compares it: its time field, the text
// before the first separator (never the separator itself), and its moment,
// the field's TimestampKey, read only when two time fields differ as text,
// which few do. A channel line keeps its own copy of the text (`std::string`),
// a main record's points into the reader's line (`std::string_view`).
template <typename Text>
struct LineTime {
  Text time_field;
  bool moment_read = false;
  std::int64_t moment = 0;
};

// The moment of `time`, read from its time field the first time it is asked
// for.
template <typename Text>
std::int64_t MomentOf(const StageTools& tools, LineTime<Text>& time) {
  if (!time.moment_read) {
    time.moment = RecordMoment(time.time_field, tools.options.separator, tools.text);
    time.moment_read = true;
  }
  return time.moment;
}

// One channel file and the line it has last read. The reader's view of a line
// lasts only until its next read, while a held line must outlive many
// records, so its time field and values are copied into strings that are
// reused from line to line.
struct ChannelFile {
  LineReader reader;           // not open: the channel is absent; knows its path
  LineTime<std::string> time;  // of the current line
  std::string values;          // everything after the time field's separator
  // ChannelHold: the current line is ahead of the main record's time and
  // waits for a later record, the one of its own time, instead of the
  // channel reading on.
  bool channel_hold = false;
};

// One intermediate file that a channel merge rebuilds, and the line it builds
// for the current record.
struct RebuiltFile {
  std::string path;
  OutputFile writer;
  std::string line;
};

// Channel lines are taken whatever their number of separators.
inline constexpr std::size_t kAnySeparatorCount = std::numeric_limits<std::size_t>::max();

// Opens the intermediate file `path` for reading into `channel`. A file that
// cannot be opened leaves the channel absent, which is no error; when the
// file is there all the same, a notice names it and says what the run does
// without it (`without_it`; no notice when that is empty, for a file whose
// failure the run reports itself). A file that the run may not read (one
// another user left in a shared folder) fails with kRefuse.
Failure OpenChannelFile(const StageTools& tools, std::string path, ChannelFile& channel,
                        std::string_view without_it);

// Starts the intermediate file `rebuilt.path`: a new temporary file beside it,
// which replaces `rebuilt.path` only when committed (an earlier file of that
// name stands until then), and notes it as written by this run.
Failure CreateRebuiltFile(const StageTools& tools, RebuiltFile& rebuilt);

// Joins the channel to one main record, of time `record_time`, and tells
// whether the record gets the channel's values. Unless a line is held, the channel reads its next
// line, passing over lines that do not hold exactly `required_separators` field separators (except
// the last line of the file). A line at the main time (the same time text) is given to the record.
// A line ahead of the main time is held for the record of its own time. A line behind the main time
// belongs to no record any more: it is passed over and the channel reads on, so that an extra line
// in a channel, or a main file that skips a moment, does not leave the channel out of step for the
// rest of the file.
bool JoinChannel(const StageTools& tools, ChannelFile& channel,
                 LineTime<std::string_view>& record_time, std::size_t required_separators);

// The read failure of a channel, if it had one.
Failure CheckRead(const ChannelFile& channel);

// Every line of the main records file `main_records`, from its header on,
// makes one line of each rebuilt file: `join_record(record, line)` (record 0
// is the header line) fills in their lines, which are then written.
template <typename JoinRecord>
Failure WriteLinePerMainRecord(const StageTools& tools, ChannelFile& main_records,
                               std::span<RebuiltFile> rebuilt, JoinRecord join_record) {
  LineReader& reader = main_records.reader;
  for (long record = 0; reader.is_open() && !reader.AtEnd(); ++record) {
    TORNQUIL_RETURN_IF_FAILED(join_record(record, reader.ReadLine()));
    TORNQUIL_RETURN_IF_FAILED(CheckRead(main_records));
    for (RebuiltFile& file : rebuilt) TORNQUIL_RETURN_IF_FAILED(file.writer.WriteLine(file.line));
    tools.progress.LineDone();
  }
  return CheckRead(main_records);
}

// Closes the channel files when the merge is done with them, with a notice of
// any bytes after an end-of-file mark they came to (a failing close is of no
// consequence: nothing was written to them), then commits the rebuilt files,
// whose close must succeed.
Failure CloseMergeFiles(const StageTools& tools, std::span<ChannelFile* const> channels,
                        std::span<RebuiltFile> rebuilt);

}  // namespace tornquil
