/*
 * Serialises a set of capsules into one chunk body whose fields depend on the set's version.
 * Static capsules are written in list order while their boxes are collected in the same order, and
 * the tree built from those boxes closes the body. Attached capsules share the field writers but
 * add their entity and local ends, and they take no part in the tree.
 */
#include "tools/physics/Kovan_AtrtWriter.h"

#include "engine/core/math/Kovan_Bounds.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"

namespace {

constexpr int32_t kFirstVersionWithAttached = 4;
constexpr int32_t kFirstVersionWithDirection = 5;
constexpr int32_t kFirstVersionWithFlags = 6;

void WriteVector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void WriteCommon(Kovan_ByteWriter& out, const Kovan_ToolCapsule& capsule) {
  out.U32(capsule.m_uKind).F32(capsule.m_fRadius);
  WriteVector(out, capsule.m_xEndA);
  WriteVector(out, capsule.m_xEndB);
  out.U32(capsule.m_uId).U32(capsule.m_uLinkCount);
  // Makes the record four bytes longer only when there are links, so records differ in size and
  // can only be read in sequence.
  if (capsule.m_uLinkCount != 0) out.U32(capsule.m_uFirstLink);
}

// Adds nothing at version 4, 12 bytes at version 5 and 16 at version 6.
void WriteDirectionAndFlags(Kovan_ByteWriter& out, const Kovan_ToolCapsule& capsule, int32_t version) {
  if (version >= kFirstVersionWithDirection) WriteVector(out, capsule.m_xDirection);
  if (version >= kFirstVersionWithFlags) out.U32(capsule.m_uFlags);
}

// The capsule's box, as the engine's box test grows it.
Kovan_Bounds CapsuleBox(const Kovan_ToolCapsule& capsule) {
  Kovan_Bounds box;
  box.Extend(capsule.m_xEndA);
  box.Extend(capsule.m_xEndB);
  // Grows the box of the two ends by the radius on all sides: ends at y 0 and 2 with radius 1 give
  // -1 to 3.
  const Kovan_Vector3 grow{capsule.m_fRadius, capsule.m_fRadius, capsule.m_fRadius};
  return Kovan_Bounds::FromMinMax(box.Min() - grow, box.Max() + grow);
}

}  // namespace

Kovan_Bytes Kovan_AtrtWriter_Body(const Kovan_ToolAtrt& atrt) {
  Kovan_ByteWriter out;
  out.U32(static_cast<uint32_t>(atrt.m_auLinkPool.size()));
  for (uint32_t value : atrt.m_auLinkPool) out.U32(value);
  out.I32(static_cast<int32_t>(atrt.m_axStatic.size()));
  std::vector<Kovan_Bounds> boxes;
  for (const Kovan_ToolCapsule& capsule : atrt.m_axStatic) {
    WriteCommon(out, capsule);
    WriteDirectionAndFlags(out, capsule, atrt.m_iVersion);
    boxes.push_back(CapsuleBox(capsule));
  }
  if (atrt.m_iVersion >= kFirstVersionWithAttached) {
    out.I32(static_cast<int32_t>(atrt.m_axAttached.size()));
    for (const Kovan_ToolCapsule& capsule : atrt.m_axAttached) {
      WriteCommon(out, capsule);
      out.U32(capsule.m_uEntityId);
      WriteVector(out, capsule.m_xLocalEndA);
      WriteVector(out, capsule.m_xLocalEndB);
      WriteDirectionAndFlags(out, capsule, atrt.m_iVersion);
    }
  }
  // Without static capsules this still writes a node count of 0 and a root box.
  Kovan_AabbTreeBuilder_Write(out, Kovan_AabbTreeBuilder_Build(boxes));
  return out.Bytes();
}

void Kovan_AtrtWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolAtrt& atrt) {
  chunks.Add("ATRT", atrt.m_iVersion, {0u}, Kovan_AtrtWriter_Body(atrt));
}
