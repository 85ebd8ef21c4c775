// kovan_fuzzseeds OUTDIR: writes the seed corpora of the world's fuzz targets, one
// folder per target under OUTDIR, with the same writers the tests use. The corpora are
// committed under tests/fuzz/corpus; run this again when a format gains a form.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/anim/Kovan_IktmWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelStateWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

void Save(const std::filesystem::path& folder, const std::string& name, const Kovan_Bytes& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The chunks of a level file without its container header, which the target adds.
Kovan_Bytes Body(const Kovan_ChunkWriter& chunks) { return chunks.Finish(); }

std::vector<Kovan_EventSlotSpec> SampleSlots() {
  Kovan_EventActionSpec now{50, 0, 0.0f, 1.0f, 0, {1, 2, 3}};
  Kovan_EventActionSpec later{51, 150000, 0.5f, 0.25f, 7, {}};
  return {Kovan_EventSlotSpec{true, {now, later}}, Kovan_EventSlotSpec{}, Kovan_EventSlotSpec{true, {now}}};
}

void WriteRecords(const std::filesystem::path& folder) {
  Kovan_EntityRecordSpec record;
  record.m_uGameModeMask = 4;
  record.m_bEnabled = false;
  record.m_axLinks = {{0, 3}, {1, 4}};
  Save(folder, "version3", Kovan_EntityRecord_Write(record));
  record.m_uVersion = 2;
  Save(folder, "version2", Kovan_EntityRecord_Write(record));
  record.m_uVersion = 1;
  Save(folder, "version1", Kovan_EntityRecord_Write(record));
}

void WriteBanks(const std::filesystem::path& folder) {
  for (int32_t version : {1, 3, 5, 6, 7}) {
    for (uint32_t flags : {0u, 1u}) {
      Kovan_ChunkWriter chunks;
      Kovan_EventBank_Add(chunks, version, flags, SampleSlots(), version >= 2 ? 1 : 0);
      Save(folder, "v" + std::to_string(version) + "_f" + std::to_string(flags), Body(chunks));
    }
  }
}

std::vector<Kovan_DelayedRecordSpec> SampleDelayed() {
  return {Kovan_DelayedRecordSpec{{50, 0, 1.0f, 1.0f, 0, {9, 8, 7}}, 0.5f, 150000},
          Kovan_DelayedRecordSpec{{51, 2, 2.0f, 0.5f, 3, {}}, 1.5f, 150001}};
}

void WriteDelayed(const std::filesystem::path& folder) {
  Kovan_ChunkWriter chunks;
  Kovan_DelayedChunk_Add(chunks, SampleDelayed());
  Kovan_Bytes chunk = chunks.Finish();
  // The target reads the body: the chunk without its 16-byte header and closing word.
  Save(folder, "two_records", Kovan_Bytes(chunk.begin() + 16, chunk.end() - 4));
}

void WriteSnapshots(const std::filesystem::path& folder) {
  Kovan_ChunkWriter chunks;
  Kovan_DelayedChunk_Add(chunks, SampleDelayed());
  Kovan_EntityRecordSpec record;
  Kovan_EntityChunk_Add(chunks, 2, 150000, 0x8001, Kovan_EntityRecord_Write(record));
  Kovan_EntityChunk_Add(chunks, 0, 150001, 0x8001, Kovan_EntityRecord_Write(record));
  Kovan_LevelStateChunk_AddMusic(chunks, {1, 0, 0, 0});
  Kovan_LevelStateChunk_AddZones(chunks, {5, 6});
  Kovan_LevelStateChunk_AddDialogue(chunks, {{77, 9}});
  Kovan_LevelStateChunk_AddPoints(chunks, {1, 2}, {3});
  Kovan_LevelStateChunk_AddBotanical(chunks, 1, {Kovan_BotanicalTypeSpec{1, 2, {{{4}, {5, 6}}}}});
  Save(folder, "full", Kovan_LevelState_Finish(chunks));
  Save(folder, "empty", Kovan_LevelState_Finish(Kovan_ChunkWriter{}));
}

// The ragdoll target reads a version byte, then the body.
void WriteRagdolls(const std::filesystem::path& folder) {
  for (int32_t version = 9; version <= 15; ++version) {
    Kovan_ToolRagdoll ragdoll = Kovan_RagdWriter_Chain(3, version);
    ragdoll.m_axBones[1].m_uPartIndex = 0x7FFFFFFE;
    ragdoll.m_axParts[0].m_iShapeKind = 0;
    Kovan_Bytes seed{static_cast<uint8_t>(version - 9)};
    const Kovan_Bytes body = Kovan_RagdWriter_Body(ragdoll);
    seed.insert(seed.end(), body.begin(), body.end());
    Save(folder, "v" + std::to_string(version), seed);
  }
}

// The IK target reads a version byte (1 for chunk version 0), then the body.
void WriteIkTemplates(const std::filesystem::path& folder) {
  Kovan_ToolIkTemplate ik;
  Kovan_ToolIkDef hand;
  hand.m_iKind = 1;
  hand.m_aiBones = {1, 2, 3};
  hand.m_aiSecondBones = {-1, 0, -1};
  hand.m_uFlags = 1u << 3;
  ik.m_axDefs = {Kovan_IktmWriter_Leg(1, 2, 3), hand};
  for (size_t count : {size_t{1}, size_t{2}}) {
    Kovan_ToolIkTemplate seed = ik;
    seed.m_axDefs.resize(count);
    Kovan_Bytes bytes{1};
    const Kovan_Bytes body = Kovan_IktmWriter_Body(seed);
    bytes.insert(bytes.end(), body.begin(), body.end());
    Save(folder, "definitions" + std::to_string(count), bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_fuzzseeds OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  WriteRecords(out / "entity_record");
  WriteBanks(out / "smsg");
  WriteDelayed(out / "smgm");
  WriteSnapshots(out / "level_restore");
  WriteRagdolls(out / "ragd");
  WriteIkTemplates(out / "iktm");
  return 0;
}
