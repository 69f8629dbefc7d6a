// Whole-line recodings: the header's separator and character set, the
// spreadsheet form of data lines, and removal of missing-value markers.
#pragma once

#include <string>

namespace tornquil {

// The switches that recode the header line. ansi and ascii are never on
// together: the command line drops ascii when ansi is given.
struct HeaderRecoding {
  bool csv = false;
  bool ansi = false;
  bool ascii = false;
};

// With csv: every "," becomes ";"; with ansi or ascii: the UTF-8 unit signs and
// umlauts become code page 1252 or 437/850 bytes.
void RecodeHeaderLineInPlace(std::string& text, const HeaderRecoding& recoding);

// Every "," becomes ";", then every "." becomes ",".
void RecodeDataLineInPlace(std::string& text);

// Removes "----.-", "---.--", "---.-", "--.-", "---" and "--", in this order.
void StripEmptyMarkersInPlace(std::string& text);

// The recodings work where the text lies: each replacement is no longer than
// what it replaces, so a line is never held twice while it is recoded.

}  // namespace tornquil
