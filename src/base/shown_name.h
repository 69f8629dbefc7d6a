// A file name as the console and the notices show it. A name can hold any
// byte but "/" (and on Windows a few more), so an export named "2" ESC
// "[31mX.CSV" would turn the terminal red, and one with a CR would overwrite
// its own line. Bytes below 0x20 and 0x7F are shown as "?"; every other byte
// is shown as it is. The file itself is always opened by its real name.
#pragma once

#include <string>
#include <string_view>

namespace tornquil {

inline std::string ShownName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace tornquil
