/*
 * Runs both ends of a two-state switch. The server keeps the flags and passes changes to its
 * client by message; the client mirrors them, plays the matching animation and starts the user's
 * move. Server state changes by two paths: Toggle, for a use, fires a logic event and can end a
 * single-use switch's usability, while SetState, for the on and off messages, does neither. The
 * announcement has to come before plain network records, because the client is made from it and it
 * carries the volumes and flags.
 */
#include "game/objects/BH_Switch.h"

#include <cstring>
#include <new>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_TriggerEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_RecordImage.h"

namespace {

constexpr uint16_t kMsgOn = 5, kMsgOnToo = 15, kMsgOff = 10, kMsgOffToo = 16;
constexpr uint32_t kNone = 999;
// The volumes' places in the announcement, and the flags word after them.
constexpr uint32_t kVolumeOffsets[3] = {92, 132, 172};
// A volume takes 40 bytes, two vectors of 12 and a rotation of 16, so the third ends at 172 + 40 =
// 212.
constexpr uint32_t kAnnounceFlagsOffset = 212;
constexpr uint32_t kVolumeFlags[3] = {kBHSwitchHasBox, kBHSwitchHasBoxA, kBHSwitchHasBoxB};

BH_GuidTable<BH_Switch> g_xServers;
BH_GuidTable<BH_SwitchClient> g_xClients;

void ReadVolume(Kovan_Stream& stream, BH_SwitchVolume& volume) {
  stream.ReadVector3(volume.m_axVectors[0]).ReadVector3(volume.m_axVectors[1]).ReadQuaternion(volume.m_xRotation);
}

void WriteVolume(Kovan_Stream& stream, const BH_SwitchVolume& volume) {
  stream.WriteVector3(volume.m_axVectors[0]).WriteVector3(volume.m_axVectors[1]).WriteQuaternion(volume.m_xRotation);
}

// {word, user, state}: what a use request and the client's state message carry.
struct UseImage {
  uint32_t m_uUser = kNone;
  bool m_bOn = false;
};

bool ReadUse(const Kovan_Message& message, UseImage* out) {
  // The length is tested before the words at 4 and 8 are read; on false, the caller's image keeps
  // its defaults.
  if (message.m_pPayload == nullptr || message.m_uLength < kBHSwitchUseBytes) return false;
  const BH_ImageReader r{message.m_pPayload};
  out->m_uUser = r.Word(4);
  out->m_bOn = r.Word(8) != 0;
  return true;
}

}  // namespace

BH_Switch* BH_Switch_Find(uint32_t guid) { return g_xServers.Find(guid); }
BH_SwitchClient* BH_SwitchClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

BH_Switch::BH_Switch(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
  SetType(kBHTypeSwitch);
  SetBodyMotionType(kKovanMotionStatic, false);
  g_xServers.Insert(this);
}

BH_Switch::~BH_Switch() { g_xServers.Remove(this); }

void BH_Switch::TellClient(uint16_t id, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, GetType(), nullptr);
  if (message == nullptr) return;
  // Messages without a payload pass null with length 0, so the copy is skipped for them.
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

void BH_Switch::SetState(bool on) {
  m_uFlags = on ? (m_uFlags | kBHSwitchOn) : (m_uFlags & ~kBHSwitchOn);
  uint8_t state[kBHSwitchUseBytes] = {};
  const BH_ImageWriter w{state};
  // With kNone as the user, the client takes this as a change no character made: it jumps the
  // animation and starts no move. The message goes out even when the state was already the one
  // asked for, and the client ignores such a repeat.
  w.Word(4, kNone);
  w.Word(8, on ? 1 : 0);
  TellClient(kBHMsgSwitchUse, state, sizeof(state));
}

void BH_Switch::Toggle() {
  const bool on = !IsOn();
  m_uFlags = on ? (m_uFlags | kBHSwitchOn) : (m_uFlags & ~kBHSwitchOn);
  // The new state is stored before the event fires, so logic that reads the switch in answer to
  // the event sees the state the event stands for.
  Kovan_LogicEvent_Fire(on ? m_uOnEvent : m_uOffEvent, GetGuid());
  if ((m_uFlags & kBHSwitchSingleUse) == 0) return;
  // A single-use switch loses its usable flag after a toggle in either direction. The client hears
  // of this before the copy of the use that HandleMessage sends next, which does no harm there, as
  // the client does not test its usable flag when it handles a use.
  m_uFlags &= ~kBHSwitchUsable;
  TellClient(kBHMsgSwitchUnusable, nullptr, 0);
}

bool BH_Switch::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kMsgOn:
    case kMsgOnToo:
      SetState(true);
      return true;
    case kMsgOff:
    case kMsgOffToo:
      SetState(false);
      return true;
    case kBHMsgSwitchUsable:
    case kBHMsgSwitchUnusable:
      m_uFlags =
          message->m_uId == kBHMsgSwitchUsable ? (m_uFlags | kBHSwitchUsable) : (m_uFlags & ~kBHSwitchUsable);
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
      return true;
    case kBHMsgSwitchUse: {
      UseImage use;
      if (!ReadUse(*message, &use)) return false;
      Toggle();
      // The forwarded copy still names the user, which is how the client knows whose move to
      // start.
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
      return true;
    }
    case kKovanMsgResendRequest:
      SendToMachine(message->m_uSource, true);
      return true;
    default:
      return BH_ServerObject::HandleMessage(message);
  }
}

void BH_Switch::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_ServerObject::Read(stream);
  // The version is tested only after the base record is read, so an object with an unknown version
  // still gets its base fields and keeps defaults just for the switch's own.
  if (version != 1 && version != kBHSwitchVersion) {
    Kovan_Console_PrintfA("Switch %u: record version %u is not known; it keeps its defaults\n", GetGuid(),
                          version);
    return;
  }
  stream.ReadUInt16(m_uOnEvent).ReadUInt16(m_uOffEvent).ReadUInt32(m_uFlags);
  // Version 1 switches start usable, whatever their stored flags say.
  if (version == 1) m_uFlags |= kBHSwitchUsable;
  for (int32_t i = 0; i < 3; ++i) {
    // Only flagged volumes are stored, with no gap for the others, so the flags must be read
    // first: with the first and third flagged, the third follows directly after the first. Write
    // keeps the same rule.
    if ((m_uFlags & kVolumeFlags[i]) != 0) ReadVolume(stream, m_axVolumes[i]);
  }
}

void BH_Switch::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHSwitchVersion);
  BH_ServerObject::Write(stream);
  stream.WriteUInt16(m_uOnEvent).WriteUInt16(m_uOffEvent).WriteUInt32(m_uFlags);
  for (int32_t i = 0; i < 3; ++i) {
    if ((m_uFlags & kVolumeFlags[i]) != 0) WriteVolume(stream, m_axVolumes[i]);
  }
}

void BH_Switch::FillAnnouncement(uint8_t (&record)[kBHSwitchAnnounceBytes]) const {
  FillNetworkRecord(record);
  // Callers pass an uninitialised array, so this clearing is what makes the volumes skipped below
  // go out as zeros.
  std::memset(record + kBHNetRecordBytes, 0, kBHSwitchAnnounceBytes - kBHNetRecordBytes);
  const BH_ImageWriter w{record};
  uint32_t flags = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if ((m_uFlags & kVolumeFlags[i]) == 0) continue;
    const BH_SwitchVolume& v = m_axVolumes[i];
    w.Vector(kVolumeOffsets[i], v.m_axVectors[0]);
    w.Vector(kVolumeOffsets[i] + 12, v.m_axVectors[1]);
    const uint32_t q = kVolumeOffsets[i] + 24;
    w.Float(q, v.m_xRotation.x);
    w.Float(q + 4, v.m_xRotation.y);
    w.Float(q + 8, v.m_xRotation.z);
    w.Float(q + 12, v.m_xRotation.w);
    // The announcement has its own flag layout: bits 0 to 2 for the volumes, 3 for on, 4 for
    // usable. First and third volumes, on and usable, give 1 + 4 + 8 + 16 = 29, before the kept
    // bits are added.
    flags |= 1u << i;
  }
  if (IsOn()) flags |= 0x8;
  if (IsUsable()) flags |= 0x10;
  // The kept bits hold the same positions here as in m_uFlags, so a change to their mask must stay
  // clear of bits 0 to 4.
  flags |= m_uFlags & kBHSwitchKeptBits;
  // Two bytes are stored, low byte first, so a flag above bit 15 would not reach the client.
  record[kAnnounceFlagsOffset] = static_cast<uint8_t>(flags);
  record[kAnnounceFlagsOffset + 1] = static_cast<uint8_t>(flags >> 8);
}

void BH_Switch::SendToMachine(uint32_t playerGuid, bool reliable) {
  BH_AnnounceToMachine(*this, kBHSwitchAnnounceBytes, playerGuid, reliable, [this](uint8_t* payload) {
    // FillAnnouncement takes an array of the exact size by reference, which a bare payload pointer
    // cannot give, so the record is built here and copied.
    uint8_t record[kBHSwitchAnnounceBytes];
    FillAnnouncement(record);
    std::memcpy(payload, record, sizeof(record));
  });
}

// The first record is the announcement, from which this machine's client is made.
void BH_Switch::Update() {
  if (m_bAnnounced) {
    SendNetworkRecord(kKovanMsgNetRecord, 0, nullptr, kKovanRouteSourceClient);
    return;
  }
  uint8_t record[kBHSwitchAnnounceBytes];
  FillAnnouncement(record);
  // Only the bytes after the base record are handed over as the extra part. The flag takes the
  // send's result, so a failed announcement is repeated on the next Update and no plain record
  // goes out before one succeeds.
  m_bAnnounced = SendNetworkRecord(kBHMsgAnnounce, kBHSwitchAnnounceBytes - kBHNetRecordBytes,
                                   record + kBHNetRecordBytes, kKovanRouteSourceClient);
}

void BH_Switch_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Switch* object = new (std::nothrow) BH_Switch(guid);
  if (object == nullptr) return;
  object->Read(record);
  object->SetUpdateMode(false);
}

BH_SwitchClient::BH_SwitchClient() {
  SetType(kBHTypeSwitch);
  g_xClients.Insert(this);
}

BH_SwitchClient::~BH_SwitchClient() { g_xClients.Remove(this); }

void BH_SwitchClient::ApplyAnnouncement(const uint8_t* record) {
  const BH_ImageReader r{record};
  const uint32_t flags =
      record[kAnnounceFlagsOffset] | (static_cast<uint32_t>(record[kAnnounceFlagsOffset + 1]) << 8);
  for (int32_t i = 0; i < 3; ++i) {
    // The vectors and rotation are copied whether or not the bit is set; m_abVolumes tells which
    // of them hold a real volume.
    m_abVolumes[i] = (flags & (1u << i)) != 0;
    BH_SwitchVolume& v = m_axVolumes[i];
    v.m_axVectors[0] = r.Vector(kVolumeOffsets[i]);
    v.m_axVectors[1] = r.Vector(kVolumeOffsets[i] + 12);
    const uint32_t q = kVolumeOffsets[i] + 24;
    v.m_xRotation = {r.Float(q), r.Float(q + 4), r.Float(q + 8), r.Float(q + 12)};
  }
  // Announcement bits 3 and 4 become client bits 0 (on) and 1 (usable), and bits 5 to 7 become 2
  // to 4. Flags of 0x39 give 3 from the first part and 4 from the second, so 7.
  m_uClientFlags = ((flags >> 3) & 0x3) | (((flags >> 5) & 0x7) << 2);
}

void BH_SwitchClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_ClientObject::ApplyProperties(properties);
  // The current value is passed as the default, so a set without the key leaves the animation
  // unchanged.
  m_uOnAnimation = properties.GetHash(kBHSwitchOnAnimationKey, m_uOnAnimation);
  m_uOffAnimation = properties.GetHash(kBHSwitchOffAnimationKey, m_uOffAnimation);
}

void BH_SwitchClient::Toggle(bool jump) {
  // The animation is chosen before the flip below, so a switch that is on now plays its off
  // animation. Without an animation or a model, the state still flips.
  const uint32_t animation = IsOn() ? m_uOffAnimation : m_uOnAnimation;
  Kovan_ModelInstance* model = GetModelInstance();
  if (animation != 0 && model != nullptr) {
    if (jump)
      model->PlayRange(animation, 1.0f, 1.0f, kBHSwitchAnimationFlags, 0.0f);
    else
      model->Play(animation, kBHSwitchAnimationFlags, 0.0f);
  }
  m_uClientFlags ^= 0x1;
  ++m_iToggles;
}

bool BH_SwitchClient::StartUseMove(uint32_t user) const {
  BH_CharacterClient* character = BH_ClientCharacter_Find(user);
  // A user with no client character on this machine is not a failure: the switch has changed and
  // there is just no move to start.
  if (character == nullptr) return true;
  uint8_t payload[kKovanMovePayloadBytes];
  Kovan_MoveMessage{kBHSwitchUseMove, 0}.Encode(payload);
  // The message and its payload live on the stack, which works because the character handles them
  // directly, before this function returns.
  Kovan_Message start{};
  start.m_uId = kKovanMsgStartMove;
  start.m_uSource = GetGuid();
  start.m_uDestination = user;
  start.m_uSourceType = kBHTypeSwitch;
  start.m_pPayload = payload;
  start.m_uLength = sizeof(payload);
  return character->HandleMessage(&start);
}

bool BH_SwitchClient::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kBHMsgAnnounce:
      if (message->m_pPayload == nullptr || message->m_uLength < kBHSwitchAnnounceBytes) return false;
      ApplyAnnouncement(message->m_pPayload);
      ApplySnapshot(message->m_pPayload, message->m_uLength, message->m_fTime, true);
      return true;
    case kBHMsgSwitchUsable:
      m_uClientFlags |= 0x2;
      return true;
    case kBHMsgSwitchUnusable:
      m_uClientFlags &= ~0x2u;
      return true;
    case kBHMsgSwitchUse: {
      UseImage use;
      if (!ReadUse(*message, &use)) return false;
      // Toggle flips the state instead of setting it, so a message for the state already held must
      // stop here; otherwise a second "on" would turn the client's switch off.
      if (use.m_bOn == IsOn()) return true;
      Toggle(use.m_uUser == kNone);
      return use.m_uUser == kNone || StartUseMove(use.m_uUser);
    }
    default:
      return BH_ClientObject::HandleMessage(message);
  }
}

Kovan_Entity* BH_SwitchClient_Create(Kovan_Message* message) {
  // These are the same payload tests the client's handler makes, so it cannot refuse the
  // announcement once the client has been created.
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeSwitch ||
      message->m_uLength < kBHSwitchAnnounceBytes || message->m_pPayload == nullptr)
    return nullptr;
  BH_SwitchClient* client = new (std::nothrow) BH_SwitchClient();
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
