#pragma once
// Writes behaviour parameter trees as the gamescene entities' records hold them: the tree
// form (version word 0, kind, type, children, the block's record), the old form (kind,
// type, record, children) and single blocks, with block records of every kind and version
// (base 0 to 2 with their inline children, node and link 0, attractor 0 and 1, the game's
// at-node block 0 to 4, soldier node block 1, patrol link block 1 and combat link block 1,
// 3, 4 and 5).

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ToolParams {
  int32_t m_iKind = 1;
  int32_t m_iType = 1;
  uint32_t m_uUserWord = 0;
  int32_t m_iBaseVersion = 2;
  int32_t m_iVersion = 0;  // the derived record's own version
  bool m_bWait = false;
  uint32_t m_uSequenceId = 0xFFFFFFFFu;
  int32_t m_iExitCondition = 0;  // node
  float m_fMinimumTime = 0.0f;
  float m_fMaximumTime = 0.0f;
  int32_t m_iMode = 1;     // link
  bool m_bSpread = false;  // attractor
  float m_fRadius = 0.0f;
  // The game's blocks: at node (1000), patrol link (1002), combat link (1003).
  bool m_bUseStance11 = false;
  bool m_bIgnoreThreats = false;
  bool m_bAlertPosture = false;
  bool m_bReserved = false;
  int32_t m_iMovementMode = 0;
  int32_t m_iGait = 0;
  uint32_t m_uAnimationSet = 0xFFFFFFFFu;
  bool m_bSetAlertLevel = false;
  int32_t m_iAlertLevel = 0;
  std::vector<Kovan_ToolParams> m_axChildren;        // the tree's
  std::vector<Kovan_ToolParams> m_axInlineChildren;  // base versions 0 and 1
};

// The block's own record.
void Kovan_ParamsWriter_Record(Kovan_ByteWriter& out, const Kovan_ToolParams& block);
// The tree form; null writes the missing block (0, 0, 0).
void Kovan_ParamsWriter_Tree(Kovan_ByteWriter& out, const Kovan_ToolParams* block);
void Kovan_ParamsWriter_TreeOld(Kovan_ByteWriter& out, const Kovan_ToolParams& block);
