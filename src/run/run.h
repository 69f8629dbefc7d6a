// One whole run of Tornquil, from the banner to the exit code.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tornquil {

// Runs Tornquil with the command-line arguments (without the program name)
// and returns the exit code. The report lines go to `console`; notices about
// what the run passed over ("warning: ...") go to `notices` when given. In a
// console window that closes with the program, it waits for Enter before it
// returns (console_hold.h).
int RunTornquil(const std::vector<Argument>& args, Platform& platform, File& console,
                File* notices = nullptr);

}  // namespace tornquil
