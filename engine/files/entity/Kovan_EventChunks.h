#pragma once
// The "SMSG" chunk that fills the two event banks of the engine's trigger event system,
// and the reader of one event message record, which the event readers call. The event
// system installs its bank functions; until then "SMSG" chunks are refused.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr int32_t kKovanEventBanks = 2;
inline constexpr int32_t kKovanEventMessageCategory = 18;

// One message of an event, as stored in event banks.
struct Kovan_EventMessageRecord {
  uint16_t m_uMessageId = 0;
  uint16_t m_uPayloadLength = 0;
  uint32_t m_uTarget = 0;
  float m_fFirst = 0.0f;
  float m_fSecond = 0.0f;
  uint32_t m_uExtra = 0;          // only in records of version 6 and above
  uint8_t* m_pPayload = nullptr;  // payload rounded up to 4 bytes; null for length 0
};

// Reads one record: the extra word when recordVersion > 5, four skipped bytes when
// asked, then the payload rounded up to 4 bytes into a new block. False (no block kept)
// when the stream runs out or memory does.
bool Kovan_Event_ReadMessage(int32_t recordVersion, Kovan_Stream& stream, Kovan_EventMessageRecord* record,
                             bool skipFour);
// Frees the record's payload.
void Kovan_EventMessage_Free(Kovan_EventMessageRecord* record);

// What "SMSG" needs of the event system. An event is the system's own object.
struct Kovan_EventBankFunctions {
  // A new zeroed slot array of `count` slots for the bank.
  bool (*ResizeBank)(int32_t bank, uint16_t count);
  // An event in the slot with room for `messages` records (0: to be read); null on failure.
  void* (*CreateEvent)(int32_t bank, uint16_t slot, uint32_t messages);
  // The readers of an event's body: the legacy one (chunk versions below 7) and the current.
  bool (*ReadLegacy)(void* event, Kovan_Stream& stream, int32_t chunkVersion, bool flag);
  bool (*Read)(void* event, Kovan_Stream& stream);
};
void Kovan_EventChunks_SetBankFunctions(const Kovan_EventBankFunctions& functions);

bool Kovan_ChunkLoader_SMSG(const Kovan_ChunkHeader& header, int32_t fileIndex);
