/*
 * Decides which soldiers notice a shot or a noise and reports it to their perception memories. The
 * Report functions gather the game's listeners and hand them to the Tell functions, which take any
 * list and world. Both Tell functions share TellListeners and differ only in the report class and
 * the distance test they pass to it.
 */
#include "game/ai/BH_AINoise.h"

#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/ai/BH_AIPerceptionMemory.h"
#include "game/characters/BH_Actor.h"

// Projects the eye onto the path and measures from there. For a path from (0, 0, 0) to (10, 0, 0),
// an eye at (4, 2, 0) gives t = 0.4 and a distance of 2, which is noticed; an eye at (-1, 0, 0)
// gives t = -0.1 and is not, however close to the start.
bool BH_AINoise_ShotPassesNear(const Kovan_Vector3& eye, const Kovan_Vector3& start, const Kovan_Vector3& end) {
  const Kovan_Vector3 path = end - start;
  const float lengthSquared = path.LengthSquared();
  // A path without length has no direction and would divide by zero; the negated test also turns
  // away a NaN.
  if (!(lengthSquared > 0.0f)) return false;
  const float t = Kovan_Dot(eye - start, path) / lengthSquared;
  if (t < 0.0f || t > 1.0f) return false;
  return (start + path * t - eye).LengthSquared() < kBHShotNoticeDistance * kBHShotNoticeDistance;
}

namespace {

template <typename Notices>
int32_t TellListeners(const std::vector<BH_AINoiseListener>& listeners, uint32_t source, int32_t reportClass,
             const BH_AIPerceptionWorld& world, Notices&& notices) {
  if (world.IsMultiplayer()) return 0;
  int32_t told = 0;
  for (const BH_AINoiseListener& listener : listeners) {
    const BH_AISensedCharacter& character = listener.m_xCharacter;
    // The distance test comes last, so it runs only for those who may be told at all.
    if (character.m_uId == source || character.m_bPlayer || !character.m_bActive || !notices(character)) continue;
    // A listener who gets this far must have his memory set, as it is used without a test.
    listener.m_pxMemory->ReportStimulus(character.m_uId, source, reportClass, world);
    ++told;
  }
  return told;
}

// The entries point into the agents' own memories, so the list is built afresh for each report and
// not kept. Deleted entities, and actors whose agent is not a BH_AIAgent, are left out here; the
// player and inactive characters are dropped later by TellListeners.
std::vector<BH_AINoiseListener> GameNoiseListeners() {
  std::vector<BH_AINoiseListener> listeners;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  for (Kovan_Entity* entity = walk.Next(); entity != nullptr; entity = walk.Next()) {
    BH_Actor* actor = entity->IsDeleted() ? nullptr : BH_ServerActor_Find(entity->GetGuid());
    BH_AIAgent* agent = actor != nullptr ? dynamic_cast<BH_AIAgent*>(actor->GetAgent()) : nullptr;
    if (agent != nullptr) listeners.push_back({BH_AIPerceptionGameWorld_Sense(*actor), &agent->GetPerception()});
  }
  return listeners;
}

}  // namespace

int32_t BH_AINoise_TellShot(const std::vector<BH_AINoiseListener>& listeners, uint32_t shooter,
                            const Kovan_Vector3& start, const Kovan_Vector3& end, const BH_AIPerceptionWorld& world) {
  return TellListeners(listeners, shooter, kBHReportShot, world, [&](const BH_AISensedCharacter& character) {
    return BH_AINoise_ShotPassesNear(character.m_xEye, start, end);
  });
}

int32_t BH_AINoise_TellNearby(const std::vector<BH_AINoiseListener>& listeners, uint32_t source,
                              const Kovan_Vector3& point, const BH_AIPerceptionWorld& world) {
  return TellListeners(listeners, source, kBHReportNoise, world, [&](const BH_AISensedCharacter& character) {
    // Measured from halfway between eyes and feet: with eyes at height 1.8 and feet at 0, the
    // noise must lie within 3 units of height 0.9.
    const Kovan_Vector3 middle = (character.m_xEye + character.m_xPosition) * 0.5f;
    return (middle - point).LengthSquared() < kBHNoiseNoticeDistance * kBHNoiseNoticeDistance;
  });
}

void BH_AINoise_ReportShot(uint32_t shooter, const Kovan_Vector3& start, const Kovan_Vector3& end) {
  BH_AIPerceptionGameWorld world;
  BH_AINoise_TellShot(GameNoiseListeners(), shooter, start, end, world);
}

void BH_AINoise_ReportNearby(uint32_t source, const Kovan_Vector3& point) {
  BH_AIPerceptionGameWorld world;
  BH_AINoise_TellNearby(GameNoiseListeners(), source, point, world);
}
