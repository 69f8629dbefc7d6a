/*
 * Starts the built program through the system's shell and gathers its exit code, standard output
 * and standard error. The runners put one command line together, with the program's path and each
 * argument quoted for that shell, standard input taken from the null device and both outputs sent
 * to files in a temporary directory. Those files are read into the RunResult before the TempDir
 * goes out of scope and removes them.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tornquil::testing {
namespace {

#ifdef _WIN32
// The C runtime's argument rules: backslashes are literal unless they stand
// before a quote, so those (and the ones before the closing quote, as in a
// directory argument ending in a backslash) are doubled.
template <typename Text>
Text QuoteForWindows(const Text& arg) {
  using Char = typename Text::value_type;
  Text quoted(1, Char('"'));
  std::size_t backslashes = 0;
  for (Char c : arg) {
    if (c == Char('\\')) {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three, 2 * 1 + 1: two read back as the backslash and
    // the third escapes the quote. Before other characters the run keeps its own length.
    quoted.append(c == Char('"') ? 2 * backslashes + 1 : backslashes, Char('\\'));
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, Char('\\'));
  quoted += Char('"');
  return quoted;
}
#endif

std::string Quote(const std::string& arg) {
#ifdef _WIN32
  return QuoteForWindows(arg);
#else
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so they are closed, a backslashed quote is
      // added and they are opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

RunResult RunCommand(const std::string& shell_prefix, const std::vector<std::string>& args) {
  TempDir capture;
  std::string command = shell_prefix;
  if (!command.empty()) command += ' ';
  command += Quote(TORNQUIL_EXE);
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
#ifdef _WIN32
  command.append(" < NUL");
#else
  command.append(" < /dev/null");
#endif
  // These redirections belong to the last command on the line, so after a prefix such as "ulimit
  // -f 8;" they catch the program's output alone.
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
  // The exit code is packed into a wait status here; a status that is no normal exit becomes -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  result.console = capture.Read("stdout");
  result.notices = capture.Read("stderr");
  return result;
}

}  // namespace

RunResult RunExecutable(const std::vector<std::string>& args) {
  return RunCommand("", args);
}

#ifndef _WIN32
RunResult RunExecutableAfter(const std::string& shell_prefix,
                             const std::vector<std::string>& args) {
  return RunCommand(shell_prefix, args);
}

std::string AsOrdinaryUser() {
  if (::geteuid() != 0) return "";
  // The shell opens the capture files before it starts setpriv, so they are still created with
  // root's rights.
  return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}
#endif

#ifdef _WIN32
RunResult RunWideExecutable(const std::vector<std::wstring>& args) {
  TempDir capture;
  // The paths of the build and the temporary directory are ASCII.
  auto widen = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };
  std::wstring command = QuoteForWindows(widen(TORNQUIL_EXE));
  for (const std::wstring& arg : args) command.append(L" ").append(QuoteForWindows(arg));
  command.append(L" < NUL");
  command.append(L" > ").append(QuoteForWindows(widen(capture.path() + "stdout")));
  command.append(L" 2> ").append(QuoteForWindows(widen(capture.path() + "stderr")));
  command = L"\"" + command + L"\"";  // cmd /c strips one pair of outer quotes
  RunResult result;
  result.exit_code = _wsystem(command.c_str());
  result.console = capture.Read("stdout");
  result.notices = capture.Read("stderr");
  return result;
}
#endif

std::string RealFixturesDirectory() {
  std::filesystem::path real =
      std::filesystem::path(TORNQUIL_SOURCE_DIR) / ".." / "shared" / "fixtures" / "real";
  std::error_code error;
  if (!std::filesystem::is_directory(real, error)) return "";
  // On an error canonical gives an empty path, so the caller gets "" here too.
  return std::filesystem::canonical(real, error).string();
}

}  // namespace tornquil::testing
