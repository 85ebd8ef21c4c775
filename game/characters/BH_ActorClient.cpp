#include "game/characters/BH_ActorClient.h"

#include <bit>
#include <cstdio>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

BH_GuidTable<BH_ActorClient> g_xClients;

constexpr uint32_t kStateBits = 0xF;
constexpr uint32_t kBehaviourBitsShift = 7;  // the flag word's bits 7-9 are state bits 8-10

float F32At(const uint8_t* record, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(record + offset));
}
Kovan_Vector3 VectorAt(const uint8_t* record, uint32_t offset) {
  return {F32At(record, offset), F32At(record, offset + 4), F32At(record, offset + 8)};
}
Kovan_Vector3 ReadVector(Kovan_Stream& stream) {
  Kovan_Vector3 v;
  stream.ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
  return v;
}

bool IsActorType(uint16_t type) { return type == 0x802C || BH_Character_IsCharacterType(type); }

}  // namespace

BH_ActorClient* BH_ClientActor_Find(uint32_t guid) { return g_xClients.Find(guid); }
int32_t BH_ClientActor_Count() { return g_xClients.Count(); }

BH_ActorClient::BH_ActorClient(uint16_t typeWord) : m_uTypeWord(typeWord) {
  SetType(typeWord);
  SetPropertyHashes(GetPropertySetHash(), kBHActorCategory);
  g_xClients.Insert(this);
  m_pxMoves.reset(new (std::nothrow) BH_ActorMoves(this));
  StartUpdating();
}

void BH_ActorClient::ReleaseMoves() { m_pxMoves.reset(); }

BH_ActorClient::~BH_ActorClient() { g_xClients.Remove(this); }

void BH_ActorClient::FrameUpdate() {
  BH_ClientObject::FrameUpdate();
  if (m_pxMoves != nullptr) m_pxMoves->Update(Kovan_Time_GetClock().gameDelta);
}

bool BH_ActorClient::ReadNetState(Kovan_Stream& stream) {
  uint32_t version = 1;
  stream.ReadUInt32(version);
  uint8_t object[kBHNetRecordBytes];
  stream.Read(sizeof(object), object);
  const Kovan_Vector3 aim = ReadVector(stream), look = ReadVector(stream), facing = ReadVector(stream);
  stream.Skip(36 + 4 + 4 + 1 + 4 + 1 + 4 + 4 + 4 + 4 + 1);  // body orientation, words, stance block
  uint32_t owner = 999, player = 999;
  uint8_t state = 0;
  bool playerControlled = false;
  bool behaviour[3] = {false, false, false};
  stream.ReadUInt32(owner).ReadUInt32(player).ReadUInt8(state).ReadBool(playerControlled);
  for (bool& bit : behaviour) stream.ReadBool(bit);
  if (version != 0 || stream.IsInError()) {
    Kovan_Console_PrintfA("Client actor %u: state record refused (version %u or ends early)\n", GetGuid(),
                          version);
    return false;
  }
  ApplySnapshot(object, sizeof(object), 0.0f, true);
  m_xAimDirection = aim;
  m_xLookPoint = look;
  m_xBodyFacing = facing;
  m_uOwnerObject = owner;
  m_uControllingPlayer = player;
  m_uStateFlags = (m_uStateFlags & ~(kStateBits | kBHClientPlayerControlled)) | (state & kStateBits) |
                  (playerControlled ? kBHClientPlayerControlled : kBHClientAIControlled);
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t bit = 0x100u << i;
    m_uStateFlags = behaviour[i] ? (m_uStateFlags | bit) : (m_uStateFlags & ~bit);
  }
  return true;
}

void BH_ActorClient::ApplyActorSnapshot(const uint8_t* record, uint32_t length, float time) {
  if (record == nullptr || length < kBHActorSnapshotBytes) {
    Kovan_Console_PrintfA("Client actor %u: snapshot of %u bytes refused\n", GetGuid(), length);
    return;
  }
  ApplySnapshot(record, kBHNetRecordBytes, time, false);
  m_xAimDirection = VectorAt(record, 128);
  m_xLookPoint = VectorAt(record, 140);
  m_xBodyFacing = VectorAt(record, 152);
  const uint32_t flags = Kovan_LoadLittleEndian32(record + 168);
  const uint32_t behaviour = ((flags >> kBehaviourBitsShift) & 0x7u) << 8;
  m_uStateFlags = (m_uStateFlags & ~0x700u) | behaviour;
  m_uLinkedActor = Kovan_LoadLittleEndian32(record + 172);
  m_uOwnerObject = Kovan_LoadLittleEndian32(record + 176);
  m_uControllingPlayer = Kovan_LoadLittleEndian32(record + 180);
  ++m_iSnapshots;
}

bool BH_ActorClient::HandleMessage(Kovan_Message* message) {
  if (m_pxMoves != nullptr && m_pxMoves->HandleMessage(*message)) return true;
  switch (message->m_uId) {
    case kKovanMsgNetRecord:
      ApplyActorSnapshot(message->m_pPayload, message->m_uLength, message->m_fTime);
      return true;
    case kBHMsgAnnounce: {
      Kovan_BufferStream stream(message->m_pPayload, message->m_uLength);
      ReadNetState(stream);
      return true;
    }
    case kBHMsgSkinAnimation:
    case kBHMsgClientEffect:
      m_auPresentation.push_back(message->m_uId);
      return true;
    default:
      return BH_ClientObject::HandleMessage(message);
  }
}

Kovan_Entity* BH_ActorClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || !IsActorType(message->m_uSourceType)) return nullptr;
  const uint16_t type = message->m_uSourceType;
  BH_ActorClient* client = BH_Character_IsCharacterType(type) ? new (std::nothrow) BH_CharacterClient(type)
                                                              : new (std::nothrow) BH_ActorClient(type);
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  std::printf("characters: client actor %u (type 0x%04X) made\n", client->GetGuid(), message->m_uSourceType);
  std::fflush(stdout);
  return client;
}
