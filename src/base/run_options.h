// The command-line switches of a run, set once at its start and read by every
// stage that they change.
#pragma once

namespace tornquil {

struct RunOptions {
  bool wswin = false;
  bool monthly = false;  // one WSWin file per month; never on without wswin
  bool csv = false;
  bool debug = false;
  bool ansi = false;
  bool ascii = false;  // never on together with ansi
  bool empty = false;
  char separator = ',';  // ';' with csv
};

}  // namespace tornquil
