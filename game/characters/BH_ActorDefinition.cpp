// The actor's definition set, read when its resource is bound, and the queries its
// definition and its model answer for the AI, the items and the game rules.

#include "game/characters/BH_ActorDefinition.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorRules.h"
#include "game/items/BH_Weapon.h"
#include "game/items/BH_WeaponTuning.h"

namespace {

// The three property keys of one health read, kept as a row so that delay, rate and health come
// from the same difficulty. The tables below fill it by position, so the member order matters.
struct HealthKeys {
  uint32_t m_uDelay;
  uint32_t m_uRate;
  uint32_t m_uHealth;
};
// A single player's own character, by difficulty; every other actor.
constexpr HealthKeys kPlayerHealthKeys[] = {
    {0xF36003B2, 0x50626A5E, 0x8E043405}, {0xA9460325, 0xCF496ED1, 0x2B9F6AB8}, {0xF361609B, 0x5063C747, 0x8E0590EE}};
constexpr HealthKeys kOtherHealthKeys = {0x60975A8F, 0xCCC27863, 0xB735025C};
// Indexed by difficulty 0 to 2, like the player rows above.
constexpr uint32_t kDifficultyScaleKeys[] = {0xAB27F623, 0x8EDB1D56, 0xAB29530C};
constexpr uint32_t kSegmentsKey = 0x8C764F7A;
// One key for each of tuning A to F, in the order of m_afValues.
constexpr uint32_t kTuningKeys[kBHActorTuningValues] = {0x52B8A20E, 0x47EC9635, 0x53F5EBF6,
                                                        0x0F4D98DE, 0x3B62572F, 0x86E211B0};
constexpr uint32_t kRangeBonusKey = 0xCDFBAAF5;
constexpr uint32_t kAllegianceKey = 0x843F8D15;
constexpr uint32_t kFractionKey = 0x197DC45B;
constexpr uint32_t kTagKey = 0xE20D5188;
constexpr uint32_t kVisionKeys[kBHVisionAngles] = {0x74A1F534, 0xBF16E6C1, 0x930B6D48};
constexpr uint32_t kChestMarker = 0xE5A85D04;
constexpr uint32_t kAimMarker = 0xE5A85D03;
constexpr float kRangeWithoutWeapon = 50.0f;

// A number the definition gives as a float or an int.
void ReadNumber(const Kovan_PropertySet& set, uint32_t key, float* value) {
  Kovan_PropertyVariant entry;
  if (!set.Lookup(key, &entry)) return;
  *value = entry.AsNumber();
}

void ReadInt(const Kovan_PropertySet& set, uint32_t key, int32_t* value) {
  Kovan_PropertyVariant entry;
  if (set.Lookup(key, &entry)) *value = entry.AsInt();
}

}  // namespace

// Lays the definition over the values the actor already has, after the base object has read its
// own keys. Allegiance, fraction and each vision angle have a lock bit in the actor flags that
// keeps a definition from overwriting them; the other values are read on every call, and health is
// refilled.
void BH_Actor::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_ServerObject::ApplyProperties(properties);
  const BH_ActorRules& rules = BH_ActorRules_Get();
  const bool singlePlayer = !rules.IsMultiplayer();
  const int32_t difficulty = rules.Difficulty();
  // Guards the three-entry key tables. With a difficulty outside 0 to 2 a player's own character
  // reads the common health keys, and the scale of the other actors stays as it was.
  const bool byDifficulty = difficulty >= 0 && difficulty < 3;
  const HealthKeys& keys =
      singlePlayer && IsPlayerControlled() && byDifficulty ? kPlayerHealthKeys[difficulty] : kOtherHealthKeys;
  ReadHealthTuning(properties, keys.m_uDelay, keys.m_uRate, keys.m_uHealth);
  if (singlePlayer && !IsPlayerControlled() && byDifficulty)
    ReadNumber(properties, kDifficultyScaleKeys[difficulty], &m_xTuning.m_fDifficultyScale);
  for (int32_t i = 0; i < kBHActorTuningValues; ++i) ReadNumber(properties, kTuningKeys[i], &m_xTuning.m_afValues[i]);
  ReadInt(properties, kRangeBonusKey, &m_xTuning.m_iRangeBonus);
  if ((m_uActorFlags & kBHActorAllegianceLocked) == 0) ReadInt(properties, kAllegianceKey, &m_xFields.m_iAllegiance);
  if ((m_uActorFlags & kBHActorFractionLocked) == 0) {
    ReadNumber(properties, kFractionKey, &m_xFields.m_fFraction);
    // Runs whether or not the key was found, so the value already held ends in 0 to 1 too; a
    // definition's 1.4 becomes 1.
    m_xFields.m_fFraction = std::clamp(m_xFields.m_fFraction, 0.0f, 1.0f);
  }
  // The tag is unsigned but ReadInt writes an int, so it passes through a copy that starts as the
  // present tag. An absent key then writes the same tag back.
  int32_t tag = static_cast<int32_t>(m_xTuning.m_uTag);
  ReadInt(properties, kTagKey, &tag);
  m_xTuning.m_uTag = static_cast<uint32_t>(tag);
  for (int32_t i = 0; i < kBHVisionAngles; ++i) {
    // The lock bits follow one another from the first, one for each angle in the order of
    // kVisionKeys.
    if ((m_uActorFlags & (kBHActorConeLockedFirst << i)) == 0)
      ReadNumber(properties, kVisionKeys[i], &m_xFields.m_afVision[i]);
  }
}

// Starts from copies of the present tuning and maximum, so each absent key keeps its value, and
// hands the tuning back whole at the end.
void BH_Actor::ReadHealthTuning(const Kovan_PropertySet& properties, uint32_t delayKey, uint32_t rateKey,
                                uint32_t healthKey) {
  BH_ActorHealthTuning tuning = m_xHealth.GetTuning();
  ReadNumber(properties, delayKey, &tuning.m_fRegenerationDelay);
  ReadNumber(properties, rateKey, &tuning.m_fRegenerationRate);
  float health = GetMaxHealth();
  ReadNumber(properties, healthKey, &health);
  SetMaxHealth(health);
  // Applying a definition fills the actor to its maximum, even when the health key is absent.
  SetHealth(health);
  int32_t segments = static_cast<int32_t>(tuning.m_uSegments);
  ReadInt(properties, kSegmentsKey, &segments);
  // Health cut into no segments has no segment size to count hits by.
  if (segments > 0) {
    tuning.m_uSegments = static_cast<uint32_t>(segments);
  } else {
    std::fprintf(stderr, "characters: actor %u: %d health segments refused; it keeps %u\n", GetGuid(), segments,
                 tuning.m_uSegments);
  }
  // Needs the maximum set above, so it has to come after SetMaxHealth: 100 health in 5 segments
  // gives 20 a segment.
  tuning.m_fSegmentSize = GetMaxHealth() / static_cast<float>(tuning.m_uSegments);
  // This also sets the segments left to the full count, which matches the refilled health.
  m_xHealth.SetTuning(tuning);
}

// Queries --------------------------------------------------------------------------------

bool BH_Actor::MarkerOrRaised(uint32_t marker, float height, Kovan_Vector3* point) const {
  Kovan_Matrix33 orientation;
  if (GetClientMarkerTransform(marker, point, &orientation)) return true;
  *point = GetPosition() + GetOrientation().GetColumn(1) * height;
  // The point is filled here as well; false only tells the caller that it comes from the actor's
  // place and the given height, not from a marker of the model.
  return false;
}

bool BH_Actor::GetEyePosition(Kovan_Vector3* point) const {
  // Hashed once, on the first call, and kept for all actors.
  static const uint32_t kEyesMarker = Kovan_Hash_NameNoCase("eyes");
  return MarkerOrRaised(kEyesMarker, GetEyeHeight(), point);
}

bool BH_Actor::GetAimOrigin(Kovan_Vector3* point) const { return MarkerOrRaised(kAimMarker, GetAimHeight(), point); }

// Falls back to the aim height, so without markers the chest and the aim origin are the same
// point.
bool BH_Actor::GetChestPosition(Kovan_Vector3* point) const {
  return MarkerOrRaised(kChestMarker, GetAimHeight(), point);
}

float BH_Actor::GetWeaponRange() const {
  // The bonus is a percentage: 20 gives a factor of 1.2, so an actor with no weapon selected
  // reaches 1.2 * 50 = 60.
  const float factor = 1.0f + static_cast<float>(m_xTuning.m_iRangeBonus) / 100.0f;
  const BH_ActorItem* selected = m_pxInventory != nullptr ? m_pxInventory->Weapons().GetSelectedItem() : nullptr;
  if (selected == nullptr) return factor * kRangeWithoutWeapon;
  // A weapon reaches as far as its damage does. The server's items are records without
  // an item object: their definition tells.
  if (const auto* weapon = dynamic_cast<const BH_Weapon*>(selected->m_pxItem))
    return factor * weapon->GetTuning().m_afRange[3];
  BH_WeaponTuning tuning;
  tuning.Load(Kovan_PropertySet_Find(kBHItemsCategoryKey, selected->m_uId));
  return factor * tuning.m_afRange[3];
}

// The first match in the order of BH_ServerActor_All wins when several actors share a tag, and
// kBHNoPlayer means none has it. Tag 0 is what an actor starts with, so it matches the first actor
// that was given no other.
uint32_t BH_Actor::FindByTag(uint32_t tag) {
  for (const BH_Actor* actor : BH_ServerActor_All()) {
    if (actor->m_xTuning.m_uTag == tag) return actor->GetGuid();
  }
  return kBHNoPlayer;
}
