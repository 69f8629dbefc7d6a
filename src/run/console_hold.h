// A station owner who double-clicks Tornquil.exe gets a console window that
// closes the moment the program ends: the usage text or the summary would
// flash by unread. In such a window Tornquil asks for Enter before it ends.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace tornquil {

// Written to standard error, so that standard output keeps exactly the run's
// own lines.
inline constexpr std::string_view kPressEnterLine = "Press Enter to close this window.";

// When the platform reports a console that closes with the program: prints
// kPressEnterLine there and waits until a line has been entered (or the
// input ends or fails). Does nothing otherwise.
void WaitForEnterIfConsoleCloses(Platform& platform);

}  // namespace tornquil
