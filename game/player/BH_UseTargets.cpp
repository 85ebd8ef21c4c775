/*
 * Picks what the player can use or collect and turns the choice into reliable messages. Update and
 * FindNearest each store a guid, 999 for none, and Use and Collect later act on that stored guid,
 * so the choice has to be refreshed before it is acted on. The pickup search hands its state to a
 * plain callback through a file-level pointer.
 */
#include "game/player/BH_UseTargets.h"

#include <cmath>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

constexpr uint32_t kUsableSecondary = 1u << 0;
constexpr uint32_t kUsable = 1u << 1;
constexpr float kSightSlack = 0.1f;

bool Qualifies(const BH_UsableObject& object) {
  return object.m_bEnabled && object.m_bInRange && (object.m_uUsableFlags & kUsable) != 0 &&
         object.m_bAcceptsUser && object.m_bUserInVolume && object.m_bAimedAt;
}

bool Send(uint16_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  Kovan_Message* message = Kovan_Message_Alloc(id, size, 0, nullptr);
  if (message == nullptr) return false;
  for (uint32_t i = 0; i < size; ++i) message->m_pPayload[i] = payload[i];
  message->m_uSource = source;
  message->m_uDestination = destination;
  message->m_uFlags |= kKovanMessageReliable;
  return Kovan_Message_Send(message, true, true);
}

struct NearestSearch {
  Kovan_Vector3 m_xActor;
  Kovan_Vector3 m_xSight;
  uint32_t m_uBest = 999;
  float m_fBest = 0.0f;
};
// Points at a local of FindNearest while the walk over the pickups runs and is null otherwise;
// Consider dereferences it untested, so it must not be called outside that walk.
NearestSearch* g_pxSearch = nullptr;

// The pickups every machine shows are client objects: a joined client has no server ones.
void Consider(BH_PickupClient& pickup) {
  BH_PickupDefinition definition;
  if (pickup.IsTaken() || !BH_PickupDefinition_Make(pickup.GetItemHash(), &definition)) return;
  float distance = 0.0f;
  if (!BH_Pickup_InReach(pickup.GetPositionRef(), g_pxSearch->m_xActor, definition.m_fRadiusSquared, &distance,
                         g_pxSearch->m_xSight)) {
    return;
  }
  // The first pickup in reach is taken at any distance, later ones need a strictly smaller square:
  // of 4.0, 2.25 and 2.25 the second wins.
  if (g_pxSearch->m_uBest != 999 && !(distance < g_pxSearch->m_fBest)) return;
  g_pxSearch->m_uBest = pickup.GetGuid();
  g_pxSearch->m_fBest = distance;
}

}  // namespace

bool BH_Pickup_InReach(const Kovan_Vector3& pickup, const Kovan_Vector3& actor, float radiusValue,
                       float* distanceSquared, const Kovan_Vector3& sightPoint) {
  const float dx = pickup.x - actor.x, dz = pickup.z - actor.z;
  *distanceSquared = dx * dx + dz * dz;
  // The negated comparisons make a NaN count as out of reach. With a radius value of 4, offsets of
  // 1 and 1 give 2 and pass, while 2 and 0 give 4 and fail.
  if (!(*distanceSquared < radiusValue) || !(std::fabs(pickup.y - actor.y) <= kBHPickupHeightReach))
    return false;
  Kovan_Vector3 towards = sightPoint - pickup;
  // The ray starts at the pickup and runs 0.1 beyond the sight point, so a hit just behind that
  // point also blocks the pickup.
  const float length = towards.Normalise() + kSightSlack;
  Kovan_Collision_Ray ray;
  ray.InitWithLength(pickup, towards, kKovanRayIgnoreNone, length);
  // A ray that meets nothing keeps its full length.
  return !(Kovan_Collision_RayCastEnvironment(ray)->m_fDistance < length);
}

void BH_UseTargetFinder::Update(const BH_UsableObject* objects, int32_t count) {
  m_uTarget = 999;
  for (int32_t i = 0; objects != nullptr && i < count; ++i) {
    if (Qualifies(objects[i])) m_uTarget = objects[i].m_uGuid;
  }
}

bool BH_UseTargetFinder::Use(uint32_t kind, const BH_UsableObject* objects, int32_t count) {
  const uint32_t target = GetTarget(kind);
  if (target == 999) return false;
  uint8_t secondary = 0;
  for (int32_t i = 0; objects != nullptr && i < count; ++i) {
    // The flag comes from the list passed now; if the target is no longer in it the flag stays 0
    // and the message still goes out.
    if (objects[i].m_uGuid == target) secondary = (objects[i].m_uUsableFlags & kUsableSecondary) != 0 ? 1 : 0;
  }
  // Kind fills bytes 0 to 3, the user 4 to 7 and the flag byte 8; bytes 9 to 11 stay zero.
  uint8_t payload[kBHUseBytes] = {};
  Kovan_StoreLittleEndian32(kind, payload);
  Kovan_StoreLittleEndian32(m_uOwner, payload + 4);
  payload[8] = secondary;
  Send(kBHMsgUse, m_uOwner, target, payload, kBHUseBytes);
  // Used also when no message could be had: the object was told.
  return true;
}

void BH_PickupCollector::FindNearest(const Kovan_Vector3& actorPosition, const Kovan_Vector3& sightPoint) {
  NearestSearch search{actorPosition, sightPoint};
  g_pxSearch = &search;
  BH_PickupClient_ForEach(Consider);
  g_pxSearch = nullptr;
  m_uNearest = search.m_uBest;
}

bool BH_PickupCollector::Collect() const {
  // The pickup may have gone since the search, so its guid is looked up again before asking for
  // it.
  if (m_uNearest == 999 || BH_PickupClient_Find(m_uNearest) == nullptr) return false;
  uint8_t payload[4];
  Kovan_StoreLittleEndian32(m_uNearest, payload);
  return Send(kBHMsgCollectPickup, m_uActor, m_uActor, payload, 4);
}

bool BH_UseTargetFinder::IsTargetMoveFree(uint32_t currentMove) {
  return currentMove == 0 || currentMove == kBHMoveIdleInCoverPlayer;
}
