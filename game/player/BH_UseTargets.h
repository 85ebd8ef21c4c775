#pragma once
// What the local player's character may use or pick up now. BH_UseTargetFinder picks the
// usable object the player would use (the last qualifying one in the list) and sends the
// use message; BH_PickupCollector keeps the pickup nearest an actor that is within reach
// and asks the actor's server half to collect it. Reach: horizontally within the
// pickup's radius, at most 2 apart in height, and nothing of the level between the
// pickup and the actor's sight point.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint16_t kBHMsgUse = 0x807A;
inline constexpr uint32_t kBHUseBytes = 12;
inline constexpr uint16_t kBHMsgCollectPickup = 0x80B8;
inline constexpr float kBHPickupHeightReach = 2.0f;

// `radiusValue` is compared with the horizontal distance squared, which is written out.
bool BH_Pickup_InReach(const Kovan_Vector3& pickup, const Kovan_Vector3& actor, float radiusValue,
                       float* distanceSquared, const Kovan_Vector3& sightPoint);

// A usable object as the finder sees it.
struct BH_UsableObject {
  uint32_t m_uGuid = 999;
  bool m_bEnabled = false;      // entity flag bit 1
  bool m_bInRange = false;      // entity flag bit 2
  uint32_t m_uUsableFlags = 0;  // bit 0 secondary, bit 1 usable
  bool m_bAcceptsUser = true;   // its type filter takes the user's type
  bool m_bUserInVolume = true;  // the user stands in its use volume (or it has none)
  bool m_bAimedAt = true;       // the camera's ray meets its aim shape (or it has none)
};

class BH_UseTargetFinder {
 public:
  explicit BH_UseTargetFinder(uint32_t owner) : m_uOwner(owner) {}
  virtual ~BH_UseTargetFinder() = default;

  // The last qualifying object of the list becomes the target (999 none).
  void Update(const BH_UsableObject* objects, int32_t count);
  // 999 for any kind but 0.
  uint32_t GetTarget(uint32_t kind) const { return kind != 0 ? 999 : m_uTarget; }
  // Sends 0x807A {kind, user, secondary flag} to the target; false without one.
  bool Use(uint32_t kind, const BH_UsableObject* objects, int32_t count);
  // The owner's moves leave it free to use its target: it runs none (0) or is idle in cover.
  static bool IsTargetMoveFree(uint32_t currentMove);

 private:
  uint32_t m_uOwner;
  uint32_t m_uTarget = 999;
};

class BH_PickupCollector {
 public:
  explicit BH_PickupCollector(uint32_t actor) : m_uActor(actor) {}
  // The nearest pickup in reach of the sight point (ties keep the first).
  void FindNearest(const Kovan_Vector3& actorPosition, const Kovan_Vector3& sightPoint);
  uint32_t GetNearest() const { return m_uNearest; }
  // Sends 0x80B8 {pickup} from the actor to itself; false without a pickup or a message.
  bool Collect() const;

 private:
  uint32_t m_uActor;
  uint32_t m_uNearest = 999;
};
