// The decisions of a run that was started from Explorer: what the owner
// dropped onto Tornquil.exe or into its window stands for, and what the
// folder of the results is called. Plain functions over texts and the
// platform's answers, so that every rule can be tried on any system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tornquil {

// A line typed or pasted into the window as a path: without the blanks
// around it and without quotes. Explorer puts a path that holds a blank in
// quotes, and no Windows name can hold one.
std::string WithoutQuotes(std::string_view line);

// `path` without its closing delimiters, except where they are all there is
// of a root ("c:\", "/").
std::string WithoutClosingDelimiter(std::string_view path, const PathStyle& style);

// The folder that holds the file `path`: its text up to and including the
// last delimiter (or ":" of a drive); empty for a bare name.
std::string FolderOfFile(std::string_view path, const PathStyle& style);

// The folder that arguments dropped onto Tornquil.exe stand for: one
// argument that names a folder is that folder, one that names a file the
// folder that holds it, and several that all name files of one folder that
// folder. Anything else (two folders, a path that names nothing, one that
// the code page could not hold) stands for none and keeps its meaning as a
// command line.
std::optional<Argument> DroppedFolder(const std::vector<Argument>& args, Platform& platform);

// Where the folder of a run's results goes, by the input folder's path:
// beside it, in `parent`, named after it. A drive root has nothing beside it
// and is named after its letter ("e:\" gives "E").
struct ResultsPlace {
  bool beside_input = false;  // false: only under the Documents folder
  std::string parent;         // empty, or ending in a delimiter
  std::string name;           // may be empty (the root of a POSIX system)
};
ResultsPlace PlaceOfResults(std::string_view input_folder, const PathStyle& style);

// The name of the results folder at the `attempt`-th try (1, 2, ...):
// "2023-06-converted", then "2023-06-converted-2", and so on. A blank
// becomes "-", so that the path is easy to type in a command window later.
std::string ResultsFolderName(std::string_view input_name, int attempt);

// The WSWin files among `names` in the order to import them: an
// EXPmm_yy.csv by year and month (a two-digit year below 50 in the 2000s),
// any other in name order after them.
std::vector<std::string> InImportOrder(std::vector<std::string> names);

}  // namespace tornquil
