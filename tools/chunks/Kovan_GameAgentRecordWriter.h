#pragma once
// Writer of the game agent's record around an AI agent record (tools/characters'
// Kovan_AgentRecord_Write): version 1 the flags, 2 also the attitude rules, 3 also the
// route flag and the route when there is one; and of the attitude changes of message 0x8023. Around it, the
// records of the character agents: the soldier's (versions 1 to 16, its perception
// memory and tuning values in each version's layout) and the basic human's and sentry
// gun's (a word 0, then the game agent's record).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_AttitudeRuleDesc {
  int32_t m_iValue = 0;
  int32_t m_iKind = 0;
  uint32_t m_uEntityId = 0;
  int32_t m_iExtra = 0;
};

// A saved route; the node count written is `m_uCount` when set, else the nodes'.
struct Kovan_AgentRouteDesc {
  uint32_t m_uState = 1;
  uint32_t m_auWords[3] = {};  // the route's second to fourth words
  uint16_t m_uCurrentNode = 0xFFFF;
  int16_t m_iArea = -4;
  uint16_t m_uGoalNode = 0xFFFF;
  std::optional<uint16_t> m_uCount;
  uint16_t m_uIndex = 0;
  Kovan_Vector3 m_xEnd;
  Kovan_Vector3 m_xStart;
  std::vector<uint16_t> m_auNodes;
};

struct Kovan_GameAgentRecordDesc {
  uint32_t m_uVersion = 3;
  Kovan_Bytes m_xAgentRecord;  // the AI agent's record
  uint32_t m_uFlags = 1;
  std::vector<Kovan_AttitudeRuleDesc> m_axRules;
  std::optional<Kovan_AgentRouteDesc> m_xRoute{};
};

Kovan_Bytes Kovan_GameAgentRecord_Write(const Kovan_GameAgentRecordDesc& record);
Kovan_Bytes Kovan_AttitudeChanges_Write(const std::vector<Kovan_AttitudeRuleDesc>& entries);

struct Kovan_HumanAgentRecordDesc {
  uint32_t m_uVersion = 16;
  Kovan_GameAgentRecordDesc m_xAgent;
  uint32_t m_uPrimaryTarget = 999;
  int32_t m_iAlarmLevel = 0;
  bool m_bAlerted = false;
  // By T number (index 0 unused); written as stored, T35, T39, T40 and T41 as words.
  std::array<float, 74> m_afTuning{};
  bool m_bTargetsPlayer = false;
  bool m_bFlag = false;
  int32_t m_iWord = 0;
};

Kovan_Bytes Kovan_HumanAgentRecord_Write(const Kovan_HumanAgentRecordDesc& record);
// The basic human's and the sentry gun's agent record.
Kovan_Bytes Kovan_RootedAgentRecord_Write(const Kovan_GameAgentRecordDesc& record);
// An AI agent record wrapped for the agent the entity type makes: a soldier's (0x8005,
// 0x802C, 0x8033) in the soldier agent's record (version 1: its memory, the tuning left
// as made), a basic human's (0x8032) and a sentry gun's (0x803C) in theirs; other types'
// agents read it as it is.
Kovan_Bytes Kovan_TypesAgentRecord_Write(uint16_t type, const Kovan_Bytes& agentRecord);
