// Concatenating all export files of one type into one intermediate file, with
// line checks and a report line.
#pragma once

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace tornquil {

// Collects the files matching `pattern` (input directory + name pattern) into
// `target`. Sets context.wswin_file_name from the first written data line
// whose date reads, while it is empty. A directory that cannot be searched or
// an input that cannot be opened ends the run with 2, a target that cannot be
// created with 5. Entries of matching names that are no regular files are
// passed over with a notice, and so are bytes after an end-of-file mark.
// `*target_written`, when given, tells whether this call wrote the target: a
// target it did not write is whatever an earlier run left there.
Status CollectExportFiles(RunContext& context, std::string_view pattern, const std::string& target,
                          bool* target_written = nullptr);

}  // namespace tornquil
