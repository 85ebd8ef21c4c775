// kovan_fuzzseeds OUTDIR: writes the seed corpora of the world's fuzz targets, one
// folder per target under OUTDIR, with the same writers the tests use. The corpora are
// committed under tests/fuzz/corpus; run this again when a format gains a form.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelStateWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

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

void WriteShapeLists(const std::filesystem::path& folder) {
  Kovan_ShapeSpec box;
  box.m_xOrientation = {0.0f, 0.38268343f, 0.0f, 0.9238795f};
  Kovan_ShapeSpec sphere;
  sphere.m_uKind = 2;
  sphere.m_xPosition = {3.0f, 0.0f, 0.0f};
  Kovan_ShapeSpec cylinder;
  cylinder.m_uKind = 3;
  cylinder.m_xPosition = {0.0f, 5.0f, 0.0f};
  cylinder.m_fHeight = 2.0f;
  Kovan_ShapeSpec empty;
  empty.m_uKind = 0;
  Save(folder, "tree", Kovan_ShapeList_Write({box, sphere, empty, cylinder}, 1, true));
  Save(folder, "plain", Kovan_ShapeList_Write({box, sphere, cylinder}, 1, false));
  Save(folder, "version0", Kovan_ShapeList_Write({sphere, box}, 0, false));
}

Kovan_PhysicsRecordSpec SamplePhysics(uint32_t version) {
  Kovan_PhysicsRecordSpec physics;
  physics.m_uVersion = version;
  physics.m_xPosition = {1.0f, -2.0f, 3.0f};
  physics.m_bAtRest = false;
  physics.m_fHealth = 40.0f;
  physics.m_fMaxHealth = 80.0f;
  physics.m_uObjectFlags = 1;
  physics.m_axBlockedLinks = {{1, 0}, {2, 1}};
  return physics;
}

void WriteRigidBodyRecords(const std::filesystem::path& folder) {
  for (uint32_t version : {16u, 18u, 20u}) {
    Kovan_BodyRecordSpec body;
    Save(folder, "physics" + std::to_string(version), Kovan_RigidBodyRecord_Write(body, SamplePhysics(version)));
  }
  for (uint32_t version : {0u, 3u}) {
    Kovan_BodyRecordSpec body;
    body.m_uVersion = version;
    Save(folder, "body" + std::to_string(version), Kovan_RigidBodyRecord_Write(body, SamplePhysics(20)));
  }
}

void WritePayloads(const std::filesystem::path& folder) {
  // The first byte picks the message (the target's table): 8, 116, 122, 156.
  auto withId = [](uint8_t pick, const Kovan_Bytes& payload) {
    Kovan_Bytes bytes{pick};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
  };
  Kovan_ByteWriter play;
  play.U32(0x42).U32(0).U32(0xC0000001u).F32(0.2f).F32(0.0f).F32(0.5f);
  Save(folder, "play", withId(1, play.Bytes()));
  Kovan_ByteWriter push;
  push.U32(0).F32(0.0f).F32(0.5f).F32(0.0f).U32(150001).U32(0x1234);
  Save(folder, "push", withId(11, push.Bytes()));
  Kovan_NetRecordSpec record;
  record.m_fHealth = 10.0f;
  record.m_uCarrier = 150001;
  Save(folder, "record", withId(12, Kovan_NetRecord_Write(record)));
  Kovan_ByteWriter offset;
  offset.U32(150001).U32(3).F32(0.0f).F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  Save(folder, "offset", withId(16, offset.Bytes()));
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
  WriteShapeLists(out / "shape_list");
  WriteRigidBodyRecords(out / "rigid_body_record");
  WritePayloads(out / "world_payloads");
  return 0;
}
