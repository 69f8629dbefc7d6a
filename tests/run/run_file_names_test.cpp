// The names a run writes, kept apart ignoring ASCII letter case; only names
// exactly as a run makes its temporary files are taken for its leftovers;
// and the intermediate files a run will write, told before it writes any.
#include "run/run_file_names.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string_view>
#include <vector>

namespace tornquil {
namespace {

// Exact and any-case matching are checked side by side on each name. A name that passes exactly
// must also pass in any case, so no row pairs true with false in that order.
TEST(RunFileNames, TemporaryNamesExactlyAsARunMakesThem) {
  struct Case {
    std::string_view name;
    bool exact;
    bool in_any_case;
  };
  // The accepted form is a prefix, two non-empty runs of digits joined by one hyphen, and a suffix
  // that ends the name. The rejected rows each break one part of it: an empty number, a third
  // number, a letter or sign among the digits, or a character before the prefix or after the
  // suffix. 4294967295 is the largest unsigned 32-bit value.
  const Case cases[] = {
      {".tornquil-4242-1.tmp", true, true},
      {".tornquil-0-0.tmp", true, true},
      {".tornquil-123456789-4294967295.tmp", true, true},
      {".tornquil-4242-1.TMP", false, true},
      {".TORNQUIL-4242-1.TMP", false, true},
      {".Tornquil-final.TMP", false, false},
      {".tornquil-notes.tmp", false, false},
      {".tornquil--1.tmp", false, false},
      {".tornquil-4242-.tmp", false, false},
      {".tornquil-4242.tmp", false, false},
      {".tornquil-4242-1-2.tmp", false, false},
      {".tornquil-42a-1.tmp", false, false},
      {".tornquil-4242-1.tmp.csv", false, false},
      {".tornquil-4242-1.tm", false, false},
      {"tornquil-4242-1.tmp", false, false},
      {" .tornquil-4242-1.tmp", false, false},
      {".tornquil-+1-1.tmp", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTemporaryFileName(c.name), c.exact) << c.name;
    EXPECT_EQ(IsTemporaryFileNameInAnyCase(c.name), c.in_any_case) << c.name;
  }
}

TEST(RunFileNames, NamesOfTheRunInAnyLetterCase) {
  for (std::string_view name :
       {"default.csv", "DEFAULT.CSV", "AllSensors.csv", "sensor.CSV", "SENSOR1.csv",
        "TempSensor8.csv", "soilsensor1.CSV", "TORNQUIL.LOCK", ".Tornquil-1-2.Tmp"}) {
    EXPECT_TRUE(NamesAFileOfTheRun(name)) << name;
  }
  // Near misses: a trailing dot counts as part of the name, and channel 9 is refused where channel
  // 8 above is taken.
  for (std::string_view name : {"default.csv.", "tempsensor9.csv", "result.csv", "tornquil.lck",
                                "EXP05_24.csv", ".Tornquil-final.TMP", "default"}) {
    EXPECT_FALSE(NamesAFileOfTheRun(name)) << name;
  }
  EXPECT_TRUE(NamesOneFile("EXP05_24.csv", "exp05_24.csv"));
  EXPECT_TRUE(NamesOneFile("EXP05_24.csv", "Exp05_24.CSV"));
  EXPECT_FALSE(NamesOneFile("EXP05_24.csv", "EXP05_24.csv."));
  // Letters outside ASCII are the code page's; only ASCII is folded.
  EXPECT_FALSE(NamesOneFile("\xC4.csv", "\xE4.csv"));
}

// One row per export file type, in the order of kExportFileTypes: main,
// all-sensors, Sensor, Sensor1, then CH1, SM1, CH2, SM2 ... CH8, SM8.
using Listed = std::array<bool, std::size(kExportFileTypes)>;
using Names = std::vector<std::string_view>;

// Turns row numbers into the flags the function under test takes. Rows are not range-checked, so
// each must be below the size of kExportFileTypes; naming one twice changes nothing.
Listed ListedRows(std::initializer_list<std::size_t> rows) {
  // The empty braces set every flag to false; without them the unlisted rows would hold
  // indeterminate values.
  Listed listed{};
  for (std::size_t row : rows) listed[row] = true;
  return listed;
}

TEST(RunFileNames, IntermediatesTheRunWrites) {
  // CHn is row 2 + 2n and SMn is row 3 + 2n, so CH1 is 4 and SM3 is 9. A change in the order of
  // kExportFileTypes must be followed here.
  constexpr std::size_t kMain = 0, kAll = 1, kSensor = 2, kSensor1 = 3, kCh1 = 4, kSm3 = 9;
  struct Case {
    const char* what;
    Listed listed;
    // Decides the result when main records stand alone: true keeps the earlier allsensors.csv,
    // false has it rebuilt along with both Sensor files.
    bool all_sensors_file_exists;
    Names names;
  };
  // A listed all-sensors row leaves the older files out. With older files listed instead,
  // allsensors.csv comes last, even if one already exists.
  const Case cases[] = {
      {"a newer export", ListedRows({kMain, kAll}), false, {"default.csv", "allsensors.csv"}},
      {"a newer export, allsensors.csv of an earlier run there",
       ListedRows({kMain, kAll}),
       true,
       {"default.csv", "allsensors.csv"}},
      {"a newer export, older export files beside it",
       ListedRows({kMain, kAll, kCh1, kSm3}),
       false,
       {"default.csv", "allsensors.csv"}},
      {"main records alone, allsensors.csv of an earlier run kept",
       ListedRows({kMain}),
       true,
       {"default.csv"}},
      {"main records alone: allsensors.csv is rebuilt from nothing",
       ListedRows({kMain}),
       false,
       {"default.csv", "Sensor.csv", "Sensor1.csv", "allsensors.csv"}},
      {"an older export with channels",
       ListedRows({kMain, kCh1, kSm3}),
       true,
       {"default.csv", "tempsensor1.csv", "soilsensor3.csv", "Sensor.csv", "Sensor1.csv",
        "allsensors.csv"}},
      {"an older export with its Sensor files",
       ListedRows({kMain, kSensor, kSensor1}),
       false,
       {"default.csv", "Sensor.csv", "Sensor1.csv", "allsensors.csv"}},
      {"an older export with Sensor1 files alone",
       ListedRows({kMain, kSensor1}),
       false,
       {"default.csv", "Sensor1.csv", "Sensor.csv", "allsensors.csv"}},
      {"nothing at all", Listed{}, true, {}},
  };
  for (const Case& c : cases) {
    // Vectors compare element by element, so order counts too: with Sensor1 files alone,
    // Sensor1.csv precedes Sensor.csv.
    EXPECT_EQ(IntermediatesTheRunWrites(c.listed, c.all_sensors_file_exists), c.names) << c.what;
  }
}

}  // namespace
}  // namespace tornquil
