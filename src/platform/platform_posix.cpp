// POSIX implementation of the platform layer. Tornquil reads no locale here:
// the regional settings are the defaults for a platform without them, so a
// user's locale can never change the output.
//
// This file: the process (its signals and arguments, the standard streams),
// the user, the system's words for an error, the clocks and the terminal; the
// rest of the platform by concern beside it (platform/platform_posix.h names
// the files).
#include "platform/platform_posix.h"

#include <pwd.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <time.h>

#include <string>
#include <vector>

namespace tornquil {
namespace posix {

int LastError() {
  return errno != 0 ? errno : EIO;
}

std::string PosixPlatform::UserName(UserId user) {
  // The user database, never the locale: the name is bytes like any other.
  char buffer[4096];
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(user);
}

std::string PosixPlatform::DescribeError(int error) {
  return ::strerror(error);
}

RegionalSettings PosixPlatform::ReadRegionalSettings() {
  return RegionalSettings{};
}

DateTime PosixPlatform::LocalNow() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  ::localtime_r(&now.tv_sec, &local);
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(now.tv_nsec / 1000000)};
}

int PosixPlatform::TimeZoneBiasMinutes() {
  // Asked for every timestamp of a run, so the answer is kept for the rest of
  // the current second: the offset changes only on whole minutes.
  time_t now = ::time(nullptr);
  if (now != cached_second_) {
    struct tm local;
    if (::localtime_r(&now, &local) == nullptr) return 0;
    cached_bias_ = static_cast<int>(-local.tm_gmtoff / 60);
    cached_second_ = now;
  }
  return cached_bias_;
}

PathStyle PosixPlatform::Paths() {
  return kPosixPaths;
}

std::unique_ptr<File> PosixPlatform::MakeProgressOutput() {
  if (::isatty(STDERR_FILENO) != 1) return nullptr;
  return std::make_unique<PosixFile>(STDERR_FILENO, false);
}

int PosixPlatform::ProgressColumns() {
  winsize size;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::int64_t PosixPlatform::MonotonicMilliseconds() {
  timespec now;
  if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace posix

std::unique_ptr<Platform> MakeNativePlatform() {
  // A file-size limit (ulimit -f) must fail the write that passes it, like a
  // full disk, so that the run ends with its line (EFBIG) and removes its
  // temporary files; the signal would kill it where it stands.
  ::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<posix::PosixPlatform>();
}

int OutOfMemoryError() {
  return ENOMEM;
}

std::vector<Argument> ProcessArguments(int argc, char** argv) {
  std::vector<Argument> args;
  for (int i = 1; i < argc; ++i) args.push_back(Argument{argv[i], true});
  return args;
}

std::unique_ptr<File> MakeStandardOutput() {
  // A console pipe closed early (`tornquil in/ out/ | head -c1`) must end the
  // run like any console that fails, closing the files it has open, with the
  // error number (EPIPE) as exit code; the signal would kill it mid-line.
  // Writes to a pipe given as an output file then fail with EPIPE as well.
  ::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<posix::PosixFile>(STDOUT_FILENO, false);
}

std::unique_ptr<File> MakeStandardError() {
  return std::make_unique<posix::PosixFile>(STDERR_FILENO, false);
}

}  // namespace tornquil
