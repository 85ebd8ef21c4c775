/*
 * Each writer fills a fresh byte buffer in a fixed field order and returns it. The impact and both
 * foliage records open with the same 20-byte head, while the vibration record starts directly with
 * its floats. No field is conditional, so each record kind has one length.
 */
#include "tools/chunks/Kovan_EffectRecordWriter.h"

#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

// The head every record starts with: the receiver's own type word, the impact kind, the
// owner and the sender's two words.
void Head(Kovan_ByteWriter& out, uint32_t kind, uint32_t owner) {
  out.U32(0).U32(kind).U32(owner).U32(0).U32(0);
}

void Floats(Kovan_ByteWriter& out, const float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out.F32(values[i]);
}

}  // namespace

Kovan_Bytes Kovan_SurfaceImpactRecord_Write(const Kovan_SurfaceImpactDesc& impact) {
  Kovan_ByteWriter out;
  Head(out, impact.m_uImpactKind, impact.m_uOwner);
  Floats(out, impact.m_afPosition, 3);
  out.F32(0.0f).F32(0.0f).F32(-1.0f);  // the shot's direction
  Floats(out, impact.m_afNormal, 3);
  // The full-effect flag is the third of four single bytes. The total is 20 for the head, 36 for
  // three vectors and 12 here, which makes 68.
  out.U32(impact.m_uMaterial).U8(0).U8(0).U8(impact.m_bFullEffect ? 1 : 0).U8(0).U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_FoliageSphereRecord_Write(const float (&centre)[3], float radius) {
  Kovan_ByteWriter out;
  // Foliage records carry no caller-supplied kind or owner, so both are fixed here.
  Head(out, 0, 999);
  Floats(out, centre, 3);
  out.F32(0.0f).F32(radius).U32(0).U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_FoliageSegmentRecord_Write(const float (&start)[3], const float (&along)[3]) {
  Kovan_ByteWriter out;
  Head(out, 0, 999);
  Floats(out, start, 3);
  Floats(out, along, 3);
  out.F32(0.0f).F32(0.0f);
  return out.Bytes();
}

Kovan_Bytes Kovan_ScriptedVibrationRecord_Write(const float (&motor1)[3], const float (&motor0)[3],
                                                int32_t motor1Count, int32_t motor0Count) {
  Kovan_ByteWriter out;
  Floats(out, motor1, 3);
  Floats(out, motor0, 3);
  out.I32(motor1Count).I32(motor0Count);
  return out.Bytes();
}
