/*
 * Bends and damages foliage around an explosion. Pushes live in a fixed array of slots:
 * BH_ExplosionFoliage_Push pairs a free slot with a new affector, and the per-frame update frees
 * it once its time is up. Damage keeps no state here; it narrows the work from groups to instances
 * by box tests and raises a byte in each instance's state record.
 */
#include "game/objects/BH_ExplosionFoliage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"

namespace {

constexpr uint8_t kFullyDamaged = 255;

struct Push {
  // A negative handle marks the slot as free; every search and loop over the slots relies on it.
  int32_t m_iAffector = -1;
  float m_fTimeLeft = 0.0f;
};

Push g_axPushes[kBHExplosionPushSlots];

void Free(Push& push) {
  Kovan_Botanical_FreeAffector(push.m_iAffector);
  push = Push{};
}

Kovan_Bounds Around(const Kovan_Vector3& centre, float reach) {
  return Kovan_Bounds::FromMinMax({centre.x - reach, centre.y - reach, centre.z - reach},
                                  {centre.x + reach, centre.y + reach, centre.z + reach});
}

// Falls off in a straight line: 200 at the centre, radius 4 and distance 3 give 50. The clamp
// comes before the cast because converting a float outside the byte's range is undefined. The
// radius must be above 0, which BH_ExplosionFoliage_Damage checks.
uint8_t Amount(float centreDamage, float distance, float radius) {
  const float share = std::max(0.0f, 1.0f - distance / radius);
  return static_cast<uint8_t>(std::clamp(centreDamage * share, 0.0f, 255.0f));
}

int32_t DamageGroup(Kovan_Botanical_Group& group, const Kovan_Botanical_Set& set, uint32_t stateByte,
                    const Kovan_Bounds& box, const Kovan_Vector3& position, float radius,
                    float centreDamage) {
  int32_t visited = 0;
  // The smaller count keeps the index inside both the state records and the instance list.
  const uint32_t states =
      std::min<uint32_t>(group.m_uStateCount, static_cast<uint32_t>(group.m_axInstances.size()));
  for (uint32_t i = 0; i < states; ++i) {
    const Kovan_Vector3& at = group.m_axInstances[i].m_xPosition;
    // A box test lets in corner instances beyond the radius; their share is 0, so their state
    // keeps its value, yet they count as visited.
    if (!Around(at, set.m_fRadius).Overlaps(box)) continue;
    ++visited;
    uint8_t* record = group.StateRecord(i);
    const uint8_t state = record[set.m_xLayout.m_uStateBytes + stateByte];
    if (state == kFullyDamaged) continue;
    const Kovan_Vector3 offset{at.x - position.x, at.y - position.y, at.z - position.z};
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // Added as int so the sum can't wrap: 200 + 100 is capped at 255, where a byte would hold 44.
    const int32_t raised = std::min<int32_t>(kFullyDamaged, state + Amount(centreDamage, distance, radius));
    set.SetInstanceState(stateByte, static_cast<uint8_t>(raised), record);
  }
  return visited;
}

}  // namespace

bool BH_ExplosionFoliage_Push(const Kovan_Vector3& position, float radius, float strength) {
  Push* slot = std::find_if(std::begin(g_axPushes), std::end(g_axPushes),
                            [](const Push& p) { return p.m_iAffector < 0; });
  // Checked before the affector is made, so a full array leaves no affector without an owner.
  if (slot == std::end(g_axPushes)) return false;
  const int32_t handle = Kovan_Botanical_CreateAffector();
  Kovan_Botanical_Affector* affector = Kovan_Botanical_GetAffector(handle);
  if (affector == nullptr) return false;
  affector->m_xPosition = position;
  affector->m_fRadius = radius;
  affector->m_fStrength = strength;
  affector->m_uFlags = kKovanBotanicalActive;
  *slot = {handle, kBHExplosionPushSeconds};
  return true;
}

void BH_ExplosionFoliage_UpdatePushes(float frameSeconds) {
  for (Push& push : g_axPushes) {
    if (push.m_iAffector < 0) continue;
    // Tested before the time is taken off, so a push goes on the update after it runs out. With
    // 0.1 s frames, three updates bring 0.25 below 0 and the fourth frees it.
    if (push.m_fTimeLeft <= 0.0f) {
      Free(push);
    } else {
      push.m_fTimeLeft -= frameSeconds;
    }
  }
}

void BH_ExplosionFoliage_ReleasePushes() {
  for (Push& push : g_axPushes) {
    if (push.m_iAffector >= 0) Free(push);
  }
}

int32_t BH_ExplosionFoliage_LivePushes() {
  return static_cast<int32_t>(std::count_if(std::begin(g_axPushes), std::end(g_axPushes),
                                            [](const Push& p) { return p.m_iAffector >= 0; }));
}

int32_t BH_ExplosionFoliage_Damage(const Kovan_Vector3& position, float radius, float centreDamage) {
  // Written this way round, the test turns away NaN as well as 0 and negative radii, before Amount
  // divides by the radius.
  if (!(radius > 0.0f)) return 0;
  static const uint32_t kDamageState = Kovan_Hash_NameNoCase("Damage");
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  const Kovan_Bounds box = Around(position, radius);
  int32_t visited = 0;
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : system.Groups()) {
    if (group->m_axInstances.empty() || !group->m_xBounds.Overlaps(box)) continue;
    const Kovan_Botanical_Set* set = system.FindSet(group->m_uSetId);
    // A missing set also yields -1, so the next line leaves the loop pass before it can use the
    // null pointer.
    const int32_t stateByte = set != nullptr ? set->FindState(kDamageState) : -1;
    if (stateByte < 0 || set->m_xLayout.m_uStateBytes == kKovanBotanicalNone) continue;
    visited +=
        DamageGroup(*group, *set, static_cast<uint32_t>(stateByte), box, position, radius, centreDamage);
  }
  return visited;
}
