#pragma once
// Writer of the game agent's record around an AI agent record (tools/characters'
// Kovan_AgentRecord_Write): version 1 the flags, 2 also the attitude rules, 3 also the
// route flag (no route); and of the attitude changes of message 0x8023.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_AttitudeRuleDesc {
  int32_t m_iValue = 0;
  int32_t m_iKind = 0;
  uint32_t m_uEntityId = 0;
  int32_t m_iExtra = 0;
};

struct Kovan_GameAgentRecordDesc {
  uint32_t m_uVersion = 3;
  Kovan_Bytes m_xAgentRecord;  // the AI agent's record
  uint32_t m_uFlags = 1;
  std::vector<Kovan_AttitudeRuleDesc> m_axRules;
};

Kovan_Bytes Kovan_GameAgentRecord_Write(const Kovan_GameAgentRecordDesc& record);
Kovan_Bytes Kovan_AttitudeChanges_Write(const std::vector<Kovan_AttitudeRuleDesc>& entries);
