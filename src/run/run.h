// One whole run of Tornquil, from the banner to the exit code.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tornquil {

// Runs Tornquil with the command-line arguments (without the program name)
// and returns the exit code. Everything the run prints goes to `console`.
int RunTornquil(const std::vector<std::string>& args, Platform& platform, File& console);

}  // namespace tornquil
