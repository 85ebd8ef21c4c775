/*
 * Serialises a parameter block by picking a record layout from its kind, then its version. Records
 * nest: a game block may embed a node record, every layout reaches the base record, and the base
 * record of an older version calls back into the record writer for its inline children. The two
 * tree writers wrap that same record with a block's kind, type and children, but in opposite
 * orders. Everything is appended to the caller's byte writer, so the order of the calls is the
 * format.
 */
#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

constexpr int32_t kNode = 2;
constexpr int32_t kLink = 3;
constexpr int32_t kAttractor = 4;
// The game's soldier node block: its own version word (1), then the node block's record.
constexpr int32_t kNodeWatch = 1001;
constexpr int32_t kNodeWatchVersion = 1;
constexpr int32_t kAtNode = 1000;
constexpr int32_t kAtNodeFirstNodeVersion = 3;
constexpr int32_t kAtNodeVersion = 4;
constexpr int32_t kPatrolLink = 1002;
constexpr int32_t kPatrolLinkVersion = 1;
constexpr int32_t kCombatLink = 1003;
constexpr uint32_t kNullText = 0x00FFFF00u;

// Version 0 writes its version and the inline children, version 1 puts the user word and the null
// text between them, and version 2 stops after the text. Inline children given to a version 2
// block are therefore dropped.
void BaseRecord(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  out.I32(block.m_iBaseVersion);
  if (block.m_iBaseVersion >= 1) out.U32(block.m_uUserWord).U32(kNullText);
  if (block.m_iBaseVersion > 1) return;
  out.I32(static_cast<int32_t>(block.m_axInlineChildren.size()));
  for (const Kovan_ToolParams& child : block.m_axInlineChildren) {
    out.I32(child.m_iKind).I32(child.m_iType);
    Kovan_ParamsWriter_Record(out, child);
  }
}

// The node block's record (version 0) of a game block built on it.
void NodeRecord(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  // Works on a copy, as the kind and version must change: kind 2 leads the record writer to the
  // plain node layout instead of back to the game block, and the game block's version must not
  // appear as the node's.
  Kovan_ToolParams node = block;
  node.m_iKind = kNode;
  node.m_iVersion = 0;
  Kovan_ParamsWriter_Record(out, node);
}

void AtNodeRecord(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  out.I32(block.m_iVersion);
  if (block.m_iVersion >= kAtNodeFirstNodeVersion) {
    NodeRecord(out, block);
    // Versions 3 and 4 share these two bytes and version 4 adds five more; a higher version ends
    // after the node record.
    if (block.m_iVersion <= kAtNodeVersion) out.U8(block.m_bUseStance11).U8(block.m_bIgnoreThreats);
    if (block.m_iVersion == kAtNodeVersion) out.U8(block.m_bSetAlertLevel).I32(block.m_iAlertLevel);
    return;
  }
  BaseRecord(out, block);
  if (block.m_iVersion < 0) return;
  out.U8(block.m_bUseStance11 ? 1 : 0);
  if (block.m_iVersion >= 1) out.U8(0).F32(0.0f);
  // Only version 2 has this byte here, so its tail after the base record is 7 bytes: 1, 1, 4 and
  // 1.
  if (block.m_iVersion == 2) out.U8(block.m_bIgnoreThreats);
}

void PatrolLinkRecord(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  out.I32(kPatrolLinkVersion).U8(block.m_bReserved).I32(block.m_iMovementMode).I32(block.m_iGait);
  out.U32(block.m_uAnimationSet);
  BaseRecord(out, block);
}

// Versions 5 (every field), 4 (up to the animation set), 3 (a word and ignore threats), 1
// (a word).
void CombatLinkRecord(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  out.I32(block.m_iVersion);
  BaseRecord(out, block);
  // Version 4 adds 15 bytes after the base record and version 5 adds 20. A version without a
  // branch, such as 2, ends with the base record.
  if (block.m_iVersion == 4 || block.m_iVersion == 5) {
    out.U8(block.m_bIgnoreThreats).U8(block.m_bAlertPosture).U8(block.m_bReserved);
    out.I32(block.m_iMovementMode).I32(block.m_iGait).U32(block.m_uAnimationSet);
    if (block.m_iVersion == 5) out.U8(block.m_bSetAlertLevel).I32(block.m_iAlertLevel);
  } else if (block.m_iVersion == 3) {
    out.U32(0).U8(block.m_bIgnoreThreats);
  } else if (block.m_iVersion == 1) {
    out.U32(0);
  }
}

}  // namespace

void Kovan_ParamsWriter_Record(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  switch (block.m_iKind) {
    case kNodeWatch:
      out.I32(kNodeWatchVersion);
      return NodeRecord(out, block);
    case kAtNode:
      return AtNodeRecord(out, block);
    case kPatrolLink:
      return PatrolLinkRecord(out, block);
    case kCombatLink:
      return CombatLinkRecord(out, block);
    default:
      break;
  }
  // Kinds without a layout of their own, such as the default kind 1, write no derived version
  // word.
  if (block.m_iKind != kNode && block.m_iKind != kLink && block.m_iKind != kAttractor) {
    BaseRecord(out, block);
    return;
  }
  out.I32(block.m_iVersion);
  BaseRecord(out, block);
  if (block.m_iKind == kNode) {
    out.U8(block.m_bWait ? 1 : 0).U32(block.m_uSequenceId).I32(block.m_iExitCondition);
    out.F32(block.m_fMinimumTime).F32(block.m_fMaximumTime);
  } else if (block.m_iKind == kLink) {
    out.U32(block.m_uSequenceId).I32(block.m_iMode).F32(block.m_fRadius);
  } else if (block.m_iVersion == 1) {
    out.U32(block.m_uSequenceId).U8(block.m_bSpread ? 1 : 0).F32(block.m_fRadius);
  } else {
    out.U32(block.m_uSequenceId).F32(block.m_fRadius);
  }
}

// Children come before the block's own record, so a reader meets the count first and the root's
// record last. Each child repeats the leading zero word.
void Kovan_ParamsWriter_Tree(Kovan_ByteWriter& out, const Kovan_ToolParams* block) {
  out.U32(0);
  if (block == nullptr) {
    out.U32(0).U32(0);
    return;
  }
  out.I32(block->m_iKind).I32(block->m_iType).I32(static_cast<int32_t>(block->m_axChildren.size()));
  for (const Kovan_ToolParams& child : block->m_axChildren) Kovan_ParamsWriter_Tree(out, &child);
  Kovan_ParamsWriter_Record(out, *block);
}

void Kovan_ParamsWriter_TreeOld(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  out.I32(block.m_iKind).I32(block.m_iType);
  Kovan_ParamsWriter_Record(out, block);
  out.I32(static_cast<int32_t>(block.m_axChildren.size()));
  for (const Kovan_ToolParams& child : block.m_axChildren) Kovan_ParamsWriter_TreeOld(out, child);
}
