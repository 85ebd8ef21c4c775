/*
 * Reads and writes one route object field by field; both methods must keep the same field order,
 * as nothing in the record names its fields.
 */
#include "zell/nav/Kovan_RouteObject.h"

#include "engine/core/stream/Kovan_Stream.h"

void Kovan_RouteObject::Read(Kovan_Stream& stream) {
  uint32_t lead = 0;
  stream.ReadUInt32(lead);
  // The fields keep their values, so a fresh object still has id 0.
  if (lead != 0) return;
  stream.ReadUInt32(m_uId).ReadVector3(m_xPosition);
  stream.ReadFloat(m_xOrientation.x)
      .ReadFloat(m_xOrientation.y)
      .ReadFloat(m_xOrientation.z)
      .ReadFloat(m_xOrientation.w);
  stream.ReadUInt32(m_uValue);
}

void Kovan_RouteObject::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0).WriteUInt32(m_uId).WriteVector3(m_xPosition);
  stream.WriteFloat(m_xOrientation.x)
      .WriteFloat(m_xOrientation.y)
      .WriteFloat(m_xOrientation.z)
      .WriteFloat(m_xOrientation.w);
  stream.WriteUInt32(m_uValue);
}
