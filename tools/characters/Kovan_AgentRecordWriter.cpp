/*
 * Writes an agent's behaviours as nested records. The agent's version decides whether each root is
 * stored as a full tree or only as its own flat record, and both forms end in the same small
 * behaviour record.
 */
#include "tools/characters/Kovan_AgentRecordWriter.h"

Kovan_Bytes Kovan_BehaviourRecord_Write(uint32_t version, uint32_t flags) {
  Kovan_ByteWriter out;
  out.U32(version);
  // Outside versions 1 to 3 the record is the version word alone, 4 bytes instead of 8.
  if (version >= 1 && version <= 3) out.U32(flags);
  return out.Bytes();
}

Kovan_Bytes Kovan_BehaviourTree_Write(const Kovan_BehaviourTreeDesc& tree) {
  Kovan_ByteWriter out;
  out.U32(0).I32(tree.m_iType).U32(static_cast<uint32_t>(tree.m_axChildren.size()));
  // Children come before the node's own record, so the latter ends the subtree. With 8-byte
  // records a leaf takes 20 bytes and a node with two leaves 12 + 40 + 8 = 60.
  for (const Kovan_BehaviourTreeDesc& child : tree.m_axChildren) out.Raw(Kovan_BehaviourTree_Write(child));
  out.Raw(Kovan_BehaviourRecord_Write(tree.m_uRecordVersion, tree.m_uFlags));
  return out.Bytes();
}

Kovan_Bytes Kovan_AgentRecord_Write(const Kovan_AgentRecordDesc& agent) {
  Kovan_ByteWriter out;
  out.U32(agent.m_uVersion);
  if (agent.m_uVersion < 4 || agent.m_uVersion > 6) return out.Bytes();
  out.U32(agent.m_uFlags).I32(static_cast<int32_t>(agent.m_axRoots.size()));
  for (const Kovan_BehaviourTreeDesc& root : agent.m_axRoots) {
    out.I32(root.m_iType);
    // Only version 6 keeps the children; versions 4 and 5 drop them. The tree also writes the
    // root's type itself, so in version 6 it appears twice.
    out.Raw(agent.m_uVersion == 6 ? Kovan_BehaviourTree_Write(root)
                                  : Kovan_BehaviourRecord_Write(root.m_uRecordVersion, root.m_uFlags));
  }
  return out.Bytes();
}
