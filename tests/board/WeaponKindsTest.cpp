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

}  // namespace
}  // namespace bc::test
