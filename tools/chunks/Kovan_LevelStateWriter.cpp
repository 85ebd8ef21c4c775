/*
 * Assembles a level-state snapshot in two stages. The Add functions each serialise one kind of
 * state into a body and append it to the caller's chunk writer under a four-letter tag.
 * Kovan_LevelState_Finish then takes that writer's output and wraps it in the header text and the
 * end marker, so a chunk has to be added before it is called to be in the result.
 */
#include "tools/chunks/Kovan_LevelStateWriter.h"

namespace {

constexpr size_t kEndMarkerBytes = 16;

void WriteWords(Kovan_ByteWriter& out, const std::vector<uint32_t>& words) {
  out.I32(static_cast<int32_t>(words.size()));
  for (uint32_t word : words) out.U32(word);
}

}  // namespace

void Kovan_LevelStateChunk_AddZones(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& flags) {
  Kovan_ByteWriter body;
  WriteWords(body, flags);
  chunks.Add("SBIG", 0, {0}, body.Bytes());
}

void Kovan_LevelStateChunk_AddDialogue(Kovan_ChunkWriter& chunks,
                                       const std::vector<std::pair<uint32_t, uint32_t>>& hashAndState) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(hashAndState.size()));
  for (const auto& [hash, state] : hashAndState) body.U32(hash).U32(state);
  chunks.Add("DLIG", 0, {0}, body.Bytes());
}

void Kovan_LevelStateChunk_AddPoints(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& points,
                                     const std::vector<uint32_t>& pairedPoints) {
  Kovan_ByteWriter body;
  // Each list has its own count, which marks where the first ends and the second begins.
  WriteWords(body, points);
  WriteWords(body, pairedPoints);
  chunks.Add("ATIG", 0, {0}, body.Bytes());
}

void Kovan_LevelStateChunk_AddMusic(Kovan_ChunkWriter& chunks, const Kovan_Bytes& state) {
  chunks.Add("DYMG", 0, {0}, state);
}

void Kovan_LevelStateChunk_AddBotanical(Kovan_ChunkWriter& chunks, uint32_t layers,
                                        const std::vector<Kovan_BotanicalTypeDesc>& types, uint32_t word3) {
  Kovan_ByteWriter body;
  body.U32(layers).U32(static_cast<uint32_t>(types.size()));
  for (const Kovan_BotanicalTypeDesc& type : types) {
    // The two counts describe every instance of the type and are written as given, so each
    // instance must hold exactly that many values and bytes. The number of instances is not
    // written.
    body.U32(type.m_uValueCount).U32(type.m_uByteCount);
    for (const auto& [values, bytes] : type.m_axInstances) {
      for (uint16_t value : values) body.U16(value);
      body.Raw(bytes);
    }
  }
  chunks.Add("BOTG", 0, {word3}, body.Bytes());
}

Kovan_Bytes Kovan_LevelState_Finish(const Kovan_ChunkWriter& chunks) {
  Kovan_ByteWriter out;
  out.Raw(Kovan_Bytes{'K', 'o', 'v', 'a', 'n', ' ', ' ', ' '});
  Kovan_Bytes finished = chunks.Finish();
  // Finish closes with a zero type word; the snapshot's end marker is 16 zero bytes.
  finished.resize(finished.size() - 4);
  // The marker is written whole, so its 16 zeros also cover the 4 bytes trimmed above.
  out.Raw(finished).Zeros(kEndMarkerBytes);
  return out.Bytes();
}
