// The native platform's progress output: standard error when it is a
// terminal, nothing otherwise. Standard error is pointed at a file and at a
// pseudo-terminal for the length of each test.
#ifndef _WIN32

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

// Points standard error at `fd` until destroyed.
class StandardErrorRedirect {
 public:
  explicit StandardErrorRedirect(int fd) : saved_(::dup(STDERR_FILENO)) {
    ::dup2(fd, STDERR_FILENO);
  }
  ~StandardErrorRedirect() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST(ProgressOutput, IsNullWhenStandardErrorIsAFile) {
  testing::TempDir dir;
  std::string path = dir.path() + "stderr";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    StandardErrorRedirect redirect(fd);
    EXPECT_EQ(MakeNativePlatform()->MakeProgressOutput(), nullptr);
  }
  ::close(fd);
  EXPECT_EQ(dir.Read("stderr"), "");
}

TEST(ProgressOutput, WritesToStandardErrorWhenItIsATerminal) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    StandardErrorRedirect redirect(terminal);
    std::unique_ptr<File> output = MakeNativePlatform()->MakeProgressOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Write("\rmerge: 0 lines"), 0);
    EXPECT_EQ(output->Close(), 0);  // standard error itself stays open
  }
  ::close(terminal);
  char buffer[64];
  ssize_t got = ::read(master, buffer, sizeof buffer);
  ::close(master);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "\rmerge: 0 lines");
}

// The width of the terminal on standard error, as the window has it now;
// none where standard error is no terminal.
TEST(ProgressOutput, ColumnsAreTheTerminalsWidth) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    StandardErrorRedirect redirect(terminal);
    for (unsigned short columns : {40, 132}) {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = columns;
      ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
      EXPECT_EQ(MakeNativePlatform()->ProgressColumns(), columns);
    }
  }
  ::close(terminal);
  ::close(master);

  testing::TempDir dir;
  std::string path = dir.path() + "stderr";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    StandardErrorRedirect redirect(fd);
    EXPECT_EQ(MakeNativePlatform()->ProgressColumns(), 0);
  }
  ::close(fd);
}

TEST(ProgressOutput, NativeClockNeverGoesBackAndSizesAreExact) {
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::int64_t first = platform->MonotonicMilliseconds();
  EXPECT_GT(first, 0);
  EXPECT_GE(platform->MonotonicMilliseconds(), first);
  testing::TempDir dir;
  dir.Write("seven", "1234567");
  EXPECT_EQ(platform->FileSizeBytes(dir.path() + "seven"), 7);
  EXPECT_EQ(platform->FileSizeBytes(dir.path() + "missing"), -1);
  EXPECT_EQ(platform->FileSizeBytes(dir.path()), -1);  // a directory has no size to read
}

}  // namespace
}  // namespace tornquil

#endif  // _WIN32
