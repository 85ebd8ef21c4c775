/*
 * Appends each request's fields in wire order with no padding, so the order of the calls is the
 * layout: 2 + 2 + 4 + 12 + 16 + 12 + 4 + 4 = 56 bytes for the spawn.
 */
#include "tools/items/Kovan_ThrowRequestWriter.h"

Kovan_Bytes Kovan_ThrowRequest_Write(const Kovan_ThrowRequestDesc& request) {
  constexpr uint16_t kThrownObjectType = 0x8043;
  constexpr uint32_t kThrowFlag = 1u << 1;
  Kovan_ByteWriter out;
  out.U16(kThrownObjectType).U16(0).U32(request.m_uOwner);
  for (float value : request.m_afPosition) out.F32(value);
  for (float value : request.m_afOrientation) out.F32(value);
  for (float value : request.m_afVelocity) out.F32(value);
  out.U32(0).U32(kThrowFlag);
  return out.Bytes();
}

Kovan_Bytes Kovan_ThrowLine_Write(int32_t line) {
  Kovan_ByteWriter out;
  out.I32(line);
  return out.Bytes();
}
