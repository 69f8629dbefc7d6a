// The sample run that the README and the user guide show is the run the
// golden files hold: each document marks its block with a comment naming the
// input and output folders it shows, and the lines after the command must be
// the golden console lines once those folders and the start-time name are
// written as the golden run's. So the documents cannot go stale again.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tornquil {
namespace {

namespace fs = std::filesystem;

std::string ReadSource(const std::string& relative) {
  std::ifstream file(fs::path(TORNQUIL_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

struct SampleRun {
  std::string command;  // the line typed
  std::string output;   // the lines printed, each ending in "\n"
};

// The folders of a line "<!-- sample run: in=IN out=OUT -->"; false for any
// other line.
bool ReadMarker(const std::string& line, std::string* in, std::string* out) {
  const std::string_view head = "<!-- sample run: in=", middle = " out=", tail = " -->";
  if (!line.starts_with(head) || !line.ends_with(tail)) return false;
  const std::string folders = line.substr(head.size(), line.size() - head.size() - tail.size());
  const std::size_t at = folders.find(middle);
  if (at == std::string::npos) return false;
  *in = folders.substr(0, at);
  *out = folders.substr(at + middle.size());
  return !in->empty() && !out->empty() && in->find(' ') == std::string::npos &&
         out->find(' ') == std::string::npos;
}

// `line` with every start-time name (twelve digits, "-Tornquil.csv") written
// as the golden run's.
std::string WithGoldenStartTime(std::string line) {
  const std::string_view name = "-Tornquil.csv";
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    if (at < 12) continue;
    const std::size_t start = at - 12;
    bool digits = true;
    for (std::size_t i = start; i < at; ++i) digits = digits && line[i] >= '0' && line[i] <= '9';
    if (digits) line.replace(start, 12, "240615175003");
  }
  return line;
}

// Every block marked "<!-- sample run: in=IN out=OUT -->" in `document`, its
// folders and start-time name written as the golden run's.
std::vector<SampleRun> SampleRuns(const std::string& document) {
  std::vector<SampleRun> runs;
  std::istringstream lines(document);
  std::string line;
  std::string in, out;
  while (std::getline(lines, line)) {
    if (!ReadMarker(line, &in, &out)) continue;
    SampleRun run;
    std::getline(lines, line);
    EXPECT_EQ(line, "```") << "a sample run's marker stands right above its block";
    std::getline(lines, run.command);
    while (std::getline(lines, line) && line != "```") {
      line = ReplaceAll(ReplaceAll(line, out, "out/"), in, "examples/export/");
      run.output += WithGoldenStartTime(line) + "\n";
    }
    runs.push_back(run);
  }
  return runs;
}

TEST(Documents, ShowTheGoldenSampleRun) {
  const std::string golden = ReplaceAll(ReadSource("tests/golden/wswin/console.txt"), "\r\n", "\n");
  ASSERT_FALSE(golden.empty());
  for (const char* document : {"README.md", "docs/USER-GUIDE.md"}) {
    SCOPED_TRACE(document);
    const std::vector<SampleRun> runs = SampleRuns(ReadSource(document));
    EXPECT_GE(runs.size(), 1u) << "no marked sample run";
    for (const SampleRun& run : runs) {
      EXPECT_NE(run.command.find(" -wswin"), std::string::npos) << run.command;
      EXPECT_EQ(run.output, golden) << run.command;
    }
  }
}

}  // namespace
}  // namespace tornquil

namespace tornquil {
namespace {

// The words of a Markdown text as a reader sees them: no code marks, no
// escapes outside code, every run of blanks and line ends one blank.
std::string AsRead(const std::string& markdown) {
  std::string text;
  bool code = false;
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    const char c = markdown[i];
    if (c == '`') {
      code = !code;
      continue;
    }
    if (!code && c == '\\' && i + 1 < markdown.size() &&
        std::ispunct(static_cast<unsigned char>(markdown[i + 1]))) {
      text += markdown[++i];
      continue;
    }
    const bool blank = c == ' ' || c == '\n' || c == '\r';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  return text;
}

// The part of `document` from the heading `from` to the next heading of the
// same level.
std::string Section(const std::string& document, const std::string& from) {
  const std::size_t begin = document.find("\n" + from + "\n");
  if (begin == std::string::npos) return "";
  const std::string level = from.substr(0, from.find(' ') + 1);
  const std::size_t end = document.find("\n" + level, begin + from.size() + 2);
  return document.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

struct Says {
  const char* what;
  std::string text;    // where to look
  std::string phrase;  // as read
  bool present;
};

// What the documents say of the program is what it does: each phrase stands
// where an owner looks for it, and the stale ones are gone.
TEST(Documents, SayWhatTheProgramDoes) {
  const std::string guide = ReadSource("docs/USER-GUIDE.md");
  const std::string readme = ReadSource("README.md");
  const std::string zip_readme = readme.substr(
      readme.find("<!-- zip README begins -->"),
      readme.find("<!-- zip README ends -->") - readme.find("<!-- zip README begins -->"));
  const std::string tasks = Section(guide, "## Tasks");
  const std::string troubleshooting = Section(guide, "## Troubleshooting by symptom");
  const std::string notices = Section(guide, "### Notices");
  const std::string explorer = Section(guide, "### Starting Tornquil.exe from Explorer");
  const std::string batch =
      Section(guide, "### Run it every month from a batch file or the Task Scheduler");
  const std::vector<Says> says = {
      {"1: next month needs no folder made elsewhere", tasks, "copy 2024-06\\*.CSV all\\", false},
      {"1: next month", Section(guide, "### Convert next month"),
       "Tornquil.exe 2024-06 2024-06-converted\\ -wswin -monthly", true},
      {"2: the batch file deletes nothing", batch, "rmdir", false},
      {"2: the batch file", batch, "%DATE%", false},
      {"2: the batch file", batch, "-wswin -monthly", true},
      {"2: what is copied by hand", batch, "that you still do by hand", true},
      {"3: the README", readme, "add a month to an earlier result", false},
      {"3: the README", zip_readme, "never adds to an earlier result", true},
      {"3: the guide", tasks, "Tornquil does not add to an earlier result", true},
      {"4: another folder", troubleshooting,
       "the command window is open in another folder than you think", true},
      {"4: the quote trap", troubleshooting,
       "`Cannot open directory C:\\Weather\\June 2023\" june-out\\ -wswin\\!`", true},
      {"4: dragging a folder", troubleshooting,
       "drag the folder from Explorer into the command window", true},
      {"5: cannot write", notices, "warning: cannot write <path>: <reason> (error <n>)", true},
      {"5: the lock file", notices,
       "tornquil.lock is a link or no regular file; Tornquil keeps its lock file under that name",
       true},
      {"6: no line", troubleshooting, "### No line in file <outdir>default.csv - nothing written!",
       true},
      {"6: I/O error", troubleshooting, "### I/O error on file <path>: <reason> (error <n>)", true},
      {"7: the usage line", Section(guide, "### Output directory and file name"),
       "\"If outdir does not exist, it will be created.\" holds only for an output folder written "
       "with its closing \\",
       true},
      {"8: double-click", explorer, "Double-click Tornquil.exe.", true},
      {"8: a drop", explorer, "Drop a folder onto Tornquil.exe", true},
      {"8: the results", explorer, "Tornquil.exe <folder> <folder>-converted\\ -wswin -monthly",
       true},
      {"8: two folders", explorer, "Two folders dropped together", true},
      {"9: 0 errors", Section(guide, "## What Tornquil prints"),
       "after an end-of-file mark (Ctrl-Z) in a file, nothing more of that file is read", true},
      {"9: 0 errors in the README", zip_readme, "no line that was read was dropped", true},
      {"10: no generator", guide, "--faults", false},
      {"10: released", guide, "not released yet", false},
      {"11: the name", zip_readme, "is the date and time the run started", true},
      {"11: a real month", zip_readme, "a real month has thousands of lines", true},
      {"12: a blank line", troubleshooting, "A blank line in a main file counts too", true},
  };
  for (const Says& say : says) {
    SCOPED_TRACE(say.what);
    ASSERT_FALSE(say.text.empty());
    EXPECT_EQ(AsRead(say.text).find(AsRead(say.phrase)) != std::string::npos, say.present)
        << say.phrase;
  }
}

// The words for scripts and Linux stand only in their own part of the guide.
TEST(Documents, KeepTheWordsForScriptsInTheirPart) {
  const std::string guide = ReadSource("docs/USER-GUIDE.md");
  const std::string scripts = Section(guide, "## For scripts and Linux");
  ASSERT_FALSE(scripts.empty());
  const std::string rest = ReplaceAll(guide, scripts, "");
  for (const char* word :
       {"standard error", "standard output", "FIFO", "hard link", "EPIPE", "byte order"}) {
    EXPECT_EQ(rest.find(word), std::string::npos) << word;
    EXPECT_NE(scripts.find(word), std::string::npos) << word;
  }
}

// The Questions come first, each a question an owner asks; placeholders are
// written <outdir>, which plain text keeps (italics beside code ran together).
TEST(Documents, AnswerTheOwnersQuestions) {
  const std::string guide = ReadSource("docs/USER-GUIDE.md");
  const std::string questions = Section(guide, "## Questions");
  ASSERT_LT(guide.find("## Questions"), guide.find("## Quick start"));
  for (const char* question :
       {"How do I convert next month?", "How do I convert a whole card?",
        "Where do I find the file for WSWin, and how do I import it?",
        "Why is my WSWin file called ...-WSWinImport.csv?",
        "Why are the extra-sensor columns empty?", "Excel shows \"â„ƒ\" in the header: what now?",
        "How do I run it every month without typing?",
        "How do I use it on another PC, or update it?", "What do \"0/0\" lines mean?"}) {
    EXPECT_NE(questions.find("\n### " + std::string(question) + "\n"), std::string::npos)
        << question;
  }
  for (const std::string& document : {guide, ReadSource("README.md")}) {
    for (const char* placeholder : {"*outdir*", "*indir*", "*path*", "*n*"}) {
      EXPECT_EQ(document.find(placeholder), std::string::npos) << placeholder;
    }
  }
}

}  // namespace
}  // namespace tornquil
