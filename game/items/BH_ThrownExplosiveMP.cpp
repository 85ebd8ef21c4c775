/*
 * Adapts the thrown explosive to a match in which several machines run the same item. BeginThrow
 * runs each frame of the starting state, takes one item on the first and advances once the in-hand
 * request is out or the wait is over. Release then sends the spawn request and the throw line as
 * messages, from the local player's machine only.
 */
#include "game/items/BH_ThrownExplosiveMP.h"

#include <cmath>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"

namespace {

constexpr float kInHandTimeout = 10.0f;
// As a half angle this lifts the aim by 0.0698 radians, about 4 degrees.
constexpr float kLift = 0.0349f;  // half angle

// The bytes are copied into the message's own buffer, so callers may pass arrays from their stack.
// Null when no message could be allocated.
Kovan_Message* SpawnMessage(const BH_ItemHolder& holder, uint16_t id, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return nullptr;
  for (uint32_t i = 0; i < length; ++i) message->m_pPayload[i] = payload[i];
  message->m_uDestination = message->m_uSource = holder.GetGuid();
  message->m_fTime = Kovan_Message_GetGameTime();
  return message;
}

}  // namespace

BH_ThrownExplosiveMP::BH_ThrownExplosiveMP(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name)
    : BH_ThrownExplosive(group, key, definition, name) {
  m_uKind = kBHItemExplosiveMulti;
}

Kovan_Vector3 BH_ThrownExplosiveMP::PlayerAim(const Kovan_Matrix33& camera) {
  const Kovan_Vector3 forward = camera.GetColumn(2);
  // Square to forward and level: (0, 0, 1) gives (1, 0, 0). Looking straight up or down leaves no
  // length to normalise, and the aim is returned unlifted.
  Kovan_Vector3 across{forward.z, 0.0f, -forward.x};
  if (!(across.Normalise() > 0.0f)) return forward;
  const float s = std::sin(kLift);
  const Kovan_Quaternion lift{across.x * s, across.y * s, across.z * s, std::cos(kLift)};
  return lift.RotateVector(forward);
}

void BH_ThrownExplosiveMP::OnStateChanged(uint32_t from, uint32_t to) {
  BH_ThrownExplosive::OnStateChanged(from, to);
  // The base class clears the spawned flag on the same change; both must be down before the next
  // throw.
  if (to == kBHUseReady) m_bCounted = false;
}

bool BH_ThrownExplosiveMP::CanUse(uint32_t action, uint32_t argument) const {
  (void)action;
  (void)argument;
  return HasThrowReady();
}

void BH_ThrownExplosiveMP::BeginThrow(BH_ItemHolder& holder) {
  // Guards the count apart from the spawned flag, which stays down on a machine that sends no
  // request while this method keeps being called.
  if (!m_bCounted) {
    m_bCounted = true;
    holder.SetThrowing(true);
    UseOneUp();
    Kovan_Vector3 direction;
    if (IsHolderLocal() && holder.GetCameraRay(&m_xThrowOrigin, &direction)) {
      RequestInHand(holder, m_xThrowOrigin);
      SetSpawned();
    }
  }
  if (IsSpawned() || GetTimeInState() > kInHandTimeout) AdvanceUse();
}

void BH_ThrownExplosiveMP::Release(BH_ItemHolder& holder) const {
  Kovan_Matrix33 camera;
  if (!IsHolderLocal() || !holder.IsPlayerCharacter() || !holder.GetCameraOrientation(&camera)) return;
  BH_ThrowSpawnRequest request;
  // PlayerAim is static, so this picks the match's own lift, not the base class's.
  if (!ThrowRequest(holder, PlayerAim(camera), &request)) return;
  uint8_t payload[kBHSpawnRequestBytes];
  request.Encode(payload);
  if (Kovan_Message* spawn = SpawnMessage(holder, kBHMsgSpawnRequest, payload, kBHSpawnRequestBytes))
    BH_ItemMessages_Send(spawn);
  const uint8_t line[kBHSpeechRequestBytes] = {static_cast<uint8_t>(kBHThrowSpeechLine), 0, 0, 0};
  if (Kovan_Message* speech = SpawnMessage(holder, kBHMsgSpeechRequest, line, kBHSpeechRequestBytes)) {
    speech->m_uFlags |= kKovanMessageReliable;
    BH_ItemMessages_Send(speech);
  }
}
