#pragma once
// Writers of the foliage's chunks: the render body of sub-kind 8 (sets and groups), the
// level's "BOTG" state body, the carpet's render body of sub-kind 7 and the affector and
// wind-source record forms. Tests, fuzz seeds and the sample content build their
// fixtures with these.

#include <utility>
#include <vector>

#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_Carpet.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// What a writer needs of one set (the engine's set without its look-up maps' hashing).
struct Kovan_BotanicalSetDesc {
  uint32_t m_uId = 0;
  Kovan_Bounds m_xBounds;
  float m_fRadius = 1.0f;
  bool m_bSways = false;
  Kovan_Botanical_InteractiveParams m_xParams;
  Kovan_Botanical_StateLayout m_xLayout;
  std::vector<std::pair<uint32_t, uint32_t>> m_axStateNames;
  std::vector<std::vector<Kovan_Botanical_StateSwitch>> m_axSwitches;
  bool m_bImposters = false;
  float m_afTuning[6] = {};
  std::vector<Kovan_Botanical_Lod> m_axLods;
};

struct Kovan_BotanicalGroupDesc {
  uint32_t m_uSetId = 0;
  Kovan_Bounds m_xBounds;
  std::vector<Kovan_Botanical_Instance> m_axInstances;
};

// The body after the chunk's name: magic, format, a spare word, no pairs, sets and groups.
Kovan_Bytes Kovan_BotanicalChunk_Body(const std::vector<Kovan_BotanicalSetDesc>& sets,
                                      const std::vector<Kovan_BotanicalGroupDesc>& groups);
void Kovan_BotanicalChunk_Add(Kovan_ChunkWriter& chunks, const std::string& name,
                              const std::vector<Kovan_BotanicalSetDesc>& sets,
                              const std::vector<Kovan_BotanicalGroupDesc>& groups);

// One group of "BOTG": its two counts, then each record's model values and state bytes.
struct Kovan_BotanicalStateDesc {
  uint32_t m_uValues = 0;
  uint32_t m_uBytes = 0;
  std::vector<std::vector<uint16_t>> m_axValues;  // per record
  std::vector<std::vector<uint8_t>> m_axBytes;    // per record
};
// The "BOTG" body after its 16-byte header: the state version, the group count (the
// groups given, or `groupCount` when it is not -1), the groups.
Kovan_Bytes Kovan_BotanicalChunk_StateBody(const std::vector<Kovan_BotanicalStateDesc>& groups,
                                           int64_t groupCount = -1);
void Kovan_BotanicalChunk_AddState(Kovan_ChunkWriter& chunks,
                                   const std::vector<Kovan_BotanicalStateDesc>& groups);

// The carpet's body after the chunk's name: the patches (their ground, rows, cells, nodes
// and types; nothing of the cache) and the sway speed.
Kovan_Bytes Kovan_CarpetChunk_Body(const std::vector<Kovan_CarpetPatch>& patches, float swaySpeed);
void Kovan_CarpetChunk_Add(Kovan_ChunkWriter& chunks, const std::string& name,
                           const std::vector<Kovan_CarpetPatch>& patches, float swaySpeed);
// A flat square of `cells` x `cells` cells at the corner's height, two triangles a cell of
// `blades` blades each (seeds counting up from `seed`), one blade type of the width and
// height (standing towards -y, the world's up) in one row; a root node over the square holds the cells' nodes
// as its children.
Kovan_CarpetPatch Kovan_Carpet_SquarePatch(const Kovan_Vector3& corner, float size, int32_t cells,
                                           uint32_t blades, uint32_t seed, float bladeWidth,
                                           float bladeHeight);

// The record forms the affector and wind-source entities carry (any version for the wind).
Kovan_Bytes Kovan_BotanicalRecord_Affector(const Kovan_Botanical_Affector& affector, uint32_t version);
Kovan_Bytes Kovan_BotanicalRecord_Wind(const Kovan_Botanical_WindSource& source, uint32_t version);

// One LOD of one variant (model value 0) holding a dual-sided card of the width and height
// standing up (towards -y) from the base, in the colour, for every LOD parameter.
Kovan_Botanical_Lod Kovan_Botanical_CardLod(float width, float height, uint32_t colour);
// The same card as a billboard: four vertices at the base whose corners span it.
Kovan_Botanical_Lod Kovan_Botanical_BillboardLod(float width, float height, uint32_t colour);

// An upright instance (matrix = identity, prelit white) at the position.
Kovan_Botanical_Instance Kovan_Botanical_UprightInstance(const Kovan_Vector3& position);

// The seed corpus of "foliage_chunks": a selector byte (0 the render body, 1 "BOTG" after
// that render body, 2 the carpet body, 3 an affector record, 4 a wind record), then the body.
Kovan_SeedFiles Kovan_BotanicalChunk_FuzzSeeds();
