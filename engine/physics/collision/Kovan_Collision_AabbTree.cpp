/*
 * Walks, reads and writes a box tree whose child boxes are not stored but rebuilt on the way down,
 * from the parent's box and the node's six bytes. A walk therefore starts at the root box and
 * keeps a decoded box beside each node on its stack. Stacks and pending leaves live in global
 * slots shared by all trees, so a query started from a callback needs the other slot. Loading
 * clears the tree, reads the header, checks the size and adopts the nodes last, so a failed load
 * leaves an empty tree.
 */
#include "engine/physics/collision/Kovan_Collision_AabbTree.h"

#include <algorithm>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/volume/Kovan_BoundsAxes.h"

namespace {

constexpr int kSlotCount = 2;
constexpr int kStackDepth = 32;
constexpr int kPendingLeaves = 1024;
// Smallest direction component with which a ray starting outside a slab counts as moving towards
// it; it also keeps the divisions in the ray test away from zero.
constexpr float kSlabDirection = 1e-6f;

struct StackEntry {
  uint32_t m_uNode;
  Kovan_Bounds m_xBox;
};

// The scratch of one query slot: the walk stack and the pending leaves of box queries.
struct QuerySlot {
  StackEntry m_axStack[kStackDepth];
  uint32_t m_auPending[kPendingLeaves];
};

QuerySlot g_axSlots[kSlotCount];

// Any number other than 1 falls back to slot 0, so a wrong slot shares scratch with top-level
// walks instead of indexing out of range.
QuerySlot& Slot(int slot) { return g_axSlots[slot == 1 ? 1 : 0]; }

// Reports the pending leaves, last added first, and empties the list.
void FlushPending(const uint32_t* pending, int& count, Kovan_Collision_LeafFn fn, void* user) {
  while (count > 0) fn(user, pending[--count]);
}

// Stack of one walk; pushes beyond the depth (impossible for heap-ordered trees whose
// node count fits in 32 bits) are dropped rather than overrun the slot.
class WalkStack {
 public:
  explicit WalkStack(QuerySlot& slot) : m_pxEntries(slot.m_axStack) {}
  bool Empty() const { return m_iSize == 0; }
  // The reference points into the slot itself, which lets QueryBox replace the top entry in place.
  // The stack must not be empty.
  StackEntry& Top() { return m_pxEntries[m_iSize - 1]; }
  void Pop() { --m_iSize; }
  void Push(uint32_t node, const Kovan_Bounds& box) {
    if (m_iSize < kStackDepth) m_pxEntries[m_iSize++] = {node, box};
  }

 private:
  StackEntry* m_pxEntries;
  int m_iSize = 0;
};

}  // namespace

// Both boxes must hold the parent box on entry, because one face per axis stays as it was. A byte
// of 0 or more moves the min face up, a negative one moves the max face down. With a parent from 0
// to 254 the step is about 2, so a byte of 10 gives a min of 20 and a byte of -10 a max of 234.
void Kovan_Collision_AabbTree::DecodeChildBoxes(const Kovan_Collision_AabbNode& node, Kovan_Bounds& first,
                                                Kovan_Bounds& second) {
  // Copied first, since the loop overwrites the first box while the second child still needs the
  // parent's faces.
  const Kovan_Bounds parent = first;
  Kovan_Bounds* children[2] = {&first, &second};
  for (int child = 0; child < 2; ++child) {
    for (int axis = 0; axis < 3; ++axis) {
      const float step =
          (Kovan_BoundsMax(parent, axis) - Kovan_BoundsMin(parent, axis)) * kKovanAabbByteScale;
      const int8_t b = node.m_aiBytes[child * 3 + axis];
      if (b >= 0) {
        Kovan_BoundsMin(*children[child], axis) =
            Kovan_BoundsMin(parent, axis) + static_cast<float>(b) * step;
      } else {
        Kovan_BoundsMax(*children[child], axis) =
            Kovan_BoundsMax(parent, axis) + static_cast<float>(b) * step;
      }
    }
  }
}

void Kovan_Collision_AabbTree::QueryBox(const Kovan_Bounds& query, Kovan_Collision_LeafFn fn, void* user,
                                        int slot) const {
  // Without nodes the tree is a single leaf, number 0, bounded by the root box.
  if (m_uNodeCount == 0 || m_pxNodes == nullptr) {
    if (query.Overlaps(m_xRootBox)) fn(user, 0);
    return;
  }
  QuerySlot& scratch = Slot(slot);
  int pendingCount = 0;
  auto addLeaf = [&](uint32_t leaf) {
    // Flushing runs callbacks in the middle of the walk, so a nested query in this slot would
    // overwrite both the stack and the pending list.
    if (pendingCount == kPendingLeaves) FlushPending(scratch.m_auPending, pendingCount, fn, user);
    scratch.m_auPending[pendingCount++] = leaf;
  };
  WalkStack stack(scratch);
  stack.Push(0, m_xRootBox);
  while (!stack.Empty()) {
    StackEntry& top = stack.Top();
    const uint32_t node = top.m_uNode;
    Kovan_Bounds first = top.m_xBox;
    Kovan_Bounds second = top.m_xBox;
    DecodeChildBoxes(m_pxNodes[node], first, second);
    const uint32_t firstChild = 2 * node + 1;
    const uint32_t secondChild = 2 * node + 2;
    const bool overlapsFirst = query.Overlaps(first);
    if (query.Overlaps(second)) {
      if (secondChild < m_uNodeCount) {
        // The second child takes over the parent's entry and the first goes above it, so each
        // level leaves at most one waiting entry and the stack grows with the tree's height, not
        // its size.
        top = {secondChild, second};
        if (overlapsFirst) stack.Push(firstChild, first);
        continue;
      }
      // Indices from the node count on are leaves: with 3 nodes, node 2 has the children 5 and 6,
      // which are leaves 2 and 3.
      addLeaf(secondChild - m_uNodeCount);
    }
    if (!overlapsFirst) {
      stack.Pop();
    } else if (firstChild < m_uNodeCount) {
      top = {firstChild, first};
    } else {
      addLeaf(firstChild - m_uNodeCount);
      stack.Pop();
    }
  }
  FlushPending(scratch.m_auPending, pendingCount, fn, user);
}

void Kovan_Collision_AabbTree::QueryPoint(const Kovan_Vector3& point, Kovan_Collision_LeafFn fn,
                                          void* user) const {
  QueryBox(Kovan_Bounds::FromMinMax(point, point), fn, user, 0);
}

void Kovan_Collision_AabbTree::QueryRay(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                        const float* limit, Kovan_Collision_LeafFn fn, void* user,
                                        int slot) const {
  const bool column = direction.y == 1.0f;
  auto enters = [&](const Kovan_Bounds& box, float& t) {
    // The limit is loaded anew for each test, because the box tests take t as the limit going in
    // and return the entry distance in it.
    t = *limit;
    return column ? Kovan_Collision_ColumnEntersBox(origin, box, &t)
                  : Kovan_Collision_RayEntersBox(origin, direction, box, &t);
  };
  if (m_uNodeCount == 0 || m_pxNodes == nullptr) {
    float t = 0.0f;
    if (enters(m_xRootBox, t)) fn(user, 0);
    return;
  }
  WalkStack stack(Slot(slot));
  stack.Push(0, m_xRootBox);
  while (!stack.Empty()) {
    // Copied rather than referenced, since the pushes below reuse the popped place. The box is not
    // tested again if the limit has dropped since it was pushed; its children are.
    const StackEntry top = stack.Top();
    stack.Pop();
    Kovan_Bounds first = top.m_xBox;
    Kovan_Bounds second = top.m_xBox;
    DecodeChildBoxes(m_pxNodes[top.m_uNode], first, second);
    const uint32_t firstChild = 2 * top.m_uNode + 1;
    const uint32_t secondChild = firstChild + 1;
    float tFirst = 0.0f;
    float tSecond = 0.0f;
    bool inFirst = enters(first, tFirst);
    bool inSecond = enters(second, tSecond);
    const bool secondFarther = inFirst && inSecond && tSecond > tFirst;
    // Leaf children are reported as soon as they are entered, the nearer first; a report
    // may lower the limit, which decides whether the sibling is still entered.
    if (secondFarther && firstChild >= m_uNodeCount) {
      // The second child's index is one higher, so it is a leaf here too.
      fn(user, firstChild - m_uNodeCount);
      inFirst = false;
      inSecond = tSecond < *limit;
    }
    // This also runs when the first child is a nearer inner node: the leaf is reported before its
    // sibling's subtree is walked.
    if (inSecond && secondChild >= m_uNodeCount) {
      fn(user, secondChild - m_uNodeCount);
      inSecond = false;
      inFirst = inFirst && tFirst < *limit;
    }
    if (inFirst && firstChild >= m_uNodeCount) {
      fn(user, firstChild - m_uNodeCount);
      inFirst = false;
    }
    // Inner children: the nearer one goes on top so that it is walked first.
    if (secondFarther) {
      if (inSecond) stack.Push(secondChild, second);
      if (inFirst) stack.Push(firstChild, first);
    } else {
      if (inFirst) stack.Push(firstChild, first);
      if (inSecond) stack.Push(secondChild, second);
    }
  }
}

// For each axis on which the origin lies outside, finds where the ray crosses the facing side. The
// ray must be within all three slabs at once, so the largest crossing is the one candidate, and
// the point there is checked on the other two axes. From x = -3 along +x, a box from 0 to 2 is
// entered at 3. On a miss t keeps the limit.
bool Kovan_Collision_RayEntersBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                  const Kovan_Bounds& box, float* t) {
  float entry[3];
  bool outside = false;
  for (int i = 0; i < 3; ++i) {
    const float o = Kovan_Axis(origin, i);
    const float d = Kovan_Axis(direction, i);
    // Marks an axis whose slab already holds the origin; being negative, it loses to a real
    // crossing.
    entry[i] = -1.0f;
    if (o < Kovan_BoundsMin(box, i)) {
      if (!(d > kSlabDirection)) return false;
      entry[i] = (Kovan_BoundsMin(box, i) - o) / d;
      outside = true;
    } else if (o > Kovan_BoundsMax(box, i)) {
      if (!(d < -kSlabDirection)) return false;
      entry[i] = (Kovan_BoundsMax(box, i) - o) / d;
      outside = true;
    }
  }
  if (!outside) {
    *t = 0.0f;
    return true;
  }
  int k = 0;
  if (entry[1] > entry[k]) k = 1;
  if (entry[2] > entry[k]) k = 2;
  if (entry[k] > *t) return false;
  for (int j = 0; j < 3; ++j) {
    if (j == k) continue;
    const float coordinate = Kovan_Axis(origin, j) + entry[k] * Kovan_Axis(direction, j);
    if (coordinate < Kovan_BoundsMin(box, j) || coordinate > Kovan_BoundsMax(box, j)) return false;
  }
  *t = entry[k];
  return true;
}

// From y = 2 with a limit of 10, a box from 5 to 6 is entered at 3; with a limit of 2 it is out of
// reach. An origin within the box gives 0.
bool Kovan_Collision_ColumnEntersBox(const Kovan_Vector3& origin, const Kovan_Bounds& box, float* t) {
  if (origin.x < box.minX || origin.x > box.maxX || origin.z < box.minZ || origin.z > box.maxZ) return false;
  if (origin.y > box.maxY || box.minY > origin.y + *t) return false;
  *t = std::max(box.minY - origin.y, 0.0f);
  return true;
}

// Leaves the node pointer alone, so a caller that reads the header by itself has to supply
// matching nodes before it queries.
bool Kovan_Collision_AabbTree::ReadHeader(Kovan_Stream& stream) {
  stream.ReadUInt32(m_uNodeCount).ReadBounds(m_xRootBox);
  return !stream.IsInError();
}

bool Kovan_Collision_AabbTree::ReadNodeRecord(Kovan_Stream& stream, Kovan_Collision_AabbNode* nodes,
                                              uint32_t record, uint32_t nodeCount) {
  for (uint32_t half = 0; half < 2; ++half) {
    const uint32_t index = 2 * record + half;
    Kovan_Collision_AabbNode node{};
    for (int8_t& b : node.m_aiBytes) stream.ReadInt8(b);
    // Both halves are consumed even when the second is padding, which keeps the stream on whole
    // records.
    if (index < nodeCount) nodes[index] = node;
  }
  return !stream.IsInError();
}

bool Kovan_Collision_AabbTree::ReadNodes(Kovan_Stream& stream, Kovan_Collision_AabbNode* nodes) {
  const uint32_t records = RecordCount(m_uNodeCount);
  for (uint32_t record = 0; record < records; ++record) {
    if (!ReadNodeRecord(stream, nodes, record, m_uNodeCount)) return false;
  }
  return true;
}

bool Kovan_Collision_AabbTree::ReadFromStream(Kovan_Stream& stream, int64_t bytesAvailable) {
  Clear();
  if (bytesAvailable < kKovanAabbTreeHeaderBytes || !ReadHeader(stream)) {
    Clear();
    return false;
  }
  // Checked before allocating, so a wrong count cannot ask for more memory than the data could
  // fill. The product is 64-bit because large counts pass 32 bits. Five nodes take 3 records, 36
  // bytes.
  const int64_t recordBytes = static_cast<int64_t>(RecordCount(m_uNodeCount)) * kKovanAabbNodeRecordBytes;
  if (recordBytes > bytesAvailable - kKovanAabbTreeHeaderBytes) {
    Clear();
    return false;
  }
  // A count of 0 is a valid tree: the root box with one leaf.
  if (m_uNodeCount == 0) return true;
  std::unique_ptr<Kovan_Collision_AabbNode[]> nodes(new (std::nothrow)
                                                        Kovan_Collision_AabbNode[m_uNodeCount]);
  if (nodes == nullptr || !ReadNodes(stream, nodes.get())) {
    Clear();
    return false;
  }
  AdoptNodes(std::move(nodes), m_uNodeCount);
  return true;
}

bool Kovan_Collision_AabbTree::WriteHeader(Kovan_Stream& stream, const Kovan_Vector3& offset) const {
  // Node bytes are relative to the parent box, so moving the root box moves the whole tree and the
  // records are written unchanged.
  Kovan_Bounds moved = m_xRootBox;
  moved.minX += offset.x;
  moved.maxX += offset.x;
  moved.minY += offset.y;
  moved.maxY += offset.y;
  moved.minZ += offset.z;
  moved.maxZ += offset.z;
  stream.WriteUInt32(m_uNodeCount).WriteBounds(moved);
  return !stream.IsInError();
}

bool Kovan_Collision_AabbTree::Write(Kovan_Stream& stream, const Kovan_Vector3& offset) const {
  if (!WriteHeader(stream, offset)) return false;
  // Rounded up to whole records; a slot without a node is written as zero bytes.
  const uint32_t slots = RecordCount(m_uNodeCount) * 2;
  for (uint32_t index = 0; index < slots; ++index) {
    const bool present = index < m_uNodeCount && m_pxNodes != nullptr;
    for (int b = 0; b < 6; ++b) stream.WriteInt8(present ? m_pxNodes[index].m_aiBytes[b] : 0);
  }
  return !stream.IsInError();
}

// Frees nodes owned before. The count must be the array's length, as it also divides inner nodes
// from leaves; the root box is left as it is.
void Kovan_Collision_AabbTree::AdoptNodes(std::unique_ptr<Kovan_Collision_AabbNode[]> nodes, uint32_t count) {
  m_pxOwnedNodes = std::move(nodes);
  m_pxNodes = m_pxOwnedNodes.get();
  m_uNodeCount = count;
}

void Kovan_Collision_AabbTree::Clear() {
  m_pxOwnedNodes.reset();
  m_pxNodes = nullptr;
  m_uNodeCount = 0;
  m_xRootBox = Kovan_Bounds::Empty();
}
