/*
 * Flattens the track descriptions into one run of tagged records and hands it to the chunk writer
 * as "LSAD". A track has no closing record, so its entries belong to the name and count records
 * before them.
 */
#include "tools/audio/Kovan_LipSyncChunkWriter.h"

namespace {

// The kind takes the high 16 bits, so `bytes` must stay below 65536 or it spills into the kind.
uint32_t Tag(uint32_t kind, uint32_t bytes) { return kind << 16 | bytes; }

}  // namespace

void Kovan_AudioChunk_AddLipSync(Kovan_ChunkWriter& chunks,
                                 const std::vector<Kovan_LipSyncTrackDesc>& tracks) {
  Kovan_ByteWriter body;
  for (const Kovan_LipSyncTrackDesc& track : tracks) {
    body.U32(Tag(4, 4)).U32(track.m_uNameHash);
    const auto count =
        static_cast<uint32_t>(track.m_iDeclaredCount >= 0 ? track.m_iDeclaredCount
                                                          : static_cast<int64_t>(track.m_axEntries.size()));
    body.U32(Tag(1, 4)).U32(count);
    for (const Kovan_LipSyncEntry& entry : track.m_axEntries) {
      // 12 bytes cover start, end and phoneme count, and each phoneme adds 8: two phonemes give
      // 28, tag 0x0002001C.
      body.U32(Tag(2, static_cast<uint32_t>(12 + 8 * entry.m_axPhonemes.size())));
      body.U32(entry.m_uStart).U32(entry.m_uEnd).U32(static_cast<uint32_t>(entry.m_axPhonemes.size()));
      for (const Kovan_LipSyncPhoneme& phoneme : entry.m_axPhonemes)
        body.U32(phoneme.m_uIndex).F32(phoneme.m_fWeight);
    }
  }
  body.U32(Tag(7, 2)).U16(0xABCD).U32(0);  // an unknown record skipped by its size, then the end
  chunks.Add("LSAD", 0, {0}, body.Bytes());
}
