/*
 * Runs a door on the server as a word of flags plus three animations, and mirrors it in a client
 * that the player's target search reads. Commands pass from HandleMessage through RunCommand to
 * Open, Close and Rattle or straight to a flag; opening and closing also fire events and start a
 * settling time in which FrameUpdate renews the route links. Update sends the flags behind the
 * physics record, the client copies them, and BH_FindDoorTarget uses them to choose among the
 * clients in the shared table.
 */
#include "game/objects/BH_Door.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RunReport.h"

namespace {

constexpr uint32_t kNone = 999;
// Indices into m_axAnimations, and so also the order of the pairs in the level record.
constexpr uint32_t kOpenPair = 0, kRattlePair = 1, kClosePair = 2;
constexpr float kSwingBlend = 0.2f;
// After a swing the blocked route links follow the door this long, once a second.
constexpr float kSettleSeconds = 5.0f;
constexpr float kRefreshSeconds = 1.0f;
constexpr float kHighlightSeconds = 10.0f;
constexpr uint16_t kMsgHighlight = 8;
constexpr float kNearReach = 4.0f, kFarReach = 20.0f;
// Cosines of the widest angle off the view direction: 60 degrees for near doors, about 30 for far
// ones.
constexpr float kNearCosine = 0.5f, kFarCosine = 0.866f;

BH_GuidTable<BH_Door> g_xServers;
BH_GuidTable<BH_DoorClient> g_xClients;

}  // namespace

BH_Door* BH_Door_Find(uint32_t guid) { return g_xServers.Find(guid); }
BH_DoorClient* BH_DoorClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

BH_Door::BH_Door(uint32_t guid) : Kovan_ServerEntity(guid), BH_PhysicsObject(guid) {
  SetType(kBHTypeDoor);
  g_xServers.Insert(this);
}

BH_Door::~BH_Door() { g_xServers.Remove(this); }

// The opener stands in front when the door's first axis points away from it.
bool BH_Door::OpenerIsInFront(uint32_t opener) const {
  const Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(opener);
  // An opener that cannot be found counts as behind, which gives the forward swing. Otherwise,
  // with the door at (5, 0, 0) and its axis (1, 0, 0), an opener at the origin gives 1 and is in
  // front, while one at (10, 0, 0) gives -1 and is behind.
  if (entity == nullptr) return false;
  Kovan_Vector3 toDoor = GetPosition() - entity->GetPosition();
  const Kovan_Matrix33 orientation = GetOrientation();
  Kovan_Vector3 axis{orientation.m[0][0], orientation.m[0][1], orientation.m[0][2]};
  axis.Normalise();
  toDoor.Normalise();
  return Kovan_Dot(axis, toDoor) > 0.0f;
}

void BH_Door::Swing(const BH_DoorAnimation& animation, bool reverse) {
  PlayAnimation(animation.m_uAnimation, animation.m_uHierarchy,
                reverse ? kBHDoorSwingReverse : kBHDoorSwingForward, kSwingBlend, 0.0f, 1.0f);
}

void BH_Door::StartSettling() {
  m_uReplicate |= kBHDoorStateChanged;
  m_fSettleTime = kSettleSeconds;
  // Zero makes the first step with any time in it refresh the links at once instead of a second
  // later.
  m_fRefreshTime = 0.0f;
}

bool BH_Door::Open(uint32_t opener, bool forceReverse) {
  // The lock is not tested here, so a locked door still opens on command; only the bar, the open
  // flag or a missing animation refuses.
  if ((m_uDoorFlags & (kBHDoorBarred | kBHDoorOpen)) != 0 || !m_axAnimations[kOpenPair].IsSet()) return false;
  m_uOpener = opener;
  const bool reverse = forceReverse || OpenerIsInFront(opener);
  m_uOpener = kNone;
  SetDoorFlag(kBHDoorReversed, reverse);
  Swing(m_axAnimations[kOpenPair], reverse);
  SetDoorFlag(kBHDoorOpen, true);
  // Fired after the open flag is set, so whatever reacts finds the door open, and a second Open
  // from there is refused.
  FireEventLinks(kBHDoorOpenedCondition);
  StartSettling();
  BH_RunReport("objects: door %u opened%s\n", GetGuid(), reverse ? " the reverse way" : "");
  return true;
}

bool BH_Door::Close() {
  if ((m_uDoorFlags & kBHDoorOpen) == 0 || !m_axAnimations[kClosePair].IsSet()) return false;
  // Kept by Open in the reversed flag, so the door returns the way it went even if the opener has
  // moved since.
  Swing(m_axAnimations[kClosePair], (m_uDoorFlags & kBHDoorReversed) != 0);
  SetDoorFlag(kBHDoorOpen, false);
  FireEventLinks(kBHDoorClosedCondition);
  StartSettling();
  BH_RunReport("objects: door %u closed\n", GetGuid());
  return true;
}

void BH_Door::Rattle() {
  Swing(m_axAnimations[kRattlePair], OpenerIsInFront(m_uOpener));
  if (m_uRattleSound == 0) return;
  Kovan_SoundEvent* sound = Kovan_SoundEvent_Find(m_uRattleSound);
  const Kovan_Vector3 at = GetPosition();
  if (sound != nullptr) Kovan_SoundEvent_Play(sound, nullptr, &at, 1.0f, GetGuid());
}

bool BH_Door::RunCommand(uint32_t command, uint32_t sender) {
  switch (command) {
    case kBHDoorCmdOpen:
      Open(sender, false);
      break;
    case kBHDoorCmdLock:
    case kBHDoorCmdUnlock:
      SetDoorFlag(kBHDoorLocked, command == kBHDoorCmdLock);
      break;
    case kBHDoorCmdBar:
    case kBHDoorCmdUnbar:
      SetDoorFlag(kBHDoorBarred, command == kBHDoorCmdBar);
      break;
    case kBHDoorCmdClose:
      Close();
      break;
    case kBHDoorCmdOpenReverse:
      Open(sender, true);
      break;
    case kBHDoorCmdRattle:
      Rattle();
      // Leaves before the change mark below, since a rattle alters no door flag. The other known
      // commands set the mark and report true even when Open or Close refused.
      return true;
    default:
      return false;
  }
  m_uReplicate |= kBHDoorStateChanged;
  return true;
}

bool BH_Door::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kBHMsgDoorCommand || message->m_pPayload == nullptr || message->m_uLength < 4)
    return BH_PhysicsObject::HandleMessage(message);
  return RunCommand(Kovan_LoadLittleEndian32(message->m_pPayload), message->m_uSource);
}

void BH_Door::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  uint32_t pairs = 0;
  stream.ReadUInt32(version).ReadUInt32(pairs);
  // Checked before the loop, which would otherwise write past the array. With fewer than three
  // pairs the rest stay unset in a new door, and Open or Close refuses for want of its animation.
  if (pairs > kBHDoorAnimationPairs) {
    Kovan_Console_PrintfA("Door %u: %u animation pairs is more than a door has; the record is not read\n",
                          GetGuid(), pairs);
    return;
  }
  for (uint32_t i = 0; i < pairs; ++i) {
    stream.ReadUInt32(m_axAnimations[i].m_uAnimation).ReadUInt32(m_axAnimations[i].m_uHierarchy);
  }
  stream.ReadUInt32(m_uRattleSound).ReadUInt32(m_uReplicate).ReadUInt32(m_uDoorFlags);
  BH_PhysicsObject::Read(stream);
  if ((m_uDoorFlags & kBHDoorOpen) == 0) return;
  // Set after the base record so that nothing read there replaces it. The opening animation's id
  // keeps FrameUpdate from swinging the door again, and time equal to end tells Update that the
  // animation has run out.
  m_uAnimationId = m_axAnimations[kOpenPair].m_uAnimation;
  m_fAnimationTime = 1.0f;
  m_fAnimationEnd = 1.0f;
}

void BH_Door::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHDoorVersion).WriteUInt32(kBHDoorAnimationPairs);
  for (const BH_DoorAnimation& pair : m_axAnimations)
    stream.WriteUInt32(pair.m_uAnimation).WriteUInt32(pair.m_uHierarchy);
  stream.WriteUInt32(m_uRattleSound).WriteUInt32(m_uReplicate).WriteUInt32(m_uDoorFlags);
  BH_PhysicsObject::Write(stream);
}

// Route links follow the moving door: the blocking is lifted, the links under the body
// gathered again and blocked again.
void BH_Door::StepSettling(float seconds) {
  if (m_fSettleTime <= 0.0f) return;
  m_fSettleTime -= seconds;
  m_fRefreshTime -= seconds;
  // The count must fall below zero, so the gap is a little over a second. In steps of 0.25 s the
  // refreshes come at 0.25, 1.5, 2.75 and 4 s; at 5 s the settling time is used up and they stop.
  if (m_fRefreshTime >= 0.0f) return;
  m_fRefreshTime = kRefreshSeconds;
  ++m_iRouteRefreshes;
  SetBlockingRouteNodes(false);
  RefreshRouteLinks(true);
  UpdateRouteBlocking(false);
}

void BH_Door::FrameUpdate() {
  // An open door showing another animation goes back to its opening one. Close clears the flag
  // first, so its swing is left alone.
  if ((m_uDoorFlags & kBHDoorOpen) != 0 && m_uAnimationId != m_axAnimations[kOpenPair].m_uAnimation)
    Swing(m_axAnimations[kOpenPair], false);
  StepSettling(Kovan_Time_GetClock().gameDelta);
  BH_PhysicsObject::FrameUpdate();
}

void BH_Door::FillDoorRecord(uint8_t (&record)[kBHDoorRecordBytes]) const {
  FillNetworkRecord(record);
  Kovan_StoreLittleEndian32(m_uDoorFlags, record + kBHNetRecordBytes);
}

// Once announced, a door sends again only after its animation has run out, and in a
// multiplayer game never (its clients follow the animation messages).
void BH_Door::Update() {
  if (!IsEnabled()) return;
  if (m_bAnnounced) {
    if (m_fAnimationTime < m_fAnimationEnd && m_uAnimationId != 0) return;
    if (!Kovan_EntityHooks_IsSinglePlayer()) return;
  }
  uint8_t flags[4];
  Kovan_StoreLittleEndian32(m_uDoorFlags, flags);
  // Marked only when the send succeeds, so a failed first announcement is tried again at the next
  // Update, even in mid-swing.
  if (SendNetworkRecord(kKovanMsgNetRecord, sizeof(flags), flags, kKovanRouteSourceClient))
    m_bAnnounced = true;
}

void BH_Door_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Door* door = new (std::nothrow) BH_Door(guid);
  if (door != nullptr) door->Read(record);
}

BH_DoorClient::BH_DoorClient() {
  SetType(kBHTypeDoor);
  g_xClients.Insert(this);
}

BH_DoorClient::~BH_DoorClient() { g_xClients.Remove(this); }

bool BH_DoorClient::HandleMessage(Kovan_Message* message) {
  if (message->m_uId == kKovanMsgNetRecord && message->m_pPayload != nullptr &&
      message->m_uLength >= kBHDoorRecordBytes) {
    m_uDoorFlags = Kovan_LoadLittleEndian32(message->m_pPayload + kBHNetRecordBytes);
  }
  if (message->m_uId == kMsgHighlight) m_fHighlightTime = kHighlightSeconds;
  return BH_PhysicsObjectClient::HandleMessage(message);
}

void BH_DoorClient::FrameUpdate() {
  BH_PhysicsObjectClient::FrameUpdate();
  // The highlight runs down only in multiplayer; in single player it stays at its full time once
  // set.
  if (m_fHighlightTime <= 0.0f || Kovan_EntityHooks_IsSinglePlayer()) return;
  m_fHighlightTime -= Kovan_Time_GetClock().gameDelta;
}

// The middle of the model's box in the world (the mean of its eight corners).
void BH_DoorClient::ComputeCentre() {
  Kovan_Bounds box;
  GetBounds(&box);
  // A box with its minimum above its maximum is empty and has no middle, so the door's position
  // stands in.
  if (box.minX > box.maxX) {
    GetPosition(&m_xCentre);
    return;
  }
  m_xCentre = {(box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f, (box.minZ + box.maxZ) * 0.5f};
}

Kovan_Entity* BH_DoorClient_Create(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord || message->m_uSourceType != kBHTypeDoor ||
      message->m_uLength < kBHDoorRecordBytes || message->m_pPayload == nullptr)
    return nullptr;
  BH_DoorClient* client = new (std::nothrow) BH_DoorClient();
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  // Has to follow the first record, which brings the state the centre is worked out from.
  client->ComputeCentre();
  return client;
}

namespace {

bool ViewRayReaches(const Kovan_Vector3& eye, const Kovan_Vector3& forward, uint32_t ignored, uint32_t door,
                    float* distance) {
  const Kovan_Collision_Ray ray(eye, forward, ignored, kFarReach);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(ray);
  // The door must be the first thing hit; anything in between makes the ray fail and leaves the
  // distance unwritten.
  if (hit == nullptr || hit->m_uEntityId != door) return false;
  *distance = hit->m_fDistance;
  return true;
}

}  // namespace

bool BH_FindDoorTarget(const Kovan_Vector3& eye, const Kovan_Vector3& forward, uint32_t ignored,
                       BH_DoorTarget* target) {
  // Below any cosine, so the first door that qualifies is taken. The forward vector must have unit
  // length for the comparisons to hold.
  float best = -2.0f;
  bool found = false;
  g_xClients.Walk([&](BH_DoorClient& door) {
    if (!door.IsEnabled() || (door.GetDoorFlags() & (kBHDoorOpen | kBHDoorLocked)) != 0) return false;
    Kovan_Vector3 to = door.GetCentre() - eye;
    const float d = to.Length();
    to.Normalise();
    const float c = Kovan_Dot(forward, to);
    if (d <= kNearReach) {
      if (c <= kNearCosine || c <= best) return false;
      *target = {door.GetGuid(), d, false};
    } else {
      float reached = 0.0f;
      // A near door already chosen, say at 3 m, shuts out every far one, as does a distance of 4
      // or less passed in by the caller. The ray cast stands last so that it runs only for doors
      // that pass the cheaper tests.
      if (target->m_fDistance <= kNearReach || d >= kFarReach ||
          (door.GetDoorFlags() & kBHDoorFarTarget) == 0 || c <= kFarCosine || c <= best ||
          !ViewRayReaches(eye, forward, ignored, door.GetGuid(), &reached))
        return false;
      *target = {door.GetGuid(), reached, true};
    }
    best = c;
    found = true;
    return false;
  });
  return found;
}
