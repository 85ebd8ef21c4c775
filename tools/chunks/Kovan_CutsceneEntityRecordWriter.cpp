/*
 * Serialises a cutscene entity's level record and its play payload, and builds the fuzz seeds from
 * both. The record's version only decides which fields are present, so the order of the writes is
 * the layout. The seed function runs the two writers and puts a pair of selector bytes in front of
 * each result.
 */
#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

Kovan_Bytes Seed(uint8_t mode, uint8_t message, const Kovan_Bytes& body) {
  Kovan_Bytes seed{mode, message};
  seed.reserve(seed.size() + body.size());  // also spares GCC 12 a false -Warray-bounds
  seed.insert(seed.end(), body.begin(), body.end());
  return seed;
}

}  // namespace

Kovan_Bytes Kovan_CutsceneEntityRecord_Write(const Kovan_CutsceneEntityRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  // The server part goes between the version word and the name, so the name's offset differs at
  // version 7.
  if (record.m_uVersion >= 7) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.PaddedText(record.m_sName);
  if (record.m_uVersion >= 1) out.U32(record.m_uFlags);
  if (record.m_uVersion >= 4) out.F32(record.m_fTime);
  if (record.m_uVersion >= 5) out.I32(record.m_iMask);
  return out.Bytes();
}

Kovan_Bytes Kovan_CutscenePlayPayload_Bytes(uint32_t nameHash, float time, uint32_t mask, uint8_t flags) {
  Kovan_ByteWriter out;
  // Three zeros after the flag byte bring 4 + 4 + 4 + 1 bytes to 16.
  out.U32(nameHash).F32(time).U32(mask).U8(flags).Zeros(3);
  return out.Bytes();
}

Kovan_SeedFiles Kovan_CutsceneEntitySeeds() {
  Kovan_SeedFiles seeds;
  // This range crosses each version threshold of the record writer, so each layout gets a seed.
  for (uint32_t version = 0; version <= 7; ++version) {
    Kovan_CutsceneEntityRecordDesc record;
    record.m_uVersion = version;
    record.m_sName = "Sample.Placed";
    record.m_uFlags = version == 3 ? 0x8 : 0x1;  // playing: resumes at its time
    record.m_fTime = 0.5f;
    record.m_iMask = 3;
    seeds.push_back(
        {"record_v" + std::to_string(version), Seed(0, 0, Kovan_CutsceneEntityRecord_Write(record))});
  }
  const Kovan_Bytes play =
      Kovan_CutscenePlayPayload_Bytes(Kovan_Hash_NameNoCase("Sample.Placed"), 0.5f, 1, 2);
  const Kovan_Bytes name{'L', 'o', 'c', 0};
  const Kovan_Bytes word{2, 0, 0, 0};
  // The payload is 0.5f, the word 0x3F000000 in little-endian order.
  seeds.push_back({"seek", Seed(1, 2, {0, 0, 0, 0x3F})});
  seeds.push_back({"variant", Seed(1, 3, word)});
  seeds.push_back({"camera", Seed(1, 5, name)});
  seeds.push_back({"announce", Seed(1, 6, {})});
  seeds.push_back({"start", Seed(2, 0, play)});
  seeds.push_back({"play_to_end", Seed(2, 1, play)});
  seeds.push_back({"mask", Seed(2, 2, word)});
  seeds.push_back({"client_camera", Seed(2, 3, name)});
  return seeds;
}
