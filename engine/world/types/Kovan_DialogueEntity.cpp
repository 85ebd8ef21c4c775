/*
 * Starts a dialogue on all machines and reports its end to the level's logic. Trigger packs the
 * dialogue id, the event id and the speaker list into one message; when the answering message for
 * the end of the playlist arrives, the entity fires its event links. The speakers come from the
 * record and are sent in the order they were read.
 */
#include "engine/world/types/Kovan_DialogueEntity.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_NodeEntity.h"

namespace {

constexpr uint32_t kPairBytes = 8;
constexpr uint32_t kEndedPayloadSize = 4;

}  // namespace

Kovan_DialogueEntity::Kovan_DialogueEntity(uint32_t guid) : Kovan_StartableEntity(guid) {
  SetType(kKovanTypeDialogue);
}

void Kovan_DialogueEntity::Trigger() {
  // The header's words are dialogue id, speaker count and event id, followed by 8 bytes per
  // speaker, so three speakers add 24 bytes. The 16-bit event id is widened to a full word.
  const auto size = static_cast<uint32_t>(kKovanDialogueStartHeaderSize + kPairBytes * m_axSpeakers.size());
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgDialogueStart, size, GetType(), nullptr);
  // When no message can be allocated the trigger is dropped without a retry.
  if (message == nullptr) return;
  uint8_t* payload = message->m_pPayload;
  Kovan_StoreLittleEndian32(m_uDialogueId, payload);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(m_axSpeakers.size()), payload + 4);
  Kovan_StoreLittleEndian32(m_uEventId, payload + 8);
  uint8_t* pair = payload + kKovanDialogueStartHeaderSize;
  for (const Kovan_PlaylistSpeaker& speaker : m_axSpeakers) {
    Kovan_StoreLittleEndian32(speaker.m_uSpeakerId, pair);
    Kovan_StoreLittleEndian32(speaker.m_uGuid, pair + 4);
    pair += kPairBytes;
  }
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteAllMachines);
}

bool Kovan_DialogueEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  // A null message goes to the base before its id would be read below.
  if (message == nullptr) return Kovan_StartableEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kKovanMsgEnable:
      Kovan_StartableEntity::HandleMessage(message);
      // Done after the base has handled the enable, so the entity ends up in the type list
      // whatever the base did there.
      SetInTypeList(true);
      return true;
    case kKovanMsgPlaylistLineEnded:
      // Every machine's player answers the 153; only this machine's ends the dialogue here.
      if (message->m_iSenderMachine == 0 && message->m_uLength == kEndedPayloadSize) {
        FireEventLinks(kKovanLinkOnDialogueEnded);
      }
      // A report from another machine or of another length is also used up here and does not reach
      // the base.
      return true;
    default:
      return Kovan_StartableEntity::HandleMessage(message);
  }
}

void Kovan_DialogueEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version).ReadUInt32(m_uDialogueId);
  if (!Kovan_PlaylistSpeakers_Read(stream, &m_axSpeakers)) {
    Kovan_Console_PrintfA("Dialogue %u: its speakers refused\n", GetGuid());
    // A refused list may be partly filled, so it is emptied. The event id follows the speakers in
    // the record and is read only after they were accepted; otherwise it keeps its earlier value.
    m_axSpeakers.clear();
  } else if (version > 0) {
    stream.ReadUInt16(m_uEventId);
    // The two-byte id is followed by padding to a word, matching Kovan_Record_PadToWord in Write.
    Kovan_Record_SkipToWord(stream);
  }
  SetInTypeList(true);
}

void Kovan_DialogueEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kKovanDialogueRecordVersion).WriteUInt32(m_uDialogueId);
  Kovan_PlaylistSpeakers_Write(stream, m_axSpeakers);
  stream.WriteUInt16(m_uEventId);
  Kovan_Record_PadToWord(stream);
}

void Kovan_DialogueEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_DialogueEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
