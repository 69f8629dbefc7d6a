// Windows implementation of the platform layer. The ANSI ("A") functions are
// used: names and texts stay in the user's code page, byte for byte, as
// everywhere else in the program. Where the system hands out names (the
// command line, the directory search), they are read as UTF-16 and converted
// without best fit, so that a character the code page lacks never turns into
// a look-alike that names another file.
//
// This file: the code page of names, the process's arguments, the user's
// folders and the system's words for an error; the rest of the platform by
// concern beside it (platform/platform_win32.h names the files).
#include "platform/platform_win32.h"

// CommandLineToArgvW and SHGetKnownFolderPath; these headers need windows.h
// before them.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

namespace tornquil {
namespace win32 {
namespace {

// Converts `text` into the code page; false when the conversion fails.
bool Narrow(UINT code_page, DWORD flags, const wchar_t* text, BOOL* lost, std::string* out) {
  int size = ::WideCharToMultiByte(code_page, flags, text, -1, nullptr, 0, nullptr, lost);
  if (size <= 0) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (::WideCharToMultiByte(code_page, flags, text, -1, bytes.data(), size, nullptr, lost) !=
      size) {
    return false;
  }
  bytes.pop_back();  // the terminating NUL
  *out = std::move(bytes);
  return true;
}

}  // namespace

int LastError() {
  DWORD error = ::GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

LeadBytes LeadBytesOf(UINT code_page) {
  LeadBytes lead;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte))) {
      lead.AddRange(static_cast<unsigned char>(byte), static_cast<unsigned char>(byte));
    }
  }
  return lead;
}

const LeadBytes& AnsiLeadBytes() {
  static const LeadBytes lead = LeadBytesOf(CP_ACP);
  return lead;
}

Argument InCodePage(const wchar_t* text) {
  const UINT code_page = ::GetACP();
  Argument argument;
  BOOL lost = FALSE;
  if (Narrow(code_page, WC_NO_BEST_FIT_CHARS, text, &lost, &argument.text)) {
    argument.exact = !lost;
    return argument;
  }
  // Code pages that hold every character (UTF-8, GB18030) take neither the
  // flag nor the question; there only text that is no valid UTF-16 is lost.
  argument.exact = Narrow(code_page, WC_ERR_INVALID_CHARS, text, nullptr, &argument.text);
  if (!argument.exact) Narrow(code_page, 0, text, nullptr, &argument.text);
  return argument;
}

std::string Win32Platform::UserName(UserId user) {
  return "uid " + std::to_string(user);
}

std::string Win32Platform::DescribeError(int error) {
  char buffer[512];
  DWORD length =
      ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, buffer, sizeof buffer, nullptr);
  if (length == 0) return "Unknown error " + std::to_string(error);
  std::string text(buffer, length);
  // System messages end in CR LF; the console line adds its own.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

PathStyle Win32Platform::Paths() {
  PathStyle style = kWindowsPaths;
  style.lead_bytes = AnsiLeadBytes();
  return style;
}

bool Win32Platform::DocumentsFolder(Argument* folder) {
  // The wide call: the "A" ones would hand over a look-alike for a
  // character of the path that the code page lacks, naming another folder.
  PWSTR path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
  if (SUCCEEDED(result) && path != nullptr) *folder = InCodePage(path);
  ::CoTaskMemFree(path);
  return SUCCEEDED(result) && !folder->text.empty();
}

}  // namespace win32

std::unique_ptr<Platform> MakeNativePlatform() {
  return std::make_unique<win32::Win32Platform>();
}

int OutOfMemoryError() {
  return ERROR_NOT_ENOUGH_MEMORY;
}

std::vector<Argument> ProcessArguments(int argc, char** argv) {
  // The C runtime's argv has already been through the lossy conversion, so
  // the command line is read and split again as the system holds it.
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<Argument> args;
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) args.push_back(Argument{argv[i], true});
    return args;
  }
  for (int i = 1; i < count; ++i) args.push_back(win32::InCodePage(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace tornquil
