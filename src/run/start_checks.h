// What a run makes sure of before it writes anything: an input directory it
// can search, and an output CSV that is none of the files the run reads or
// writes.
#pragma once

#include "run/run_context.h"

namespace tornquil {

// Ends the run with "Cannot open directory " + input directory + "!" + BEL
// and 2 when the input directory does not exist, is no directory or cannot be
// searched, or when its argument could not be held in the code page: a run
// that searched it anyway would find no export file and look like one over
// an empty export.
Status CheckInputDirectory(RunContext& context, bool argument_exact);

// Ends the run with "Cannot write file " + output CSV + "!" + BEL and 5 when
// the output CSV would overwrite a file that the run reads or writes: an
// intermediate file (by name, letter case ignored, or by a link to it), an export file (by a link,
// or a path through ".."), or a name in the input directory that the next run would collect as an
// export file. An output argument that could not be held in the code page is refused too.
Status CheckOutputCsv(RunContext& context, bool argument_exact);

}  // namespace tornquil
