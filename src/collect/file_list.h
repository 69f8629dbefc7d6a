// Listing the export files that match a name pattern, in name order, and
// probing their header lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "platform/platform.h"

namespace tornquil {

// Orders file names: bytes compared with ASCII letters folded to lower case.
// The same order on every platform, so Linux and Windows runs collect alike.
// The second byte of a two-byte character (`lead`) is no letter and is never
// folded; a comparison with a name of ASCII alone needs no lead bytes.
int CompareFileNames(std::string_view a, std::string_view b, const LeadBytes& lead = {});

// Splits a pattern into its directory part (up to and including the last path
// delimiter of `style`) and its name pattern. Nothing is cut: a path the
// system cannot take fails at the search, like any other.
struct PatternParts {
  std::string directory;
  std::string name_pattern;
};
PatternParts SplitPattern(std::string_view pattern, const PathStyle& style);

// Lists the bare names matching `pattern` into `found`, every list sorted by
// CompareFileNames and, among names equal but for letter case (which POSIX
// can hold side by side), by their bytes: every such file is collected, in an
// order that never depends on the directory's. Returns 0, also when nothing
// matches, or the error number of a search that failed. A pattern in the
// open output folder `folder` is searched through it.
int ListMatchingFiles(Platform& platform, std::string_view pattern, FoundEntries* found,
                      const OutputFolder* folder = nullptr);

// Into `*tail`: the first line of the first listed file that holds the
// separator (`run_separator` for a file named "allsensors.csv" in any letter
// case, "," for any other), from that separator on; empty when no file
// yields one. A pattern without wildcards probes only the file that opening
// its path opens, whatever else of that name in other letter case the
// search lists. The files are opened through `folder` (where the collected
// file lies); one that cannot be opened, or that the run may not read
// (MayRead), is passed over; a failed search or read is the probe's failure.
Failure ProbeHeaderTail(Platform& platform, const OutputFolder& folder, std::string_view pattern,
                        char run_separator, std::string* tail);

}  // namespace tornquil
