/*
 * Pins the built-in header tail by its size, its number of fields and sample names at fixed
 * positions, so that a lost or shifted name shows.
 */
#include <gtest/gtest.h>

#include "merge/merge_pass.h"
#include "text/field_split.h"

namespace tornquil {
namespace {

TEST(BuiltinHeaderTail, Is1425BytesOfALeadingCommaAnd81Names) {
  const std::string& tail = BuiltinHeaderTail();
  EXPECT_EQ(tail.size(), 1425u);
  auto fields = std::make_unique<FieldArray>();
  // Fields count from 1, and the leading comma makes field 1 empty, so name n is field n + 1.
  ASSERT_EQ(SplitFields(tail, ',', *fields), 82);
  EXPECT_EQ((*fields)[1], "");
  // The literal is split because C is a hex digit and would join the escape.
  EXPECT_EQ((*fields)[2],
            "CH1 Temperature(\xF8"
            "C)");
  EXPECT_EQ((*fields)[4],
            "CH1 W\xE4rmeindex(\xF8"
            "C)");
  EXPECT_EQ((*fields)[33], "CH8 Luftfeuchtigkeit(%)");
  EXPECT_EQ((*fields)[41], "WN35CH8hum(%)");
  EXPECT_EQ((*fields)[42], "Blitzanzahl");
  EXPECT_EQ((*fields)[44],
            "WH45 Temperatur(\xF8"
            "C)");
  EXPECT_EQ((*fields)[50], "WH45 Pm4(ug/m3)");
  EXPECT_EQ((*fields)[66], "BodenfeuchteKA16(%)");
  EXPECT_EQ((*fields)[67], "Leckage KA1");
  EXPECT_EQ((*fields)[74], "Pm2.5KA4(ug/m3)");
  EXPECT_EQ((*fields)[82],
            "WN34KA8(\xF8"
            "C)");
}

}  // namespace
}  // namespace tornquil
