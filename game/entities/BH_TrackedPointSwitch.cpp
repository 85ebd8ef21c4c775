/*
 * Switches a tracked point off by cutting its capsule out of the links around it and telling the
 * other receivers. A disable message leads to Disable, which finds the capsule in the shared set,
 * empties the links from it and to it, marks its neighbours and then sends the switch and
 * point-off messages. The capsules are never written directly: each change is broadcast, and the
 * set takes it in. Other messages go on to the engine class.
 */
#include "game/entities/BH_TrackedPointSwitch.h"

#include <cmath>
#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint16_t kMsgDisable = 4;

// The count is tested first, so the link is read only when there is one. A point with two links
// does not match, even if one of them is this id.
bool HasSingleLinkTo(const Kovan_Capsule& capsule, uint32_t id) {
  return capsule.m_uLinkCount == 1 && capsule.GetLinks()[0] == id;
}

Kovan_Vector3 Centre(const Kovan_Capsule& capsule) {
  return {(capsule.m_xEndA.x + capsule.m_xEndB.x) * 0.5f, (capsule.m_xEndA.y + capsule.m_xEndB.y) * 0.5f,
          (capsule.m_xEndA.z + capsule.m_xEndB.z) * 0.5f};
}

// Whether `other` lies on the front side of `point`: the side its direction, turned a
// quarter about the vertical, points to.
bool IsInFront(const Kovan_Capsule& point, const Kovan_Capsule& other) {
  Kovan_Vector3 direction;
  point.GetDirection(direction);
  // (x, z) becomes (-z, x): a direction of (1, 0) gives the normal (0, 1), so a point at a greater
  // z is in front. Height plays no part.
  const float normalX = -direction.z;
  const float normalZ = direction.x;
  const Kovan_Vector3 from = Centre(point);
  const Kovan_Vector3 to = Centre(other);
  float dx = to.x - from.x;
  float dz = to.z - from.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Centres straight above each other give length 0; the division is skipped, the product is 0 and
  // the answer is "not in front".
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  return dx * normalX + dz * normalZ > 0.0f;
}

void SendPointOff(uint32_t source, uint32_t pointId) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgTrackedPointOff, 4, 0, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(pointId, message->m_pPayload);
  message->m_uDestination = kKovanRouteOtherReceivers;
  message->m_uSource = source;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

}  // namespace

bool BH_TrackedPointSwitch::HandleMessage(Kovan_Message* message) {
  // Once the entity is gone every message counts as handled and goes no further.
  if (IsGone()) return true;
  if (message == nullptr || message->m_uId != kMsgDisable)
    return Kovan_TrackedPointSwitchEntity::HandleMessage(message);
  Disable();
  return true;
}

// Route 8 reaches this machine at once, so the set already shows each change when the
// next step reads it; the capsules themselves stay where they are.
void BH_TrackedPointSwitch::Disable() {
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  const Kovan_Capsule* point = set != nullptr && !GetIds().empty() ? set->Find(GetIds()[0]) : nullptr;
  if (point != nullptr) {
    const Kovan_Capsule* linked = nullptr;
    if (point->m_uLinkCount == 1) {
      // The neighbour is looked up before the links are emptied, because the broadcast changes
      // this same capsule and its link would be lost.
      linked = set->Find(point->GetLinks()[0]);
      EmptyLinks(point->m_uId);
    }
    const Kovan_Capsule* linking = nullptr;
    auto cutIfLinking = [&](const Kovan_Capsule& capsule) {
      if (!HasSingleLinkTo(capsule, point->m_uId)) return;
      EmptyLinks(capsule.m_uId);
      // Every point linking only here is cut, but just the last one found is kept for the marks;
      // attached capsules come after static ones and so win over them.
      linking = &capsule;
    };
    for (uint32_t i = 0; i < set->GetStaticCount(); ++i) cutIfLinking(set->GetStatic(i));
    for (uint32_t i = 0; i < set->GetAttachedCount(); ++i) cutIfLinking(set->GetAttached(i));
    // MarkSides dereferences one of the two, so at least one must be there.
    if (linked != nullptr || linking != nullptr) MarkSides(*point, linked, linking);
  }
  SendSwitch(1, 0);
  if (point != nullptr) SendPointOff(GetGuid(), point->m_uId);
}

void BH_TrackedPointSwitch::EmptyLinks(uint32_t pointId) const {
  const uint32_t words[] = {pointId, 0};
  Broadcast(KOVAN_MSG_CAPSULE_LINKS, words, 2);
}

void BH_TrackedPointSwitch::Mark(const Kovan_Capsule* point, uint32_t mark) const {
  if (point == nullptr || (point->m_uFlags & mark) != 0) return;
  const uint32_t words[] = {mark, mark, 1, point->m_uId};
  Broadcast(KOVAN_MSG_CAPSULE_FLAGS, words, 4);
}

void BH_TrackedPointSwitch::MarkSides(const Kovan_Capsule& point, const Kovan_Capsule* linked,
                                      const Kovan_Capsule* linking) const {
  // Only one neighbour is measured; the other is taken to lie on the opposite side. With `linking`
  // in front, `linked` gets the back mark even if both lie the same way. A side without a point
  // stays null, which Mark ignores.
  const bool inFront = IsInFront(point, linking != nullptr ? *linking : *linked);
  const Kovan_Capsule* front = nullptr;
  const Kovan_Capsule* back = nullptr;
  if (linking != nullptr) {
    front = inFront ? linking : linked;
    back = inFront ? linked : linking;
  } else {
    (inFront ? front : back) = linked;
  }
  Mark(front, kBHTrackedPointFrontMark);
  Mark(back, kBHTrackedPointBackMark);
}

void BH_TrackedPointSwitch_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) BH_TrackedPointSwitch(guid);
  if (entity != nullptr) entity->Read(record);
}
