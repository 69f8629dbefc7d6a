#include "text/recode.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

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

// Longest markers first: removing "--" first would leave "-.-" of "---.-".
constexpr Replacement kEmptyMarkerRows[] = {
    {"----.-", ""}, {"---.--", ""}, {"---.-", ""}, {"--.-", ""}, {"---", ""}, {"--", ""},
};

// Replaces every `from` by `to`, which is no longer, in place: left to right,
// the search resuming after each replaced occurrence, so that a replacement
// is never searched again. What is written never overtakes what is read.
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  if (from.size() == 1 && to.size() == 1) {
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), from[0], to[0]);
    return;
  }
  char* const data = text.data();
  std::size_t read = at;
  std::size_t write = at;
  while (at != std::string::npos) {
    std::memmove(data + write, data + read, at - read);
    write += at - read;
    std::memcpy(data + write, to.data(), to.size());
    write += to.size();
    read = at + from.size();
    at = text.find(from, read);
  }
  std::memmove(data + write, data + read, text.size() - read);
  text.resize(write + text.size() - read);
}

// Applies `rows` in order, each one replace-all over the result of the row
// before; every row's replacement is no longer than what it replaces, so the
// text is recoded where it lies and no line is held twice.
void ApplyRows(std::span<const Replacement> rows, std::string& text) {
  for (const Replacement& row : rows) ReplaceAllInPlace(text, row.from, row.to);
}

}  // namespace

void RecodeHeaderLineInPlace(std::string& text, const HeaderRecoding& recoding) {
  if (recoding.csv) ApplyRows(kCommaToSemicolon, text);
  if (recoding.ansi) ApplyRows(kAnsiRows, text);
  if (recoding.ascii) ApplyRows(kAsciiRows, text);
}

void RecodeDataLineInPlace(std::string& text) {
  // Every "," becomes ";", then every "." becomes ",". Done as two passes in
  // the other order, every decimal point would end up as a separator; in one
  // pass each byte is recoded once, which is the same.
  for (char& c : text) {
    if (c == ',') {
      c = ';';
    } else if (c == '.') {
      c = ',';
    }
  }
}

// Applies the marker rows, in order, to the bytes [begin, end) where they
// lie; returns the new end.
char* StripMarkersOfRun(char* begin, char* end) {
  // A run that is one marker, as nearly every run of a record is, goes whole.
  const std::string_view whole(begin, static_cast<std::size_t>(end - begin));
  for (const Replacement& row : kEmptyMarkerRows) {
    if (whole == row.from) return begin;
  }
  for (const Replacement& row : kEmptyMarkerRows) {
    std::string_view run(begin, static_cast<std::size_t>(end - begin));
    std::size_t at = run.find(row.from);
    if (at == std::string_view::npos) continue;
    char* write = begin + at;
    std::size_t read = at;
    while (at != std::string_view::npos) {
      std::memmove(write, begin + read, at - read);
      write += at - read;
      read = at + row.from.size();
      at = run.find(row.from, read);
    }
    std::memmove(write, begin + read, run.size() - read);
    end = write + (run.size() - read);
  }
  return end;
}

void StripEmptyMarkersInPlace(std::string& text) {
  // Markers are made of "-" and "." alone, so each row can only match within
  // a run of those two bytes, and removing a marker joins only what is left
  // of its own run: the rows applied to each run on its own give the same
  // text as the rows applied to the whole line, one after the other. Every
  // marker holds "--", so a run without one keeps its bytes.
  auto is_marker_byte = [](char c) { return c == '-' || c == '.'; };
  char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t read = text.find("--");
  if (read == std::string::npos) return;
  // Back to the start of the run that holds the first "--".
  while (read > 0 && is_marker_byte(data[read - 1])) --read;
  std::size_t write = read;
  while (read < size) {
    if (!is_marker_byte(data[read])) {
      data[write++] = data[read++];
      continue;
    }
    std::size_t run_end = read;
    bool has_double_dash = false;
    while (run_end < size && is_marker_byte(data[run_end])) {
      if (data[run_end] == '-' && run_end > read && data[run_end - 1] == '-') {
        has_double_dash = true;
      }
      ++run_end;
    }
    std::memmove(data + write, data + read, run_end - read);
    char* const run = data + write;
    char* const stripped_end =
        has_double_dash ? StripMarkersOfRun(run, run + (run_end - read)) : run + (run_end - read);
    write = static_cast<std::size_t>(stripped_end - data);
    read = run_end;
  }
  text.resize(write);
}

}  // namespace tornquil
