#pragma once
// The pieces that launch a weapon when they are cleared, one row per kind: the tag that marks
// the piece, whether the weapon is thrown at the cell's target point (a bullet flies straight
// up its column instead), and the board's fields that hold the weapon and the clearing effect.
#include <string_view>

#include "board/Board.h"

namespace bc {

struct WeaponKind {
  const char* tag;
  bool aimed;
  TemplateRef Board::*weapon;
  const char* weaponField;
  TemplateRef Board::*effect;
  const char* effectField;
};

inline constexpr WeaponKind kWeaponKinds[] = {
    {"bomb", true, &Board::Bomb, "Bomb", &Board::destroyEffect_Bomb, "destroyEffect_Bomb"},
    {"granade", true, &Board::granade, "granade", &Board::destroyEffect_Granade, "destroyEffect_Granade"},
    {"missile", true, &Board::missile, "missile", &Board::destroyEffect_Missile, "destroyEffect_Missile"},
    {"bullet", false, &Board::bullet, "bullet", &Board::destroyEffect_Bullet, "destroyEffect_Bullet"},
};

/// The weapon kind of pieces tagged `tag`; nullptr for a plain piece.
inline const WeaponKind* FindWeaponKind(std::string_view tag) {
  for (const WeaponKind& kind : kWeaponKinds)
    if (tag == kind.tag) return &kind;
  return nullptr;
}

/// A weapon clone of this tag is given its target point: the clone's own tag decides, not the
/// piece's, and every tag but the table's unaimed ones (the bullet's) is aimed.
inline bool IsAimedWeaponTag(std::string_view tag) {
  const WeaponKind* kind = FindWeaponKind(tag);
  return !kind || kind->aimed;
}

}  // namespace bc
