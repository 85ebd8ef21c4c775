/*
 * Reads and writes a counted guid list, keeping the stream at the end of the list even when the
 * caller wants only part of it.
 */
#include "engine/world/types/Kovan_GuidList.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"

Kovan_GuidListRead Kovan_GuidList_Read(Kovan_Stream& stream, std::vector<uint32_t>* out, uint32_t keep,
                                       uint32_t* count) {
  uint32_t read = 0;
  stream.ReadUInt32(read);
  if (count != nullptr) *count = read;
  // The count is checked before the loop, so a damaged one cannot drive it, and the caller has
  // received it even on refusal. With 3 guids and a keep of 2, the third is still read.
  if (!Kovan_Record_CountFits(stream, read, 4)) return Kovan_GuidListRead::kRefused;
  for (uint32_t i = 0; i < read; ++i) {
    uint32_t guid = 0;
    stream.ReadUInt32(guid);
    if (i < keep) out->push_back(guid);
  }
  return read > keep ? Kovan_GuidListRead::kCut : Kovan_GuidListRead::kRead;
}

void Kovan_GuidList_Write(Kovan_Stream& stream, const std::vector<uint32_t>& guids) {
  stream.WriteUInt32(static_cast<uint32_t>(guids.size()));
  for (uint32_t guid : guids) stream.WriteUInt32(guid);
}
