/*
 * Hands the arguments, the native platform and both standard streams to RunTornquil, whose result
 * is the exit code; main owns these objects throughout the run.
 */
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  std::vector<tornquil::Argument> args = tornquil::ProcessArguments(argc, argv);
  std::unique_ptr<tornquil::Platform> platform = tornquil::MakeNativePlatform();
  std::unique_ptr<tornquil::File> console = tornquil::MakeStandardOutput();
  std::unique_ptr<tornquil::File> notices = tornquil::MakeStandardError();
  return tornquil::RunTornquil(args, *platform, *console, notices.get());
}
