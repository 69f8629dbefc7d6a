#include "run/console_hold.h"

#include <cstring>
#include <string>

namespace tornquil {

void WaitForEnterIfConsoleCloses(Platform& platform) {
  ClosingConsole console = platform.ConsoleThatClosesOnExit();
  if (console.input == nullptr || console.error == nullptr) return;
  // A wait that nobody was told about would look like a hang.
  if (console.error->Write(std::string(kPressEnterLine) + "\r\n") != 0) return;
  char buffer[64];
  for (;;) {
    std::size_t got = 0;
    if (console.input->Read(buffer, sizeof buffer, &got) != 0 || got == 0) return;
    // A console in line mode hands over the line with its CR LF at Enter; one
    // switched to single keys gives a lone CR for Enter.
    if (std::memchr(buffer, '\n', got) != nullptr || std::memchr(buffer, '\r', got) != nullptr) {
      return;
    }
  }
}

}  // namespace tornquil
