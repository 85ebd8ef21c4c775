/*
 * Packs the bodies of level chunks and adds them to the caller's chunk writer. A function writes
 * its values in file order into a local byte writer, and AddWithShortHeader then sends the bytes
 * on with tag and version. The version changes the layout of "suef" alone; for "alle", "krvn" and
 * "maps" it goes only to the header, and "wthr" is fixed at 0.
 */
#include "tools/chunks/Kovan_GameChunkWriter.h"

namespace {

// An empty table still takes 4 bytes, its zero count; two rows take 4 + 2 * 12 = 28.
void Triples(Kovan_ByteWriter& out, const std::vector<Kovan_SurfaceEffectDesc>& table) {
  out.I32(static_cast<int32_t>(table.size()));
  for (const auto& [surface, key, effect] : table) out.U32(surface).U32(key).U32(effect);
}

// The 16-byte header: type, size, version and one zero word.
void AddWithShortHeader(Kovan_ChunkWriter& chunks, const char* tag, int32_t version, const Kovan_Bytes& body) {
  chunks.Add(tag, version, {0u}, body);
}

}  // namespace

void Kovan_AllianceChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<int32_t>& values) {
  Kovan_ByteWriter out;
  out.I32(static_cast<int32_t>(values.size()));
  for (int32_t value : values) out.I32(value);
  AddWithShortHeader(chunks, "alle", version, out.Bytes());
}

void Kovan_SurfaceEffectChunk_Add(Kovan_ChunkWriter& chunks, int32_t version,
                                  const std::vector<Kovan_SurfaceEffectDesc>& impact,
                                  const std::vector<Kovan_SurfaceEffectDesc>& contact) {
  Kovan_ByteWriter out;
  Triples(out, impact);
  // Version 3 keeps the second count even when the table is empty: one impact row and no contact
  // gives 16 bytes in version 2 and 20 in version 3.
  if (version == 3 || !contact.empty()) Triples(out, contact);
  AddWithShortHeader(chunks, "suef", version, out.Bytes());
}

void Kovan_WaypointChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_Bytes& body) {
  AddWithShortHeader(chunks, "krvn", version, body);
}

void Kovan_WeatherChunk_Add(Kovan_ChunkWriter& chunks, const Kovan_WeatherDesc& w) {
  Kovan_ByteWriter out;
  const float* v = w.m_afValues;
  out.U8(w.m_bWeatherOn ? 1 : 0).F32(w.m_afVector[0]).F32(w.m_afVector[1]).F32(w.m_afVector[2]);
  // The indices count within each array, not places in the body, since floats and words interleave
  // here.
  out.F32(v[0]).U32(w.m_auWords[0]).F32(v[1]).F32(v[2]).U32(w.m_auWords[1]).F32(v[3]).F32(v[4]);
  for (const std::string& texture : w.m_asTextures) out.PaddedText(texture);
  out.U32(w.m_auWords[2]).U32(w.m_auWords[3]).F32(v[5]).U8(w.m_bSecondSwitch ? 1 : 0);
  if (w.m_xVolumes.empty()) {
    out.U32(0).U32(0);  // version 0, no shapes
  } else {
    out.Raw(w.m_xVolumes);
  }
  // The number of lists is not written, so the caller must give one list for each shape in
  // m_xVolumes.
  for (const std::vector<uint32_t>& words : w.m_axVolumeWords) {
    out.I32(static_cast<int32_t>(words.size()));
    for (uint32_t word : words) out.U32(word);
  }
  out.U8(w.m_bFogOn ? 1 : 0).F32(w.m_fFogStart).F32(w.m_fFogEnd).F32(w.m_fFogA).F32(w.m_fFogB).U32(w.m_uFogColour);
  AddWithShortHeader(chunks, "wthr", 0, out.Bytes());
}

void Kovan_MapRoomChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<Kovan_MapRoomDesc>& rooms,
                            int64_t countOverride) {
  Kovan_ByteWriter out;
  // An override of 0 or more changes the count word alone: 5 with two rooms writes 5, then the two
  // rooms.
  out.I32(countOverride >= 0 ? static_cast<int32_t>(countOverride) : static_cast<int32_t>(rooms.size()));
  for (const Kovan_MapRoomDesc& room : rooms) {
    for (float coordinate : room.m_afPosition) out.F32(coordinate);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (float value : identity) out.F32(value);
    out.PaddedText(room.m_sName).PaddedText(room.m_sSecondText).I32(room.m_iIndex).U32(room.m_uValue);
  }
  AddWithShortHeader(chunks, "maps", version, out.Bytes());
}
