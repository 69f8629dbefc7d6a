#include "text/recode.h"

#include <span>

#include "text/numbers.h"

namespace tornquil {
namespace {

// One byte-sequence replacement; a table of them is applied row by row.
struct Replacement {
  std::string_view from;
  std::string_view to;
};

constexpr Replacement kCommaToSemicolon[] = {
    {",", ";"},
};

// UTF-8 unit signs and German letters of the station's header, as code page
// 1252 bytes ("\x46" is "F", "\x43" is "C").
constexpr Replacement kAnsiRows[] = {
    {"\xE2\x84\x89", "\xB0\x46"},  // degree Fahrenheit sign
    {"\xE2\x84\x83", "\xB0\x43"},  // degree Celsius sign
    {"\xC3\xA4", "\xE4"},          // a umlaut
    {"\xC3\xB6", "\xF6"},          // o umlaut
    {"\xC3\xBC", "\xFC"},          // u umlaut
    {"\xC3\x9F", "\xDF"},          // sharp s
    {"\xC3\x84", "\xC4"},          // A umlaut
    {"\xC3\x96", "\xD6"},          // O umlaut
    {"\xC3\x9C", "\xDC"},          // U umlaut
    {"\xC2\xB0", "\xB0"},          // degree sign
};

// The same characters as DOS code page 437/850 bytes (both pages agree on them).
constexpr Replacement kAsciiRows[] = {
    {"\xE2\x84\x89", "\xF8\x46"},  // degree Fahrenheit sign
    {"\xE2\x84\x83", "\xF8\x43"},  // degree Celsius sign
    {"\xC3\xA4", "\x84"},          // a umlaut
    {"\xC3\xB6", "\x94"},          // o umlaut
    {"\xC3\xBC", "\x81"},          // u umlaut
    {"\xC3\x9F", "\xE1"},          // sharp s
    {"\xC3\x84", "\x8E"},          // A umlaut
    {"\xC3\x96", "\x99"},          // O umlaut
    {"\xC3\x9C", "\x9A"},          // U umlaut
    {"\xC2\xB0", "\xF8"},          // degree sign
};

// Separators first: done the other way round, every decimal point would end
// up as a separator.
constexpr Replacement kSpreadsheetRows[] = {
    {",", ";"},
    {".", ","},
};

// Longest markers first: removing "--" first would leave "-.-" of "---.-".
constexpr Replacement kEmptyMarkerRows[] = {
    {"----.-", ""}, {"---.--", ""}, {"---.-", ""}, {"--.-", ""}, {"---", ""}, {"--", ""},
};

// Applies `rows` in order, each one replace-all over the result of the row
// before. Rows whose text does not occur cost one search and no copy.
void ApplyRows(std::span<const Replacement> rows, std::string& text) {
  // The other half of a ping-pong between rows. It keeps its capacity, so
  // recoding line after line allocates nothing once both buffers have grown.
  thread_local std::string scratch;
  for (const Replacement& row : rows) {
    if (text.find(row.from) == std::string::npos) continue;
    scratch.clear();
    ReplaceAll(text, row.from, row.to, scratch);
    text.swap(scratch);
  }
}

}  // namespace

std::string RecodeHeaderLine(std::string_view line, const RunOptions& options) {
  std::string text(line);
  if (options.csv) ApplyRows(kCommaToSemicolon, text);
  if (options.ansi) ApplyRows(kAnsiRows, text);
  if (options.ascii) ApplyRows(kAsciiRows, text);
  return text;
}

void RecodeDataLine(std::string_view line, std::string& out) {
  out.assign(line);
  ApplyRows(kSpreadsheetRows, out);
}

std::string RecodeDataLine(std::string_view line) {
  std::string out;
  RecodeDataLine(line, out);
  return out;
}

void StripEmptyMarkers(std::string_view line, std::string& out) {
  out.assign(line);
  ApplyRows(kEmptyMarkerRows, out);
}

std::string StripEmptyMarkers(std::string_view line) {
  std::string out;
  StripEmptyMarkers(line, out);
  return out;
}

}  // namespace tornquil
