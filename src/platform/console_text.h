// Console lines a person can read on Windows. A console window shows UTF-16
// text; bytes written to it are shown in the console's own code page (850
// in a German window), not in the ANSI code page (1252) that names and texts
// are kept in, so "Jänner" would show as "Jõnner". Lines for a real console
// are therefore converted from the ANSI code page and written as UTF-16. This
// is the one place where Tornquil re-encodes text; a redirected stream gets
// the bytes unchanged. Windows only.
#pragma once

#ifdef _WIN32

#include <cstddef>
#include <memory>
#include <string_view>

#include "base/file.h"

namespace tornquil {

// Where UTF-16 text is shown: a console window, or a test's fake one.
class WideConsole {
 public:
  virtual ~WideConsole() = default;
  // Writes the start of `text`; `*written` is how many units it took (a
  // console may take fewer than given). Returns 0 or the error number.
  virtual int Write(std::wstring_view text, std::size_t* written) = 0;
};

// A File whose bytes, text in `code_page`, reach `console` as UTF-16. A
// lead byte at the end of one write waits for its second byte in the next.
std::unique_ptr<File> MakeConsoleTextFile(std::unique_ptr<WideConsole> console, unsigned code_page);

}  // namespace tornquil

#endif  // _WIN32
