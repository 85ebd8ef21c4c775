#pragma once
// Writes IK templates, the "IKTM" chunk: the template's name, version, extra word and
// definitions, each a ground or marker chain with its common part and the bone names
// that the reader drops.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ToolIkDef {
  int32_t m_iKind = 0;  // 0 ground, 1 marker, anything else is written as it is
  int32_t m_iVersion = 0;
  int32_t m_iCommonVersion = 0;
  std::vector<int32_t> m_aiBones;
  std::vector<int32_t> m_aiSecondBones;  // written with flag bit 3
  uint32_t m_uFlags = 6;
  float m_fSpeedLimit = 2.0f;
  float m_fTurnRateLimit = 3.14159265f;
  Kovan_Vector3 m_xRayOffset{0.0f, 1.0f, 0.0f};  // ground
  uint32_t m_uMarkerHash = 0;                    // marker
  uint32_t m_uMarkerFlags = 0;
  std::string m_xMarkerName = "marker";
};

struct Kovan_ToolIkTemplate {
  int32_t m_iChunkVersion = 0;
  std::string m_xName = "IkTemplate";
  int32_t m_iVersion = 0;
  uint32_t m_uExtraWord = 0;
  std::vector<Kovan_ToolIkDef> m_axDefs;
};

Kovan_Bytes Kovan_IktmWriter_Body(const Kovan_ToolIkTemplate& ik);
void Kovan_IktmWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolIkTemplate& ik);
// A ground chain over three bones: a leg.
Kovan_ToolIkDef Kovan_IktmWriter_Leg(int32_t hip, int32_t knee, int32_t foot);
