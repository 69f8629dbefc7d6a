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

// One file a merge writes, and the line it builds for the current record.
struct MergeOutput {
  std::string path;
  OutputFile writer;
  std::string line;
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
// failure the run reports itself). A file that the run may not read (one
// another user left in a shared folder) fails with kRefuse.
Failure OpenChannelFile(const StageTools& tools, std::string path, ChannelFile& channel,
                        std::string_view without_it);

// Starts the intermediate file `output.path`: a new temporary file beside it,
// which replaces `output.path` only when committed (an earlier file of that
// name stands until then), and notes it as written by this run.
Failure CreateOutputFile(const StageTools& tools, MergeOutput& output);

// Joins the channel to one main record and tells whether the record gets the
// channel's values. Unless a line is held, the channel reads its next line,
// passing over lines that do not hold exactly `required_separators` field
// separators (except the last line of the file). A line at the main time (the
// same time text) is given to the record. A line ahead of the main time is
// held for the record of its own time. A line behind the main time belongs to
// no record any more: it is passed over and the channel reads on, so that an
// extra line in a channel, or a main file that skips a moment, does not leave
// the channel out of step for the rest of the file.
bool JoinChannel(const StageTools& tools, ChannelFile& channel, RecordTime& record,
                 std::size_t required_separators);

// The read failure of a channel, if it had one.
Failure CheckRead(const ChannelFile& channel);

// Every line of `main`, from its header on, makes one line of each output:
// `join_record(record, line)` (record 0 is the header line) fills in the
// outputs' lines, which are then written.
template <typename JoinRecord>
Failure WriteLinePerMainRecord(const StageTools& tools, ChannelFile& main,
                               std::span<MergeOutput> outputs, JoinRecord join_record) {
  for (long record = 0; main.reader.is_open() && !main.reader.AtEnd(); ++record) {
    TORNQUIL_RETURN_IF_FAILED(join_record(record, main.reader.ReadLine()));
    TORNQUIL_RETURN_IF_FAILED(CheckRead(main));
    for (MergeOutput& output : outputs)
      TORNQUIL_RETURN_IF_FAILED(output.writer.WriteLine(output.line));
    tools.progress.LineDone();
  }
  return CheckRead(main);
}

// Closes the channel files when the merge is done with them, with a notice of
// any bytes after an end-of-file mark they came to (a failing close is of no
// consequence: nothing was written to them), then the outputs, whose close
// must succeed.
Failure CloseMergeFiles(const StageTools& tools, std::span<ChannelFile* const> channels,
                        std::span<MergeOutput> outputs);

}  // namespace tornquil
