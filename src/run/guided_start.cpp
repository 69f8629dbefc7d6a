/*
 * Turns the text of dropped or typed paths into an input folder, a place and name for the results,
 * and an import order for the WSWin files. DroppedFolder is the one function here that asks the
 * platform about the disk; the others work on their arguments alone. PlaceOfResults splits the
 * input folder into parent and name, and ResultsFolderName extends such a name for a given
 * attempt. Neither looks whether the resulting folder exists, so a caller that needs a new one has
 * to test for it and raise the attempt.
 */
#include "run/guided_start.h"

#include <algorithm>
#include <tuple>

#include "base/ascii.h"

namespace tornquil {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The delimiters of a path, without the ":" of a drive.
std::string_view Delimiters(const PathStyle& style) {
  return style.windows_names ? std::string_view("\\/") : std::string_view("/");
}

// Where an EXPmm_yy.csv goes in the import order: year, then month; false
// for any other name.
bool ImportMonth(const std::string& name, int* year, int* month) {
  auto digit = [&name](std::size_t at) { return IsAsciiDigit(name[at]) ? name[at] - '0' : -1; };
  const std::string_view text = name;
  // The length is tested first: it keeps text[5], substr(8) and the digit positions in range. The
  // month stands at 3 and 4, the year at 6 and 7.
  if (text.size() != 12 || !EqualsIgnoringAsciiCase(text.substr(0, 3), "EXP") || text[5] != '_' ||
      !EqualsIgnoringAsciiCase(text.substr(8), ".csv")) {
    return false;
  }
  const int digits[] = {digit(3), digit(4), digit(6), digit(7)};
  if (std::any_of(std::begin(digits), std::end(digits), [](int d) { return d < 0; })) return false;
  *month = digits[0] * 10 + digits[1];
  // 49 becomes 2049 and 50 becomes 1950, so EXP12_99.csv (1999) sorts before EXP01_00.csv (2000).
  const int yy = digits[2] * 10 + digits[3];
  *year = yy < 50 ? 2000 + yy : 1900 + yy;
  return true;
}

}  // namespace

std::string WithoutQuotes(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  std::string path;
  for (char c : line) {
    if (c != '"') path += c;
  }
  return path;
}

std::string WithoutClosingDelimiter(std::string_view path, const PathStyle& style) {
  const std::string_view delimiters = Delimiters(style);
  while (path.size() > 1 && EndsInOneOf(path, delimiters, style.lead_bytes)) {
    const std::string_view rest = path.substr(0, path.size() - 1);
    // "c:\" is the root of a drive, "c:" its current directory.
    if (style.windows_names && EndsInOneOf(rest, ":", style.lead_bytes)) break;
    path = rest;
  }
  return std::string(path);
}

std::string FolderOfFile(std::string_view path, const PathStyle& style) {
  const std::size_t last = FindLastOf(path, style.splits_path, style.lead_bytes);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::optional<Argument> DroppedFolder(const std::vector<Argument>& args, Platform& platform) {
  if (args.empty()) return std::nullopt;
  const PathStyle style = platform.Paths();
  for (const Argument& arg : args) {
    if (!arg.exact || arg.text.empty()) return std::nullopt;
  }
  if (args.size() == 1) {
    const std::string& only = args[0].text;
    // The closing delimiter is taken off for the test alone; the argument is handed back as it was
    // given.
    if (platform.IsDirectory(WithoutClosingDelimiter(only, style))) return args[0];
    if (platform.FileExists(only)) return Argument{FolderOfFile(only, style), true};
    return std::nullopt;
  }
  const std::string folder = FolderOfFile(args[0].text, style);
  for (const Argument& arg : args) {
    // Folders are compared as text, so one folder spelt in two ways, as in another letter case,
    // counts as two and gives none.
    if (FolderOfFile(arg.text, style) != folder || !platform.FileExists(arg.text)) {
      return std::nullopt;
    }
  }
  return Argument{folder, true};
}

ResultsPlace PlaceOfResults(std::string_view input_folder, const PathStyle& style) {
  const std::string folder = WithoutClosingDelimiter(input_folder, style);
  const std::string_view delimiters = Delimiters(style);
  ResultsPlace place;
  // A drive ("e:\", or "e:" as typed): nothing is beside it.
  if (style.windows_names && folder.size() >= 2 && folder.size() <= 3 && folder[1] == ':' &&
      (IsAsciiUpper(folder[0]) || IsAsciiLower(folder[0])) &&
      (folder.size() == 2 || delimiters.find(folder[2]) != std::string_view::npos)) {
    place.name.assign(1, ToUpperAscii(folder[0]));
    return place;
  }
  const std::size_t last = FindLastOf(folder, style.splits_path, style.lead_bytes);
  // A bare name such as "2023-06" has an empty parent, so its results go beside it in the current
  // directory.
  if (last == std::string::npos) {
    place.beside_input = true;
    place.name = folder;
    return place;
  }
  place.parent = folder.substr(0, last + 1);
  place.name = folder.substr(last + 1);
  // The root itself ("/", "\"): there is no name to go beside.
  place.beside_input = !place.name.empty();
  return place;
}

std::string ResultsFolderName(std::string_view input_name, int attempt) {
  std::string name(input_name);
  std::replace(name.begin(), name.end(), ' ', '-');
  // An empty name gives "converted" without a leading "-"; "My Data" at attempt 3 gives
  // "My-Data-converted-3".
  name += name.empty() ? "converted" : "-converted";
  if (attempt > 1) name.append(1, '-').append(std::to_string(attempt));
  return name;
}

std::vector<std::string> InImportOrder(std::vector<std::string> names) {
  auto import_order = [](const std::string& name) {
    int year = 0, month = 0;
    const bool monthly = ImportMonth(name, &year, &month);
    // false sorts before true, which puts the monthly files first. ImportMonth sets nothing when
    // it fails, so the other files share year 0 and month 0 and fall to name order.
    return std::make_tuple(!monthly, year, month, name);
  };
  std::sort(names.begin(), names.end(),
            [&import_order](const std::string& a, const std::string& b) {
              return import_order(a) < import_order(b);
            });
  return names;
}

}  // namespace tornquil
