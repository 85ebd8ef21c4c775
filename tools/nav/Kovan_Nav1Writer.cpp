/*
 * Serialises a route graph into a "NAV1" body: nodes, links, points, box tree, objects and the two
 * skip lists, in that order. Empty parts are left out altogether, and the chunk's parameters
 * (flags, node count, point count) tell which are present, so Flags and Body must test the same
 * conditions. The version selects field widths and optional fields inside the parts. Padding is
 * counted from the start of the body, so a change of size in an early part can move the padding of
 * later ones.
 */
#include "tools/nav/Kovan_Nav1Writer.h"

#include <memory>

#include "engine/files/boxtree/Kovan_ClassifiedList.h"
#include "zell/nav/Kovan_RouteNodeBox.h"

namespace {

constexpr size_t kWideSkipBytes = 24;

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

// Pads to a multiple of four of everything written so far, not of the current record: a count
// ending at offset 26 gets two zero bytes, one ending at 24 none.
void PadTo4(Kovan_ByteWriter& out) {
  while (out.Size() % 4 != 0) out.U8(0);
}

// A negative length asks for the straight distance between the two nodes. If the target does not
// exist there is nothing to measure, and the negative value is written as it stands.
float LinkLength(const Kovan_ToolNav1& nav1, const Kovan_ToolRouteNode& node,
                 const Kovan_ToolRouteLink& link) {
  if (link.m_fLength >= 0.0f || link.m_uTarget >= nav1.m_axNodes.size()) return link.m_fLength;
  return (nav1.m_axNodes[link.m_uTarget].m_xPosition - node.m_xPosition).Length();
}

void WriteNodes(Kovan_ByteWriter& out, const Kovan_ToolNav1& nav1) {
  const int32_t version = nav1.m_iVersion;
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) {
    Vector(out, node.m_xPosition);
    out.F32(node.m_fRadius);
    if (version < kKovanNav1FirstVersionWithoutSpareWord) out.U32(0);
    // The count is one byte, so a node can state at most 255 links. The override changes only this
    // number; WriteLinks still writes the real links.
    out.U8(static_cast<uint8_t>(node.m_iLinkCountOverride >= 0 ? node.m_iLinkCountOverride
                                                               : node.m_axLinks.size()));
    if (version >= kKovanNav1FirstVersionWithWideRegion) {
      out.U16(node.m_uRegion);
    } else {
      // Only the low byte of the region fits here: 0x0123 would be written as 0x23.
      out.U8(static_cast<uint8_t>(node.m_uRegion));
    }
    out.U16(node.m_uFlags);
    if (version >= kKovanNav1FirstVersionWithUpDirection) out.U8(node.m_uUpDirection);
  }
}

// Writes one total, then all links in a flat list in node order. A node's links have no start
// index, so their place follows from the link counts of the nodes before it.
void WriteLinks(Kovan_ByteWriter& out, const Kovan_ToolNav1& nav1) {
  uint64_t total = 0;
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) total += node.m_axLinks.size();
  out.U32(static_cast<uint32_t>(nav1.m_iLinkTotalOverride >= 0 ? nav1.m_iLinkTotalOverride : total));
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) {
    for (const Kovan_ToolRouteLink& link : node.m_axLinks)
      out.U16(link.m_uTarget).U16(link.m_uFlags).F32(LinkLength(nav1, node, link));
  }
}

// Writes a point count per node, the sum of those counts, the point indices as one flat list in
// node order, and then the points themselves at 16 bytes each. A point listed by two nodes counts
// twice in the sum but is stored once.
void WritePoints(Kovan_ByteWriter& out, const Kovan_ToolNav1& nav1) {
  const int32_t version = nav1.m_iVersion;
  uint32_t listed = 0;
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) {
    if (version < kKovanNav1FirstVersionWithoutSpareWord) out.U32(0);
    out.U16(static_cast<uint16_t>(node.m_auPoints.size()));
    PadTo4(out);
    listed += static_cast<uint32_t>(node.m_auPoints.size());
  }
  out.U32(listed);
  if (version >= kKovanNav1FirstVersionWithoutSpareWord) PadTo4(out);
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) {
    // Nothing is padded after the indices, so an odd number of them leaves the points two bytes
    // off a multiple of four.
    for (uint16_t index : node.m_auPoints) out.U16(index);
  }
  for (const Kovan_ToolRoutePoint& point : nav1.m_axPoints) {
    Vector(out, point.m_xPosition);
    out.U16(point.m_uFlags).U8(point.m_uTagA).U8(point.m_uTagB);
  }
}

// Builds the tree with the engine's own list class from one box and centre per route node, then
// writes the root box as minimum and maximum per axis, followed by the tree's nodes. The number of
// tree nodes is not written. If no tree could be made, a default box is written alone.
void WriteTree(Kovan_ByteWriter& out, const Kovan_ToolNav1& nav1) {
  const auto count = static_cast<uint32_t>(nav1.m_axNodes.size());
  std::unique_ptr<Kovan_ClassifiedList> tree(
      Kovan_ClassifiedList_Create(count, [&](uint32_t, Kovan_Bounds* boxes, Kovan_Vector3* centres) {
        for (uint32_t i = 0; i < count; ++i) {
          const Kovan_ToolRouteNode& node = nav1.m_axNodes[i];
          boxes[i] = Kovan_RouteNodeBox_Get(node.m_xPosition, node.m_fRadius, node.m_uUpDirection);
          centres[i] = node.m_xPosition;
        }
        return true;
      }));
  const Kovan_Bounds root = tree ? tree->GetRootBox() : Kovan_Bounds{};
  for (float plane : {root.minX, root.maxX, root.minY, root.maxY, root.minZ, root.maxZ}) out.F32(plane);
  for (uint32_t i = 0; tree && i < tree->GetNodeCount(); ++i) {
    const Kovan_ClassifiedListNode& node = tree->GetNodes()[i];
    for (uint8_t fraction : node.minFraction) out.U8(fraction);
    for (uint8_t fraction : node.maxFraction) out.U8(fraction);
    out.U16(node.first).U16(node.second).U8(node.flags);
    // Keeps each tree node starting at an even offset of the body.
    if (out.Size() % 2 != 0) out.U8(0);
  }
}

// Versions from the object record version on store one 40-byte record per object, id included.
// Earlier ones store parallel arrays, all positions first, then orientations and values where the
// version has them, and drop the id.
void WriteObjects(Kovan_ByteWriter& out, const Kovan_ToolNav1& nav1) {
  const int32_t version = nav1.m_iVersion;
  const auto count = static_cast<uint32_t>(nav1.m_axObjects.size());
  if (version >= kKovanNav1ObjectRecordVersion) {
    out.U32(0).U32(count);
    for (const Kovan_RouteObject& object : nav1.m_axObjects) {
      out.U32(0).U32(object.m_uId);
      Vector(out, object.m_xPosition);
      out.F32(object.m_xOrientation.x)
          .F32(object.m_xOrientation.y)
          .F32(object.m_xOrientation.z)
          .F32(object.m_xOrientation.w);
      out.U32(object.m_uValue);
    }
    return;
  }
  out.U32(count);
  for (const Kovan_RouteObject& object : nav1.m_axObjects) Vector(out, object.m_xPosition);
  if (version >= kKovanNav1FirstVersionWithOrientations) {
    for (const Kovan_RouteObject& object : nav1.m_axObjects) {
      out.F32(object.m_xOrientation.x)
          .F32(object.m_xOrientation.y)
          .F32(object.m_xOrientation.z)
          .F32(object.m_xOrientation.w);
    }
  }
  if (version >= kKovanNav1FirstVersionWithValues) {
    for (const Kovan_RouteObject& object : nav1.m_axObjects) out.U32(object.m_uValue);
  }
}

}  // namespace

// Links both ways. Both indices must already exist in the node list, and calling it twice for a
// pair adds the links twice. The length of -1 is resolved when the body is written, so nodes may
// still be moved after connecting them.
void Kovan_Nav1Writer_Connect(Kovan_ToolNav1& nav1, uint16_t a, uint16_t b, uint16_t flags) {
  nav1.m_axNodes[a].m_axLinks.push_back({b, flags, -1.0f});
  nav1.m_axNodes[b].m_axLinks.push_back({a, flags, -1.0f});
}

// The objects flag follows m_bObjects and not the list, so an empty object part with a count of 0
// can be written.
uint32_t Kovan_Nav1Writer_Flags(const Kovan_ToolNav1& nav1) {
  return (nav1.m_bObjects ? kKovanNav1HasObjects : 0) |
         (!nav1.m_axWideSkip.empty() ? kKovanNav1HasWideSkip : 0) |
         (!nav1.m_auNarrowSkip.empty() ? kKovanNav1HasNarrowSkip : 0);
}

Kovan_Bytes Kovan_Nav1Writer_Body(const Kovan_ToolNav1& nav1) {
  Kovan_ByteWriter out;
  if (!nav1.m_axNodes.empty()) {
    WriteNodes(out, nav1);
    WriteLinks(out, nav1);
  }
  if (!nav1.m_axPoints.empty()) WritePoints(out, nav1);
  if (!nav1.m_axNodes.empty()) WriteTree(out, nav1);
  if (nav1.m_bObjects) WriteObjects(out, nav1);
  if (!nav1.m_auNarrowSkip.empty()) {
    out.U32(static_cast<uint32_t>(nav1.m_auNarrowSkip.size()));
    // The low half goes first: 0x0000000200000001 is written as 1, then 2.
    for (uint64_t value : nav1.m_auNarrowSkip)
      out.U32(static_cast<uint32_t>(value)).U32(static_cast<uint32_t>(value >> 32));
  }
  if (!nav1.m_axWideSkip.empty()) {
    out.U32(static_cast<uint32_t>(nav1.m_axWideSkip.size()));
    for (const std::vector<uint8_t>& record : nav1.m_axWideSkip) {
      // Each record takes exactly 24 bytes; a shorter one is filled with zeros and a longer one is
      // cut.
      for (size_t i = 0; i < kWideSkipBytes; ++i) out.U8(i < record.size() ? record[i] : 0);
    }
  }
  return out.Bytes();
}

void Kovan_Nav1Writer_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolNav1& nav1) {
  chunks.Add("NAV1", nav1.m_iVersion,
             {Kovan_Nav1Writer_Flags(nav1), static_cast<uint32_t>(nav1.m_axNodes.size()),
              static_cast<uint32_t>(nav1.m_axPoints.size())},
             Kovan_Nav1Writer_Body(nav1));
}

void Kovan_Nav1Writer_AddMargin(Kovan_ChunkWriter& chunks, float margin, int32_t version) {
  Kovan_ByteWriter out;
  // The two leading bytes are not padded, which puts the margin at offset 6 of a 30-byte body.
  out.U8(0).U8(0).F32(0.0f).F32(margin);
  for (int32_t i = 0; i < 5; ++i) out.F32(0.0f);
  chunks.Add("WPSG", version, {0u}, out.Bytes());
}
