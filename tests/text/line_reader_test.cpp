/*
 * Checks how a LineReader cuts a file's bytes into lines and what it reports when the file ends,
 * meets Ctrl-Z or fails. The bytes come from a MemoryFile whose chunk caps each Read, so the same
 * text arrives in pieces of different sizes and a line end can be split between two reads.
 * Failures are planted in the file before the reader takes ownership of it. The loops run ReadLine
 * until AtEnd and then ask ReadFailure, since a failed read ends the loop just as the end of the
 * file does. The last test covers the writing side, WriteTextLine over a LineWriter.
 */
#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/platform.h"
#include "support/test_platform.h"
#include "text/line_writer.h"

namespace tornquil {
namespace {

using testing::MemoryFile;

// Drains a reader over `bytes` and returns its lines as strings of their own. The checks are
// EXPECT because gtest's ASSERT macros need a function that returns void.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t chunk) {
  LineReader reader(std::make_unique<MemoryFile>(bytes, chunk), "in/a.csv");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  EXPECT_EQ(reader.ReadLine(), "");  // past the end: the empty line, no error
  EXPECT_FALSE(reader.ReadFailure());
  return lines;
}

TEST(LineReader, LineEndsAndCtrlZ) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // CR LF is one line end, but LF CR is two: "a\n\rb" gives "a", "" and "b". In "a\r\r\nb" the
  // first CR ends "a" and the CR LF after it ends an empty line. A literal is split after \x1A
  // where a hex digit such as "b" follows, because the escape would otherwise take that digit in.
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},  // last line without a line end
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
      {"a\x1A"
       "b\nc\n",
       {"a"}},  // Ctrl-Z ends the file; the rest is never read
      {"a\r\n\x1A\r\n", {"a"}},
      {"\x1A", {}},
      {"x\ty\xFF\x80\n", {"x\ty\xFF\x80"}},
  };
  for (const Case& c : cases) {
    // With a chunk of 1 the two bytes of each CR LF come from separate reads, so the pair must be
    // recognised across them.
    for (std::size_t chunk : {1, 2, 3, 1 << 20}) {
      EXPECT_EQ(ReadAll(c.bytes, chunk), c.lines) << ::testing::PrintToString(c.bytes) << chunk;
    }
  }
}

// Where the Ctrl-Z stands and how many bytes follow it, whatever the size of
// the reads; after counting, the reader still reads as ended.
TEST(LineReader, TellsTheLineOfTheEndMarkAndCountsTheBytesAfterIt) {
  struct Case {
    std::string bytes;
    bool met;
    std::int64_t line;
    std::int64_t after;
  };
  const std::string long_tail(200000, 'x');  // more than one buffer
  const Case cases[] = {
      {"a\nb\n", false, 0, 0},
      {"a\x1A", true, 1, 0},
      {"a\x1A"
       "b\nc\n",
       true, 1, 4},
      {"a\r\n\x1A\r\n", true, 2, 2},
      {"a\rb\r\n\x1A\x1A", true, 3, 1},
      {"\x1A" + long_tail, true, 1, 200000},
      {long_tail + "\n\x1A" + long_tail, true, 2, 200000},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {1, 3, 1 << 20}) {
      SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 12)) + " " + std::to_string(chunk));
      LineReader reader(std::make_unique<MemoryFile>(c.bytes, chunk), "in/a.csv");
      while (!reader.AtEnd()) reader.ReadLine();
      EXPECT_EQ(reader.met_end_mark(), c.met);
      // Without a mark the line and byte count of the case are placeholders and are not compared.
      if (!c.met) continue;
      EXPECT_EQ(reader.end_mark_line(), c.line);
      // Starts at -1 so that a count of 0 has to be written by the call to pass.
      std::int64_t after = -1;
      EXPECT_FALSE(reader.CountBytesAfterEndMark(&after));
      EXPECT_EQ(after, c.after);
      EXPECT_TRUE(reader.AtEnd());
      EXPECT_EQ(reader.ReadLine(), "");
    }
  }
}

TEST(LineReader, AReadFailureWhileCountingAfterTheEndMarkIsReported) {
  // At ten bytes a read, the first read brings "a", the mark and eight x; the third fails, after
  // 18 of the 100 bytes behind the mark have been handed out. The failure therefore falls in the
  // counting, not in ReadLine.
  auto file = std::make_unique<MemoryFile>("a\x1A" + std::string(100, 'x'), 10);
  file->FailRead(3, 5);
  LineReader reader(std::move(file), "in/a.csv");
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_TRUE(reader.AtEnd());
  std::int64_t after = -1;
  EXPECT_EQ(reader.CountBytesAfterEndMark(&after).error, 5);
  EXPECT_EQ(reader.ReadFailure().error, 5);
}

// The reader's failures name its own file, whichever of its operations
// fails; a read failure stays and is told again.
TEST(LineReader, EachFailureIsTheReadersOwnOnItsPath) {
  struct Case {
    const char* name;
    std::string bytes;
    int failing_read;  // 0: none
    int close_error;
    // A plain function pointer suffices because the lambdas below capture nothing.
    Failure (*run)(LineReader& reader);
    Failure expected;
  };
  auto read_all = [](LineReader& reader) {
    while (!reader.AtEnd()) {
      (void)reader.ReadLine();
      if (Failure failure = reader.ReadFailure()) return failure;
    }
    // Reached when the loop ends without a failure, or when the reader was at its end before the
    // first line.
    return reader.ReadFailure();
  };
  auto count_after_mark = [](LineReader& reader) {
    while (!reader.AtEnd()) (void)reader.ReadLine();
    std::int64_t after = -1;
    return reader.CountBytesAfterEndMark(&after);
  };
  auto close = [](LineReader& reader) { return reader.Close(); };
  auto out_of_memory = [](LineReader& reader) { return reader.OutOfMemoryFailure(); };
  const Case cases[] = {
      {"read within a line", "abc\nd\n", 2, 0, read_all, {Operation::kRead, "in/a.csv", 5}},
      {"read at a line end", "a\nb\n", 3, 0, read_all, {Operation::kRead, "in/a.csv", 5}},
      {"count after the end mark",
       "a\x1A" + std::string(100, 'x'),
       3,
       0,
       count_after_mark,
       {Operation::kRead, "in/a.csv", 5}},
      {"close", "a\n", 0, 9, close, {Operation::kClose, "in/a.csv", 9}},
      {"out of memory",
       "a\n",
       0,
       0,
       out_of_memory,
       {Operation::kRead, "in/a.csv", OutOfMemoryError()}},
      {"none when reading", "a\nb\n", 0, 0, read_all, {}},
      {"none when closing", "a\n", 0, 0, close, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two bytes a read place the failures: "abc\nd\n" fails on read 2 with only "ab" delivered,
    // while "a\nb\n" fails on read 3, just after the LF of "b".
    auto file = std::make_unique<MemoryFile>(c.bytes, 2);
    if (c.failing_read != 0) file->FailRead(c.failing_read, 5);
    file->FailClose(c.close_error);
    LineReader reader(std::move(file), "in/a.csv");
    const Failure failure = c.run(reader);
    EXPECT_EQ(failure.operation, c.expected.operation);
    EXPECT_EQ(failure.path, c.expected.path);
    EXPECT_EQ(failure.error, c.expected.error);
    const Failure again = reader.ReadFailure();
    // A failed read is remembered by the reader. A close failure is not a read failure, and
    // OutOfMemoryFailure only builds its answer, although that names the read operation too. The
    // std::string makes this a comparison of text, not of pointers.
    if (c.expected.operation == Operation::kRead && c.name != std::string("out of memory")) {
      EXPECT_EQ(again.operation, Operation::kRead);
      EXPECT_EQ(again.error, 5);
    } else {
      EXPECT_FALSE(again);
    }
  }
  // A reader made without a file can be closed and asked for its failure, and reports none.
  LineReader never_opened;
  EXPECT_FALSE(never_opened.Close());
  EXPECT_FALSE(never_opened.ReadFailure());
}

// Lines of every length around the reader's turns of many bytes, each with
// a control byte that ends no line (as low as the three that do) before
// its end, read in reads of sizes that leave the line end at every place in
// what was read.
TEST(LineReader, FindsEachLineEndWhereverItLiesAmongOtherControlBytes) {
  const std::string ends[] = {"\n", "\r", "\r\n"};
  const char others[] = {'\0', '\t', '\x0B', '\x0C', '\x0E', '\x19', '\x1B', '\x7F'};
  for (std::size_t length = 1; length <= 140; ++length) {
    for (std::size_t other = 0; other < std::size(others); ++other) {
      std::string line(length, 'a' + static_cast<char>(length % 26));
      // The control byte moves through the line with its length.
      line[(length * 7 + other) % length] = others[other];
      const std::string& end = ends[(length + other) % std::size(ends)];
      // The third line has no line end of its own: the Ctrl-Z closes it, and "after" must not show
      // up in the result.
      const std::string bytes = line + end + "next" + end + line + "\x1A" + "after\n";
      for (std::size_t chunk : {1, 31, 64, 65, 1 << 20}) {
        EXPECT_EQ(ReadAll(bytes, chunk), (std::vector<std::string>{line, "next", line}))
            << length << " bytes, control byte " << other << ", chunk " << chunk;
      }
    }
  }
}

TEST(LineReader, LinesLongerThanTheBufferAndCrLfAcrossBuffers) {
  std::string megabyte(1 << 20, 'x');
  std::string edge(64 * 1024 - 1, 'y');  // its CR is the buffer's last byte
  std::string bytes = megabyte + "\r\n" + edge + "\r\n" + "z" + "\r" + megabyte;
  // At 7000 bytes a read, one megabyte line takes at least 150 reads to put together.
  for (std::size_t chunk : {7000, 1 << 16, 1 << 22}) {
    std::vector<std::string> lines = ReadAll(bytes, chunk);
    // ASSERT, because the indexing below would run past the vector if lines were missing.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], megabyte);
    EXPECT_EQ(lines[1], edge);
    EXPECT_EQ(lines[2], "z");
    EXPECT_EQ(lines[3], megabyte);
  }
}

TEST(LineReader, SkipLinePassesOverALineOfAnyLength) {
  const std::string megabyte(1 << 20, 'x');
  const std::string edge(64 * 1024 - 1, 'y');  // its CR is the buffer's last byte
  struct Case {
    std::string bytes;
    std::vector<std::string> after;  // the lines read after the skipped one
  };
  // In the `edge` case the CR is at offset 65535 and the LF at 65536, so a first read of 65536
  // bytes stops between them; an LF left over would show as an extra empty line before "a".
  // Skipping also stops at the end of the file or at Ctrl-Z, and on an empty file it is no error.
  const Case cases[] = {
      {"head\r\na\nb", {"a", "b"}},
      {megabyte + "\r\na", {"a"}},
      {edge + "\r\na", {"a"}},
      {megabyte, {}},
      {"head\x1A"
       "a",
       {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {7000, 1 << 16, 1 << 22}) {
      LineReader reader(std::make_unique<MemoryFile>(c.bytes, chunk), "in/a.csv");
      reader.SkipLine();
      std::vector<std::string> lines;
      while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
      EXPECT_EQ(lines, c.after) << c.bytes.size() << " bytes, chunk " << chunk;
      EXPECT_FALSE(reader.ReadFailure());
    }
  }
}

TEST(LineReader, ReadFailureEndsTheFileAndIsReported) {
  // Read 1 delivers "a\n" and read 2 fails, so "a" is kept and no empty or partial line follows
  // it.
  auto file = std::make_unique<MemoryFile>("a\nb\nc\n", 2);
  file->FailRead(2, 5);
  LineReader reader(std::move(file), "in/a.csv");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  EXPECT_EQ(lines, std::vector<std::string>{"a"});
  EXPECT_EQ(reader.ReadFailure().error, 5);
}

TEST(WriteTextLine, AppendsCrLfInOneWrite) {
  class CountingFile : public testing::RecordingFile {
   public:
    int Write(std::string_view data) override {
      ++writes;
      return RecordingFile::Write(data);
    }
    int writes = 0;
  };
  auto owned = std::make_unique<CountingFile>();
  // The writer takes ownership of the file; this pointer stays usable as long as the writer keeps
  // it.
  CountingFile* file = owned.get();
  LineWriter writer(std::move(owned));
  EXPECT_EQ(WriteTextLine(writer, "a,b"), 0);
  EXPECT_EQ(WriteTextLine(writer, ""), 0);
  EXPECT_EQ(file->bytes(), "a,b\r\n\r\n");
  // One write for each line: the text and its CR LF go out together, and an empty line still makes
  // a write.
  EXPECT_EQ(file->writes, 2);
  // The error of the file's Write comes back from the very call that wrote the line.
  file->FailWritesWith(28);
  EXPECT_EQ(WriteTextLine(writer, "c"), 28);
}

}  // namespace
}  // namespace tornquil
