/*
 * Writes the waypoint block in one pass, taking the node count from the dynamic light bytes; the
 * static bytes and ranges go out without counts of their own, so their lengths must agree with it.
 */
#include "tools/chunks/Kovan_WaypointBlockWriter.h"

Kovan_Bytes Kovan_WaypointBlock_Write(const Kovan_WaypointBlockDesc& block) {
  Kovan_ByteWriter out;
  out.U32(block.m_uVersion).U32(static_cast<uint32_t>(block.m_auDynamicLight.size()));
  for (uint8_t light : block.m_auDynamicLight) out.U8(light);
  for (uint8_t light : block.m_auStaticLight) out.U8(light);
  out.U32(static_cast<uint32_t>(block.m_axGroups.size()));
  for (const Kovan_WaypointGroupDesc& group : block.m_axGroups) {
    out.U16(group.m_uId).U16(static_cast<uint16_t>(group.m_auValues.size()));
    for (uint32_t value : group.m_auValues) out.U32(value);
  }
  if (block.m_uVersion == 6) out.U32(block.m_uRangeFlag);
  for (const std::array<uint8_t, 16>& ranges : block.m_axRanges) {
    for (uint8_t range : ranges) out.U8(range);
  }
  // The outer remainder turns a pad of 4 into 0: a size of 10 gets 2 bytes, a size of 12 none.
  out.Zeros((4 - out.Size() % 4) % 4);
  return out.Bytes();
}
