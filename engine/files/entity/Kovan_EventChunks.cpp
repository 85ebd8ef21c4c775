/*
 * Loads an SMSG chunk into one of the event banks through functions that the event system
 * installs. The loader copies the whole body into memory, then ReadBanks checks bank and slot
 * count, resizes the bank and picks the legacy or the current layout by chunk version. The reader
 * of a single message record stands apart from that path and gives the caller a payload block to
 * free.
 */
#include "engine/files/entity/Kovan_EventChunks.h"

#include <memory>
#include <new>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr uint32_t kEventHeaderLength = 20;
constexpr int32_t kFirstVersionWithBank = 2;
constexpr int32_t kFirstVersionWithPresence = 7;
constexpr int32_t kFirstRecordVersionWithExtra = 6;
constexpr uint32_t kLegacyFlagBit = 1;

Kovan_EventBankFunctions g_xBanks = {};

// All four are required up front because the readers below call them without a null check.
bool HasBankFunctions() {
  return g_xBanks.ResizeBank != nullptr && g_xBanks.CreateEvent != nullptr &&
         g_xBanks.ReadLegacy != nullptr && g_xBanks.Read != nullptr;
}

// Versions below 7: a message count per slot, then the bodies of the events made.
bool ReadLegacyBank(Kovan_Stream& stream, int32_t bank, uint16_t slots, int32_t version, bool flag) {
  // The legacy layout stores the counts of all slots before the first body, so the created events
  // are remembered here until the second pass. Slots with count 0 stay null and have no body to
  // read.
  std::unique_ptr<void*[]> events(new (std::nothrow) void*[slots]());
  if (slots > 0 && events == nullptr) return false;
  for (uint16_t slot = 0; slot < slots; ++slot) {
    uint8_t messages = 0;
    stream.ReadUInt8(messages);
    if (messages != 0) events[slot] = g_xBanks.CreateEvent(bank, slot, messages);
  }
  // Version 0 ends after the counts: its events have been created, but no bodies are read.
  if (version == 0) return false;
  for (uint16_t slot = 0; slot < slots && !stream.IsInError(); ++slot) {
    if (events[slot] != nullptr) g_xBanks.ReadLegacy(events[slot], stream, version, flag);
  }
  return true;
}

bool ReadCurrentBank(Kovan_Stream& stream, int32_t bank, uint16_t slots) {
  for (uint16_t slot = 0; slot < slots && !stream.IsInError(); ++slot) {
    bool present = false;
    stream.ReadBool(present);
    if (!present) continue;
    void* event = g_xBanks.CreateEvent(bank, slot, 0);
    if (event != nullptr) g_xBanks.Read(event, stream);
  }
  return true;
}

bool ReadBanks(Kovan_BufferStream& stream, const Kovan_ChunkHeader& header) {
  const int32_t version = header.Version();
  int32_t bank = 0;
  // Chunks below version 2 carry no bank number and fill bank 0.
  if (version >= kFirstVersionWithBank) stream.ReadInt32(bank);
  if (bank < 0 || bank >= kKovanEventBanks) return false;
  const auto slots = static_cast<uint16_t>(header.Word(4) & 0xFFFF);
  // Every slot has at least its count or presence byte in the body.
  if (static_cast<int64_t>(slots) > static_cast<int64_t>(stream.GetSize()) - stream.Tell()) return false;
  // Resizing comes after the checks, so a refused chunk leaves the bank as it was. With version 7,
  // 10 slots and a 13-byte body, 9 bytes remain after the bank number and the chunk is refused.
  if (!g_xBanks.ResizeBank(bank, slots)) return false;
  if (version >= kFirstVersionWithPresence) return ReadCurrentBank(stream, bank, slots);
  return ReadLegacyBank(stream, bank, slots, version, (header.Word(3) & kLegacyFlagBit) != 0);
}

}  // namespace

// The record is reset without freeing, so a payload it already owns must be released first.
bool Kovan_Event_ReadMessage(int32_t recordVersion, Kovan_Stream& stream, Kovan_EventMessageRecord* record,
                             bool skipFour) {
  *record = Kovan_EventMessageRecord{};
  stream.ReadUInt16(record->m_uMessageId).ReadUInt16(record->m_uPayloadLength).ReadUInt32(record->m_uTarget);
  stream.ReadFloat(record->m_fFirst).ReadFloat(record->m_fSecond);
  if (recordVersion >= kFirstRecordVersionWithExtra) stream.ReadUInt32(record->m_uExtra);
  if (skipFour) stream.Skip(4);
  if (stream.IsInError()) return false;
  // A length of 5 gives (5 + 3) & ~3 = 8 bytes, while m_uPayloadLength keeps 5. The sum is made in
  // size_t, so 65535 becomes 65536 and does not wrap to 0.
  const size_t padded = (static_cast<size_t>(record->m_uPayloadLength) + 3) & ~static_cast<size_t>(3);
  if (padded == 0) return true;
  Kovan_Memory_CategoryScope category(kKovanEventMessageCategory);
  record->m_pPayload = static_cast<uint8_t*>(Kovan_AlignedAlloc16(padded));
  if (record->m_pPayload == nullptr || stream.Read(padded, record->m_pPayload) != padded) {
    Kovan_EventMessage_Free(record);
    return false;
  }
  return true;
}

void Kovan_EventMessage_Free(Kovan_EventMessageRecord* record) {
  // Must stay paired with Kovan_AlignedAlloc16, which made the block.
  Kovan_AlignedFree16(record->m_pPayload);
  record->m_pPayload = nullptr;
}

void Kovan_EventChunks_SetBankFunctions(const Kovan_EventBankFunctions& functions) { g_xBanks = functions; }

bool Kovan_ChunkLoader_SMSG(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (!HasBankFunctions()) return false;
  const size_t size = header.BodySize(kEventHeaderLength);
  if (!Kovan_Resource_ChunkHolds(fileIndex, size, 1)) return false;
  // An empty body still gets one byte, and the block is released on return, so events must not
  // keep pointers into the stream's data.
  std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  if (body == nullptr || (size > 0 && !Kovan_File_Read(fileIndex, body.get(), static_cast<int32_t>(size)))) {
    return false;
  }
  Kovan_BufferStream stream(static_cast<const void*>(body.get()), size);
  return ReadBanks(stream, header);
}
