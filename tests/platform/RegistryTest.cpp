// Describing a class: what the builder hands back stays good while the description grows.
#include <string>

#include <gtest/gtest.h>

#include "platform/Registry.h"

namespace bc::test {
namespace {

/// A class whose first field gets its limits only after many more fields have been added, far
/// past any room the list of fields had when the first one went in.
class Wide : public Component {
 public:
  static constexpr int kLaterFields = 64;
  int first = 0;
  int other = 0;

  static void Describe(ClassBuilder<Wide>& c) {
    FieldHandle firstField = c.Field("first", &Wide::first);
    for (int k = 0; k < kLaterFields; ++k) c.Field("other" + std::to_string(k), &Wide::other);
    firstField.Min(2.0).Max(7.0).Required();
  }
};

TEST(ClassDescription, AFieldKeptWhileMoreAreAddedStillSetsItsOwnLimits) {
  Registry::Get().Add<Wide>("Wide");
  const ClassInfo* wide = Registry::Get().Find("Wide");
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(wide->fields.size(), 1u + Wide::kLaterFields);
  const FieldInfo& first = wide->fields.front();
  EXPECT_EQ(first.name, "first");
  EXPECT_EQ(first.min, 2.0);
  EXPECT_EQ(first.max, 7.0);
  EXPECT_TRUE(first.required);
  for (std::size_t k = 1; k < wide->fields.size(); ++k) {
    EXPECT_FALSE(wide->fields[k].min.has_value()) << wide->fields[k].name;
    EXPECT_FALSE(wide->fields[k].required) << wide->fields[k].name;
  }
}

}  // namespace
}  // namespace bc::test
