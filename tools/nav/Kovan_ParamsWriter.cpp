#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

constexpr int32_t kNode = 2;
constexpr int32_t kLink = 3;
constexpr int32_t kAttractor = 4;
// The game's soldier node block: its own version word (1), then the node block's record.
constexpr int32_t kNodeWatch = 1001;
constexpr int32_t kNodeWatchVersion = 1;
constexpr uint32_t kNullText = 0x00FFFF00u;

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

}  // namespace

void Kovan_ParamsWriter_Record(Kovan_ByteWriter& out, const Kovan_ToolParams& block) {
  if (block.m_iKind == kNodeWatch) {
    Kovan_ToolParams node = block;
    node.m_iKind = kNode;
    node.m_iVersion = 0;
    out.I32(kNodeWatchVersion);
    Kovan_ParamsWriter_Record(out, node);
    return;
  }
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
