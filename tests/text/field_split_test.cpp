#include "text/field_split.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tornquil {
namespace {

std::vector<std::string> Fields(const FieldArray& fields, int count) {
  std::vector<std::string> out;
  for (int slot = 1; slot <= count; ++slot) out.emplace_back(fields[slot]);
  return out;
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
  for (const Case& c : cases) {
    int count = SplitFields(c.line, c.separator, *fields);
    EXPECT_EQ(Fields(*fields, count), c.fields) << c.line;
    EXPECT_EQ((*fields)[count + 1], "") << c.line;
  }
}

TEST(SplitFields, EmptyLineLeavesTheSlotsAsTheyWere) {
  auto fields = std::make_unique<FieldArray>();
  ASSERT_EQ(SplitFields("x,y", ',', *fields), 2);
  EXPECT_EQ(SplitFields("", ',', *fields), 0);
  EXPECT_EQ((*fields)[1], "x");
  EXPECT_EQ((*fields)[2], "y");
}

TEST(SplitFields, CutsFieldsAt255AndCountsAt299) {
  auto fields = std::make_unique<FieldArray>();
  std::string long_field(300, 'a');
  long_field[255] = 'b';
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
  for (const Case& c : cases) {
    ASSERT_EQ(SplitFields(c.line, ',', *fields), static_cast<int>(c.fields.size())) << c.line;
    for (std::size_t n = 0; n < c.fields.size(); ++n) {
      EXPECT_EQ((*fields)[static_cast<int>(n) + 1], c.fields[n]) << c.line << " field " << n + 1;
    }
    EXPECT_EQ((*fields)[static_cast<int>(c.fields.size()) + 1], "") << c.line;
  }
}

}  // namespace
}  // namespace tornquil
