/*
 * Keeps the state of one texture animation and broadcasts it to all machines in an 8-byte message.
 * Control messages change the index or speed and then call Update, which does the sending; the
 * scheduled update after creation and PostLoad go through the same method. SetIndex guards the
 * index on both ways in, record and message, because Update sends it as a single byte.
 */
#include "engine/world_types/Kovan_TextureAnimEntity.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr uint32_t kStateMessageBytes = 8;
// Mask, index and speed at fixed offsets 0, 4 and 8; all three must be present even when the mask
// picks one.
constexpr uint32_t kControlMessageBytes = 12;
constexpr uint32_t kSetsIndex = 1u << 0;
constexpr uint32_t kSetsSpeed = 1u << 1;

}  // namespace

int16_t Kovan_TextureAnim_SpeedPercent(float speed) {
  // lrint rounds halves to the even neighbour in the default rounding mode.
  const float percent = speed * 100.0f;
  // Written as a negated comparison so that a NaN speed also ends here instead of reaching lrint.
  // A speed of 400 gives 40000 and is held at 32767; 0.125 gives 12.5, which rounds to 12.
  if (!(percent > std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
  if (percent >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::lrint(percent));
}

Kovan_TextureAnimEntity::Kovan_TextureAnimEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeTextureAnim);
  // Countdown mode: Update runs once, shortly after creation.
  SetUpdateMode(false);
}

void Kovan_TextureAnimEntity::SetIndex(uint32_t index) {
  if (index > kKovanTextureAnimMaxIndex) {
    Kovan_Console_PrintfA("Texture animation %u: index %u refused (at most %u)\n", GetGuid(),
                          static_cast<unsigned>(index), static_cast<unsigned>(kKovanTextureAnimMaxIndex));
    // The previous index stays in force; for a newly made entity that is 0.
    return;
  }
  m_uIndex = index;
}

bool Kovan_TextureAnimEntity::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgTextureAnimControl) return Kovan_ServerEntity::HandleMessage(message);
  if (message->m_pPayload == nullptr || message->m_uLength < kControlMessageBytes) {
    Kovan_Console_PrintfA("Texture animation %u: control message of %u bytes refused\n", GetGuid(),
                          static_cast<unsigned>(message->m_uLength));
    // Refused, yet reported as handled, so the message does not go on to the base class.
    return true;
  }
  const uint32_t mask = Kovan_LoadLittleEndian32(message->m_pPayload);
  if ((mask & kSetsIndex) != 0) SetIndex(Kovan_LoadLittleEndian32(message->m_pPayload + 4));
  // Copies the float's bytes because the payload pointer need not be aligned for a float.
  if ((mask & kSetsSpeed) != 0) std::memcpy(&m_fSpeed, message->m_pPayload + 8, sizeof(m_fSpeed));
  // Sends the state even when the mask set nothing or the index was refused.
  Update();
  return true;
}

void Kovan_TextureAnimEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Version 0 records have no entity record, so the animation hash follows the version word
  // directly.
  if (version > 0) Kovan_ServerEntity::Read(stream);
  uint32_t index = 0;
  stream.ReadUInt32(m_uAnimationHash).ReadUInt32(index).ReadFloat(m_fSpeed);
  SetIndex(index);
  // Nothing to do frame by frame: the one update after creation is scheduled apart.
  RemoveFromTypeList();
}

void Kovan_TextureAnimEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uAnimationHash).WriteUInt32(m_uIndex).WriteFloat(m_fSpeed);
}

void Kovan_TextureAnimEntity::PostLoad() {
  Kovan_ServerEntity::PostLoad();
  // Sends the loaded state out again once the base class has finished its own loading.
  Update();
}

void Kovan_TextureAnimEntity::Update() {
  if (m_uAnimationHash == 0) return;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgTextureAnimState, kStateMessageBytes, 0, nullptr);
  if (message == nullptr) return;
  uint8_t* payload = message->m_pPayload;
  Kovan_StoreLittleEndian32(m_uAnimationHash, payload);
  // Made unsigned so that the split into bytes works on the bit pattern, low byte first. Speed 1.5
  // gives 150, sent as 96 00 in hex; -1.5 gives -150, sent as 6A FF.
  const uint16_t percent = static_cast<uint16_t>(Kovan_TextureAnim_SpeedPercent(m_fSpeed));
  payload[4] = static_cast<uint8_t>(percent & 0xFF);
  payload[5] = static_cast<uint8_t>(percent >> 8);
  // Loses nothing, since SetIndex admits no value above 255.
  payload[6] = static_cast<uint8_t>(m_uIndex);
  payload[7] = 0;
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void Kovan_TextureAnimEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_TextureAnimEntity* entity = new (std::nothrow) Kovan_TextureAnimEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
