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

// LocateFields reads each field from where the separators lie: the same
// fields as the plain reading, nothing at 0 or above the count.
void ExpectLocated(const std::string& line, char separator, const std::string& label) {
  FieldSpots spots;
  const std::vector<std::string> expected = ExpectedFields(line, separator);
  ASSERT_EQ(LocateFields(line, separator, spots), static_cast<int>(expected.size())) << label;
  ASSERT_EQ(spots.count(), static_cast<int>(expected.size())) << label;
  EXPECT_EQ(spots[0], "") << label;
  for (int n = 1; n <= spots.count(); ++n) {
    ASSERT_EQ(spots[n], expected[static_cast<std::size_t>(n) - 1]) << label << " field " << n;
  }
  EXPECT_EQ(spots[spots.count() + 1], "") << label;
  EXPECT_EQ(spots[kFieldSlots], "") << label;
}

TEST(LocateFields, SeparatorsAtEachByteOfAWordAndAcrossWords) {
  // Lines of 1 to 33 bytes with separators at two places each, among them
  // bytes 7 and 8 (the end of one word and the start of the next), the last
  // byte, and the few bytes after the last whole word.
  for (char separator : {',', ';', '\x80', '\0'}) {
    for (std::size_t length = 1; length <= 33; ++length) {
      for (std::size_t first = 0; first < length; ++first) {
        for (std::size_t second = first; second < length; ++second) {
          std::string line(length, separator == 'x' ? 'y' : 'x');
          line[first] = separator;
          line[second] = separator;
          ExpectLocated(line, separator,
                        "length " + std::to_string(length) + " at " + std::to_string(first) + ", " +
                            std::to_string(second));
        }
      }
    }
  }
  ExpectLocated("", ',', "empty");
  ExpectLocated(std::string(64, ','), ',', "separators only");
}

TEST(LocateFields, The299thFieldAtEveryPlaceOfAWord) {
  // 298 one-byte fields and their separators fill 596 bytes; a prefix of 0
  // to 15 bytes moves the 299th separator through every place of a block of
  // sixteen bytes (two words), and what
  // follows it (nothing, a field, more fields, a final separator) must not
  // change the count or the 299th field.
  for (std::size_t shift = 0; shift < 16; ++shift) {
    for (const char* tail_text : {"", "z", "z,", "z,,", "z,300,301", "last,300,,"}) {
      const std::string tail = tail_text;
      std::string line = std::string(shift, 'p') + "a,";
      for (int field = 2; field <= 298; ++field) line += "b,";
      line += tail;
      ExpectLocated(line, ',', "shift " + std::to_string(shift) + " tail " + tail);
      FieldSpots spots;
      const int count = LocateFields(line, ',', spots);
      if (tail.empty()) {
        EXPECT_EQ(count, 298);
      } else {
        EXPECT_EQ(count, 299);
        EXPECT_EQ(spots[299], tail.substr(0, tail.find(',')));
      }
    }
  }
  // Many more separators than fields: the scan stops, the count stays 299.
  ExpectLocated(std::string(100000, ','), ',', "100000 separators");
}

TEST(LocateFields, LongFieldsAreCutAt255WhereverTheyLie) {
  for (std::size_t shift = 0; shift < 9; ++shift) {
    for (std::size_t length : {254u, 255u, 256u, 263u, 300u, 70000u}) {
      const std::string field(length, 'L');
      const std::string prefix(shift, 'p');
      ExpectLocated(prefix + "," + field + ",x", ',', "long field of " + std::to_string(length));
      ExpectLocated(prefix + field, ',', "a line of one long field");
      ExpectLocated(prefix + "," + field + ",", ',', "a long last field and a separator");
    }
  }
}

}  // namespace
}  // namespace tornquil
