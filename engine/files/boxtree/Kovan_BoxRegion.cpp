/*
 * Finds the region, a group of oriented boxes, that holds a point. A set numbers the boxes of its
 * regions in one run and searches them through a tree, either read from the stream or made by
 * BuildTree. IndexBoxes notes where each region starts in that run, and LocateBox turns a tree
 * item back into region and box, so a change to the boxes calls for BuildTree again. Regions and
 * sets remember their last hit, which means that searches change state.
 */
#include "engine/files/boxtree/Kovan_BoxRegion.h"

#include <algorithm>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Read keeps this above the ids it loads.
uint32_t g_uNextRegionId = 1;

// Whether `count` items of `size` bytes can still follow in the record (a stream that
// cannot tell its end is trusted).
bool CountFits(const Kovan_Stream& stream, uint64_t count, uint64_t size) {
  const int64_t end = stream.GetDataEnd();
  // Callers check this before they allocate, so a damaged count cannot ask for huge amounts of
  // memory. The product is taken in 64 bits, and a position past the end counts as nothing left.
  return end < 0 || count * size <= static_cast<uint64_t>(std::max<int64_t>(end - stream.Tell(), 0));
}

}  // namespace

Kovan_Bounds Kovan_BoxRegion_OuterBounds(const Kovan_OrientedBounds& box) {
  // In a unit quaternion w is 1 only without rotation, so the bounds already fit. Otherwise the
  // result is larger than the box, and a hit in it still needs ContainsPoint.
  if (box.orientation.w == 1.0f) return box.bounds;
  Kovan_Bounds outer;
  outer.SetRotated(box.bounds, box.orientation.ToMatrix33(), true);
  return outer;
}

uint32_t Kovan_BoxRegion_GetNextId() { return g_uNextRegionId; }

// A region made for reading takes its id from the stream and uses up none of the counter.
Kovan_BoxRegion::Kovan_BoxRegion(bool forReading) : m_uId(forReading ? 0 : g_uNextRegionId++) {}

bool Kovan_BoxRegion::ReadFromMemory(const uint8_t* buffer, size_t size) {
  Kovan_MemoryReadStream stream(&buffer, size);
  return Read(stream);
}

bool Kovan_BoxRegion::Read(Kovan_Stream& stream) {
  Clear();
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Another version is no error by itself: the region stays empty and only the version word has
  // been consumed.
  if (version != kKovanBoxRegionVersion) return !stream.IsInError();
  uint32_t count = 0;
  stream.ReadUInt32(m_uId).ReadUInt32(count).ReadUInt32(m_uFlags);
  if (stream.IsInError() || !CountFits(stream, count, kKovanBoxRegionBoxSize)) {
    Kovan_Console_PrintfA("Box region %u: %u boxes refused\n", m_uId, count);
    Clear();
    return false;
  }
  m_axBoxes.resize(count);
  for (Kovan_OrientedBounds& box : m_axBoxes) stream.ReadBounds(box.bounds).ReadQuaternion(box.orientation);
  // The string is not kept, but has to be passed over so that the next region of a set starts in
  // the right place.
  stream.SkipString();
  // Reading id 7 while the next id is 3 moves the next one to 8.
  g_uNextRegionId = std::max(g_uNextRegionId, m_uId + 1);
  return !stream.IsInError();
}

void Kovan_BoxRegion::Clear() {
  m_axBoxes.clear();
  m_uFlags = 0;
  // Contains uses this index without a range check, so it must not outlive the boxes.
  m_iLastBox = kKovanBoxRegionNone;
}

bool Kovan_BoxRegion::Contains(const Kovan_Vector3& point) {
  if (!IsEnabled()) return false;
  // The box of the previous hit is tried first, and the loop below skips it.
  if (m_iLastBox >= 0 && m_axBoxes[static_cast<uint32_t>(m_iLastBox)].ContainsPoint(point)) return true;
  for (uint32_t box = 0; box < GetBoxCount(); ++box) {
    if (static_cast<int32_t>(box) != m_iLastBox && ContainsInBox(point, box)) return true;
  }
  return false;
}

bool Kovan_BoxRegion::ContainsInBox(const Kovan_Vector3& point, uint32_t box) {
  if (!IsEnabled() || box >= GetBoxCount() || !m_axBoxes[box].ContainsPoint(point)) return false;
  m_iLastBox = static_cast<int32_t>(box);
  return true;
}

float Kovan_BoxRegion::BoxVolume(uint32_t box) const {
  // The box index must be in range. Rotation does not change the volume, so the orientation is
  // left out.
  const Kovan_Vector3 size = m_axBoxes[box].bounds.Size();
  return size.x * size.y * size.z;
}

bool Kovan_BoxRegionSet::ReadFromMemory(const uint8_t* buffer, size_t size) {
  Kovan_MemoryReadStream stream(&buffer, size);
  return Read(stream);
}

bool Kovan_BoxRegionSet::Read(Kovan_Stream& stream) {
  Clear();
  uint32_t treeFlag = 0;
  stream.ReadUInt32(treeFlag);
  // With a zero flag there is no tree, and until BuildTree is called FindRegion can answer only
  // with the default region.
  const bool read = ReadRegions(stream) && (treeFlag == 0 || ReadTree(stream));
  if (!read) Clear();
  return read;
}

bool Kovan_BoxRegionSet::ReadRegions(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Every region record holds at least its version word.
  if (stream.IsInError() || !CountFits(stream, count, 4)) {
    Kovan_Console_PrintfA("Box region set: %u regions refused\n", count);
    return false;
  }
  m_axRegions.reserve(count);
  for (uint32_t index = 0; index < count; ++index) {
    std::unique_ptr<Kovan_BoxRegion> region = CreateRegion(true);
    if (region == nullptr || !region->Read(stream)) return false;
    m_axRegions.push_back(std::move(region));
  }
  return true;
}

bool Kovan_BoxRegionSet::ReadTree(Kovan_Stream& stream) {
  uint32_t items = 0;
  Kovan_Bounds root;
  stream.ReadUInt32(items).ReadBounds(root);
  // A tree over n items is stored as n - 1 nodes: 5 items have 4, a single item has none. Zero is
  // ruled out first because items - 1 would wrap.
  const bool fits = items > 0 && items <= kKovanClassifiedListMaxItems && GetBoxTotal() <= kKovanClassifiedListMaxItems &&
                    CountFits(stream, items - 1, kKovanClassifiedListNodeSize - 1);
  if (stream.IsInError() || !fits) {
    Kovan_Console_PrintfA("Box region set: a tree of %u items over %u boxes refused\n", items, GetBoxTotal());
    return false;
  }
  std::vector<Kovan_ClassifiedListNode> nodes(items - 1);
  for (Kovan_ClassifiedListNode& node : nodes) {
    if (!Kovan_ClassifiedList::ReadNode(stream, &node)) return false;
  }
  m_pxTree.reset(new (std::nothrow) Kovan_ClassifiedList());
  if (m_pxTree == nullptr || !m_pxTree->Adopt(items, root, nodes.data())) {
    Kovan_Console_PrintfA("Box region set: the tree's nodes are no tree over %u items\n", items);
    return false;
  }
  IndexBoxes();
  return true;
}

// Regions of 2, 0 and 3 boxes give 0, 2, 2, 5, where the last entry is the total. LocateBox then
// finds item 2 in the third region as its box 0.
void Kovan_BoxRegionSet::IndexBoxes() {
  m_auFirstBox.clear();
  uint32_t first = 0;
  for (const auto& region : m_axRegions) {
    m_auFirstBox.push_back(first);
    first += region->GetBoxCount();
  }
  m_auFirstBox.push_back(first);
}

bool Kovan_BoxRegionSet::BuildTree() {
  m_pxTree.reset();
  const uint32_t total = GetBoxTotal();
  if (total == 0 || total > kKovanClassifiedListMaxItems) return false;
  std::vector<Kovan_Bounds> boxes;
  boxes.reserve(total);
  for (const auto& region : m_axRegions) {
    // The order, region by region and box by box, has to match IndexBoxes, or tree items would
    // lead to the wrong boxes.
    for (uint32_t box = 0; box < region->GetBoxCount(); ++box) boxes.push_back(Kovan_BoxRegion_OuterBounds(region->GetBox(box)));
  }
  m_pxTree.reset(Kovan_ClassifiedList_CreateFromBoxes(total, boxes.data(), nullptr));
  IndexBoxes();
  return m_pxTree != nullptr;
}

void Kovan_BoxRegionSet::Clear() {
  m_axRegions.clear();
  m_auFirstBox.clear();
  m_pxTree.reset();
  m_iLastRegion = kKovanBoxRegionNone;
}

uint32_t Kovan_BoxRegionSet::GetBoxTotal() const {
  uint64_t total = 0;
  for (const auto& region : m_axRegions) total += region->GetBoxCount();
  // Capped rather than wrapped, so that an excessive total cannot look small and pass the limit
  // checks.
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

bool Kovan_BoxRegionSet::LocateBox(uint32_t item, uint32_t* region, uint32_t* box) const {
  // A tree read from a stream brings its own item count, so an item may lie past the last box.
  if (m_auFirstBox.empty() || item >= m_auFirstBox.back()) return false;
  // The last region whose first box is at or before the item (regions without boxes
  // share their first index with the next one).
  const auto after = std::upper_bound(m_auFirstBox.begin(), m_auFirstBox.end(), item);
  *region = static_cast<uint32_t>(after - m_auFirstBox.begin() - 1);
  *box = item - m_auFirstBox[*region];
  return true;
}

int32_t Kovan_BoxRegionSet::FindInTree(const Kovan_Vector3& point) {
  Kovan_Bounds at;
  at.Extend(point);
  const bool smallest = PickSmallest();
  int32_t found = kKovanBoxRegionNone;
  float best = 0.0f;
  m_pxTree->Query(at, [&](uint32_t item) {
    uint32_t region = 0;
    uint32_t box = 0;
    // The tree may hold only the outer bounds of a rotated box, hence the exact test. Returning
    // true goes on with the next item, false ends the query.
    if (!LocateBox(item, &region, &box) || !m_axRegions[region]->ContainsInBox(point, box)) return true;
    if (!smallest) {
      found = static_cast<int32_t>(region);
      return false;
    }
    const float score = m_axRegions[region]->Score(box);
    // The first hit is taken whatever its score, even zero or below; after that only a higher
    // score replaces it, so a tie keeps the earlier one.
    if (found == kKovanBoxRegionNone || score > best) {
      found = static_cast<int32_t>(region);
      best = score;
    }
    return true;
  });
  return found;
}

Kovan_BoxRegion* Kovan_BoxRegionSet::FindRegion(const Kovan_Vector3& point) {
  // While the last region still holds the point it wins even over others that overlap it, so the
  // answer can depend on earlier calls.
  if (UseLastRegionFirst() && m_iLastRegion >= 0 && m_iLastRegion < static_cast<int32_t>(GetRegionCount())) {
    Kovan_BoxRegion* last = m_axRegions[static_cast<uint32_t>(m_iLastRegion)].get();
    if (last->Contains(point)) return last;
  }
  if (m_pxTree != nullptr) {
    const int32_t found = FindInTree(point);
    if (found != kKovanBoxRegionNone) {
      m_iLastRegion = found;
      return m_axRegions[static_cast<uint32_t>(found)].get();
    }
  }
  // The default is returned without testing its boxes and is not remembered as the last region.
  // Only region 0 can be the default.
  if (!m_axRegions.empty() && (m_axRegions[0]->GetFlags() & kKovanBoxRegionDefault) != 0) return m_axRegions[0].get();
  return nullptr;
}

// The first match wins if ids repeat. The set keeps ownership, so the pointer is valid only until
// the set is cleared or read again.
Kovan_BoxRegion* Kovan_BoxRegionSet::FindRegionById(uint32_t id) const {
  for (const auto& region : m_axRegions) {
    if (region->GetId() == id) return region.get();
  }
  return nullptr;
}

Kovan_BoxRegion* Kovan_BoxRegionSet::GetRegion(uint32_t index) const {
  return index < GetRegionCount() ? m_axRegions[index].get() : nullptr;
}
