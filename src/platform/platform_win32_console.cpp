// The Windows platform's console: text shown in a console window as the
// characters it stands for, the standard streams, lines typed into a window
// of Tornquil's own and the progress line's width.
#include "platform/platform_win32.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "platform/console_text.h"

namespace tornquil {
namespace win32 {
namespace {

// A console window, written to in UTF-16.
class Win32Console : public WideConsole {
 public:
  explicit Win32Console(HANDLE handle) : handle_(handle) {}
  int Write(std::wstring_view text, std::size_t* written) override {
    // Consoles of older systems refuse very long writes; lines are short.
    constexpr std::size_t kLargestConsoleWrite = 8192;
    DWORD n = 0;
    DWORD wanted = static_cast<DWORD>(std::min(text.size(), kLargestConsoleWrite));
    // A surrogate pair is never split between two writes.
    if (wanted < text.size() && IS_HIGH_SURROGATE(text[wanted - 1])) --wanted;
    if (!::WriteConsoleW(handle_, text.data(), wanted, &n, nullptr)) return LastError();
    *written = n;
    return 0;
  }

 private:
  HANDLE handle_;
};

// Text in a code page, shown on a console as the characters it stands for.
class ConsoleTextFile : public File {
 public:
  ConsoleTextFile(std::unique_ptr<WideConsole> console, UINT code_page)
      : console_(std::move(console)), code_page_(code_page), lead_(LeadBytesOf(code_page)) {}

  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return ERROR_NOT_SUPPORTED;
  }

  int Write(std::string_view data) override {
    std::string text = pending_;
    text.append(data);
    pending_.clear();
    // A lead byte whose second byte is still to come waits for it.
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at, lead_)) last = at;
    if (!text.empty() && last == text.size() - 1 && lead_.Contains(text.back())) {
      pending_.assign(1, text.back());
      text.pop_back();
    }
    return WriteWide(text);
  }

  int Close() override {
    std::string rest;
    rest.swap(pending_);
    return WriteWide(rest);
  }

 private:
  int WriteWide(const std::string& text) {
    if (text.empty()) return 0;
    std::wstring wide(text.size(), L'\0');  // never more units than bytes
    int length = ::MultiByteToWideChar(code_page_, 0, text.data(), static_cast<int>(text.size()),
                                       wide.data(), static_cast<int>(wide.size()));
    if (length <= 0) return LastError();
    std::wstring_view rest(wide.data(), static_cast<std::size_t>(length));
    while (!rest.empty()) {
      std::size_t written = 0;
      if (int error = console_->Write(rest, &written)) return error;
      // A write that succeeds without taking a unit would loop for ever.
      if (written == 0) return ERROR_WRITE_FAULT;
      rest.remove_prefix(std::min(written, rest.size()));
    }
    return 0;
  }

  std::unique_ptr<WideConsole> console_;
  UINT code_page_;
  LeadBytes lead_;
  std::string pending_;
};

// Lines typed or pasted into a console window, read as the UTF-16 the console
// holds and converted as arguments are: a folder dragged into the window
// arrives as the characters of its name, whatever the console's code page.
class Win32ConsoleLines : public ConsoleLines {
 public:
  explicit Win32ConsoleLines(HANDLE handle) : handle_(handle) {}

  int ReadLine(Argument* line, bool* ended) override {
    *ended = false;
    std::wstring text;
    for (;;) {
      wchar_t buffer[4096];
      DWORD got = 0;
      if (!::ReadConsoleW(handle_, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
        return LastError();
      }
      if (got == 0) break;
      text.append(buffer, got);
      // A line mode console hands over the line with its CR LF at Enter; a
      // CR that ends a short read is Enter of a console switched to keys.
      if (text.find(L'\n') != std::wstring::npos) break;
      if (text.back() == L'\r' && got < std::size(buffer)) break;
    }
    const std::size_t end = text.find_first_of(L"\r\n");
    const bool has_line_end = end != std::wstring::npos;
    if (has_line_end) text.resize(end);
    // Nothing at all, or Ctrl+Z at the start of a line, is the end of the
    // console's input, as for every console program.
    if ((!has_line_end && text.empty()) || (!text.empty() && text[0] == L'\x1a')) {
      *ended = true;
      *line = Argument{};
      return 0;
    }
    *line = InCodePage(text.c_str());
    return 0;
  }

 private:
  HANDLE handle_;
};

// A file or a pipe has no console mode.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

// A standard stream: on a console window its text is shown as the characters
// it stands for; redirected to a file or a pipe it gets the bytes unchanged,
// so that logs, scripts and the tests see exactly what the program wrote.
std::unique_ptr<File> MakeStreamFile(HANDLE handle) {
  if (IsConsole(handle)) {
    return MakeConsoleTextFile(std::make_unique<Win32Console>(handle), CP_ACP);
  }
  return std::make_unique<Win32File>(handle, false);
}

}  // namespace

std::unique_ptr<File> Win32Platform::MakeProgressOutput() {
  HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!IsConsole(error_output)) return nullptr;
  return MakeStreamFile(error_output);
}

int Win32Platform::ProgressColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  // A line wraps at the buffer's width, whatever part of it the window shows.
  return info.dwSize.X > 0 ? info.dwSize.X : 0;
}

ClosingConsole Win32Platform::ConsoleThatClosesOnExit() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!IsConsole(input) || !IsConsole(error_output)) return {};
  // A command prompt is on the console of every program it starts. A
  // console that holds this process alone was made for it, by a double
  // click in Explorer or a shortcut, and its window closes when it ends.
  DWORD processes[2];
  if (::GetConsoleProcessList(processes, 2) != 1) return {};
  return {std::make_unique<Win32File>(input, false), MakeStreamFile(error_output)};
}

std::unique_ptr<ConsoleLines> Win32Platform::LinesOfClosingConsole() {
  if (ConsoleThatClosesOnExit().input == nullptr) return nullptr;
  return std::make_unique<Win32ConsoleLines>(::GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace win32

std::unique_ptr<File> MakeConsoleTextFile(std::unique_ptr<WideConsole> console,
                                          unsigned code_page) {
  return std::make_unique<win32::ConsoleTextFile>(std::move(console), code_page);
}

std::unique_ptr<File> MakeStandardOutput() {
  // Never through a text-mode stream: a redirected stream gets the bytes
  // exactly as the program made them.
  return win32::MakeStreamFile(::GetStdHandle(STD_OUTPUT_HANDLE));
}

std::unique_ptr<File> MakeStandardError() {
  return win32::MakeStreamFile(::GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace tornquil
