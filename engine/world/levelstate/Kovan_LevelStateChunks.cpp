/*
 * Moves the small pieces of level state between chunks and the subsystems that own them, reached
 * through the function tables in one shared link. A writer opens its chunk, writes its payload and
 * closes it; a reader starts after the header, and the caller closes the chunk. Most payloads are
 * a count followed by fixed-size entries, and entries are applied one by one as they are read, so
 * an error midway leaves the earlier ones in place. Pending event messages bypass the link and go
 * straight to the global event system.
 */
#include "engine/world/levelstate/Kovan_LevelStateChunks.h"

#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/events/Kovan_EventSystem.h"

namespace {

Kovan_World_LevelStateLink g_xLink = {};

int64_t BytesLeft(Kovan_Stream& stream) { return stream.GetChunkEnd() - stream.Tell(); }

// A count read from the chunk, checked against the words that remain.
bool ReadCount(Kovan_Stream& stream, int32_t* count, int64_t bytesPerEntry) {
  // The product is formed in 64 bits, so a huge count cannot wrap: 1073741824 entries of 8 bytes
  // would come out as 0 in 32 bits. With 20 bytes left and 8 per entry, a count of 2 passes and 3
  // is refused. Spare bytes are allowed, because a second list may follow in the same chunk.
  stream.ReadInt32(*count);
  return !stream.IsInError() && *count >= 0 && *count * bytesPerEntry <= BytesLeft(stream);
}

// Opens a temporary stream over the buffer for one writer. Callers pass a lambda because the
// writer names are overloaded, and a bare name would not let the template deduce its type.
template <typename Writer>
bool OverBuffer(Kovan_MemoryBuffer& buffer, Writer writer) {
  Kovan_FileOutputStream stream(&buffer);
  return writer(stream);
}

bool WritePoints(Kovan_Stream& stream, bool paired) {
  const int32_t count = g_xLink.m_pxPoints->GetCount(paired);
  // The count is written even when it is zero, since the reader expects a count for both lists.
  stream.WriteInt32(count);
  for (int32_t i = 0; i < count; ++i) stream.WriteUInt32(g_xLink.m_pxPoints->GetState(paired, i));
  return !stream.IsInError();
}

bool ReadPoints(Kovan_Stream& stream, bool paired) {
  int32_t count = 0;
  // The count must equal that of the loaded level, because states are matched to points by index
  // alone. The test comes before the first SetState, so a mismatch changes nothing in this list.
  if (!ReadCount(stream, &count, 4) || count != g_xLink.m_pxPoints->GetCount(paired)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t state = 0;
    stream.ReadUInt32(state);
    if (stream.IsInError()) return false;
    g_xLink.m_pxPoints->SetState(paired, i, state);
  }
  return true;
}

bool ReadBotanicalType(Kovan_Stream& stream, uint32_t type) {
  const Kovan_World_BotanicalLink& botanical = *g_xLink.m_pxBotanical;
  uint32_t values = 0;
  uint32_t bytes = 0;
  // A type without a layer has no bytes in the chunk, so it succeeds without reading and the next
  // type starts at the same position.
  if (!botanical.GetTypeLayer(type, &values, &bytes)) return true;
  uint32_t storedValues = 0;
  uint32_t storedBytes = 0;
  stream.ReadUInt32(storedValues).ReadUInt32(storedBytes);
  // The values below go directly into the instances' own blocks, whose sizes follow the loaded
  // layer; differing stored counts would overrun or misalign them.
  if (stream.IsInError() || storedValues != values || storedBytes != bytes) return false;
  for (uint32_t slot = 0; slot < botanical.GetSlotCount(type); ++slot) {
    uint16_t* valueBlock = nullptr;
    uint8_t* byteBlock = nullptr;
    // Free slots take no space in the chunk, so the same slots must be filled as when it was made,
    // or later values land in the wrong instance. With 3 values and 2 bytes per instance and two
    // filled slots, the type takes 8 + 2 * (6 + 2) = 24 bytes.
    if (!botanical.GetInstance(type, slot, &valueBlock, &byteBlock)) continue;
    for (uint32_t i = 0; i < values; ++i) stream.ReadUInt16(valueBlock[i]);
    if (bytes > 0) stream.Read(bytes, byteBlock);
    if (stream.IsInError()) return false;
  }
  return true;
}

}  // namespace

bool Kovan_World_SetLevelStateLink(const Kovan_World_LevelStateLink& link) {
  // A null table is accepted and means that the subsystem is absent; a table that is present must
  // be complete, because its functions are called without further null tests.
  const bool zones = link.m_pxZones == nullptr ||
                     (link.m_pxZones->GetCount && link.m_pxZones->GetFlags && link.m_pxZones->SetFlags);
  const bool dialogue = link.m_pxDialogue == nullptr ||
                        (link.m_pxDialogue->GetCount && link.m_pxDialogue->Get && link.m_pxDialogue->SetState);
  const bool points = link.m_pxPoints == nullptr ||
                      (link.m_pxPoints->GetCount && link.m_pxPoints->GetState && link.m_pxPoints->SetState);
  const bool music = link.m_pxMusic == nullptr || (link.m_pxMusic->WriteState && link.m_pxMusic->ReadState);
  const Kovan_World_BotanicalLink* b = link.m_pxBotanical;
  const bool botanical =
      b == nullptr || (b->GetLayerCount && b->GetTypeCount && b->GetTypeLayer && b->GetSlotCount && b->GetInstance);
  if (!(zones && dialogue && points && music && botanical)) return false;
  // Copies just the five pointers, so the tables themselves must live as long as the link is
  // installed.
  g_xLink = link;
  return true;
}

void Kovan_World_ClearLevelStateLink() { g_xLink = Kovan_World_LevelStateLink{}; }

const Kovan_World_LevelStateLink& Kovan_World_GetLevelStateLink() { return g_xLink; }

bool Kovan_ChunkWriter_SBIG(Kovan_Stream& stream) {
  if (g_xLink.m_pxZones == nullptr) return true;
  const int32_t count = g_xLink.m_pxZones->GetCount();
  // A level without zones gets no chunk at all, and that counts as success.
  if (count <= 0) return true;
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("SBIG"), 0, 0)) return false;
  stream.WriteInt32(count);
  for (int32_t i = 0; i < count; ++i) stream.WriteUInt32(g_xLink.m_pxZones->GetFlags(i));
  return stream.EndChunkWrite();
}

bool Kovan_ChunkWriter_DLIG(Kovan_Stream& stream) {
  if (g_xLink.m_pxDialogue == nullptr) return true;
  const Kovan_World_DialogueLink& dialogue = *g_xLink.m_pxDialogue;
  uint32_t saved = 0;
  // The count precedes the entries, so the list is walked twice: once to count the saved kind and
  // once to write it. The list must not change in between. With 5 events, 2 of them of the saved
  // kind, the payload is 4 + 2 * 8 = 20 bytes.
  for (int32_t i = 0; i < dialogue.GetCount(); ++i) {
    uint32_t hash = 0, kind = 0, state = 0;
    dialogue.Get(i, &hash, &kind, &state);
    if (kind == kKovanDialogueSavedKind) ++saved;
  }
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("DLIG"), 0, 0)) return false;
  stream.WriteUInt32(saved);
  for (int32_t i = 0; i < dialogue.GetCount(); ++i) {
    uint32_t hash = 0, kind = 0, state = 0;
    dialogue.Get(i, &hash, &kind, &state);
    if (kind == kKovanDialogueSavedKind) stream.WriteUInt32(hash).WriteUInt32(state);
  }
  return stream.EndChunkWrite();
}

bool Kovan_ChunkWriter_ATIG(Kovan_Stream& stream) {
  if (g_xLink.m_pxPoints == nullptr) return true;
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("ATIG"), 0, 0)) return false;
  // Unpaired points go first and paired ones second; the reader relies on this order, as nothing
  // in the chunk marks which list is which.
  WritePoints(stream, false);
  WritePoints(stream, true);
  return stream.EndChunkWrite();
}

bool Kovan_ChunkWriter_DYMG(Kovan_Stream& stream) {
  if (g_xLink.m_pxMusic == nullptr) return true;
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("DYMG"), 0, 0)) return false;
  // The payload's layout belongs to the music table, so its WriteState and ReadState must agree
  // with each other.
  g_xLink.m_pxMusic->WriteState(stream);
  return stream.EndChunkWrite();
}

bool Kovan_ChunkWriter_SMGM(Kovan_Stream& stream) { return Kovan_EventSystem_Global().WriteDelayedChunk(stream); }

bool Kovan_ChunkWriter_SBIG(Kovan_MemoryBuffer& buffer) {
  return OverBuffer(buffer, [](Kovan_Stream& s) { return Kovan_ChunkWriter_SBIG(s); });
}
bool Kovan_ChunkWriter_DLIG(Kovan_MemoryBuffer& buffer) {
  return OverBuffer(buffer, [](Kovan_Stream& s) { return Kovan_ChunkWriter_DLIG(s); });
}
bool Kovan_ChunkWriter_ATIG(Kovan_MemoryBuffer& buffer) {
  return OverBuffer(buffer, [](Kovan_Stream& s) { return Kovan_ChunkWriter_ATIG(s); });
}
bool Kovan_ChunkWriter_DYMG(Kovan_MemoryBuffer& buffer) {
  return OverBuffer(buffer, [](Kovan_Stream& s) { return Kovan_ChunkWriter_DYMG(s); });
}
bool Kovan_ChunkWriter_SMGM(Kovan_MemoryBuffer& buffer) {
  return OverBuffer(buffer, [](Kovan_Stream& s) { return Kovan_ChunkWriter_SMGM(s); });
}

bool Kovan_ChunkReader_SBIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  if (header.Version() > 0 || g_xLink.m_pxZones == nullptr) return false;
  int32_t count = 0;
  // Flags are matched to zones by index, so any other number of zones refuses the chunk before a
  // flag is set.
  if (!ReadCount(stream, &count, 4) || count != g_xLink.m_pxZones->GetCount()) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t flags = 0;
    stream.ReadUInt32(flags);
    if (stream.IsInError()) return false;
    g_xLink.m_pxZones->SetFlags(i, flags);
  }
  return true;
}

bool Kovan_ChunkReader_DLIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  if (header.Version() > 0 || g_xLink.m_pxDialogue == nullptr) return false;
  int32_t count = 0;
  // Unlike zones and points, the count need not match the loaded level: entries are found by name
  // hash, so it only has to fit in the chunk.
  if (!ReadCount(stream, &count, 8)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t hash = 0;
    uint32_t state = 0;
    stream.ReadUInt32(hash).ReadUInt32(state);
    if (stream.IsInError()) return false;
    // The answer is not used, so an entry whose event is not loaded is passed over and the rest
    // still apply.
    g_xLink.m_pxDialogue->SetState(hash, state);
  }
  return true;
}

bool Kovan_ChunkReader_ATIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  if (header.Version() > 0 || g_xLink.m_pxPoints == nullptr) return false;
  // The paired list is read only if the unpaired one succeeded, since its start is known only
  // after the first has been read in full.
  return ReadPoints(stream, false) && ReadPoints(stream, true);
}

bool Kovan_ChunkReader_DYMG(const Kovan_ChunkHeader&, Kovan_Stream& stream) {
  // Without a music table the payload stays unread and the result is still true, where the zone,
  // dialogue, point and botanical readers return false.
  if (g_xLink.m_pxMusic != nullptr) g_xLink.m_pxMusic->ReadState(stream);
  return true;
}

bool Kovan_ChunkReader_BOTG(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  if (header.Version() != 0 || header.Word(3) != kKovanBotanicalWord || g_xLink.m_pxBotanical == nullptr) {
    return false;
  }
  const Kovan_World_BotanicalLink& botanical = *g_xLink.m_pxBotanical;
  uint32_t layers = 0;
  uint32_t types = 0;
  stream.ReadUInt32(layers).ReadUInt32(types);
  // The types carry no identifier in the chunk and are read in index order, so the totals must
  // match before the first one is touched.
  if (stream.IsInError() || layers != botanical.GetLayerCount() || types != botanical.GetTypeCount()) return false;
  for (uint32_t type = 0; type < types; ++type) {
    if (!ReadBotanicalType(stream, type)) return false;
  }
  return true;
}

bool Kovan_ChunkReader_SMGM(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  // The bytes left are passed along so that the event system knows where the chunk ends; judging
  // the version is left to it as well.
  return Kovan_EventSystem_Global().ReadDelayedChunk(header.Version(), stream, BytesLeft(stream));
}
