// The built program with its standard output on a pipe whose reader has gone
// (`tornquil in/ out/ -debug | head -c1`): the run ends as any run whose
// console fails, with the error number EPIPE as exit code, instead of being
// killed by the signal in the middle of a line.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/test_platform.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tornquil {
namespace {

using testing::TempDir;

#ifndef _WIN32
// Runs the program with `args`, its standard output the writing end of a
// pipe of which `reader` reads `bytes_read` bytes and then closes the rest,
// its standard error /dev/null. Returns the wait status.
int RunIntoClosedPipe(const std::vector<std::string>& args, std::size_t bytes_read) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    // The test's own handling of the signal must not be inherited.
    ::signal(SIGPIPE, SIG_DFL);
    ::close(pipe_ends[0]);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(TORNQUIL_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TORNQUIL_EXE, argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  char byte;
  for (std::size_t n = 0; n < bytes_read && ::read(pipe_ends[0], &byte, 1) == 1; ++n) {
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}
#endif

TEST(ConsolePipe, AConsolePipeClosedBeforeTheFirstLineEndsTheRunWithEpipe) {
#ifdef _WIN32
  GTEST_SKIP() << "a closed pipe raises no signal on Windows";
#else
  TempDir dir;
  dir.Write("in/202406A.CSV", testing::CrLf({"Time,v", "2024/6/1 0:00,1"}));
  int status = RunIntoClosedPipe({dir.Subdirectory("in"), dir.Subdirectory("out")}, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), EPIPE);
  // The banner is the first thing a run writes: nothing else was done.
  EXPECT_FALSE(dir.Exists("out"));
#endif
}

TEST(ConsolePipe, AConsolePipeClosedMidRunEndsTheRunWithEpipe) {
#ifdef _WIN32
  GTEST_SKIP() << "a closed pipe raises no signal on Windows";
#else
  // With -debug every repeated time is a console line: far more than a pipe
  // holds, so the run is still writing when its reader goes.
  TempDir dir;
  std::string main = "Time,v\r\n";
  for (int n = 0; n < 20000; ++n) main += "2024/6/1 0:00," + std::to_string(n) + "\r\n";
  dir.Write("in/202406A.CSV", main);
  int status = RunIntoClosedPipe({dir.Subdirectory("in"), dir.Subdirectory("out"), "-debug"}, 1);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), EPIPE);
#endif
}

}  // namespace
}  // namespace tornquil
