/*
 * Runs a copying and a viewing line splitter over the same lines and compares the slots they fill
 * with a simple reference or with fields written out by hand. A split returns the number of fields
 * and puts them in slots 1 up to that number of an array the caller owns. Each test uses one array
 * again from call to call, so text left by an earlier line would show up as a wrong slot.
 */
#include "text/field_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tornquil {
namespace {

// Fields count from 1, so slot 0 is passed over. The strings are copies, but when the slots are
// views the line must still exist during this call.
std::vector<std::string> Fields(const FieldArray& fields, int count) {
  std::vector<std::string> out;
  for (int slot = 1; slot <= count; ++slot) out.emplace_back(fields[slot]);
  return out;
}

// Both splits: the copying one, whose array outlives the line, and the one
// whose slots view the line.
using Split = int (*)(std::string_view, char, FieldArray&);
const Split kSplits[] = {&SplitFields, &SplitFieldViews};

// The rules read plainly: at most 299 fields, each cut to 255 bytes, no empty
// field after a final separator.
std::vector<std::string> ExpectedFields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string rest = line;
  // Running until nothing is left gives the rule for a final separator: after "a,b," the rest is
  // empty and two fields stand, while "a,b,," still has "," left, which yields one empty field.
  while (!rest.empty() && fields.size() < kMaxFields) {
    std::size_t end = std::min(rest.find(separator), rest.size());
    fields.push_back(rest.substr(0, std::min<std::size_t>(end, kMaxFieldLength)));
    // Erasing by end, not by the cut length, drops the bytes beyond 255 together with the
    // separator, so they don't come back as a further field.
    rest.erase(0, std::min(end + 1, rest.size()));
  }
  return fields;
}

TEST(SplitFields, FindsSeparatorsAtEveryPlaceOfAWord) {
  // The separator is searched eight bytes at a time: every place in and
  // across such a block, next to bytes with the top bit set and to bytes one
  // above and below the separator.
  auto fields = std::make_unique<FieldArray>();
  for (char separator : {',', ';', '\x80', '\xFF', '\0'}) {
    const std::string filler = {
        'a',    '\x80', '\xFF', static_cast<char>(separator + 1), static_cast<char>(separator - 1),
        '\x7F', '\0',   ','};
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t first = 0; first < length; ++first) {
        for (std::size_t second : {first, first + 1, first + 7, first + 8, first + 9}) {
          std::string line;
          for (std::size_t i = 0; i < length; ++i) {
            // 5 and 8 share no factor, so eight neighbouring places use all eight filler bytes,
            // and the length shifts where the pattern starts.
            char c = filler[(i * 5 + length) % filler.size()];
            // Filler that equals the separator, as ',' does in the first round, becomes 'b', which
            // leaves just the separators set below.
            line += c == separator ? 'b' : c;
          }
          line[first] = separator;
          if (second < length) line[second] = separator;
          for (Split split : kSplits) {
            const int count = split(line, separator, *fields);
            ASSERT_EQ(Fields(*fields, count), ExpectedFields(line, separator))
                << "length " << length << " separators at " << first << ", " << second;
          }
        }
      }
    }
  }
}

TEST(SplitFields, FollowsTheSeparatorRules) {
  struct Case {
    std::string line;
    char separator;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"abc", ',', {"abc"}},
      {",", ',', {""}},
      {"a,b,", ',', {"a", "b"}},
      {"a,b,,", ',', {"a", "b", ""}},
      {",a", ',', {"", "a"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"\"x,y\",z", ',', {"\"x", "y\"", "z"}},  // no quoting
      {"a;b,c", ';', {"a", "b,c"}},
  };
  auto fields = std::make_unique<FieldArray>();
  for (Split split : kSplits) {
    for (const Case& c : cases) {
      int count = split(c.line, c.separator, *fields);
      EXPECT_EQ(Fields(*fields, count), c.fields) << c.line;
      // The array still holds the former line: "a;b,c" ends the round of the first split, then
      // "abc" fills one slot and slot 2 must no longer read "b,c".
      EXPECT_EQ((*fields)[count + 1], "") << c.line;
    }
  }
}

TEST(SplitFields, EmptyLineLeavesTheSlotsAsTheyWere) {
  auto fields = std::make_unique<FieldArray>();
  for (Split split : kSplits) {
    ASSERT_EQ(split("x,y", ',', *fields), 2);
    // An empty line clears nothing, not even slot 1, so a caller has to go by the returned 0.
    EXPECT_EQ(split("", ',', *fields), 0);
    EXPECT_EQ((*fields)[1], "x");
    EXPECT_EQ((*fields)[2], "y");
  }
}

TEST(SplitFields, CopiesOutliveTheLineViewsShowIt) {
  auto fields = std::make_unique<FieldArray>();
  std::string line = "ab,cd";
  ASSERT_EQ(SplitFields(line, ',', *fields), 2);
  line[0] = 'X';
  EXPECT_EQ((*fields)[1], "ab");
  ASSERT_EQ(SplitFieldViews(line, ',', *fields), 2);
  EXPECT_EQ((*fields)[1].data(), line.data());
  EXPECT_EQ((*fields)[2].data(), line.data() + 3);
}

TEST(SplitFields, CutsFieldsAt255AndCountsAt299) {
  auto fields = std::make_unique<FieldArray>();
  std::string long_field(300, 'a');
  // Index 255 is the 256th byte, the first to be cut; a limit one too high would let the 'b'
  // through.
  long_field[255] = 'b';
  // The joined line is a temporary that ends with this statement, so slots read afterwards need
  // the copying split.
  ASSERT_EQ(SplitFields(long_field + ",next", ',', *fields), 2);
  EXPECT_EQ((*fields)[1], std::string(255, 'a'));
  EXPECT_EQ((*fields)[2], "next");

  std::string line;
  for (int i = 1; i <= 300; ++i) line += std::to_string(i) + ",";
  EXPECT_EQ(SplitFields(line, ',', *fields), 299);
  EXPECT_EQ((*fields)[299], "299");
  EXPECT_EQ((*fields)[300], "");

  std::string many(100000, ',');
  EXPECT_EQ(SplitFields(many, ',', *fields), 299);
  std::string all_long = std::string(1 << 20, '\xFF');
  EXPECT_EQ(SplitFields(all_long, ',', *fields), 1);
  EXPECT_EQ((*fields)[1].size(), 255u);
}

TEST(SplitFields, FieldsAroundTheSlotLength) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  // One byte below, at and above the limit of 255; the last loses a byte.
  const std::string a254(254, 'a'), a255(255, 'a'), a256(256, 'a');
  const std::vector<Case> cases = {
      {a254 + ",x", {a254, "x"}},
      {a255 + ",x", {a255, "x"}},
      {a256 + ",x", {a255, "x"}},
      {a256 + ",", {a255}},
      {a256 + ",,", {a255, ""}},
      {"x," + a256, {"x", a255}},
      {a256 + ";" + a256 + "," + a254, {a255, a254}},
  };
  auto fields = std::make_unique<FieldArray>();
  for (Split split : kSplits)
    for (const Case& c : cases) {
      ASSERT_EQ(split(c.line, ',', *fields), static_cast<int>(c.fields.size())) << c.line;
      for (std::size_t n = 0; n < c.fields.size(); ++n) {
        EXPECT_EQ((*fields)[static_cast<int>(n) + 1], c.fields[n]) << c.line << " field " << n + 1;
      }
      EXPECT_EQ((*fields)[static_cast<int>(c.fields.size()) + 1], "") << c.line;
    }
}

}  // namespace
}  // namespace tornquil
