// Listing the export files that match a name pattern, in name order, and
// probing their header lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "run/run_context.h"

namespace tornquil {

// Orders file names: bytes compared with ASCII letters folded to lower case.
// The same order on every platform, so Linux and Windows runs collect alike.
int CompareFileNames(std::string_view a, std::string_view b);

// Splits a pattern into its directory part (up to and including the last path
// delimiter of `style`) and its name pattern.
struct PatternParts {
  std::string directory;
  std::string name_pattern;
};
PatternParts SplitPattern(std::string_view pattern, const PathStyle& style);

// The bare names of the files matching `pattern`, sorted by CompareFileNames,
// without names that compare equal to one already listed (the one whose bytes
// sort first is kept). Never fails: no match gives an empty list.
std::vector<std::string> ListMatchingFiles(Platform& platform, std::string_view pattern);

// The first line of the first listed file that holds the separator (";" for a
// file named exactly "allsensors.csv", "," for any other), from that separator
// on; empty when no file yields one. A read failure ends the run.
Status ProbeHeaderTail(RunContext& context, std::string_view pattern, std::string* tail);

}  // namespace tornquil
