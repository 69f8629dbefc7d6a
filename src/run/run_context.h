// Everything a run shares between its steps: the platform, the console, the
// switches, the paths and the four files of the merge pass. One RunContext is
// one run, so a test can drive a whole run and read back its console.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "run/run_options.h"
#include "run/run_paths.h"
#include "run/status.h"
#include "text/date_time.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text/text_settings.h"

namespace tornquil {

class Progress;

// The files of the merge pass. They stay open from their opening to the end
// of the run, so that a fatal error anywhere can close them.
struct MergeFiles {
  LineReader main_reader;   // default.csv
  LineWriter output_csv;    // the combined CSV
  LineWriter wswin_file;    // the WSWin import file
  LineReader extra_reader;  // allsensors.csv
};

struct RunContext {
  RunContext(Platform& platform, File& console) : platform(platform), console(console) {}

  Platform& platform;
  File& console;
  // The output directory's lock, held for the whole run. Declared before the
  // files so that it is released after them.
  std::unique_ptr<File> lock;
  RunOptions options;
  TextSettings text;
  RunPaths paths;
  DateTime start_time;
  std::string wswin_file_name;  // set from the first record's month, or when the file is created
  MergeFiles files;
  Progress* progress = nullptr;  // the progress line; null when standard error is no terminal
  File* notices = nullptr;       // standard error, for what the console must not carry
  // Paths of the intermediate files whose origin is settled: written by this
  // run, or already named in a notice as left by an earlier one.
  std::vector<std::string> settled_intermediates;
  // Paths already named in a notice of bytes after an end-of-file mark: a
  // left-over default.csv is read twice, and said once.
  std::vector<std::string> end_marks_noted;
};

// Writes one console line (CR LF added). A console that cannot be written to
// ends the run with the error number.
Status Say(RunContext& context, std::string_view line);

// Writes "warning: " + text as one line to the notices (standard error), for
// what the run passes over and the console report has no line for. A notice
// that cannot be written is dropped: it never changes how the run ends.
void Warn(RunContext& context, std::string_view text);

// An intermediate file that this run has created: it takes part as this
// run's own.
void NoteIntermediateWritten(RunContext& context, const std::string& path);

// An intermediate file about to take part (it opened for reading): unless
// this run wrote it, it was left by an earlier run, and a notice says so
// (once per file).
void NoteIntermediateRead(RunContext& context, const std::string& path);

// A file the run reads, and goes on without, exists but cannot be opened: a
// notice names it, the reason and what the run does without it. A file that
// is not there at all is no news and gets none.
void NoteCannotOpen(RunContext& context, std::string_view path, int error,
                    std::string_view consequence);

// After reading `reader` (opened on `path`): when it stopped at an
// end-of-file mark (Ctrl-Z) with bytes behind it, reads on to count them and
// gives a notice of the file, the mark's line and that count. Counting is a
// read like any other: its failure ends the run with the error number.
Status NoteBytesAfterEndMark(RunContext& context, LineReader& reader, std::string_view path);

// Closes the merge-pass files that are open (failures of the close itself are
// ignored) and ends the run with `exit_code`.
Status CloseFilesAndExit(RunContext& context, int exit_code);

// "Cannot open file " / "Cannot write file " + path + "!" + BEL, then the end
// of the run with `exit_code`.
Status CannotOpen(RunContext& context, std::string_view path, int exit_code);
Status CannotWrite(RunContext& context, std::string_view path, int exit_code);

// A directory that cannot be searched: "Cannot open directory " + directory
// + "!" + BEL, then the end of the run with 2.
Status CannotOpenDirectory(RunContext& context, std::string_view directory);

// An unexpected failure to read, write or close `path`: one console line that
// names the file and the reason, then the end of the run with the error number.
Status IoFailure(RunContext& context, std::string_view path, int error);

}  // namespace tornquil
