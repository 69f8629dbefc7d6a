#include "text/line_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tornquil {
namespace {

constexpr int kDiskFull = 28;

// What a file received, kept outside it: the writer frees its file at Close.
struct Received {
  std::vector<std::string> writes;  // one piece per Write call
  int closes = 0;
};

// Asks for `buffer_bytes` at a time; can fail its n-th Write, or its Close.
class BlockFile : public File {
 public:
  BlockFile(Received& received, std::size_t buffer_bytes, int fail_write = 0, int close_error = 0)
      : received_(received),
        buffer_bytes_(buffer_bytes),
        fail_write_(fail_write),
        close_error_(close_error) {}
  std::size_t WriteBufferBytes() const override { return buffer_bytes_; }
  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return 0;
  }
  int Write(std::string_view data) override {
    if (++writes_ == fail_write_) return kDiskFull;
    received_.writes.emplace_back(data);
    return 0;
  }
  int Close() override {
    ++received_.closes;
    return close_error_;
  }

 private:
  Received& received_;
  std::size_t buffer_bytes_;
  int writes_ = 0;
  int fail_write_;
  int close_error_;
};

using Pieces = std::vector<std::string>;

TEST(LineWriter, GathersLinesIntoBlocksOfTheFilesSize) {
  struct Case {
    const char* what;
    std::size_t buffer_bytes;
    Pieces lines;
    Pieces before_close;  // the Write calls while writing
    Pieces at_close;      // and those of Close
  };
  const Case cases[] = {
      {"no buffer: one Write per line", 0, {"a,b", "", "c"}, {"a,b\r\n", "\r\n", "c\r\n"}, {}},
      {"lines that fit wait for Close", 16, {"a,b", "", "c"}, {}, {"a,b\r\n\r\nc\r\n"}},
      {"a full buffer goes before the next line",
       8,
       {"abc", "def", "g"},
       {"abc\r\n"},
       {"def\r\ng\r\n"}},
      {"a line that fills the buffer exactly", 5, {"abc", "d"}, {"abc\r\n"}, {"d\r\n"}},
      {"a longer line goes from where it lies, its line end after it",
       8,
       {"ab", "0123456789", "c"},
       {"ab\r\n", "0123456789"},
       {"\r\nc\r\n"}},
      {"a buffer smaller than a line end holds one", 1, {"", "x"}, {"\r\n", "x"}, {"\r\n"}},
      {"nothing written: nothing to write at Close", 16, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, c.buffer_bytes));
    for (const std::string& line : c.lines) ASSERT_EQ(WriteTextLine(writer, line), 0);
    EXPECT_EQ(received.writes, c.before_close);
    EXPECT_EQ(writer.Close(), 0);
    Pieces all = c.before_close;
    all.insert(all.end(), c.at_close.begin(), c.at_close.end());
    EXPECT_EQ(received.writes, all);
    EXPECT_EQ(received.closes, 1);
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(writer.Close(), 0);  // a second Close does nothing
  }
}

TEST(LineWriter, ALineWrittenInPiecesIsOneLine) {
  struct Case {
    std::size_t buffer_bytes;
    Pieces writes;  // every Write, the ones at Close included
  };
  const Case cases[] = {
      {0, {"abcdefgh\r\n", "z\r\n"}},  // still one Write per line
      {64, {"abcdefgh\r\nz\r\n"}},
      {4, {"ab", "cdef", "gh\r\n", "z\r\n"}},  // a piece longer than the buffer goes as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer_bytes);
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, c.buffer_bytes));
    ASSERT_EQ(WriteText(writer, "ab"), 0);
    ASSERT_EQ(WriteText(writer, "cdef"), 0);
    ASSERT_EQ(WriteTextLine(writer, "gh"), 0);
    ASSERT_EQ(WriteTextLine(writer, "z"), 0);
    ASSERT_EQ(writer.Close(), 0);
    EXPECT_EQ(received.writes, c.writes);
  }
}

TEST(LineWriter, EveryWriteAndTheCloseReportTheirFailure) {
  // A block that fails while lines are written fails the line that sent it.
  {
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, 8, /*fail_write=*/1));
    EXPECT_EQ(WriteTextLine(writer, "abc"), 0);
    EXPECT_EQ(WriteTextLine(writer, "def"), kDiskFull);
  }
  // A long line written from where it lies.
  {
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, 8, /*fail_write=*/1));
    EXPECT_EQ(WriteTextLine(writer, "0123456789"), kDiskFull);
  }
  // The last block fails at Close, which still closes the file.
  {
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, 64, /*fail_write=*/1));
    EXPECT_EQ(WriteTextLine(writer, "abc"), 0);
    EXPECT_EQ(writer.Close(), kDiskFull);
    EXPECT_EQ(received.closes, 1);
    EXPECT_FALSE(writer.is_open());
  }
  // A failing close after a good last block.
  {
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, 64, 0, /*close_error=*/5));
    EXPECT_EQ(WriteTextLine(writer, "abc"), 0);
    EXPECT_EQ(writer.Close(), 5);
    EXPECT_EQ(received.writes, Pieces{"abc\r\n"});
  }
}

TEST(LineWriter, ALineMadeInTheBlockIsWrittenLikeAnyOther) {
  // Lines made where they are written, among lines written whole: `room` is
  // what each asks for, which may be more than it then takes.
  struct Line {
    std::string text;
    std::size_t room;  // 0: written whole
  };
  struct Case {
    const char* what;
    std::size_t buffer_bytes;
    std::vector<Line> lines;
    Pieces writes;  // every Write, the ones at Close included
    Pieces made;    // the lines that got no room
  };
  const Case cases[] = {
      {"all in one block", 32, {{"ab", 0}, {"cd", 5}, {"e", 0}}, {"ab\r\ncd\r\ne\r\n"}, {}},
      {"a block without the room asked for goes first",
       16,
       {{"abcdefgh", 0}, {"ij", 8}, {"k", 0}},
       {"abcdefgh\r\n", "ij\r\nk\r\n"},
       {}},
      {"room for the line and its end exactly",
       8,
       {{"abcdef", 6}, {"g", 6}},
       {"abcdef\r\n", "g\r\n"},
       {}},
      {"more room than a block holds: none", 8, {{"ab", 0}, {"cd", 7}}, {"ab\r\n"}, {"cd"}},
      {"a file without a block: none", 0, {{"ab", 2}}, {}, {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Received received;
    LineWriter writer(std::make_unique<BlockFile>(received, c.buffer_bytes));
    Pieces made;
    for (const Line& line : c.lines) {
      if (line.room == 0) {
        ASSERT_EQ(WriteTextLine(writer, line.text), 0);
        continue;
      }
      char* room = nullptr;
      ASSERT_EQ(LineRoom(writer, line.room, &room), 0);
      if (room == nullptr) {
        made.push_back(line.text);
        continue;
      }
      std::memset(room, '#', line.room);  // what the room held before does not show
      std::memcpy(room, line.text.data(), line.text.size());
      EndLineInRoom(writer, room + line.text.size());
    }
    ASSERT_EQ(writer.Close(), 0);
    EXPECT_EQ(received.writes, c.writes);
    EXPECT_EQ(made, c.made);
  }
  // The block that has to make room fails: so does the line.
  Received received;
  LineWriter writer(std::make_unique<BlockFile>(received, 8, /*fail_write=*/1));
  ASSERT_EQ(WriteTextLine(writer, "abc"), 0);
  char* room = nullptr;
  EXPECT_EQ(LineRoom(writer, 4, &room), kDiskFull);
}

TEST(LineWriter, AWriterDroppedOnAFailurePathHandsOverItsLines) {
  Received received;
  {
    LineWriter writer(std::make_unique<BlockFile>(received, 64));
    ASSERT_EQ(WriteTextLine(writer, "a"), 0);
    ASSERT_EQ(WriteTextLine(writer, "b"), 0);
  }
  EXPECT_EQ(received.writes, Pieces{"a\r\nb\r\n"});
}

}  // namespace
}  // namespace tornquil
