/*
 * Makes two sets of named seed inputs in memory, one of chunk bodies and one of message payloads.
 * Each seed starts with a selector byte that tells its format apart from the others in its set,
 * and chunk seeds add a version byte. The bytes after that come from the ordinary writers and
 * encoders, except for the beam message, which is laid out by hand. A change to a format therefore
 * reaches most seeds by itself, but the selectors, header sizes and beam offsets must be kept in
 * step here.
 */
#include "tools/fx/Kovan_SFXFuzzSeeds.h"

#include <cstring>
#include <memory>

#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_CollisionFX_Message.h"
#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"
#include "tools/fx/Kovan_SFXChunkWriter.h"

namespace {

Kovan_Bytes Seed(uint8_t selector, uint8_t version, const Kovan_Bytes& body) {
  // The braces make a list of two bytes; parentheses would ask for `selector` copies of `version`.
  Kovan_Bytes seed{selector, version};
  seed.insert(seed.end(), body.begin(), body.end());
  return seed;
}

// The body of a chunk as written, without its header of `headerBytes`.
Kovan_Bytes BodyOf(const Kovan_ChunkWriter& chunks, size_t headerBytes) {
  // The writer must hold a single chunk, and its output must be at least the header plus the end
  // marker long, or the range below is invalid. Composites pass 16 for the header, coronas 20.
  const Kovan_Bytes all = chunks.Finish();
  constexpr size_t kEndMarker = 4;
  return Kovan_Bytes(all.begin() + static_cast<std::ptrdiff_t>(headerBytes),
                     all.end() - static_cast<std::ptrdiff_t>(kEndMarker));
}

// A message's payload after its selector byte.
Kovan_Bytes Selected(uint8_t selector, const std::vector<uint8_t>& payload) {
  // Braces again: with parentheses, selector 0 would give an empty seed instead of one zero byte.
  Kovan_Bytes seed{selector};
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

// One started effect against the world and one that moved between two bodies.
Kovan_Bytes CollisionSeed() {
  // m_uKeyB keeps its default here; only the moved entry below names a second body.
  Kovan_CollisionFX_Entry started;
  started.m_uKeyA = 100010;
  started.m_uState = kKovanCollisionFXSoundStarted | kKovanCollisionFXParticlesStarted;
  started.m_uSound = 5;
  started.m_fVolume = 0.5f;
  started.m_uParticles = 6;
  started.m_uSpawnFlags = 3;
  Kovan_CollisionFX_Entry moved;
  moved.m_uKeyA = 200000;
  moved.m_uKeyB = 100011;
  moved.m_uState =
      kKovanCollisionFXMoved | kKovanCollisionFXDirectionChanged | kKovanCollisionFXVolumeChanged;
  return Selected(2, Kovan_CollisionFXMessage_Write({started, moved}));
}

}  // namespace

Kovan_SeedFiles Kovan_SFXFuzzSeeds_Chunks() {
  Kovan_SeedFiles seeds;
  // The kinds must be consecutive numbers for this loop to meet each of them. The kind serves as
  // the key too, and a new chunk writer for each seed keeps BodyOf's one-chunk rule.
  for (uint32_t kind = kKovanFXModel; kind <= kKovanFXTag; ++kind) {
    std::unique_ptr<Kovan_FXComposite_ElementDef> definition(Kovan_FXComposite_NewKeyed(kind, kind));
    Kovan_ChunkWriter chunks;
    Kovan_FXCompositeChunk_Add(chunks, *definition);
    seeds.push_back({"cona_kind" + std::to_string(kind), Seed(0, 0, BodyOf(chunks, 16))});
  }
  std::vector<Kovan_PlacedCorona> coronas(2);
  coronas[1].m_iTexture = 0;
  // Versions 0 to 4 fit in the three bits below the count, so version 4 with two records gives 4 |
  // 16 = 20.
  for (int32_t version = 0; version <= 4; ++version) {
    Kovan_ChunkWriter chunks;
    Kovan_SFXChunk_AddCoronas(chunks, coronas, version);
    // The version byte carries the count too: 2 records, versions in the low bits.
    seeds.push_back({"crna_v" + std::to_string(version),
                     Seed(1, static_cast<uint8_t>(version | 8 * 2), BodyOf(chunks, 20))});
  }
  Kovan_DecalFile file;
  file.m_axMaterials.resize(1);
  file.m_axSets.resize(1);
  file.m_axSets[0].m_axVariants.resize(2);
  // No header to cut off here: Kovan_SFXChunk_DecalBody returns the body alone.
  for (int32_t version = 0; version <= 4; ++version) {
    seeds.push_back({"dcal_v" + std::to_string(version),
                     Seed(2, static_cast<uint8_t>(version), Kovan_SFXChunk_DecalBody(file, version))});
  }
  // One triangle, written together with an empty batch, so the seed holds both forms a batch can
  // take.
  Kovan_StaticDecalBatch batch;
  batch.m_axVertices.resize(3);
  batch.m_auIndices = {0, 1, 2};
  seeds.push_back({"static_decals", Seed(3, 1, Kovan_SFXChunk_StaticDecals({batch, {}}))});
  const Kovan_Bytes overrides =
      Kovan_PFXChunk_OverridesBody({{7, {{0x10, 0x11}, {0, 0x99}}}}, {{8, {{0x20, 0x21}}}});
  // Both versions carry the same body; just the version byte differs.
  for (uint8_t version = 0; version <= 1; ++version)
    seeds.push_back({"apfo_v" + std::to_string(version), Seed(4, version, overrides)});
  return seeds;
}

Kovan_SeedFiles Kovan_SFXFuzzSeeds_Messages() {
  Kovan_DecalPlacement placement;
  placement.m_uSetId = 7;
  placement.m_fSize = 5.0f;
  placement.m_fRotation = 1.0f;
  placement.m_bHasUp = true;
  // Selector byte first, then the payload. Its first twelve bytes stay zero, the end point goes to
  // payload offset 12 and the beam type to offset 24, which are bytes 13 and 25 of the seed.
  Kovan_Bytes beam(1 + kKovanBeamMessageBytes, 0);
  beam[0] = 1;
  Kovan_BeamType type;
  type.m_iTile = 0;
  type.m_fFadeRate = 1.0f;
  const float end[3] = {0.0f, 0.0f, 4.0f};
  std::memcpy(beam.data() + 1 + 12, end, sizeof(end));
  // Copies the front of the struct as it lies in memory, so its field order must match the
  // message.
  std::memcpy(beam.data() + 1 + 24, &type, kKovanBeamTypeBytes);
  const uint32_t parameters[] = {3, 9};
  Kovan_FXCompositeCreation creation;
  creation.m_uKey = 0xC0A0;
  creation.m_xParameters = Kovan_FxParamList::Of(2, parameters);
  creation.m_axTransforms.resize(2);
  creation.m_axTransforms[1].m_iPath = 0x0102;
  creation.m_axCounters = {{1, 40.0f}};
  creation.m_auExtra = {1, 2, 3};
  // The selectors run from 0 to 4 in list order. The beam's 1 was stored above and the collision's
  // 2 is added in CollisionSeed. The last seed encodes the same parameters and transforms as the
  // creation.
  return {{"decal_176", Selected(0, Kovan_DecalMessage_Write(placement))},
          {"beam_139", beam},
          {"collision_175", CollisionSeed()},
          {"creation_123", Selected(3, creation.Encode())},
          {"transforms_172",
           Selected(4, Kovan_FXComposite_EncodeTransforms(creation.m_xParameters, creation.m_axTransforms))}};
}
