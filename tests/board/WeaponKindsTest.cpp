// The weapon table names the board's own fields, so level checks point at fields that exist and
// the clearing reads the templates a level file sets.
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/BoardClasses.h"
#include "board/WeaponKinds.h"
#include "platform/Registry.h"
#include "platform/Template.h"

namespace bc::test {
namespace {

TEST(WeaponKinds, NameTheBoardFieldsThatHoldTheirTemplates) {
  RegisterBoardClasses();
  const ClassInfo* board = Registry::Get().FindByType(TypeIndexOf<Board>());
  ASSERT_NE(board, nullptr);
  for (const WeaponKind& kind : kWeaponKinds) {
    SCOPED_TRACE(kind.tag);
    Board b;
    Template weapon;
    Template effect;
    b.*kind.weapon = &weapon;
    b.*kind.effect = &effect;
    const FieldInfo* weaponField = board->FindField(kind.weaponField);
    const FieldInfo* effectField = board->FindField(kind.effectField);
    ASSERT_NE(weaponField, nullptr);
    ASSERT_NE(effectField, nullptr);
    EXPECT_EQ(weaponField->get(b).templ, &weapon);
    EXPECT_EQ(effectField->get(b).templ, &effect);
  }
}

TEST(WeaponKinds, AreFoundByTheirPiecesTag) {
  for (const WeaponKind& kind : kWeaponKinds) EXPECT_EQ(FindWeaponKind(kind.tag), &kind);
  EXPECT_EQ(FindWeaponKind("x"), nullptr);
  EXPECT_EQ(FindWeaponKind(""), nullptr);
  EXPECT_EQ(FindWeaponKind("Bomb"), nullptr);  // tags are matched exactly
  ASSERT_NE(FindWeaponKind("bullet"), nullptr);
  EXPECT_FALSE(FindWeaponKind("bullet")->aimed);
}

// What the table says of a kind is what the board does with its weapon clone: the aimed kinds
// get their aim marker and their clone its target; a clone of any tag outside the table is aimed.
TEST(WeaponKinds, TheTableAloneSaysWhichWeaponsAreAimed) {
  const struct {
    const char* tag;
    bool aimed;
  } cases[] = {{"bomb", true}, {"granade", true}, {"missile", true}, {"bullet", false}, {"Untagged", true}, {"", true}};
  for (const auto& c : cases) EXPECT_EQ(IsAimedWeaponTag(c.tag), c.aimed) << c.tag;
  for (const WeaponKind& kind : kWeaponKinds) EXPECT_EQ(IsAimedWeaponTag(kind.tag), kind.aimed) << kind.tag;
}

}  // namespace
}  // namespace bc::test
