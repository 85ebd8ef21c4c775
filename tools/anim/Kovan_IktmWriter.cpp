/*
 * Lays out an IK template as a header followed by its definitions, each made of kind, version,
 * common part and a tail that depends on the kind. Kovan_IktmWriter_Body builds the bytes alone;
 * Kovan_IktmWriter_Add wraps them in a chunk.
 */
#include "tools/anim/Kovan_IktmWriter.h"

namespace {

constexpr uint32_t kSecondBonesFlag = 1u << 3;

void WriteCommon(Kovan_ByteWriter& out, const Kovan_ToolIkDef& def) {
  const bool second = (def.m_uFlags & kSecondBonesFlag) != 0;
  out.I32(def.m_iCommonVersion).U32(static_cast<uint32_t>(def.m_aiBones.size())).U32(def.m_uFlags);
  for (int32_t bone : def.m_aiBones) out.I32(bone);
  if (second) {
    // The second list has no count of its own, so it is brought to the first one's length: missing
    // entries become -1 and surplus ones are left out.
    for (size_t i = 0; i < def.m_aiBones.size(); ++i) out.I32(i < def.m_aiSecondBones.size() ? def.m_aiSecondBones[i] : -1);
  }
  out.F32(def.m_fSpeedLimit).F32(def.m_fTurnRateLimit);
  for (size_t i = 0; i < def.m_aiBones.size(); ++i) out.PaddedText("bone" + std::to_string(i));
  if (second) {
    // One name fewer than there are bones; writing i + 1 keeps the test right for an empty list,
    // where size() - 1 would wrap.
    for (size_t i = 0; i + 1 < def.m_aiBones.size(); ++i) out.PaddedText("second" + std::to_string(i));
  }
}

}  // namespace

Kovan_Bytes Kovan_IktmWriter_Body(const Kovan_ToolIkTemplate& ik) {
  Kovan_ByteWriter out;
  out.PaddedText(ik.m_xName).I32(ik.m_iVersion).U32(ik.m_uExtraWord).U32(static_cast<uint32_t>(ik.m_axDefs.size()));
  for (const Kovan_ToolIkDef& def : ik.m_axDefs) {
    out.I32(def.m_iKind).I32(def.m_iVersion);
    WriteCommon(out, def);
    if (def.m_iKind == 1) {
      out.U32(def.m_uMarkerHash).U32(def.m_uMarkerFlags).PaddedText(def.m_xMarkerName);
    } else {
      out.F32(def.m_xRayOffset.x).F32(def.m_xRayOffset.y).F32(def.m_xRayOffset.z);
    }
  }
  return out.Bytes();
}

void Kovan_IktmWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolIkTemplate& ik) {
  chunks.Add("IKTM", ik.m_iChunkVersion, {0u}, Kovan_IktmWriter_Body(ik));
}

Kovan_ToolIkDef Kovan_IktmWriter_Leg(int32_t hip, int32_t knee, int32_t foot) {
  Kovan_ToolIkDef def;
  def.m_aiBones = {hip, knee, foot};
  def.m_uFlags = 7;
  return def;
}
