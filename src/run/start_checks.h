// What a run makes sure of before it writes anything: an input directory it
// can search, an output CSV that is none of the files the run reads or
// writes, and an output directory that no other run is writing into.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace tornquil {

// The file in the output directory that a run holds locked from its start to
// its end. It is never deleted: a run deleting it on its way out could do so
// while the next run already holds it, and a third run would then lock a new
// file of that name beside it.
inline constexpr std::string_view kLockFileName = "tornquil.lock";

// Ends the run with "Cannot open directory " + input directory + "!" + BEL
// and 2 when the input directory does not exist, is no directory or cannot be
// searched, or when its argument could not be held in the code page: a run
// that searched it anyway would find no export file and look like one over
// an empty export.
Status CheckInputDirectory(RunContext& context, bool argument_exact);

// Ends the run with "Cannot write file " + output CSV + "!" + BEL and 5 when
// the output CSV would overwrite a file that the run reads or writes: an
// intermediate file or the lock file (by name, letter case ignored, or by a
// link to it), an export file (by a link, or a path through ".."), or a name
// in the input directory that the next run would collect as an export file.
// An output argument that could not be held in the code page is refused too,
// and on Windows a name no file can have (a device, a character no name can
// hold) in the output directory or as the output CSV.
Status CheckOutputCsv(RunContext& context, bool argument_exact);

// Locks the output directory's lock file for the rest of the run. A lock held
// by another run ends this one with "Cannot write file " + lock file + "!" +
// BEL and 5 before anything is written; where the lock cannot be taken at all
// (a file system without locks), a warning goes to standard error and the run
// goes on.
Status LockOutputDirectory(RunContext& context);

}  // namespace tornquil
