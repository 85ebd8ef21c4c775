/*
 * Decodes a route graph body into a Kovan_RouteGraphData in one forward pass, each block starting
 * where the one before it ended. The steps of a BodyReader share one stream position, one result
 * and the point list counts. Node and link records are decoded through a raw pointer, after which
 * the stream is moved on to match. The first step to fail records its reason and offset, the later
 * ones do not run, and the output is emptied. Pointers into the link and index arrays are set
 * last, once those have their final size.
 */
#include "zell/nav/Kovan_RouteGraphReader.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "zell/nav/Kovan_RouteDirections.h"
#include "zell/nav/Kovan_RouteObject.h"

namespace {

constexpr float kMaxMetres = 655.35f;
constexpr int64_t kLinkRecordBytes = 8;

// The node and link records are decoded straight from the body once their count has been
// checked against the bytes left: read field by field through the stream they cost most
// of a level's graph load.
class RecordBytes {
 public:
  explicit RecordBytes(const uint8_t* bytes) : m_puBytes(bytes) {}
  uint8_t U8() { return *m_puBytes++; }
  // Built byte by byte, low byte first, so 34 12 gives 0x1234 and the address need not be even: a
  // 21-byte node record can leave the next one on an odd offset.
  uint16_t U16() {
    const auto value = static_cast<uint16_t>(m_puBytes[0] | m_puBytes[1] << 8);
    m_puBytes += 2;
    return value;
  }
  float F32() {
    const float value = std::bit_cast<float>(Kovan_LoadLittleEndian32(m_puBytes));
    m_puBytes += 4;
    return value;
  }
  void Skip(size_t bytes) { m_puBytes += bytes; }

 private:
  const uint8_t* m_puBytes;
};

class BodyReader {
 public:
  BodyReader(const Kovan_Nav1Header& header, const uint8_t* body, size_t size, Kovan_RouteGraphData* out)
      : m_xHeader(header), m_puBody(body), m_xStream(body, size), m_uSize(size), m_pxOut(out) {}

  Kovan_Nav1ReadResult Read();

 private:
  // The offset is wherever the stream stands, so code decoding through RecordBytes calls Pass
  // first; otherwise a bad record would be reported at the start of its array.
  bool Fail(const char* why) {
    m_xResult.m_pcWhy = why;
    m_xResult.m_iOffset = m_xStream.Tell();
    return false;
  }
  int64_t Left() const { return static_cast<int64_t>(m_uSize) - m_xStream.Tell(); }
  // Divides the bytes left instead of multiplying the count, so a huge count cannot overflow: with
  // 100 bytes left and 22-byte records, 4 fit and 5 are refused.
  bool Holds(uint64_t count, int64_t recordBytes) const {
    return count <= static_cast<uint64_t>(Left()) / static_cast<uint64_t>(recordBytes);
  }
  bool Ok(const char* why) { return !m_xStream.IsInError() || Fail(why); }
  // A skip past the end moves nothing (and sets no error): stop there, the next read fails.
  void PadTo4() {
    while (m_xStream.Tell() % 4 != 0 && m_xStream.Skip(1) == 1) {
    }
  }
  uint16_t Centimetres(float metres) {
    uint16_t value = 0;
    if (!Kovan_Nav1_ToCentimetres(metres, &value)) ++m_xResult.m_iClamped;
    return value;
  }
  int64_t NodeRecordBytes() const;
  bool ReadNodes();
  bool ReadLinks();
  bool ReadPoints();
  bool ReadTree();
  bool ReadObjects();
  bool ReadObjectRecords();
  bool ReadObjectArrays();
  bool SkipBlock(int64_t recordBytes);
  bool Connect();

  RecordBytes Here() const { return RecordBytes(m_puBody + m_xStream.Tell()); }
  // Moves the stream past `count` records (of the sizes Holds checked).
  void Pass(uint64_t count, int64_t recordBytes) { m_xStream.Skip(static_cast<size_t>(count * recordBytes)); }

  const Kovan_Nav1Header& m_xHeader;
  const uint8_t* m_puBody;
  Kovan_BufferStream m_xStream;
  size_t m_uSize;
  Kovan_RouteGraphData* m_pxOut;
  Kovan_Nav1ReadResult m_xResult;
  std::vector<uint16_t> m_auListCounts;
};

// Version 10 gives 12 + 4 + 4 + 1 + 1 + 2 = 24 bytes, version 14 gives 21 and version 17 gives 22.
// The sum must agree with the fields ReadNodes takes, as Pass moves the stream by it.
int64_t BodyReader::NodeRecordBytes() const {
  const int32_t version = m_xHeader.m_iVersion;
  return 12 + 4 + (version < kKovanNav1FirstVersionWithoutSpareWord ? 4 : 0) + 1 +
         (version >= kKovanNav1FirstVersionWithWideRegion ? 2 : 1) + 2 +
         (version >= kKovanNav1FirstVersionWithUpDirection ? 1 : 0);
}

bool BodyReader::ReadNodes() {
  const uint32_t count = m_xHeader.m_uNodeCount;
  const int64_t recordBytes = NodeRecordBytes();
  if (!Holds(count, recordBytes)) return Fail("the node records run past the chunk");
  m_pxOut->m_axNodes.resize(count);
  const int32_t version = m_xHeader.m_iVersion;
  RecordBytes record = Here();
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_RouteNode& node = m_pxOut->m_axNodes[i];
    // Elements in braces are evaluated left to right, so the three floats are taken in file order;
    // as plain function arguments their order would be unspecified.
    node.m_xPosition = {record.F32(), record.F32(), record.F32()};
    node.m_uRadius = Centimetres(record.F32());
    if (version < kKovanNav1FirstVersionWithoutSpareWord) record.Skip(4);
    node.m_uLinkCount = record.U8();
    node.m_uRegion = version >= kKovanNav1FirstVersionWithWideRegion ? record.U16() : record.U8();
    node.m_uFlags = record.U16();
    if (version >= kKovanNav1FirstVersionWithUpDirection) node.m_uUpDirection = record.U8();
    if (node.m_uUpDirection == kKovanRouteDirectionInvalid) {
      // Counts the bad record too: in version 17, a failure at index 2 is reported at 3 x 22 = 66,
      // the end of that record.
      Pass(i + 1, recordBytes);
      return Fail("a node names no up direction");
    }
  }
  Pass(count, recordBytes);
  return true;
}

bool BodyReader::ReadLinks() {
  uint32_t count = 0;
  m_xStream.ReadUInt32(count);
  if (!Ok("the file ends before the link count")) return false;
  if (count >= kKovanNav1MaxLinks) return Fail("too many links");
  if (!Holds(count, kLinkRecordBytes)) return Fail("the links run past the chunk");
  // Connect cuts the link array into consecutive runs by these counts, so a sum above the link
  // count would send nodes past its end.
  uint64_t expected = 0;
  for (const Kovan_RouteNode& node : m_pxOut->m_axNodes) expected += node.m_uLinkCount;
  if (expected != count) return Fail("the nodes' link counts do not add up to the link count");
  m_pxOut->m_axLinks.resize(count);
  const uint32_t nodeCount = m_xHeader.m_uNodeCount;
  RecordBytes record = Here();
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_RouteLink& link = m_pxOut->m_axLinks[i];
    link.m_uTarget = record.U16();
    // The blocked bit is dropped whatever the body holds, so every link starts unblocked; if it
    // were kept, the default link filter would skip the link.
    link.m_uFlags = static_cast<uint16_t>(record.U16() & ~kKovanRouteLinkBlocked);
    link.m_uLength = Centimetres(record.F32());
    if (link.m_uTarget >= nodeCount) {
      Pass(i + 1, kLinkRecordBytes);
      return Fail("a link leads to no node");
    }
  }
  Pass(count, kLinkRecordBytes);
  return true;
}

bool BodyReader::ReadPoints() {
  const uint32_t nodeCount = m_xHeader.m_uNodeCount;
  const int32_t version = m_xHeader.m_iVersion;
  // The size of a header without its padding, so this check only bounds the allocation; a body
  // that ends within the padded headers is caught by the Ok after them.
  const int64_t headerBytes = version < kKovanNav1FirstVersionWithoutSpareWord ? 6 : 2;
  if (!Holds(nodeCount, headerBytes)) return Fail("the point list headers run past the chunk");
  m_auListCounts.resize(nodeCount);
  uint64_t listed = 0;
  for (uint16_t& count : m_auListCounts) {
    if (version < kKovanNav1FirstVersionWithoutSpareWord) m_xStream.Skip(4);
    m_xStream.ReadUInt16(count);
    PadTo4();
    listed += count;
  }
  uint32_t indexCount = 0;
  m_xStream.ReadUInt32(indexCount);
  if (version >= kKovanNav1FirstVersionWithoutSpareWord) PadTo4();
  if (!Ok("the file ends inside the point list headers")) return false;
  if (listed > indexCount) return Fail("the point lists hold more entries than the index array");
  if (!Holds(indexCount, 2)) return Fail("the point indices run past the chunk");
  m_pxOut->m_auIndices.resize(indexCount);
  for (uint16_t& index : m_pxOut->m_auIndices) m_xStream.ReadUInt16(index);
  const uint32_t pointCount = m_xHeader.m_uPointCount;
  if (!Holds(pointCount, 16)) return Fail("the node points run past the chunk");
  // Only the first `listed` indices are tested, as Connect hands out no others; entries beyond
  // them may hold any value.
  for (uint64_t i = 0; i < listed; ++i) {
    if (m_pxOut->m_auIndices[i] >= pointCount) return Fail("a point list names no point");
  }
  m_pxOut->m_axPoints.resize(pointCount);
  for (Kovan_RouteNodePoint& point : m_pxOut->m_axPoints) {
    m_xStream.ReadVector3(point.m_xPosition)
        .ReadUInt16(point.m_uFlags)
        .ReadUInt8(point.m_uTagA)
        .ReadUInt8(point.m_uTagB);
  }
  return Ok("the file ends inside the node points");
}

bool BodyReader::ReadTree() {
  const uint32_t count = m_xHeader.m_uNodeCount;
  Kovan_Bounds root;
  for (float* plane : {&root.minX, &root.maxX, &root.minY, &root.maxY, &root.minZ, &root.maxZ})
    m_xStream.ReadFloat(*plane);
  if (!Ok("the file ends inside the tree's root box")) return false;
  if (count > 1 && !Holds(count - 1, kKovanClassifiedListNodeSize - 1))
    return Fail("the tree runs past the chunk");
  // A tree over n graph nodes is stored as n - 1 records: 5 nodes mean 4 records, and a single
  // node has just the root box.
  std::vector<Kovan_ClassifiedListNode> nodes(count > 1 ? count - 1 : 0);
  for (Kovan_ClassifiedListNode& node : nodes) Kovan_ClassifiedList::ReadNode(m_xStream, &node);
  if (!Ok("the file ends inside the tree")) return false;
  m_pxOut->m_pxTree = std::make_unique<Kovan_ClassifiedList>();
  if (!m_pxOut->m_pxTree->Adopt(count, root, nodes.data()))
    return Fail("the tree is not a tree over the nodes");
  return true;
}

bool BodyReader::ReadObjectRecords() {
  uint32_t lead = 0;
  m_xStream.ReadUInt32(lead);
  // A lead word other than 0 ends the block without a count or objects, and the next block is read
  // from here.
  if (lead != 0) return Ok("the file ends inside the route objects");
  uint32_t count = 0;
  m_xStream.ReadUInt32(count);
  // A record takes at least 4 bytes, since one with a lead word other than 0 stops right after it.
  // Longer records that are cut short set the stream's error, which ends the loop.
  if (!Holds(count, 4)) return Fail("the route objects run past the chunk");
  for (uint32_t i = 0; i < count && !m_xStream.IsInError(); ++i) {
    Kovan_RouteObject object;
    object.Read(m_xStream);
    m_pxOut->m_uLargestObjectId = std::max(m_pxOut->m_uLargestObjectId, object.m_uId);
  }
  return Ok("the file ends inside the route objects");
}

bool BodyReader::ReadObjectArrays() {
  uint32_t count = 0;
  m_xStream.ReadUInt32(count);
  const int32_t version = m_xHeader.m_iVersion;
  // Version 12 takes 12 bytes an object, version 13 takes 16, and versions 15 and 16 take 32. The
  // data is stepped over and just the count is kept.
  const int64_t bytes = 12 + (version >= kKovanNav1FirstVersionWithOrientations ? 16 : 0) +
                        (version >= kKovanNav1FirstVersionWithValues ? 4 : 0);
  if (!Holds(count, bytes)) return Fail("the route objects run past the chunk");
  m_xStream.Skip(static_cast<size_t>(count * bytes));
  m_pxOut->m_uUnnamedObjects = count;
  return Ok("the file ends inside the route objects");
}

bool BodyReader::ReadObjects() {
  return m_xHeader.m_iVersion >= kKovanNav1ObjectRecordVersion ? ReadObjectRecords() : ReadObjectArrays();
}

bool BodyReader::SkipBlock(int64_t recordBytes) {
  uint32_t count = 0;
  m_xStream.ReadUInt32(count);
  if (!Ok("the file ends before a skipped block's count")) return false;
  if (!Holds(count, recordBytes)) return Fail("a skipped block runs past the chunk");
  m_xStream.Skip(static_cast<size_t>(count * recordBytes));
  return true;
}

bool BodyReader::Connect() {
  // Nodes with 2, 0 and 3 links get the array's start, null and the start plus 2. The arrays must
  // not grow after this, as a reallocation would leave these pointers dangling.
  Kovan_RouteLink* links = m_pxOut->m_axLinks.data();
  for (Kovan_RouteNode& node : m_pxOut->m_axNodes) {
    node.m_pxLinks = node.m_uLinkCount != 0 ? links : nullptr;
    links += node.m_uLinkCount;
  }
  if (m_xHeader.m_uPointCount == 0) return true;
  m_pxOut->m_axPointLists.resize(m_xHeader.m_uNodeCount);
  const uint16_t* indices = m_pxOut->m_auIndices.data();
  for (size_t i = 0; i < m_auListCounts.size(); ++i) {
    m_pxOut->m_axPointLists[i] = {m_auListCounts[i] != 0 ? indices : nullptr, m_auListCounts[i]};
    indices += m_auListCounts[i];
  }
  return true;
}

Kovan_Nav1ReadResult BodyReader::Read() {
  const uint32_t nodes = m_xHeader.m_uNodeCount;
  if (m_xHeader.m_iVersion < 0 || m_xHeader.m_iVersion > kKovanNav1LatestVersion) {
    Fail("the version is not one this build reads");
    return m_xResult;
  }
  if (nodes > kKovanClassifiedListMaxItems) {
    Fail("more than 65,535 nodes");
    return m_xResult;
  }
  const uint32_t flags = m_xHeader.m_uFlags;
  // The order is the body's: a block is found only by consuming those before it in full, even the
  // skipped ones. The narrow block comes before the wide one, though its flag bit is the higher.
  m_xResult.m_bRead = (nodes == 0 || (ReadNodes() && ReadLinks())) &&
                      (m_xHeader.m_uPointCount == 0 || ReadPoints()) && (nodes == 0 || ReadTree()) &&
                      ((flags & kKovanNav1HasObjects) == 0 || ReadObjects()) &&
                      ((flags & kKovanNav1HasNarrowSkip) == 0 || SkipBlock(8)) &&
                      ((flags & kKovanNav1HasWideSkip) == 0 || SkipBlock(24)) && Connect();
  if (!m_xResult.m_bRead) *m_pxOut = Kovan_RouteGraphData{};
  return m_xResult;
}

}  // namespace

bool Kovan_Nav1_ToCentimetres(float metres, uint16_t* centimetres) {
  // The comparison is negated so that NaN, which compares false with everything, also lands here
  // and becomes 0; it must not reach the cast below, where its conversion would be undefined.
  if (!(metres >= 0.0f)) {
    *centimetres = 0;
    return false;
  }
  if (metres > kMaxMetres) {
    *centimetres = 65535;
    return false;
  }
  *centimetres = static_cast<uint16_t>(std::min(metres * 100.0f, 65535.0f));
  return true;
}

Kovan_Nav1ReadResult Kovan_Nav1_ReadBody(const Kovan_Nav1Header& header, const uint8_t* body, size_t size,
                                         Kovan_RouteGraphData* out) {
  *out = Kovan_RouteGraphData{};
  return BodyReader(header, body, size, out).Read();
}
