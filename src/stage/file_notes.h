// The notices about the files a run reads besides its exports: intermediate
// files left by an earlier run, files it goes on without, and bytes after an
// end-of-file mark. Each is said once, however often the run meets its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/console_sink.h"
#include "base/failure.h"
#include "platform/platform.h"
#include "text/line_reader.h"

namespace tornquil {

struct StageTools;

// What the run has settled or said about its files so far.
struct FileNotes {
  // Paths of the intermediate files whose origin is settled: written by this
  // run, or already named in a notice as left by an earlier one.
  std::vector<std::string> settled_intermediates;
  // Paths already named in a notice of bytes after an end-of-file mark: a
  // left-over default.csv is read twice, and said once.
  std::vector<std::string> end_marks_noted;
};

// An intermediate file that this run has created: it takes part as this
// run's own.
void NoteIntermediateWritten(FileNotes& notes, const std::string& path);

// An intermediate file about to take part (it opened for reading): unless
// this run wrote it, it was left by an earlier run, and a notice says so
// (once per file).
void NoteIntermediateRead(FileNotes& notes, ConsoleSink& console, const std::string& path);

// An entry of the output folder at a name the run uses that another user put
// there, where a run neither reads nor replaces it: a notice names it, what
// it is and whose, and what to do.
void NoteForeignEntry(Platform& platform, ConsoleSink& console, std::string_view path,
                      const EntryFacts& entry);

// Opens the intermediate file `path` for reading through the output folder.
// One that the run may not read (MayRead: another user's file, or a link of
// theirs, in a folder others may write) is not read: kRefuse, after
// NoteForeignEntry. An open that fails otherwise leaves its error number in
// `*error`, for the caller to go on without the file or to end the run.
Failure OpenIntermediate(const StageTools& tools, const std::string& path,
                         std::unique_ptr<File>* file, int* error);

// A file the run reads, and goes on without, exists but cannot be opened: a
// notice names it, the reason and what the run does without it. A file that
// is not there at all is no news and gets none.
void NoteCannotOpen(Platform& platform, ConsoleSink& console, std::string_view path, int error,
                    std::string_view consequence);

// After reading `reader`: when it stopped at an end-of-file mark (Ctrl-Z)
// with bytes behind it, reads on to count them and gives a notice of the
// reader's file, the mark's line and that count. Counting is a read like any
// other, and can fail like one (kRead, from the reader).
Failure NoteBytesAfterEndMark(FileNotes& notes, ConsoleSink& console, LineReader& reader);

}  // namespace tornquil
