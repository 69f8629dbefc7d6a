// The command-line switches of a run, set once at its start and read by every
// stage that they change. Each is named after its switch (-wswin, -csv, ...),
// which is not always what it does; the comments say that.
#pragma once

namespace tornquil {

struct RunOptions {
  bool wswin = false;    // also write the WSWin import file
  bool monthly = false;  // one WSWin file per month; never on without wswin
  // The spreadsheet form: ";" between fields and "," as the decimal mark, in
  // the intermediate files and the combined CSV (not a switch for CSV output,
  // which every run writes).
  bool csv = false;
  bool debug = false;  // extra console lines about the records; the files stay the same
  // The combined header line in code page 1252 rather than UTF-8.
  bool ansi = false;
  // The combined header line in code page 437/850 rather than UTF-8 (not plain
  // ASCII: the degree sign and the umlauts are bytes above 127). Never on
  // together with ansi.
  bool ascii = false;
  // Remove the station's missing-value markers ("--", "---.-", ...) from the
  // records and the combined header, so that a missing value is an empty
  // field.
  bool empty = false;
  char separator = ',';  // the field separator: ';' with csv
};

}  // namespace tornquil
