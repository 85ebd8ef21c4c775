#pragma once
// Writer of the shard effect's record (engine type 75): version, the entity record from
// version 3, then the effect's items of that version (position, orientation rows, a word,
// the two layers, textures 0 and 1; from 1 values C and D; from 4 E and F; from 2
// texture 2, values G to I and colour 2).

#include <cstdint>
#include <string>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_ShardTextureDesc {
  uint32_t m_uHash = 0;
  std::string m_sName;
  float m_fP = 1.0f;
  float m_fQ = 0.0f;
};

struct Kovan_ShardEffectRecordDesc {
  uint32_t m_uVersion = 4;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {};
  float m_afLayers[2][6] = {{1, 0, 1, 1, 1, 1}, {2, 5, 0, 0, 0, 1}};  // A, B, colour
  Kovan_ShardTextureDesc m_axTextures[3];
  float m_afValues[7] = {100, 50, 0, 10, 3, 0.6f, 2};  // C to I
  float m_afColour2[4] = {1, 1, 1, 1};
};
Kovan_Bytes Kovan_ShardEffectRecord_Write(const Kovan_ShardEffectRecordDesc& record);
