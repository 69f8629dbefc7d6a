// Collecting the export files of one type into one intermediate file: the
// header taken once, every data line checked, the console report, the WSWin
// file name, and the two fatal ends.
#include "collect/collect_export_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "run/command_line.h"
#include "support/fault_platform.h"
#include "support/stage_run.h"
#include "support/test_platform.h"
#include "wswin/import_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::CrLf;
using testing::FaultPlatform;
using testing::TempDir;
using Names = std::vector<std::string>;

// An input directory, an output directory and a run over them.
struct Harness {
  // The list is passed to ParseSwitches with a directory argument in front, as the tests give only
  // the switches. Collect builds its paths from `in` and `out`, so the word "indir" does not
  // decide where a test reads or writes.
  explicit Harness(std::vector<std::string> switches = {}) {
    switches.insert(switches.begin(), "indir");
    run.context.options = ParseSwitches(switches);
  }

  // Collects `name_pattern` of the input directory into `target_name` of the
  // output directory; returns the exit code, or -1 when the run goes on. As
  // the run does, the first collection that gives a date names the WSWin file.
  int Collect(const std::string& name_pattern, const std::string& target_name = "default.csv") {
    // A fresh result for each call: a date found by one collection cannot leak into the next,
    // whereas wswin_file_name lives as long as the harness and carries the name across calls.
    CollectionResult result;
    // Directory and name are joined without a separator, so TempDir::path() has to end with one.
    const int exit_code = run.End(CollectExportFiles(run.Tools(), in.path() + name_pattern,
                                                     out.path() + target_name, &result));
    // A fatal end returns before the name is touched, so a collection that was cut short does not
    // name the WSWin file.
    if (exit_code != -1) return exit_code;
    // The check for an empty name makes the first date win. A preset name, or one from an earlier
    // collection, stays even when this collection also has a date.
    if (wswin_file_name.empty() && result.first_date) {
      wswin_file_name = ExpFileName(*result.first_date, run.context.text);
    }
    return -1;
  }

  // Builds the expected report line. `read` counts header and rejected lines too, `written` counts
  // data lines without the header, `files` counts files that held at least one line, and `errors`
  // can exceed the number of rejected lines, because one line may count twice.
  std::string Report(int read, int written, int errors, int files,
                     const std::string& target_name = "default.csv") const {
    return "r/w " + std::to_string(read) + "/" + std::to_string(written) + " lines with " +
           std::to_string(errors) + " errors in " + std::to_string(files) + " files to " +
           out.path() + target_name;
  }

  TempDir in;
  TempDir out;
  FaultPlatform platform;
  // Declared after `platform`, which it is constructed from: members are initialized in the order
  // of their declaration, so swapping the two would hand over an object that is not built yet.
  testing::StageRun run{platform};
  std::string wswin_file_name;  // the WSWin file's name, once a collection gave its date
};

// The two inputs differ in letter case, line ends and header language. Only the first header
// survives, lines come out with CRLF throughout, and the upper-case pattern finds the lower-case
// name as well.
TEST(CollectExportFiles, TwoMonthlyFilesGiveOneHeaderAndAllRecordsInNameOrder) {
  const std::string january = CrLf({"Time,Indoor Temperature(\xE2\x84\x83),Humidity,",
                                    "2024-01-31 23:55,21.5,40", "2024-01-31 23:59,21.4,41"});
  const std::string february = "Zeit,Innen\n2024-02-01 00:00,21.3,42\n";  // LF line ends
  // Runs once per order in which the platform can list a directory, so the result has to come from
  // sorting the names. The files are also created with the later month first.
  for (FaultPlatform::Listing listing : FaultPlatform::kAllListings) {
    Harness h;
    h.platform.listing = listing;
    h.in.Write("202402a.csv", february);
    h.in.Write("202401A.CSV", january);
    // The pattern stands for "2" and six more characters before the extension, which is the length
    // of 202401A.
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    EXPECT_EQ(h.out.Read("default.csv"),
              CrLf({"Time,Indoor Temperature(\xE2\x84\x83),Humidity", "2024-01-31 23:55,21.5,40",
                    "2024-01-31 23:59,21.4,41", "2024-02-01 00:00,21.3,42"}));
    // Five lines read are three of January and two of February. Both headers count as read but not
    // as written, which leaves three.
    EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(5, 3, 0, 2)}));
    EXPECT_EQ(h.run.notices.bytes(),
              CrLf({"warning: the header line of 202402a.csv differs from that "
                    "of 202401A.CSV, which " +
                    h.out.path() + "default.csv keeps for all its lines"}));
    // The date comes from the first data line written, 2024-01-31, hence month 01 and year 24,
    // although the collection runs on into February.
    EXPECT_EQ(h.wswin_file_name, "EXP01_24.csv");
    EXPECT_EQ(h.in.Read("202401A.CSV"), january);  // inputs are only read
    EXPECT_EQ(h.in.Read("202402a.csv"), february);
  }
}

// A directory that spans a firmware update or a language switch: every file
// whose header differs from the one taken gets a notice, a file without any
// line none. A trailing comma is no difference, as it is dropped anyway.
TEST(CollectExportFiles, TellsOfEveryFileWhoseHeaderDiffersFromTheOneTaken) {
  // The first file is empty, so the header is taken from 202402A.CSV, and later files are compared
  // with that one and not with their direct predecessor: 202406A.CSV gets no notice although the
  // header before it differed.
  Harness h({"-csv"});
  h.in.Write("202401A.CSV", "");
  h.in.Write("202402A.CSV", CrLf({"Time,Wind(m/s)", "2024/2/1 0:00,1.5"}));
  h.in.Write("202403A.CSV", CrLf({"Time,Wind(m/s),", "2024/3/1 0:00,1.6"}));
  h.in.Write("202404A.CSV", CrLf({"Zeit,Wind(m/s)", "2024/4/1 0:00,1.7"}));
  // A file with nothing but a header still has that header compared, so it gets a notice without
  // contributing a data line.
  h.in.Write("202405A.CSV", CrLf({"Time,Wind(m/s),Gust(m/s)"}));
  h.in.Write("202406A.CSV", CrLf({"Time,Wind(m/s)", "2024/6/1 0:00,1.8"}));
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  const std::string kept = ", which " + h.out.path() + "default.csv keeps for all its lines";
  EXPECT_EQ(
      h.run.notices.bytes(),
      CrLf({"warning: the header line of 202404A.CSV differs from that of 202402A.CSV" + kept,
            "warning: the header line of 202405A.CSV differs from that of 202402A.CSV" + kept}));
  EXPECT_EQ(h.out.Read("default.csv"),
            CrLf({"Time;Wind(m/s)", "2024/2/1 0:00;1,5", "2024/3/1 0:00;1,6", "2024/4/1 0:00;1,7",
                  "2024/6/1 0:00;1,8"}));
  // Nine lines are 2 + 2 + 2 + 1 + 2. The empty file adds neither a line nor a file, so the report
  // says five files out of six.
  EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(9, 4, 0, 5)}));
}

// Exactly one trailing comma goes: "Time,Temp,," keeps its second one. With -csv the commas of the
// header become semicolons but its points stay, so "T.1" is not turned into "T,1", and -empty
// leaves "--" alone in a header.
TEST(CollectExportFiles, HeaderLosesOneTrailingCommaAndOnlyCsvRecodesIt) {
  struct Case {
    std::vector<std::string> switches;
    std::string first_line;
    std::string expected;
  };
  // An empty first line, or one that is a lone comma, is still the header and is written as an
  // empty line; the data line after it is not promoted to header. The time field "t" passes
  // because no valid date is required for a line to be kept.
  const Case cases[] = {
      {{}, "Time,Temp,", "Time,Temp\r\nt,1\r\n"},
      {{}, "Time,Temp,,", "Time,Temp,\r\nt,1\r\n"},
      {{}, "Time,Temp", "Time,Temp\r\nt,1\r\n"},
      {{}, "", "\r\nt,1\r\n"},
      {{}, ",", "\r\nt,1\r\n"},
      {{"-csv"}, "Time,Temp,,", "Time;Temp;\r\nt;1\r\n"},
      {{"-empty"}, "Time,--,---.-,", "Time,--,---.-\r\nt,1\r\n"},
      {{"-csv", "-empty"}, "T.1,--,", "T.1;--\r\nt;1\r\n"},
  };
  for (const Case& c : cases) {
    Harness h(c.switches);
    h.in.Write("202406A.CSV", CrLf({c.first_line, "t,1"}));
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    EXPECT_EQ(h.out.Read("default.csv"), c.expected) << c.first_line;
    // The count of two lines holds for the empty header as well: a line without characters is a
    // line read.
    EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(2, 1, 0, 1)})) << c.first_line;
  }
}

// Shows the two steps a data line goes through, first apart and then combined, as their order
// changes the result.
TEST(CollectExportFiles, DataLinesStripMarkersThenTakeTheSpreadsheetForm) {
  struct Case {
    std::vector<std::string> switches;
    std::string expected_line;
  };
  // The line holds a plain decimal, both marker forms and a negative number. The single minus of
  // "-5.2" has to survive -empty, which may blank only whole markers.
  const std::string line = "2024-06-15 17:50,23.4,--,---.-,-5.2";
  const Case cases[] = {
      {{}, line},
      {{"-csv"}, "2024-06-15 17:50;23,4;--;---,-;-5,2"},
      {{"-empty"}, "2024-06-15 17:50,23.4,,,-5.2"},
      // Markers go first: recoded first, "---.-" would leave ",-" behind.
      {{"-csv", "-empty"}, "2024-06-15 17:50;23,4;;;-5,2"},
  };
  for (const Case& c : cases) {
    Harness h(c.switches);
    h.in.Write("202406A.CSV", CrLf({"Time,a,b,c,d", line}));
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    // The header follows -csv alone, so the two -empty cases expect the same header as their
    // counterparts without it.
    std::string header = h.run.context.options.csv ? "Time;a;b;c;d" : "Time,a,b,c,d";
    EXPECT_EQ(h.out.Read("default.csv"), CrLf({header, c.expected_line}));
    // The file name is the same for all four cases, so reading the date must work whether the line
    // is separated by commas or by semicolons.
    EXPECT_EQ(h.wswin_file_name, "EXP06_24.csv");
  }
}

// Data lines may hold bytes from the blank to "~" (0x7E). Tab, 0x01, 0x7F, 0x80 and 0xFF each
// cause a rejection, while the header keeps its bytes above 0x7F, since units are written with
// them.
TEST(CollectExportFiles, UnprintableDataLinesAreRejectedButNotTheHeader) {
  for (bool debug : {false, true}) {
    Harness h(debug ? std::vector<std::string>{"-debug"} : std::vector<std::string>{});
    h.in.Write("202406A.CSV",
               CrLf({"Time,Temperature(\xC2\xB0\x43),Wind(\xE2\x84\x83)", "2024-06-15 17:50,\t1",
                     "2024-06-15 17:51,\x80", "2024-06-15 17:52,\xFF", "2024-06-15 17:53,\x7F",
                     "2024-06-15 17:54,\x01", "2024-06-15 17:55,~ok"}));
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    EXPECT_EQ(h.out.Read("default.csv"),
              CrLf({"Time,Temperature(\xC2\xB0\x43),Wind(\xE2\x84\x83)", "2024-06-15 17:55,~ok"}));
    std::string expected;
    if (debug) {
      // Line numbers start at 1 with the header, so the five rejected lines are 2 to 6.
      for (int n = 2; n <= 6; ++n) {
        expected += CrLf({"202406A.CSV line " + std::to_string(n) +
                          " corrupt line - unprintable characters - ignored"});
      }
    }
    // The errors are counted with and without -debug; the switch adds only the message for each
    // line. Seven lines are the header, five rejected ones and the one that ends in "~ok".
    expected += CrLf({h.Report(7, 1, 5, 1)});
    EXPECT_EQ(h.run.console.bytes(), expected) << debug;
  }
}

// What the messages call fields are the commas of the line: a time and four values have 4. The
// header with its trailing comma has 5, so it is reported and counted as an error, yet it is still
// taken as the header.
TEST(CollectExportFiles, TemperatureChannelLinesNeedFourCommas) {
  Harness h({"-debug"});
  h.in.Write(
      "2406CH1A.CSV",
      CrLf({"Time,Temperature,Dew point,Heat index,Humidity,", "2024-06-15 17:50,20.1,10.2,20.1,50",
            "2024-06-15 17:55,20.1,10.2,20.1", "2024-06-15 18:00,20.1,10.2,20.1,50,1",
            "2024-06-15 18:05,\t20.1,10.2", "", "2024-06-15 17:50,20.1,10.2,20.1,50"}));
  EXPECT_EQ(h.Collect("2???CH1?.CSV", "tempsensor1.csv"), -1);
  EXPECT_EQ(h.out.Read("tempsensor1.csv"), CrLf({"Time,Temperature,Dew point,Heat index,Humidity",
                                                 "2024-06-15 17:50,20.1,10.2,20.1,50"}));
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf(
          {"2406CH1A.CSV line 1 has wrong structure: expected: 4 fields; found: 5 fields - ignored",
           "2406CH1A.CSV line 3 has wrong structure: expected: 4 fields; found: 3 fields - ignored",
           "2406CH1A.CSV line 4 has wrong structure: expected: 4 fields; found: 5 fields - ignored",
           "2406CH1A.CSV line 5 corrupt line - unprintable characters - ignored",
           "2406CH1A.CSV line 6 has wrong structure: expected: 4 fields; found: 0 fields - ignored",
           "2406CH1A.CSV line 7 has same time as predecessor: 2024-06-15 17:50, ignored",
           h.Report(7, 1, 6, 1, "tempsensor1.csv")}));
}

TEST(CollectExportFiles, ChannelCommasAreCountedBeforeTheSpreadsheetForm) {
  Harness h({"-csv", "-debug"});
  h.in.Write("2406CH2A.CSV", CrLf({"Time,T,D,H,Hum", "2024-06-15 17:50,20.1,10.2,20.1,50",
                                   "2024-06-15 17:55;20.1;10.2;20.1;50"}));
  EXPECT_EQ(h.Collect("2???CH2?.CSV", "tempsensor2.csv"), -1);
  EXPECT_EQ(h.out.Read("tempsensor2.csv"),
            CrLf({"Time;T;D;H;Hum", "2024-06-15 17:50;20,1;10,2;20,1;50"}));
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf(
          {"2406CH2A.CSV line 3 has wrong structure: expected: 4 fields; found: 0 fields - ignored",
           h.Report(3, 1, 1, 1, "tempsensor2.csv")}));
}

// A soil line is a time and one value, so one comma. The header's trailing comma makes two: it
// counts as an error here too but is kept as header, and the message uses the singular "1 field"
// for the expected count.
TEST(CollectExportFiles, SoilChannelLinesNeedOneComma) {
  Harness h({"-debug"});
  h.in.Write("2406SM1A.CSV", CrLf({"Time,Moisture,", "2024-06-15 17:50,33", "2024-06-15 17:55,33,1",
                                   "2024-06-15 18:00", "2024-06-15 18:05,34"}));
  EXPECT_EQ(h.Collect("2???SM1?.CSV", "soilsensor1.csv"), -1);
  EXPECT_EQ(h.out.Read("soilsensor1.csv"),
            CrLf({"Time,Moisture", "2024-06-15 17:50,33", "2024-06-15 18:05,34"}));
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf({"2406SM1A.CSV line 1 has wrong structure: expected: 1 field; found: 2 fields - ignored",
            "2406SM1A.CSV line 3 has wrong structure: expected: 1 field; found: 2 fields - ignored",
            "2406SM1A.CSV line 4 has wrong structure: expected: 1 field; found: 0 fields - ignored",
            h.Report(5, 2, 3, 1, "soilsensor1.csv")}));
}

// The structure is that of the pattern that found the file: the search
// ignores letter case, so a channel file may be named in lower case, and a
// main export whose name happens to hold "CH" is no channel file.
TEST(CollectExportFiles, TheStructureCheckIsThatOfThePatternWhateverTheNameSays) {
  // One input file with three lines, and the pattern that finds it. The pattern, not the file
  // name, decides whether commas are counted.
  struct Case {
    const char* name;
    const char* pattern;
    const char* target;
    const char* header;
    const char* good;
    const char* short_line;  // one field missing for a channel file
    const char* message;     // with -debug; empty: the line is kept
  };
  // The first three names are channel files in lower or mixed case and lose their last line. The
  // last two contain "CH1" or "sm1" but are found by the main pattern, so a line with two commas
  // under a header with one is kept.
  const Case cases[] = {
      {"2406ch1a.csv", "2???CH1?.CSV", "tempsensor1.csv", "Time,T,D,H,Hu",
       "2024-06-15 17:50,20.1,10.2,20.1,50", "2024-06-15 17:55,20.1,10.2,20.1",
       "2406ch1a.csv line 3 has wrong structure: expected: 4 fields; found: 3 fields - ignored"},
      {"2406Ch3A.Csv", "2???CH3?.CSV", "tempsensor3.csv", "Time,T,D,H,Hu",
       "2024-06-15 17:50,20.1,10.2,20.1,50", "2024-06-15 17:55,20.1,10.2,20.1",
       "2406Ch3A.Csv line 3 has wrong structure: expected: 4 fields; found: 3 fields - ignored"},
      {"2406sm2a.csv", "2???SM2?.CSV", "soilsensor2.csv", "Time,M", "2024-06-15 17:50,33",
       "2024-06-15 17:55",
       "2406sm2a.csv line 3 has wrong structure: expected: 1 field; found: 0 fields - ignored"},
      {"2024CH1.CSV", "2??????.CSV", "default.csv", "Time,T", "2024-06-15 17:50,20.1",
       "2024-06-15 17:55,20.1,10.2", ""},
      {"2024sm1.csv", "2??????.CSV", "default.csv", "Time,M", "2024-06-15 17:50,33",
       "2024-06-15 17:55,33,1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h({"-debug"});
    h.in.Write(c.name, CrLf({c.header, c.good, c.short_line}));
    EXPECT_EQ(h.Collect(c.pattern, c.target), -1);
    // An empty message doubles as the expectation that nothing is rejected; output, counts and
    // console text below all follow from this flag.
    const bool kept = std::string_view(c.message).empty();
    EXPECT_EQ(h.out.Read(c.target),
              kept ? CrLf({c.header, c.good, c.short_line}) : CrLf({c.header, c.good}));
    const std::string report = h.Report(3, kept ? 2 : 1, kept ? 0 : 1, 1, c.target);
    EXPECT_EQ(h.run.console.bytes(), kept ? CrLf({report}) : CrLf({c.message, report}));
  }
}

// The limit concerns the text before the first separator. A normal time has 16 characters, one
// extra blank gives the 17 that still pass, and two extra blanks give 18. The line of plain text
// is 27 characters long but has no separator, so the limit does not apply to it.
TEST(CollectExportFiles, TimeFieldOfMoreThanSeventeenCharactersIsRejected) {
  Harness h({"-debug"});
  h.in.Write("202406A.CSV", CrLf({"Time,v", "2024-06-15  17:50,1", "2024-06-15   17:51,2",
                                  "just text without separator", "2024-06-15 17:52,3"}));
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"), CrLf({"Time,v", "2024-06-15  17:50,1",
                                             "just text without separator", "2024-06-15 17:52,3"}));
  EXPECT_EQ(h.run.console.bytes(), CrLf({"202406A.CSV line 3 has no datetime in field 1 - ignored",
                                         h.Report(5, 3, 1, 1)}));
}

// Only the direct predecessor counts, so 23:58 is written again after 23:59. The memory is also
// reset per file: the second file may start with 23:58 although the line written just before it
// has that same time.
TEST(CollectExportFiles, SameTimeIsCheckedAgainstTheLastLineWrittenFromTheSameFile) {
  for (bool csv : {false, true}) {
    Harness h(csv ? std::vector<std::string>{"-debug", "-csv"}
                  : std::vector<std::string>{"-debug"});
    h.in.Write("202401A.CSV", CrLf({"Time,v", "2024-01-31 23:58,1", "2024-01-31 23:58,2",
                                    "2024-01-31 23:59,3", "2024-01-31 23:58,4"}));
    h.in.Write("202402A.CSV", CrLf({"Time,v", "2024-01-31 23:58,5", "2024-01-31 23:58,6"}));
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    char s = csv ? ';' : ',';
    // Joins time and value with the separator of the current mode. With an empty value it gives
    // the time plus separator, which is the form the message shows.
    auto line = [s](std::string time, std::string value) { return time + s + value; };
    EXPECT_EQ(h.out.Read("default.csv"),
              CrLf({line("Time", "v"), line("2024-01-31 23:58", "1"), line("2024-01-31 23:59", "3"),
                    line("2024-01-31 23:58", "4"), line("2024-01-31 23:58", "5")}));
    // The time in the message ends with a semicolon under -csv, so it is taken from the line after
    // its recoding. Eight lines read are five and three, with one error in each file.
    EXPECT_EQ(h.run.console.bytes(), CrLf({"202401A.CSV line 3 has same time as predecessor: " +
                                               line("2024-01-31 23:58", "") + " ignored",
                                           "202402A.CSV line 3 has same time as predecessor: " +
                                               line("2024-01-31 23:58", "") + " ignored",
                                           h.Report(8, 4, 2, 2)}));
  }
}

TEST(CollectExportFiles, LinesWithoutKeyCountAsSameTimeUntilALineIsWritten) {
  Harness h({"-debug"});
  h.in.Write("202406A.CSV", CrLf({"Time,v", "", "no separator", "2024-06-15 17:50,1", "",
                                  "no separator", "2024-06-15 17:51,2"}));
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"),
            CrLf({"Time,v", "2024-06-15 17:50,1", "", "2024-06-15 17:51,2"}));
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf({"202406A.CSV line 2 has same time as predecessor:  ignored",
            "202406A.CSV line 3 has same time as predecessor:  ignored",
            "202406A.CSV line 6 has same time as predecessor:  ignored", h.Report(7, 3, 3, 1)}));
}

TEST(CollectExportFiles, AnEmptyTimeFieldBeforeASeparatorIsATimeOfItsOwn) {
  // ",1" has an empty time field followed by its separator, which is not the
  // empty start of a file: it is written, and ",2" after it is the same time,
  // shown with its separator; "3", without any, differs from both.
  Harness h({"-debug"});
  h.in.Write("202406A.CSV", CrLf({"Time,v", ",1", ",2", "3"}));
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"), CrLf({"Time,v", ",1", "3"}));
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf({"202406A.CSV line 3 has same time as predecessor: , ignored", h.Report(4, 2, 1, 1)}));
}

TEST(CollectExportFiles, RejectedLineWithTheSameTimeCountsTwoErrorsAndOneMessage) {
  for (bool debug : {false, true}) {
    Harness h(debug ? std::vector<std::string>{"-debug"} : std::vector<std::string>{});
    h.in.Write("202406A.CSV", CrLf({"Time,v", "2024-06-15 17:50,1", "2024-06-15 17:50,\x80",
                                    "2024-06-15 17:51,\x80", "2024-06-15 17:51,2"}));
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    // The rejected 17:51 line never became the previous key, so the good one is written.
    EXPECT_EQ(h.out.Read("default.csv"),
              CrLf({"Time,v", "2024-06-15 17:50,1", "2024-06-15 17:51,2"}));
    std::string expected;
    if (debug) {
      expected = CrLf({"202406A.CSV line 3 corrupt line - unprintable characters - ignored",
                       "202406A.CSV line 4 corrupt line - unprintable characters - ignored"});
    }
    EXPECT_EQ(h.run.console.bytes(), expected + CrLf({h.Report(5, 2, 3, 1)}));
  }
}

// A line gives the name only if it is written and its date can be read. Headers and rejected lines
// are not considered, and a day-first date is passed over in favor of the next line that reads.
TEST(CollectExportFiles, WswinFileNameComesFromTheFirstWrittenLineWhoseDateReads) {
  struct Case {
    const char* what;
    std::string preset;
    std::string header;
    std::vector<std::string_view> lines;
    std::string expected;
  };
  const Case cases[] = {
      {"day-first date, then slashes",
       "",
       "Time,v",
       {"15.06.2024 17:50,1", "2024/03/15 14:05,2", "2024-05-01 00:00,3"},
       "EXP03_24.csv"},
      {"dashes", "", "Time,v", {"2023-03-15 14:05,1"}, "EXP03_23.csv"},
      {"already set", "EXP01_20.csv", "Time,v", {"2023-03-15 14:05,1"}, "EXP01_20.csv"},
      {"no blank in the line", "", "Time,v", {"2023-03-15,1"}, ""},
      {"rejected line",
       "",
       "Time,v",
       {"2023-01-01 00:00,\t", "2024-02-01 00:00,1"},
       "EXP02_24.csv"},
      {"header", "", "2022-01-01 00:00,x", {"x,1"}, ""},
  };
  for (const Case& c : cases) {
    Harness h;
    h.wswin_file_name = c.preset;
    std::string bytes = CrLf({c.header});
    for (std::string_view line : c.lines) bytes += CrLf({line});
    h.in.Write("202406A.CSV", bytes);
    EXPECT_EQ(h.Collect("2??????.CSV"), -1) << c.what;
    EXPECT_EQ(h.wswin_file_name, c.expected) << c.what;
  }
}

// A collection whose dates do not read is no error: it is reported as usual and leaves the name
// empty, so the next collection can still supply it.
TEST(CollectExportFiles, WswinFileNameIsTriedAgainByTheNextCollection) {
  Harness h;
  h.in.Write("202406A.CSV", CrLf({"Time,v", "15.06.2024 17:50,1"}));
  h.in.Write("202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024-06-15 17:50,1"}));
  // The longer Allsensors name does not fit this pattern, so its readable date is not seen until
  // the second call.
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.wswin_file_name, "");
  EXPECT_EQ(h.Collect("2?????Allsensors_?.CSV", "allsensors.csv"), -1);
  EXPECT_EQ(h.wswin_file_name, "EXP06_24.csv");
  EXPECT_EQ(h.run.console.bytes(),
            CrLf({h.Report(2, 1, 0, 1), h.Report(2, 1, 0, 1, "allsensors.csv")}));
}

// The target is replaced only once there is a line to write. Until then an older file keeps its
// content, even though the report names it as the target with zero lines.
TEST(CollectExportFiles, WithoutAnyLineTheTargetIsLeftAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
  };
  // The second case matches the pattern but yields no line: one file has no bytes, the other
  // starts with the end-of-file mark, so the header behind the mark is not read.
  const Case cases[] = {
      {"no match", {{"notes.txt", "2024-06-15 17:50,1\r\n"}, {"202406A.TXT", "x\r\n"}}},
      {"empty files",
       {{"202406A.CSV", ""},
        {"202407A.CSV",
         "\x1A"
         "Time,v\r\n"}}},
  };
  for (const Case& c : cases) {
    Harness h({"-debug"});
    for (const auto& [name, bytes] : c.files) h.in.Write(name, bytes);
    h.out.Write("default.csv", "left by an earlier run\r\n");
    EXPECT_EQ(h.Collect("2??????.CSV"), -1) << c.what;
    EXPECT_EQ(h.out.Read("default.csv"), "left by an earlier run\r\n") << c.what;
    EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(0, 0, 0, 0)})) << c.what;
  }
  // The same run without an older target: no empty file may appear.
  Harness h;
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_FALSE(h.out.Exists("default.csv"));
}

// One header line is enough to replace the older target, in contrast to a collection without any
// line. It counts as one line read and none written.
TEST(CollectExportFiles, AHeaderAloneRewritesTheTarget) {
  Harness h;
  h.in.Write("202406A.CSV", "Time,v,\r\n");
  h.out.Write("default.csv", "left by an earlier run\r\n");
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"), "Time,v\r\n");
  EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(1, 0, 0, 1)}));
}

// Two files whose names differ only in letter case (POSIX holds both) are
// both collected: the folded name orders them first, then their bytes.
TEST(CollectExportFiles, NamesEqualButForCaseAreAllCollectedInAnyDirectoryOrder) {
#ifdef _WIN32
  // The skip returns from the test at run time, but the loop below is still compiled on Windows,
  // so it has to do without POSIX calls.
  GTEST_SKIP() << "names that differ only in letter case cannot coexist on a Windows file system";
#endif
  for (FaultPlatform::Listing listing : FaultPlatform::kAllListings) {
    Harness h;
    h.platform.listing = listing;
    h.in.Write("202402a.csv", CrLf({"H", "2024-02-01 00:00,2"}));
    h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
    h.in.Write("202401a.csv", CrLf({"H", "2024-01-01 00:05,9"}));
    h.in.Write("202312b.Csv", CrLf({"H", "2023-12-01 00:00,0"}));
    // The entry matching the pattern is a directory here. It must be missing from the opened
    // files, the counts and the notices alike.
    h.in.Write("202403A.CSV/inside.csv", "a directory, never opened");
    // 202401A.CSV and 202401a.csv fold to the same name, so their bytes decide: "A" (0x41) comes
    // before "a" (0x61), which puts the 00:00 line ahead of the 00:05 line.
    EXPECT_EQ(h.Collect("2??????.CSV"), -1);
    EXPECT_EQ(h.out.Read("default.csv"), CrLf({"H", "2023-12-01 00:00,0", "2024-01-01 00:00,1",
                                               "2024-01-01 00:05,9", "2024-02-01 00:00,2"}));
    EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(8, 4, 0, 4)}));
    EXPECT_EQ(h.run.notices.bytes(), "");
    EXPECT_EQ(h.platform.opened,
              (Names{"202312b.Csv", "202401A.CSV", "202401a.csv", "202402a.csv"}));
  }
}

// "*" also matches a name with a leading dot, unlike the usual expansion in a POSIX shell.
TEST(CollectExportFiles, HiddenFilesAreCollected) {
  Harness h;
  h.in.Write(".hidden.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
  EXPECT_EQ(h.Collect("*.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"), CrLf({"H", "2024-01-01 00:00,1"}));
}

TEST(CollectExportFiles, JunkAndHugeLinesAreCountedNeverFatal) {
  Harness h({"-debug"});
  // The length 7 is needed because the text starts with a zero byte, which would otherwise end it
  // at once. The literal is split after \x1A because a hex escape takes in all hex digits that
  // follow, and the date starts with digits.
  h.in.Write("202401A.CSV", "Time,v\r\n" + std::string("\x00\x01\x02,\xFF\r\n", 7) +
                                "abc\x1A"
                                "2024-01-01 00:00,1\r\n");
  // A line of 300,017 bytes must come through whole, so reading may not depend on a fixed line
  // length.
  const std::string huge = "2024-01-02 00:00," + std::string(300000, 'x');
  h.in.Write("202402A.CSV", CrLf({"Time,v", huge}));
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"), CrLf({"Time,v", huge}));
  // "abc" before the mark is still a line: it has no separator, and nothing was written from this
  // file yet, so it counts as a repeated time. Three lines here and two in the other file make
  // five.
  EXPECT_EQ(
      h.run.console.bytes(),
      CrLf({"202401A.CSV line 2 corrupt line - unprintable characters - ignored",
            "202401A.CSV line 3 has same time as predecessor:  ignored", h.Report(5, 1, 2, 2)}));
  // The 20 bytes are the 16 of the time, the comma, the value and the line end.
  EXPECT_EQ(h.run.notices.bytes(),
            CrLf({"warning: " + h.in.path() +
                  "202401A.CSV line 3: end-of-file mark (Ctrl-Z); the 20 bytes after it were not "
                  "read"}));
}

// A Ctrl-Z still ends a file, but bytes after it are not dropped without a
// word: a notice names the file, the mark's line and how many bytes it cut.
TEST(CollectExportFiles, BytesAfterAnEndOfFileMarkAreNamedInANotice) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string collected;  // the lines after the header
    std::string notice;     // after "warning: " + the path; empty: none
  };
  const std::string header = "Time,v\r\n";
  // The notice depends on bytes following the mark, so a mark as the last byte causes none. Only
  // the first mark ends the file; further ones are counted like other bytes, as in "\r\n\x1A\x1A",
  // which makes 4. In the header case ",v" and its line end add 4 to the 20 of the data line.
  const Case cases[] = {
      {"a mark as the last byte", header + "2024-01-01 00:00,1\r\n\x1A", "2024-01-01 00:00,1\r\n",
       ""},
      {"no mark", header + "2024-01-01 00:00,1", "2024-01-01 00:00,1\r\n", ""},
      {"a mark at the start of line 3",
       header + "2024-01-01 00:00,1\r\n\x1A" + "2024-01-01 00:05,2\r\n", "2024-01-01 00:00,1\r\n",
       " line 3: end-of-file mark (Ctrl-Z); the 20 bytes after it were not read"},
      {"a mark that ends line 2", header + "2024-01-01 00:00,1\x1A\r\n\x1A\x1A",
       "2024-01-01 00:00,1\r\n",
       " line 2: end-of-file mark (Ctrl-Z); the 4 bytes after it were not read"},
      {"a mark in the header line", "Time\x1A,v\r\n2024-01-01 00:00,1\r\n", "",
       " line 1: end-of-file mark (Ctrl-Z); the 24 bytes after it were not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bytes after the mark are counted whatever the size of the reads.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      // Reads of 1 and 3 bytes split the mark, the line ends and the rest of the file over many
      // reads, while 1 MiB takes each file in one. The count must not differ.
      Harness h;
      h.platform.read_chunk = chunk;
      h.in.Write("202401A.CSV", c.bytes);
      EXPECT_EQ(h.Collect("2??????.CSV"), -1);
      std::string collected = h.out.Read("default.csv");
      // Cuts off the header line, which each case has, to compare the data lines alone.
      EXPECT_EQ(collected.substr(collected.find("\r\n") + 2), c.collected);
      EXPECT_EQ(
          h.run.notices.bytes(),
          c.notice.empty() ? "" : CrLf({"warning: " + h.in.path() + "202401A.CSV" + c.notice}));
    }
  }
}

// Reading on past the mark, only to count, is a read like any other.
TEST(CollectExportFiles, AReadFailureAfterTheEndOfFileMarkEndsTheRun) {
  Harness h;
  // With 8 bytes per read the header line fills the first read and the mark opens the second, so
  // the third read lies wholly behind the mark. A reader that stopped at the mark would not reach
  // the fault.
  h.platform.read_chunk = 8;
  h.platform.faults = {
      {.operation = Operation::kRead, .file = "202401A.CSV", .nth = 3, .error = 5}};
  h.in.Write("202401A.CSV", "Time,v\r\n\x1A" + std::string(40, 'x'));
  EXPECT_EQ(h.Collect("2??????.CSV"), 5);
  EXPECT_EQ(h.run.console.bytes(), CrLf({testing::IoErrorLine(h.in.path() + "202401A.CSV", 5)}));
  // The byte count was not completed, so no notice with a partial number may appear.
  EXPECT_EQ(h.run.notices.bytes(), "");
}

// Entries named like export files that are no regular files are passed over
// with a notice and never opened: a FIFO would hold the run for ever, a link
// to /dev/zero would grow a line without end.
TEST(CollectExportFiles, EntriesThatAreNoRegularFilesArePassedOverWithANotice) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, sockets and POSIX links are made with POSIX calls";
#else
  Harness h;
  const std::string in = h.in.path();
  h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
  h.in.Write("202404A.CSV", CrLf({"H", "2024-04-01 00:00,4"}));
  // Asserted rather than expected: without the FIFO the notices checked below could not come out
  // right.
  ASSERT_EQ(::mkfifo((in + "202402A.CSV").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", in + "202403a.csv");
  // A link whose target does not exist gets the same notice as a FIFO and does not count as a file
  // that failed to open.
  std::filesystem::create_symlink(in + "nowhere", in + "202405A.CSV");
  // A link to a regular file is collected like one, so the April line appears twice. It is no
  // repeated time, because the check starts anew with each file.
  std::filesystem::create_symlink(in + "202404A.CSV", in + "202406A.CSV");  // a link to a file
  h.in.Write("202407A.CSV/inside.csv", "a directory: passed over silently");
  EXPECT_EQ(h.Collect("2??????.CSV"), -1);
  EXPECT_EQ(h.out.Read("default.csv"),
            CrLf({"H", "2024-01-01 00:00,1", "2024-04-01 00:00,4", "2024-04-01 00:00,4"}));
  EXPECT_EQ(h.run.console.bytes(), CrLf({h.Report(6, 3, 0, 3)}));
  EXPECT_EQ(h.run.notices.bytes(),
            CrLf({"warning: " + in + "202402A.CSV is not a regular file: passed over",
                  "warning: " + in + "202403a.csv is not a regular file: passed over",
                  "warning: " + in + "202405A.CSV is not a regular file: passed over"}));
  // The link is opened under its own name, in its place in the name order.
  EXPECT_EQ(h.platform.opened, (Names{"202401A.CSV", "202404A.CSV", "202406A.CSV"}));
#endif
}

// A search that fails is never taken for a directory without export files:
// the run ends before the target is touched.
TEST(CollectExportFiles, ADirectorySearchThatFailsEndsTheRunWithTwo) {
  Harness h;
  h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
  h.out.Write("default.csv", "left by an earlier run\r\n");
  // The fault is matched by the last part of the searched path, which for a directory search is
  // the pattern itself.
  h.platform.faults = {
      {.operation = Operation::kSearchDirectory, .file = "2??????.CSV", .error = 5}};
  EXPECT_EQ(h.Collect("2??????.CSV"), 2);
  EXPECT_EQ(h.run.console.bytes(), CrLf({"Cannot open directory " + h.in.path() + "!\a"}));
  EXPECT_EQ(h.out.Read("default.csv"), "left by an earlier run\r\n");
  EXPECT_EQ(h.platform.opened, Names{});
}

// The exit code is 2 whatever the system error was, here 13. The first file has already been
// collected when the second fails, so the test also covers giving up a target that was begun.
TEST(CollectExportFiles, AListedFileThatCannotBeOpenedEndsTheRunWithTwo) {
  Harness h({"-debug"});
  h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
  h.in.Write("202402A.CSV", CrLf({"H", "2024-02-01 00:00,2"}));
  h.in.Write("202403A.CSV", CrLf({"H", "2024-03-01 00:00,3"}));
  h.platform.faults = {{.operation = Operation::kOpen, .file = "202402A.CSV", .error = 13}};
  EXPECT_EQ(h.Collect("2??????.CSV"), 2);
  EXPECT_EQ(h.run.console.bytes(), CrLf({"Cannot open file " + h.in.path() + "202402A.CSV!\a"}));
  // Nothing after is opened, and the cut collection never takes the name of
  // the intermediate file: its temporary file is gone as well.
  EXPECT_EQ(h.out.Names(), Names{});
  EXPECT_EQ(h.platform.opened, (Names{"202401A.CSV", "202402A.CSV"}));
}

// The counterpart of the injected open failure: here the file system itself refuses the file.
TEST(CollectExportFiles, AnUnreadableFileOnDiskEndsTheRunWithTwo) {
  Harness h;
  h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
  std::filesystem::permissions(h.in.path() + "202401A.CSV", std::filesystem::perms::none);
  // Permissions do not stop a privileged user, so the test first tries to read the file and skips
  // when that succeeds.
  if (std::ifstream(h.in.path() + "202401A.CSV")) {
    GTEST_SKIP() << "this user reads files without permission (root)";
  }
  EXPECT_EQ(h.Collect("2??????.CSV"), 2);
  EXPECT_EQ(h.run.console.bytes(), CrLf({"Cannot open file " + h.in.path() + "202401A.CSV!\a"}));
  EXPECT_FALSE(h.out.Exists("default.csv"));
}

// The target fails once through a directory that does not exist and once through an injected error
// 13. Both end with 5 and the same message, so the system's error number does not reach the exit
// code.
TEST(CollectExportFiles, ATargetThatCannotBeCreatedEndsTheRunWithFive) {
  for (bool missing_directory : {false, true}) {
    Harness h;
    h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
    std::string target = missing_directory ? "missing/default.csv" : "default.csv";
    if (!missing_directory) {
      h.platform.faults = {{.operation = Operation::kCreate, .file = "default.csv", .error = 13}};
    }
    EXPECT_EQ(h.Collect("2??????.CSV", target), 5);
    EXPECT_EQ(h.run.console.bytes(), CrLf({"Cannot write file " + h.out.path() + target + "!\a"}));
  }
}

// Unlike failures to open or create, these pass the system's error number on as the exit code. The
// four numbers differ, so a code taken from the wrong operation would show.
TEST(CollectExportFiles, AReadWriteOrCloseFailureEndsTheRunWithItsErrorNumber) {
  struct Case {
    const char* what;
    Operation operation;
    std::string name;
    int error;
    bool on_input;
  };
  // A failed close is fatal for the input as well as for the target, although all lines of the
  // input have been read by then.
  const Case cases[] = {
      {"input read", Operation::kRead, "202401A.CSV", 5, true},
      {"input close", Operation::kClose, "202401A.CSV", 9, true},
      {"target write", Operation::kWrite, "default.csv", 28, false},
      {"target close", Operation::kClose, "default.csv", 27, false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.in.Write("202401A.CSV", CrLf({"H", "2024-01-01 00:00,1"}));
    h.platform.faults = {{.operation = c.operation, .file = c.name, .error = c.error}};
    EXPECT_EQ(h.Collect("2??????.CSV"), c.error) << c.what;
    // The message has to name the file the operation failed on, so the expected path changes its
    // directory with the case.
    std::string path = (c.on_input ? h.in.path() : h.out.path()) + c.name;
    EXPECT_EQ(h.run.console.bytes(), CrLf({testing::IoErrorLine(path, c.error)})) << c.what;
  }
}

}  // namespace
}  // namespace tornquil
