// Concatenating all export files of one type into one intermediate file, with
// line checks and a report line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/failure.h"
#include "stage/stage_tools.h"

namespace tornquil {

struct CollectionResult {
  // Whether this call wrote the target: a target it did not write is
  // whatever an earlier run left there.
  bool target_written = false;
  // The date of the first written data line whose date reads, which names
  // the WSWin file; none when no line's does.
  std::optional<DateTime> first_date;
};

// Collects the files matching `pattern` (input directory + name pattern) into
// `target` and prints the report line. Entries of matching names that are no
// regular files, or whose names the code page cannot write (Windows), are
// passed over with a notice, and so are bytes after an end-of-file mark. The
// files of a channel pattern of kExportFileTypes have their lines checked for
// that channel's structure, whatever the letter case of their names; no other
// file is. Fails when the directory cannot be searched, an input cannot be
// opened or read, or the target cannot be created or written.
Failure CollectExportFiles(const StageTools& tools, std::string_view pattern,
                           const std::string& target, CollectionResult* result);

}  // namespace tornquil
