/*
 * Describes kill moves as property sets and writes the two messages that request and start one.
 * The category first gets six fixed parent sets, then one definition per move that points to its
 * parent by hash. Definitions are identified by the hash of their name, which callers can get from
 * the same function the builder uses. The message writers are separate from this and emit their
 * fields in a fixed order without tags.
 */
#include "tools/characters/Kovan_KillMoveWriter.h"

#include <cstdio>

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kCategory = 0x4bb30f80;
// A move's m_iCategory is an index into this table, so it must be 0 to 5, and reordering the table
// would move definitions to other parents.
constexpr uint32_t kCategorySets[6] = {0xdbfc982f, 0x9eafcac0, 0x46333fad, 0x778c44e6, 0xab0b82a6, 0xbf3494da};
constexpr uint32_t kKeyMoveType = 0x00368f3a;
constexpr uint32_t kKeyWeaponClass = 0xcf917a7b;
constexpr uint32_t kKeyAttackerAnimation = 0x5070d62f;
constexpr uint32_t kKeyTargetAnimation = 0x2002b5fc;
constexpr uint32_t kKeyCameraPathCount = 0x167413a8;
constexpr uint32_t kKeyBloodAnimation = 0x204fbf44;
constexpr uint32_t kKeyBloodEffect = 0x8fdc2502;

// Type 0 and values above 4 fall through to "Standard", so an unknown type still gives a usable
// entry.
uint32_t MoveTypeHash(uint32_t type) {
  switch (type) {
    case 1:
      return 0x05d2de29;
    case 2:
      return 0x002e04e7;
    case 3:
      return Kovan_Hash_NameNoCase("Left");
    case 4:
      return Kovan_Hash_NameNoCase("Right");
    default:
      return Kovan_Hash_NameNoCase("Standard");
  }
}

Kovan_PropertyEntryDesc Hash(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
}

Kovan_PropertySetDesc Definition(const Kovan_KillMoveDesc& move) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_KillMoveWriter_DefinitionHash(move);
  // The parent key equals the hash of one of the six sets the category builder adds, which is what
  // makes the link resolve.
  set.m_uParentKey = kCategorySets[move.m_iCategory];
  set.m_sName = move.m_sName;
  set.m_axEntries.push_back(Hash(kKeyMoveType, MoveTypeHash(move.m_uMoveType)));
  set.m_axEntries.push_back(Hash(kKeyAttackerAnimation, move.m_uAttackerAnimation));
  set.m_axEntries.push_back(Hash(kKeyTargetAnimation, move.m_uTargetAnimation));
  // The count has to agree with the numbered keys that follow: two paths give a count of 2, then
  // CameraPath1 and CameraPath2. With no paths the count is still written, as 0.
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(
      kKeyCameraPathCount, Kovan_PropertyVariant::FromInt(static_cast<int32_t>(move.m_auCameraPaths.size()))));
  // 32 characters hold the 10-letter stem, the 20 digits of the largest 64-bit number and the
  // terminator.
  char key[32];
  for (size_t i = 0; i < move.m_auCameraPaths.size(); ++i) {
    std::snprintf(key, sizeof key, "CameraPath%zu", i + 1);
    set.m_axEntries.push_back(Hash(Kovan_Hash_NameNoCase(key), move.m_auCameraPaths[i]));
  }
  // A separate flag decides this, so a priority of 0 can be written and told apart from none.
  if (move.m_bHasPriority) {
    set.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Priority"), Kovan_PropertyVariant::FromInt(move.m_iPriority)));
  }
  if (!move.m_sWeaponClass.empty())
    set.m_axEntries.push_back(Hash(kKeyWeaponClass, Kovan_Hash_NameNoCase(move.m_sWeaponClass.c_str())));
  // The effect depends on the animation: without an animation, a blood effect set in the
  // description is left out as well.
  if (move.m_uBloodAnimation != 0) {
    set.m_axEntries.push_back(Hash(kKeyBloodAnimation, move.m_uBloodAnimation));
    set.m_axEntries.push_back(Hash(kKeyBloodEffect, move.m_uBloodEffect));
  }
  return set;
}

}  // namespace

// Case is ignored, so two moves whose names differ only in case would share one definition hash.
uint32_t Kovan_KillMoveWriter_DefinitionHash(const Kovan_KillMoveDesc& move) {
  return Kovan_Hash_NameNoCase(move.m_sName.c_str());
}

Kovan_PropertyCategoryDesc Kovan_KillMoveWriter_Category(const std::vector<Kovan_KillMoveDesc>& moves) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCategory;
  category.m_sName = "KillMoves";
  // All six parents are added even when no move uses them, so an empty move list still gives six
  // sets.
  for (uint32_t categorySet : kCategorySets) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = categorySet;
    category.m_axSets.push_back(set);
  }
  for (const Kovan_KillMoveDesc& move : moves) category.m_axSets.push_back(Definition(move));
  return category;
}

Kovan_Bytes Kovan_KillMoveRequest_Write(const Kovan_KillMoveRequestDesc& request) {
  Kovan_ByteWriter out;
  out.U32(request.m_uTarget).U32(request.m_uMoveType).U32(request.m_uCategory);
  for (const float value : request.m_afPosition) out.F32(value);
  for (const float value : request.m_afOrientation) out.F32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_KillMoveStart_Write(const Kovan_KillMoveStartDesc& start) {
  Kovan_ByteWriter out;
  // The same 8-byte header as the other move messages: id, flags and a zero half-word. Everything
  // after it is found by position, so a field can't be left out when it is 0.
  out.U32(start.m_uMove).U16(start.m_uFlags).U16(0);
  out.U32(start.m_uAnimation).U32(start.m_uCameraPath).U32(start.m_uBloodAnimation).U32(start.m_uBloodEffect);
  for (const float value : start.m_afPosition) out.F32(value);
  for (const float value : start.m_afOrientation) out.F32(value);
  out.U32(start.m_uAttacker).U32(start.m_uExtraHash).U32(start.m_uExtraInteger);
  return out.Bytes();
}
