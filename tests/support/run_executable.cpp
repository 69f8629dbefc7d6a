#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tornquil::testing {
namespace {

std::string Quote(const std::string& arg) {
#ifdef _WIN32
  // The C runtime's argument rules: backslashes are literal unless they stand
  // before a quote, so those (and the ones before the closing quote, as in a
  // directory argument ending in a backslash) are doubled.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
#else
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

}  // namespace

RunResult RunExecutable(const std::vector<std::string>& args) {
  TempDir capture;
  std::string command = Quote(TORNQUIL_EXE);
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
#ifdef _WIN32
  command.append(" < NUL");
#else
  command.append(" < /dev/null");
#endif
  command.append(" > ").append(Quote(capture.path() + "stdout"));
  command.append(" 2> ").append(Quote(capture.path() + "stderr"));
#ifdef _WIN32
  command = "\"" + command + "\"";  // cmd /c strips one pair of outer quotes
#endif
  RunResult result;
  int status = std::system(command.c_str());
#ifdef _WIN32
  result.exit_code = status;
#else
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  result.console = capture.Read("stdout");
  result.notices = capture.Read("stderr");
  return result;
}

std::string RealFixturesDirectory() {
  std::filesystem::path real =
      std::filesystem::path(TORNQUIL_SOURCE_DIR) / ".." / "shared" / "fixtures" / "real";
  std::error_code error;
  if (!std::filesystem::is_directory(real, error)) return "";
  return std::filesystem::canonical(real, error).string();
}

}  // namespace tornquil::testing
