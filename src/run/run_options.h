// The command-line switches, set once at the start of a run.
#pragma once

#include <string>
#include <vector>

namespace tornquil {

struct RunOptions {
  bool wswin = false;
  bool csv = false;
  bool debug = false;
  bool ansi = false;
  bool ascii = false;  // never on together with ansi
  bool empty = false;
  char separator = ',';  // ';' with csv
};

// Reads the switches from args[1] on (args[0] is the input directory and never
// a switch). Unknown arguments are ignored without a message.
RunOptions ParseSwitches(const std::vector<std::string>& args);

// "create CSV" and what the switches add to it, as printed at the start of a run.
std::string OptionSummaryLine(const RunOptions& options);

}  // namespace tornquil
