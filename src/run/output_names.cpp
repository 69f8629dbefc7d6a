#include "run/output_names.h"

#include <array>
#include <string>

#include "base/ascii.h"

namespace tornquil {
namespace {

constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};

// The digits of COM1 to COM9 and LPT1 to LPT9, and the superscripts one,
// two and three, which Windows takes for the same devices (COM¹ is COM1):
// the bytes B9, B2 and B3 of code page 1252.
bool IsDeviceNumber(char c) {
  return (c >= '1' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3';
}

bool IsNumberedDevice(std::string_view base) {
  return base.size() == 4 &&
         (EqualsIgnoringAsciiCase(base.substr(0, 3), "COM") ||
          EqualsIgnoringAsciiCase(base.substr(0, 3), "LPT")) &&
         IsDeviceNumber(base[3]);
}

bool IsDelimiter(char c) {
  return c == '\\' || c == '/';
}

// The length of the root of a Windows path: "\\?\" before it, then a drive
// "c:", or a share "\\server\share" (or "\\?\UNC\server\share"). Its
// components are the system's to judge: a server may well be called "aux".
std::size_t RootLength(std::string_view path, const LeadBytes& lead) {
  std::size_t at = 0;
  if (path.size() >= 4 && IsDelimiter(path[0]) && IsDelimiter(path[1]) &&
      (path[2] == '?' || path[2] == '.') && IsDelimiter(path[3])) {
    at = 4;
    if (path.size() - at >= 4 && EqualsIgnoringAsciiCase(path.substr(at, 3), "UNC") &&
        IsDelimiter(path[at + 3])) {
      at += 4;
    } else if (path.size() - at >= 2 && path[at + 1] == ':') {
      return at + 2;
    } else {
      return at;
    }
  } else if (path.size() >= 2 && path[1] == ':' && !lead.Contains(path[0])) {
    return 2;
  } else if (path.size() >= 2 && IsDelimiter(path[0]) && IsDelimiter(path[1])) {
    at = 2;
  } else {
    return 0;
  }
  // The server and the share of a network path.
  for (int component = 0; component < 2 && at < path.size(); ++component) {
    while (at < path.size() && !IsDelimiter(path[at])) at = NextCharacter(path, at, lead);
    if (at < path.size()) ++at;
  }
  return at;
}

bool IsWritableComponent(std::string_view name, const LeadBytes& lead) {
  return !IsWindowsDeviceName(name) && !HoldsCharacterWindowsNamesCannot(name, lead);
}

}  // namespace

bool IsWindowsDeviceName(std::string_view name) {
  // Device names are all ASCII, so the first "." is found byte by byte: a
  // second byte of a character is never 0x2E.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : kDevices) {
    if (EqualsIgnoringAsciiCase(base, device)) return true;
  }
  return IsNumberedDevice(base);
}

bool HoldsCharacterWindowsNamesCannot(std::string_view name, const LeadBytes& lead) {
  constexpr std::string_view kForbidden = "<>:\"|?*";
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t next = NextCharacter(name, at, lead);
    const unsigned char byte = static_cast<unsigned char>(name[at]);
    if (next == at + 1 && (byte < 0x20 || kForbidden.find(name[at]) != std::string_view::npos)) {
      return true;
    }
    at = next;
  }
  return false;
}

bool IsWritableOnWindows(std::string_view directory, std::string_view file_name,
                         const LeadBytes& lead) {
  if (!IsWritableComponent(file_name, lead)) return false;
  std::size_t begin = RootLength(directory, lead);
  for (std::size_t at = begin; at < directory.size(); at = NextCharacter(directory, at, lead)) {
    if (!IsDelimiter(directory[at])) continue;
    if (!IsWritableComponent(directory.substr(begin, at - begin), lead)) return false;
    begin = at + 1;
  }
  // A directory that ends in ":" rather than a delimiter ends in a component
  // too: "res.csv:" of "out\res.csv:stream", unless the ":" is the drive's.
  return begin >= directory.size() || IsWritableComponent(directory.substr(begin), lead);
}

std::string WithoutTrailingBlanksAndDots(std::string_view directory, const LeadBytes& lead) {
  const std::size_t root = RootLength(directory, lead);
  std::string trimmed(directory.substr(0, root));
  std::size_t begin = root;
  for (std::size_t at = root;; at = NextCharacter(directory, at, lead)) {
    const bool end = at >= directory.size();
    if (!end && !IsDelimiter(directory[at])) continue;
    std::string_view name = directory.substr(begin, at - begin);
    if (name != "." && name != "..") {
      // A blank or a dot is never the second byte of a character.
      while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
    }
    // A name of blanks and dots alone names no folder: Windows drops it.
    if (!name.empty() || at == begin) {
      trimmed += name;
      if (!end) trimmed += directory[at];
    }
    if (end) break;
    begin = at + 1;
  }
  return trimmed;
}

bool OutputNamesCanBeWritten(const RunPaths& paths, const PathStyle& style) {
  return !style.windows_names ||
         IsWritableOnWindows(paths.output_directory, paths.output_file_name, style.lead_bytes);
}

}  // namespace tornquil
