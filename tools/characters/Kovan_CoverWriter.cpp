/*
 * Converts cover descriptions into line segments for the registry and into move messages, whose
 * words are appended byte by byte.
 */
#include "tools/characters/Kovan_CoverWriter.h"

#include <bit>

namespace {

// Low byte first whatever the host's order: 0x9b32f5d4 becomes d4 f5 32 9b.
void Put(Kovan_Bytes& bytes, uint32_t word) {
  for (int32_t i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}
void PutFloat(Kovan_Bytes& bytes, float value) { Put(bytes, std::bit_cast<uint32_t>(value)); }

}  // namespace

Kovan_LineSegment Kovan_CoverSegment_Make(const Kovan_CoverSegmentDesc& desc) {
  Kovan_LineSegment segment;
  segment.m_uId = desc.m_uId;
  segment.m_uKind = desc.m_uKind;
  segment.m_uFlags = desc.m_uFlags;
  segment.m_xStart = {desc.m_afStart[0], desc.m_afStart[1], desc.m_afStart[2]};
  segment.m_xEnd = {desc.m_afEnd[0], desc.m_afEnd[1], desc.m_afEnd[2]};
  segment.m_xNormal = {desc.m_afNormal[0], desc.m_afNormal[1], desc.m_afNormal[2]};
  // A segment has one link at most; id 0 means none and leaves the count at 0.
  segment.m_uLinkCount = desc.m_uNext != 0 ? 1 : 0;
  segment.m_auLinks[0] = desc.m_uNext;
  return segment;
}

Kovan_Bytes Kovan_CoverMove_Write(const Kovan_CoverMoveDesc& desc, bool full) {
  Kovan_Bytes bytes;
  Put(bytes, desc.m_uMove);
  // Flags fill the low half and the cover word the high half, so flags 1 and word 2 give bytes 01
  // 00 02 00.
  Put(bytes, uint32_t{desc.m_uFlags} | uint32_t{desc.m_uWord} << 16);
  if (!full) return bytes;
  for (const float value : desc.m_afPosition) PutFloat(bytes, value);
  for (const float value : desc.m_afOrientation) PutFloat(bytes, value);
  Put(bytes, desc.m_uVariant);
  Put(bytes, desc.m_uSegment);
  return bytes;
}
