/*
 * Serialises one projector record as an unlabelled run of values, so the order of the writer calls
 * is the format itself. The version goes first, and one threshold then decides twice: whether the
 * entity record follows it, and whether Current or Old writes the middle part. Both paths share
 * the position, the fixed identity matrix and the three closing texts.
 */
#include "tools/chunks/Kovan_ProjectorRecordWriter.h"

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;
constexpr uint32_t kFirstEntityRecordVersion = 7;
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void Floats(Kovan_ByteWriter& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) out.F32(values[i]);
}

// Gives 0 or 1: with the default flags 0x280, bits 7 and 9 yield 1.
uint32_t Bit(const Kovan_ProjectorRecordDesc& r, int bit) { return (r.m_uFlags >> bit) & 1u; }

void Old(Kovan_ByteWriter& out, const Kovan_ProjectorRecordDesc& r) {
  const uint32_t v = r.m_uVersion;
  out.U32(r.m_uTexture).U32(0);
  if (v >= 2) out.U32(0).F32(4.0f);
  out.F32(0.0f).F32(25.0f).I32(0).U32(Bit(r, 0));
  if (v >= 4) out.U32(Bit(r, 1)).F32(1.0f);
  // The old form stores degrees, so the default 0.78539816 radians goes out as about 45; Current
  // writes the radians unchanged.
  out.F32(r.m_fFieldOfView * kDegreesPerRadian).U32(Bit(r, 2)).F32(1.0f).F32(1.0f).F32(100.0f).F32(10.0f);
  out.U32(Bit(r, 3)).U32(Bit(r, 4));
  for (int axis = 0; axis < 3; ++axis) {
    out.F32(r.m_afAngularSpeeds[axis] * kDegreesPerRadian).F32(r.m_afAmplitudes[axis] * kDegreesPerRadian);
    out.U32(Bit(r, 5 + axis));
  }
  if (v >= 3) out.F32(0.0f).U32(Bit(r, 8));
  // Below version 5 the record's colour and attachment fields are left out of the output.
  if (v < 5) return;
  Floats(out, r.m_afColour, 3);
  out.U32(r.m_uAttachGuid).U8(static_cast<uint8_t>(Bit(r, 9)));
  // Version 6 fills the flag byte up to four bytes; in version 5 the marker follows the byte
  // directly.
  if (v == 6) out.Zeros(3);
  out.U32(r.m_uAttachMarker);
  Floats(out, r.m_afAttachOffset, 3);
  out.U32(0);
}

void Current(Kovan_ByteWriter& out, const Kovan_ProjectorRecordDesc& r) {
  out.U32(r.m_uTexture).U32(0).U32(0).F32(4.0f).F32(0.0f).F32(25.0f).I32(0).F32(1.0f);
  out.F32(r.m_fFieldOfView).F32(1.0f).F32(1.0f).F32(100.0f).F32(10.0f);
  Floats(out, r.m_afAngularSpeeds, 3);
  Floats(out, r.m_afAmplitudes, 3);
  out.F32(0.0f);
  Floats(out, r.m_afColour, 3);
  out.U32(r.m_uAttachGuid).U32(r.m_uAttachMarker);
  Floats(out, r.m_afAttachOffset, 3);
  // Any negative value means no word. The field is 64 bits wide so that every 32-bit word, 0
  // included, can still be asked for.
  if (r.m_iStrayWord >= 0) out.U32(static_cast<uint32_t>(r.m_iStrayWord));
  out.U32(r.m_uFlags);
}

}  // namespace

Kovan_Bytes Kovan_ProjectorRecord_Write(const Kovan_ProjectorRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion >= kFirstEntityRecordVersion) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  Floats(out, record.m_afPosition, 3);
  Floats(out, kIdentity, 9);
  if (record.m_uVersion >= kFirstEntityRecordVersion) {
    Current(out, record);
  } else {
    Old(out, record);
  }
  for (const char* text : {"a", "b", "c"}) out.PaddedText(text);
  return out.Bytes();
}
