// Lines for a Windows console window: text in the ANSI code page reaches the
// console as the UTF-16 characters it stands for, so that "Jänner" reads
// "Jänner" in a window whose own code page is 850. Tested against a fake
// console that records what it was given.
#ifdef _WIN32

#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tornquil {
namespace {

class FakeConsole : public WideConsole {
 public:
  // Takes at most `most_per_write` units per write; fails every write with
  // `fail_with` unless it is 0.
  FakeConsole(std::wstring* shown, int* writes, std::size_t most_per_write = 1000,
              int fail_with = 0)
      : shown_(shown), writes_(writes), most_(most_per_write), fail_with_(fail_with) {}
  int Write(std::wstring_view text, std::size_t* written) override {
    ++*writes_;
    if (fail_with_ != 0) return fail_with_;
    *written = std::min(text.size(), most_);
    shown_->append(text.substr(0, *written));
    return 0;
  }

 private:
  std::wstring* shown_;
  int* writes_;
  std::size_t most_;
  int fail_with_;
};

TEST(ConsoleText, AnsiTextIsShownAsTheCharactersItStandsFor) {
  std::wstring shown;
  int writes = 0;
  auto file = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes), 1252);
  ASSERT_EQ(file->Write("gathering all files in J\xE4nner\\ and merge them to Ausgabe\\\r\n"), 0);
  ASSERT_EQ(
      file->Write("Wrote 577 lines with 92 fields to Ausgabe\\M\xE4rz.csv with 0 errors.\r\n"), 0);
  EXPECT_EQ(shown,
            L"gathering all files in J\u00E4nner\\ and merge them to Ausgabe\\\r\n"
            L"Wrote 577 lines with 92 fields to Ausgabe\\M\u00E4rz.csv with 0 errors.\r\n");
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(file->Close(), 0);
}

TEST(ConsoleText, DoubleByteCharactersAndALeadByteThatWaitsForItsSecondByte) {
  std::wstring shown;
  int writes = 0;
  auto file = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes), 932);
  // "in\ソ\" with "ソ" (83 5C) cut between two writes, then "表" (95 5C).
  ASSERT_EQ(file->Write("in\\\x83"), 0);
  EXPECT_EQ(shown, L"in\\");
  ASSERT_EQ(file->Write("\x5C\\\x95\x5C\r\n"), 0);
  EXPECT_EQ(shown, L"in\\\u30BD\\\u8868\r\n");
  // A lead byte left at the end is written when the file closes.
  ASSERT_EQ(file->Write("\x83"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(shown.size(), 9u);
}

TEST(ConsoleText, AConsoleThatTakesPartOfALineIsGivenTheRest) {
  std::wstring shown;
  int writes = 0;
  auto file = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes, 3), 1252);
  ASSERT_EQ(file->Write("M\xE4rz.csv\r\n"), 0);
  EXPECT_EQ(shown, L"M\u00E4rz.csv\r\n");
  EXPECT_EQ(writes, 4);  // 10 units, 3 at a time
}

TEST(ConsoleText, AFailingConsoleWriteIsTheWritesFailure) {
  std::wstring shown;
  int writes = 0;
  auto failing = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes, 1000, 6), 1252);
  EXPECT_EQ(failing->Write("x\r\n"), 6);
  // A console that takes nothing would be given the same text for ever.
  auto stuck = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes, 0), 1252);
  EXPECT_NE(stuck->Write("x\r\n"), 0);
  EXPECT_EQ(shown, L"");
  // Nothing to write is no write at all.
  writes = 0;
  auto quiet = MakeConsoleTextFile(std::make_unique<FakeConsole>(&shown, &writes), 1252);
  EXPECT_EQ(quiet->Write(""), 0);
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace tornquil

#endif  // _WIN32
