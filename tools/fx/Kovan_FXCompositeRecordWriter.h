#pragma once
// Writer of the composite effect's level record (engine type 83): any version 0 to 6 with
// the server entity record, key and transform, the parameters in the version's form, the
// old transform list of versions 2 and 3, from version 3 a controller state (none, or the
// given raw records ended by -1), and from version 5 the blocked links.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_FXCompositeStateRecordDesc {
  uint16_t m_uVersion = 0;
  uint32_t m_uPath = 0;
  uint32_t m_uKey = 0;
  uint32_t m_uKind = 0;
  std::vector<uint8_t> m_auData;
};

struct Kovan_FXCompositeRecordDesc {
  int32_t m_iVersion = 6;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uKey = 0;
  float m_afPosition[3] = {};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<uint32_t> m_auParameters = {0};
  uint32_t m_uOldTransforms = 0;  // versions 2 and 3: that many identity transforms
  bool m_bControllerState = false;
  std::vector<Kovan_FXCompositeStateRecordDesc> m_axStateRecords;
  std::vector<std::pair<uint16_t, uint16_t>> m_axLinks;  // {route node, link}
};
Kovan_Bytes Kovan_FXCompositeRecord_Write(const Kovan_FXCompositeRecordDesc& record);
