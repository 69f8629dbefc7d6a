// A console window that closes with the program: the run ends as always, then
// one line on standard error and a wait for Enter, with every file closed.
// The platform's answer is faked; the real one needs a double-click.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::TempDir;

// Reports a console that closes on exit. Standard input gives `typed` one
// chunk per read, then the end; standard error is recorded. Every file the
// run opens is tracked, to see what is still open when the wait begins.
class ClosingConsolePlatform : public testing::TestPlatform {
 public:
  ClosingConsole ConsoleThatClosesOnExit() override {
    return {std::make_unique<Keyboard>(*this), std::make_unique<ErrorOutput>(*this)};
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    *file = std::make_unique<TrackedFile>(*this, path, std::move(*file));
    return 0;
  }
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    if (int error = TestPlatform::CreateTemporaryFile(folder, path, file, temporary_path)) {
      return error;
    }
    *file = std::make_unique<TrackedFile>(*this, path, std::move(*file));
    return 0;
  }

  std::vector<std::string> typed;
  int fail_read_number = 0;  // the read that fails; 0: none
  int fail_error_write = 0;  // the error of every write to standard error; 0: none

  int reads = 0;
  std::string error_output;
  int files_opened = 0;
  std::set<std::string> open_files;
  std::set<std::string> open_at_first_read;

 private:
  class Keyboard : public File {
   public:
    explicit Keyboard(ClosingConsolePlatform& platform) : platform_(platform) {}
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      *got = 0;
      if (++platform_.reads == 1) platform_.open_at_first_read = platform_.open_files;
      if (platform_.reads == platform_.fail_read_number) return EIO;
      if (next_ == platform_.typed.size()) return 0;
      const std::string& chunk = platform_.typed[next_++];
      *got = chunk.copy(buffer, capacity);
      return 0;
    }
    int Write(std::string_view) override { return EBADF; }
    int Close() override { return 0; }

   private:
    ClosingConsolePlatform& platform_;
    std::size_t next_ = 0;
  };

  class ErrorOutput : public File {
   public:
    explicit ErrorOutput(ClosingConsolePlatform& platform) : platform_(platform) {}
    int Read(char*, std::size_t, std::size_t* got) override {
      *got = 0;
      return EBADF;
    }
    int Write(std::string_view data) override {
      if (platform_.fail_error_write != 0) return platform_.fail_error_write;
      platform_.error_output.append(data);
      return 0;
    }
    int Close() override { return 0; }

   private:
    ClosingConsolePlatform& platform_;
  };

  class TrackedFile : public File {
   public:
    TrackedFile(ClosingConsolePlatform& platform, std::string path, std::unique_ptr<File> inner)
        : platform_(platform), path_(std::move(path)), inner_(std::move(inner)) {
      ++platform_.files_opened;
      platform_.open_files.insert(path_);
    }
    ~TrackedFile() override { platform_.open_files.erase(path_); }
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      return inner_->Read(buffer, capacity, got);
    }
    int Write(std::string_view data) override { return inner_->Write(data); }
    int Close() override {
      platform_.open_files.erase(path_);
      return inner_->Close();
    }

   private:
    ClosingConsolePlatform& platform_;
    std::string path_;
    std::unique_ptr<File> inner_;
  };
};

constexpr char kPressEnter[] = "Press Enter to close this window.\r\n";

TEST(ConsoleHold, EveryRunEndsAsAlwaysThenWaitsForEnterWithEveryFileClosed) {
  TempDir dir;
  dir.Write("in/202406A.CSV", "Time,Wind(km/h)\r\n2024/6/1 0:00,3.2\r\n2024/6/1 0:05,4.0\r\n");
  dir.Write("in/202406Allsensors_A.CSV",
            "Time,CH1 Humidity(%)\r\n2024/6/1 0:00,80\r\n2024/6/1 0:05,81\r\n");
  dir.Write("empty/202406A.CSV", "");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    bool opens_files;
  };
  // Every output goes to out/, emptied before each run.
  const std::string out = dir.Subdirectory("out");
  const Case cases[] = {
      {{dir.Subdirectory("in"), out, "-wswin"}, 0, true},
      {{dir.Subdirectory("nothing-here"), out}, 2, false},  // nothing to open
      {{dir.Subdirectory("empty"), out}, 2, true},          // an export without a line
      {{}, 1, false},
      {{"--help"}, 0, false},
      {{"--version"}, 0, false},
  };
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    testing::TestPlatform plain;
    testing::RunResult without = testing::RunInProcess(c.args, plain);
    std::filesystem::remove_all(dir.path() + "out");

    ClosingConsolePlatform platform;
    platform.typed = {"\r\n"};
    testing::RunResult with = testing::RunInProcess(c.args, platform);
    std::filesystem::remove_all(dir.path() + "out");
    EXPECT_EQ(with.exit_code, c.exit_code) << label;
    EXPECT_EQ(with.exit_code, without.exit_code) << label;
    EXPECT_EQ(with.console, without.console) << label;
    EXPECT_EQ(platform.error_output, kPressEnter) << label;
    EXPECT_EQ(platform.reads, 1) << label;
    EXPECT_EQ(platform.files_opened > 0, c.opens_files) << label;
    EXPECT_TRUE(platform.open_at_first_read.empty()) << label;
  }
}

TEST(ConsoleHold, ReadsUntilALineIsEnteredOrTheInputEnds) {
  struct Case {
    std::vector<std::string> typed;
    int fail_read_number;
    int reads;
  };
  const Case cases[] = {
      {{"\r\n"}, 0, 1},
      {{"\n"}, 0, 1},
      {{"ok", "ay\r\n", "never read"}, 0, 2},
      {{"x", "\r"}, 0, 2},  // a console in single-key mode: Enter is a lone CR
      {{}, 0, 1},           // the input ends at once
      {{"abc"}, 0, 2},      // the input ends without a line end
      {{"abc", "def", "\r\n"}, 2, 2},
  };
  for (const Case& c : cases) {
    ClosingConsolePlatform platform;
    platform.typed = c.typed;
    platform.fail_read_number = c.fail_read_number;
    testing::RunResult result = testing::RunInProcess({"--version"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(platform.reads, c.reads) << c.typed.size() << " chunks";
    EXPECT_EQ(platform.error_output, kPressEnter);
  }
}

TEST(ConsoleHold, NoWaitWhenStandardErrorCannotSaySo) {
  ClosingConsolePlatform platform;
  platform.typed = {"\r\n"};
  platform.fail_error_write = EIO;
  testing::RunResult result = testing::RunInProcess({}, platform);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(platform.reads, 0);
}

}  // namespace
}  // namespace tornquil
