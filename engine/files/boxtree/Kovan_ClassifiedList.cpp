/*
 * Builds, checks, stores and walks a binary tree of boxes whose child boxes are kept as 8-bit
 * fractions of the parent's box. A build splits ranges of items from the root down; both it and
 * the file reader hand their nodes to Adopt, which copies them, checks that they form a tree and
 * sizes the traversal stack. The two queries and the leaf walk share one loop, Walk, which decodes
 * child boxes on the way down, so a box below the root exists only while a walk carries it. That
 * stack belongs to the list, so a visitor must not start a second query on the same list.
 */
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_File.h"

namespace {

// Child planes are stored in 1/128 steps of the parent's extent.
constexpr float kFractionStep = 0.0078125f;
constexpr float kFractionScale = 128.0f;
// The clamp applied before the cast, since converting a float beyond the range of uint8_t is
// undefined. A fraction of 128 already reaches the parent's opposite plane, so values inside the
// parent stay at or below 128.
constexpr uint8_t kMaxFraction = 255;
// An extent of zero or less encodes against this, giving fraction 0.
constexpr float kDegenerateExtent = 1e10f;
// Direction components below this magnitude count as parallel to the axis.
constexpr float kParallelDirection = 1e-6f;
constexpr int kPlanes = 6;

// What a waiting stack entry is, which also decides whether its index names a node or an item.
// kWholeNode marks a subtree whose box lies inside the query box.
enum PendingKind : uint8_t { kNode, kItem, kWholeNode };

// Planes in flag order: min x, min y, min z, max x, max y, max z.
bool IsMaxPlane(int plane) { return plane >= 3; }
int PlaneAxis(int plane) { return plane % 3; }

// The order of this table must match flag bits 0 to 5: plane p and plane p + 3 are the min and max
// of one axis, which Extent, IsMaxPlane and the split code rely on. The root box in files uses
// another order.
float& PlaneRef(Kovan_Bounds& box, int plane) {
  float* planes[kPlanes] = {&box.minX, &box.minY, &box.minZ, &box.maxX, &box.maxY, &box.maxZ};
  return *planes[plane];
}

// The const_cast only lets reads share PlaneRef's table; nothing is written through it.
float Plane(const Kovan_Bounds& box, int plane) { return PlaneRef(const_cast<Kovan_Bounds&>(box), plane); }

float Extent(const Kovan_Bounds& box, int axis) { return Plane(box, axis + 3) - Plane(box, axis); }

float Volume(const Kovan_Bounds& box) { return Extent(box, 0) * Extent(box, 1) * Extent(box, 2); }

bool Contains(const Kovan_Bounds& outer, const Kovan_Bounds& inner) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
         inner.maxY <= outer.maxY && inner.minZ >= outer.minZ && inner.maxZ <= outer.maxZ;
}

// The value a plane decodes to with `fraction` steps inside `parent`.
float DecodePlane(const Kovan_Bounds& parent, int plane, uint8_t fraction) {
  const float step = Extent(parent, PlaneAxis(plane)) * kFractionStep;
  const float offset = static_cast<float>(fraction) * step;
  return IsMaxPlane(plane) ? Plane(parent, plane) - offset : Plane(parent, plane) + offset;
}

// The fraction for a plane at `value` inside `decoded`, truncated toward the parent's
// plane; lowered further when rounding would make the decoded plane cut into the value,
// so that decoded boxes always contain their items.
uint8_t EncodePlane(const Kovan_Bounds& decoded, int plane, float value) {
  // For a parent from 0 to 10 and a min plane at 3, raw is 3 / 10 x 128 = 38.4, cut to 38, which
  // decodes to 2.96875, just outside the item. A max plane at 7 also gives 38 and decodes to
  // 7.03125.
  float extent = Extent(decoded, PlaneAxis(plane));
  if (extent <= 0.0f) extent = kDegenerateExtent;
  const float distance = IsMaxPlane(plane) ? Plane(decoded, plane) - value : value - Plane(decoded, plane);
  const float raw = distance / extent * kFractionScale;
  // Written as raw > 0 so that a NaN ends up as fraction 0, the parent's own plane.
  uint8_t fraction = raw > 0.0f ? static_cast<uint8_t>(raw < kMaxFraction ? raw : kMaxFraction) : 0;
  // Fraction 0 needs no such test: it decodes to the parent's plane, which encloses the item
  // whenever the parent does.
  const auto cutsIn = [&](uint8_t f) {
    const float decodedValue = DecodePlane(decoded, plane, f);
    return IsMaxPlane(plane) ? decodedValue < value : decodedValue > value;
  };
  while (fraction > 0 && cutsIn(fraction)) --fraction;
  return fraction;
}

uint8_t& Fraction(Kovan_ClassifiedListNode& node, int plane) {
  return IsMaxPlane(plane) ? node.maxFraction[PlaneAxis(plane)] : node.minFraction[PlaneAxis(plane)];
}

// One side of a candidate split.
struct Side {
  uint32_t count = 0;
  Kovan_Bounds box;

  void Add(const Kovan_Bounds& item) {
    ++count;
    box.Merge(item);
  }
  // The count guards the product, because the box of an empty side has no meaningful extents.
  float Volume() const { return count > 0 ? ::Volume(box) : 0.0f; }
};

// A range of items still to split, with the node slot that will point at it.
struct Work {
  // Two boxes travel with each range: exact is the union of its item boxes and steers the split,
  // decoded is what a walk will reconstruct for it and is the base for its fractions. parentSlot
  // points into the node array, which never moves during a build, and is null for the root only.
  uint32_t begin = 0;
  uint32_t end = 0;
  Kovan_Bounds exact;
  Kovan_Bounds decoded;
  uint16_t* parentSlot = nullptr;
};

class TreeBuilder {
 public:
  TreeBuilder(uint32_t count, const Kovan_Bounds* boxes, const Kovan_Vector3* centres,
              Kovan_ClassifiedListNode* nodes)
      : count_(count), boxes_(boxes), centres_(centres), nodes_(nodes) {}

  bool Build(const Kovan_Bounds& rootBox);

 private:
  float Centre(uint32_t item, int axis) const {
    const Kovan_Vector3& c = centres_[item];
    return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
  }
  int ChooseAxis(const Work& work, Side (&low)[3], Side (&high)[3]) const;
  void Split(const Work& work);
  void Encode(Kovan_ClassifiedListNode& node, const Work& work, const Kovan_Bounds& lowBox,
              const Kovan_Bounds& highBox) const;
  void AddChild(uint16_t* slot, uint8_t itemFlag, Kovan_ClassifiedListNode& node, uint32_t begin,
                uint32_t end, const Kovan_Bounds& exact, const Kovan_Bounds& decoded);

  uint32_t count_;
  const Kovan_Bounds* boxes_;
  const Kovan_Vector3* centres_;
  Kovan_ClassifiedListNode* nodes_;
  std::unique_ptr<uint32_t[]> order_;
  std::unique_ptr<uint32_t[]> scratch_;
  std::unique_ptr<Work[]> stack_;
  uint32_t stackSize_ = 0;
  uint32_t nodeCounter_ = 0;
};

bool TreeBuilder::Build(const Kovan_Bounds& rootBox) {
  order_.reset(new (std::nothrow) uint32_t[count_]);
  scratch_.reset(new (std::nothrow) uint32_t[count_]);
  // One entry per item is enough: waiting ranges never overlap and each holds at least two items.
  stack_.reset(new (std::nothrow) Work[count_]);
  if (!order_ || !scratch_ || !stack_) return false;
  for (uint32_t i = 0; i < count_; ++i) order_[i] = i;
  // The root box is stored in full, so its exact and decoded boxes are the same.
  stack_[stackSize_++] = Work{0, count_, rootBox, rootBox, nullptr};
  // Ranges are split depth first, the low side first, numbering nodes as they are met.
  bool root = true;
  while (stackSize_ > 0) {
    // A copy, because Split pushes child ranges into the slot just popped.
    const Work work = stack_[--stackSize_];
    // Numbers are given on popping, so a child node always has a higher index than its parent, as
    // CheckTreeAndSizeStack demands. The root keeps index 0 and has no slot to fill.
    if (!root) *work.parentSlot = static_cast<uint16_t>(++nodeCounter_);
    root = false;
    Split(work);
  }
  return true;
}

// Tries a split at the middle of the exact box on all three axes and leaves each side's count and
// box in low and high, which Split reuses for the chosen axis.
int TreeBuilder::ChooseAxis(const Work& work, Side (&low)[3], Side (&high)[3]) const {
  float cost[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float split = (Plane(work.exact, axis) + Plane(work.exact, axis + 3)) * 0.5f;
    for (uint32_t i = work.begin; i < work.end; ++i) {
      const uint32_t item = order_[i];
      (Centre(item, axis) > split ? high[axis] : low[axis]).Add(boxes_[item]);
    }
    const float h = static_cast<float>(high[axis].count);
    const float l = static_cast<float>(low[axis].count);
    // Squared counts favour even splits: four items cost 800 when split 2 and 2, 1000 when split 3
    // and 1, and 1600 when all fall on one side. The volumes are added unscaled, so a difference
    // of more than 200 between the volume sums would outweigh the step from 800 to 1000.
    cost[axis] = (h * h + l * l) * 100.0f + high[axis].Volume() + low[axis].Volume();
  }
  // Ties go to z first, then y, then x. The negated comparison also picks z when its cost is NaN.
  if (!(cost[2] > (cost[0] < cost[1] ? cost[0] : cost[1]))) return 2;
  return cost[1] <= cost[0] ? 1 : 0;
}

void TreeBuilder::Split(const Work& work) {
  Side low[3];
  Side high[3];
  const int axis = ChooseAxis(work, low, high);
  // Used as it stands when the chosen axis does not separate the centres, for example when they
  // all coincide. Taking one item off leaves both sides non-empty, so splitting always ends,
  // though such items form a chain one level deeper per item.
  uint32_t middle = work.begin + 1;
  Kovan_Bounds lowBox;
  Kovan_Bounds highBox;
  if (low[axis].count > 0 && high[axis].count > 0) {
    // This value and the comparison below must stay the same as in ChooseAxis, or the ranges would
    // no longer match the counts and boxes gathered there.
    const float split = (Plane(work.exact, axis) + Plane(work.exact, axis + 3)) * 0.5f;
    uint32_t front = work.begin;
    uint32_t back = work.end;
    // Low items fill scratch_ from the front and high items from the back, so the high side comes
    // out reversed: a, b, c, d with b and d high becomes a, c, d, b, with middle two past begin.
    for (uint32_t i = work.begin; i < work.end; ++i) {
      const uint32_t item = order_[i];
      if (Centre(item, axis) > split) {
        scratch_[--back] = item;
      } else {
        scratch_[front++] = item;
      }
    }
    std::memcpy(&order_[work.begin], &scratch_[work.begin], (work.end - work.begin) * sizeof(uint32_t));
    middle = front;
    lowBox = low[axis].box;
    highBox = high[axis].box;
  } else {
    // Every centre on one side: split off the first item alone.
    lowBox = boxes_[order_[work.begin]];
    for (uint32_t i = work.begin + 1; i < work.end; ++i) highBox.Merge(boxes_[order_[i]]);
  }
  // Build has just set the counter to this range's number.
  Kovan_ClassifiedListNode& node = nodes_[nodeCounter_];
  Encode(node, work, lowBox, highBox);
  Kovan_Bounds lowDecoded;
  Kovan_Bounds highDecoded;
  // Decoding at once gives the children the same boxes a walk will see, so their fractions are
  // taken against those and rounding does not add up to a box that cuts into an item. Only the
  // fractions and bits 0 to 5 are read, so the item bits can still be missing.
  Kovan_ClassifiedList::DecodeChildren(work.decoded, node, &lowDecoded, &highDecoded);
  // The high side is pushed first so that the low side is split (and numbered) first.
  AddChild(&node.second, kKovanClassifiedListSecondIsItem, node, middle, work.end, highBox, highDecoded);
  AddChild(&node.first, kKovanClassifiedListFirstIsItem, node, work.begin, middle, lowBox, lowDecoded);
}

void TreeBuilder::Encode(Kovan_ClassifiedListNode& node, const Work& work, const Kovan_Bounds& lowBox,
                         const Kovan_Bounds& highBox) const {
  node = Kovan_ClassifiedListNode{};
  for (int plane = 0; plane < kPlanes; ++plane) {
    // A plane of the parent is normally touched by one child at least, so only the other child's
    // plane is stored. With a parent from 0 to 10, a low side 0 to 4 and a high side 3 to 10, min
    // x stores the high side's 3 with the bit clear, and max x stores the low side's 4 with bit 3
    // set. The child without a stored plane inherits the parent's, which still encloses it.
    const bool toHigh = Plane(lowBox, plane) == Plane(work.exact, plane);
    const float value = Plane(toHigh ? highBox : lowBox, plane);
    if (!toHigh) node.flags |= static_cast<uint8_t>(1u << plane);
    Fraction(node, plane) = EncodePlane(work.decoded, plane, value);
  }
}

void TreeBuilder::AddChild(uint16_t* slot, uint8_t itemFlag, Kovan_ClassifiedListNode& node, uint32_t begin,
                           uint32_t end, const Kovan_Bounds& exact, const Kovan_Bounds& decoded) {
  // A single item ends the branch: its index goes straight into the slot, where the flag tells
  // item 5 from node 5. Longer ranges leave the slot to be filled when Build pops them.
  if (end - begin == 1) {
    *slot = static_cast<uint16_t>(order_[begin]);
    node.flags |= itemFlag;
    return;
  }
  stack_[stackSize_++] = Work{begin, end, exact, decoded, slot};
}

// A ray segment prepared for slab tests.
struct Ray {
  float origin[3];
  float inverse[3];

  // True when the segment from distance 0 to maxDistance enters `box`; *entry is where.
  // An axis the ray runs parallel to needs the origin inside the box's slab.
  bool Enters(const Kovan_Bounds& box, float maxDistance, float* entry) const {
    // Starting at 0 makes an origin inside the box enter at 0 and ignores boxes behind it. With
    // origin 0, direction 2 and a slab from 4 to 10, the inverse is 0.5 and the segment enters at
    // 2 and leaves at 5; a maxDistance of 1.5 misses.
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
      const float low = Plane(box, axis);
      const float high = Plane(box, axis + 3);
      // An inverse of 0 is MakeRay's mark for a parallel axis. A miss found here returns before
      // *entry is written.
      if (inverse[axis] == 0.0f) {
        if (origin[axis] < low || origin[axis] > high) return false;
        continue;
      }
      const float t1 = (low - origin[axis]) * inverse[axis];
      const float t2 = (high - origin[axis]) * inverse[axis];
      enter = std::fmax(enter, std::fmin(t1, t2));
      exit = std::fmin(exit, std::fmax(t1, t2));
    }
    *entry = enter;
    return enter <= exit;
  }
};

Ray MakeRay(const Kovan_Vector3& origin, const Kovan_Vector3& direction) {
  Ray ray{{origin.x, origin.y, origin.z}, {}};
  const float components[3] = {direction.x, direction.y, direction.z};
  for (int axis = 0; axis < 3; ++axis) {
    // The limit applies to the component as given, not to a normalised direction. If all three
    // fall below it, Enters becomes a test of whether the box holds the origin.
    ray.inverse[axis] = std::fabs(components[axis]) < kParallelDirection ? 0.0f : 1.0f / components[axis];
  }
  return ray;
}

// A node from its 12 stored bytes.
void DecodeStoredNode(const uint8_t* bytes, Kovan_ClassifiedListNode* node) {
  std::memcpy(node->minFraction, bytes, 3);
  std::memcpy(node->maxFraction, bytes + 3, 3);
  // Joined byte by byte, low byte first, so the result does not depend on the machine's byte
  // order: 0x34, 0x12 gives 0x1234.
  node->first = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
  node->second = static_cast<uint16_t>(bytes[8] | bytes[9] << 8);
  node->flags = bytes[10];
  node->pad = bytes[11];
}

}  // namespace

Kovan_ClassifiedListItems::~Kovan_ClassifiedListItems() {
  delete[] boxes;
  delete[] centres;
}

// Meant for one call per object, since the pointers are overwritten without freeing. If only one
// array could be made, the destructor still releases it.
bool Kovan_ClassifiedListItems::Allocate(uint32_t count) {
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  boxes = new (std::nothrow) Kovan_Bounds[count > 0 ? count : 1];
  centres = new (std::nothrow) Kovan_Vector3[count > 0 ? count : 1];
  return boxes != nullptr && centres != nullptr;
}

void Kovan_ClassifiedList::Init() {
  nodes_ = nullptr;
  stack_ = nullptr;
  itemCount_ = 0;
  stackSize_ = 0;
  rootBox_ = Kovan_Bounds{};
}

// May be called on an empty list: deleting null does nothing, and Init clears the pointers so a
// second call finds nothing to delete.
void Kovan_ClassifiedList::Free() {
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  delete[] nodes_;
  delete[] stack_;
  Init();
}

void Kovan_ClassifiedList::DecodeChildren(const Kovan_Bounds& parent, const Kovan_ClassifiedListNode& node,
                                          Kovan_Bounds* first, Kovan_Bounds* second) {
  *first = parent;
  *second = parent;
  // The parent is read again for each plane, so it must not be the same object as either output.
  for (int plane = 0; plane < kPlanes; ++plane) {
    const uint8_t fraction =
        IsMaxPlane(plane) ? node.maxFraction[PlaneAxis(plane)] : node.minFraction[PlaneAxis(plane)];
    const float value = DecodePlane(parent, plane, fraction);
    PlaneRef((node.flags & (1u << plane)) ? *first : *second, plane) = value;
  }
}

bool Kovan_ClassifiedList::Build(uint32_t count, const Kovan_Bounds* boxes, const Kovan_Vector3* centres) {
  Free();
  if (count > kKovanClassifiedListMaxItems) return false;
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  // Declared outside the block below because centres points into it until the builder is done.
  std::unique_ptr<Kovan_Vector3[]> midpoints;
  if (centres == nullptr && count > 0) {
    midpoints.reset(new (std::nothrow) Kovan_Vector3[count]);
    if (!midpoints) return false;
    for (uint32_t i = 0; i < count; ++i) midpoints[i] = boxes[i].Centre();
    centres = midpoints.get();
  }
  Kovan_Bounds root;
  for (uint32_t i = 0; i < count; ++i) root.Merge(boxes[i]);
  // The builder needs at least two items to split; with none or one there is no node, and Adopt
  // does not read the null pointer.
  if (count <= 1) return Adopt(count, root, nullptr);
  std::unique_ptr<Kovan_ClassifiedListNode[]> nodes(new (std::nothrow) Kovan_ClassifiedListNode[count - 1]);
  if (!nodes) return false;
  TreeBuilder builder(count, boxes, centres, nodes.get());
  // The built nodes pass through the same check as nodes from a file, which also makes the
  // traversal stack. Adopt copies them, so the local array can go.
  return builder.Build(root) && Adopt(count, root, nodes.get());
}

bool Kovan_ClassifiedList::Adopt(uint32_t count, const Kovan_Bounds& rootBox,
                                 const Kovan_ClassifiedListNode* nodes) {
  // The old contents go first, so rootBox and nodes must not refer to this list's own members.
  Free();
  if (count > kKovanClassifiedListMaxItems) return false;
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  rootBox_ = rootBox;
  itemCount_ = count;
  if (count > 1) {
    nodes_ = new (std::nothrow) Kovan_ClassifiedListNode[count - 1];
    if (nodes_ == nullptr) {
      Free();
      return false;
    }
    std::memcpy(static_cast<void*>(nodes_), nodes, (count - 1) * sizeof(Kovan_ClassifiedListNode));
  }
  if (!CheckTreeAndSizeStack()) {
    Free();
    return false;
  }
  return true;
}

// Visits nodes in index order. Since a child must have a higher index than its parent, a node's
// depth is settled before its turn comes, and one forward pass finds cycles, shared children and
// unreached nodes without recursion.
bool Kovan_ClassifiedList::CheckTreeAndSizeStack() {
  const uint32_t nodeCount = GetNodeCount();
  std::unique_ptr<uint32_t[]> depth(new (std::nothrow) uint32_t[nodeCount + 1]());
  std::unique_ptr<bool[]> itemSeen(new (std::nothrow) bool[itemCount_ + 1]());
  if (!depth || !itemSeen) return false;
  // depth[i] is 0 until node i has been reached; the root starts at depth 1.
  uint32_t deepest = 1;
  uint32_t itemsSeen = 0;
  if (nodeCount > 0) depth[0] = 1;
  for (uint32_t i = 0; i < nodeCount; ++i) {
    if (depth[i] == 0) return false;
    const Kovan_ClassifiedListNode& node = nodes_[i];
    const uint16_t children[2] = {node.first, node.second};
    const uint8_t itemFlags[2] = {kKovanClassifiedListFirstIsItem, kKovanClassifiedListSecondIsItem};
    for (int c = 0; c < 2; ++c) {
      const uint32_t child = children[c];
      if (node.flags & itemFlags[c]) {
        if (child >= itemCount_ || itemSeen[child]) return false;
        itemSeen[child] = true;
        ++itemsSeen;
      } else {
        // Refuses a link to itself or backwards, one past the last node, and a second parent for
        // the same node.
        if (child <= i || child >= nodeCount || depth[child] != 0) return false;
        depth[child] = depth[i] + 1;
        if (depth[child] > deepest) deepest = depth[child];
      }
    }
  }
  // A lone item has no node that could name it, so the count is compared only when there are
  // nodes. Three items with node 0 holding item 2 and node 1, and node 1 holding items 0 and 1,
  // give a deepest level of 2 and a stack of 4.
  if (nodeCount > 0 && itemsSeen != itemCount_) return false;
  // A depth-first walk holds at most one waiting sibling per level plus two children.
  stack_ = new (std::nothrow) Pending[deepest + 2];
  return stack_ != nullptr;
}

bool Kovan_ClassifiedList::ReadNode(Kovan_Stream& stream, Kovan_ClassifiedListNode* node) {
  for (uint8_t& fraction : node->minFraction) stream.ReadUInt8(fraction);
  for (uint8_t& fraction : node->maxFraction) stream.ReadUInt8(fraction);
  stream.ReadUInt16(node->first).ReadUInt16(node->second).ReadUInt8(node->flags);
  node->pad = 0;
  // A node starting at byte 4 ends at 15 and takes a pad byte; one starting at byte 5 ends at 16
  // and takes none. Either way the next node starts on an even byte.
  if (stream.GetByteCount() % 2 != 0) stream.ReadUInt8(node->pad);
  return !stream.IsInError();
}

bool Kovan_ClassifiedList::WriteNode(Kovan_Stream& stream, const Kovan_ClassifiedListNode& node) {
  for (uint8_t fraction : node.minFraction) stream.WriteUInt8(fraction);
  for (uint8_t fraction : node.maxFraction) stream.WriteUInt8(fraction);
  stream.WriteUInt16(node.first).WriteUInt16(node.second).WriteUInt8(node.flags);
  // The parity test must match ReadNode's, or the nodes that follow would be read one byte off.
  // The pad is written as 0 whatever node.pad holds.
  if (stream.GetByteCount() % 2 != 0) stream.WriteUInt8(0);
  return !stream.IsInError();
}

void Kovan_ClassifiedList::PushChild(const Kovan_ClassifiedListNode& node, bool second,
                                     const Kovan_Bounds& box, float entry, uint8_t nodeKind) {
  const uint8_t itemFlag = second ? kKovanClassifiedListSecondIsItem : kKovanClassifiedListFirstIsItem;
  // No bounds test here: the stack was sized from the depth of this very tree.
  Pending& pending = stack_[stackSize_++];
  pending.box = box;
  pending.entry = entry;
  pending.index = second ? node.second : node.first;
  // The item flag outranks nodeKind, so an item below a kWholeNode is still reported as an item.
  pending.kind = (node.flags & itemFlag) ? static_cast<uint8_t>(kItem) : nodeKind;
}

// Needs at least one node, because it starts by expanding node 0; callers deal with lists of no
// items or one item themselves.
template <typename OnItem, typename Expand>
bool Kovan_ClassifiedList::Walk(OnItem onItem, Expand expand) {
  // A walk ended early by its visitor leaves entries behind, which this drops.
  stackSize_ = 0;
  stack_[stackSize_++] = Pending{rootBox_, 0.0f, 0, kNode};
  while (stackSize_ > 0) {
    // Copied because expand pushes children over the popped slot.
    const Pending pending = stack_[--stackSize_];
    if (pending.kind == kItem) {
      if (!onItem(pending)) return false;
      continue;
    }
    const Kovan_ClassifiedListNode& node = nodes_[pending.index];
    Kovan_Bounds children[2];
    DecodeChildren(pending.box, node, &children[0], &children[1]);
    expand(pending, node, children);
  }
  return true;
}

bool Kovan_ClassifiedList::QueryWithVisitor(const Kovan_Bounds& box, Kovan_ClassifiedListVisitor& visitor) {
  if (itemCount_ == 0) return true;
  // A miss returns true, since false is kept for a visitor that ended the query.
  if (itemCount_ == 1) return !rootBox_.Overlaps(box) || visitor.Visit(0);
  const auto onItem = [&](const Pending& item) { return visitor.Visit(item.index); };
  const auto expand = [&](const Pending& pending, const Kovan_ClassifiedListNode& node,
                          const Kovan_Bounds* children) {
    // The second child is pushed first, so the first child is popped and reported first.
    for (int which = 1; which >= 0; --which) {
      const Kovan_Bounds& child = children[which];
      // A subtree inside the query box is reported whole, without further tests.
      if (pending.kind == kWholeNode) {
        PushChild(node, which == 1, child, 0.0f, kWholeNode);
      } else if (child.Overlaps(box)) {
        PushChild(node, which == 1, child, 0.0f, Contains(box, child) ? kWholeNode : kNode);
      }
    }
  };
  return Walk(onItem, expand);
}

// Nearer first holds between the two children of a node, not over the whole tree: an item deep in
// the nearer subtree can lie farther off than the waiting sibling. A visitor looking for the
// closest hit should therefore lower *maxDistance and let the search go on.
bool Kovan_ClassifiedList::RayQueryWithVisitor(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                               float* maxDistance, Kovan_ClassifiedListVisitor& visitor) {
  if (itemCount_ == 0) return true;
  const Ray ray = MakeRay(origin, direction);
  float entry = 0.0f;
  if (itemCount_ == 1) return !ray.Enters(rootBox_, *maxDistance, &entry) || visitor.Visit(0);
  // The visitor may have lowered the distance since a waiting child was tested.
  const auto onItem = [&](const Pending& item) {
    // An item now out of reach is skipped with true, so the walk continues with the others.
    return item.entry > *maxDistance || visitor.Visit(item.index);
  };
  const auto expand = [&](const Pending& pending, const Kovan_ClassifiedListNode& node,
                          const Kovan_Bounds* children) {
    // Drops a whole waiting subtree: one entered at 5 is not opened once a hit has lowered the
    // distance to 3.
    if (pending.entry > *maxDistance) return;
    float entries[2] = {0.0f, 0.0f};
    const bool hit[2] = {ray.Enters(children[0], *maxDistance, &entries[0]),
                         ray.Enters(children[1], *maxDistance, &entries[1])};
    // The second child goes first unless both are hit and the first is nearer.
    const int later = hit[0] && hit[1] && entries[1] > entries[0] ? 1 : 0;
    // The child to visit later is pushed first. With entries 2 and 5, the second child goes
    // underneath and the first, at 2, is popped next.
    for (int which : {later, 1 - later}) {
      if (hit[which]) PushChild(node, which == 1, children[which], entries[which], kNode);
    }
  };
  return Walk(onItem, expand);
}

bool Kovan_ClassifiedList::ForEachLeafBoxWithVisitor(Kovan_ClassifiedListBoxVisitor& visitor) {
  if (itemCount_ == 0) return true;
  if (itemCount_ == 1) return visitor.VisitBox(rootBox_);
  const auto onItem = [&](const Pending& item) { return visitor.VisitBox(item.box); };
  const auto expand = [&](const Pending&, const Kovan_ClassifiedListNode& node,
                          const Kovan_Bounds* children) {
    PushChild(node, true, children[1], 0.0f, kNode);
    PushChild(node, false, children[0], 0.0f, kNode);
  };
  return Walk(onItem, expand);
}

// Runs the same code as the ray query, so a caller's own box tests agree with the tree's. *entry
// may stay unwritten when the result is false.
bool Kovan_ClassifiedList_RayEntersBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                       float maxDistance, const Kovan_Bounds& box, float* entry) {
  return MakeRay(origin, direction).Enters(box, maxDistance, entry);
}

Kovan_ClassifiedList* Kovan_ClassifiedList_CreateFromBoxes(uint32_t count, const Kovan_Bounds* boxes,
                                                           const Kovan_Vector3* centres) {
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  std::unique_ptr<Kovan_ClassifiedList> list(new (std::nothrow) Kovan_ClassifiedList());
  // On failure the unique_ptr deletes the list; on success release hands it to the caller. A count
  // of 0 yields an empty list here, not null.
  if (!list || !list->Build(count, boxes, centres)) return nullptr;
  return list.release();
}

Kovan_ClassifiedList* Kovan_ClassifiedList_Read(uint32_t version, int32_t fileIndex, uint32_t count) {
  // A count of 0 must be refused before count - 1 is taken, which would wrap round.
  if (version > kKovanClassifiedListReadVersion || count == 0 || count > kKovanClassifiedListMaxItems) {
    return nullptr;
  }
  Kovan_Memory_CategoryScope category(kKovanClassifiedListMemoryCategory);
  uint8_t rootBytes[kKovanClassifiedListRootBoxSize];
  if (!Kovan_File_Read(fileIndex, rootBytes, kKovanClassifiedListRootBoxSize)) return nullptr;
  Kovan_Bounds root;
  // The file pairs min and max per axis, unlike the plane order of the nodes' fractions and flags.
  float* planes[6] = {&root.minX, &root.maxX, &root.minY, &root.maxY, &root.minZ, &root.maxZ};
  for (int i = 0; i < 6; ++i) *planes[i] = std::bit_cast<float>(Kovan_LoadLittleEndian32(rootBytes + 4 * i));
  // At most 65,534 nodes: the block is bounded whatever the count claims.
  const uint32_t nodeCount = count - 1;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[nodeCount * kKovanClassifiedListNodeSize + 1]);
  std::unique_ptr<Kovan_ClassifiedListNode[]> nodes(new (std::nothrow)
                                                        Kovan_ClassifiedListNode[nodeCount + 1]);
  if (!bytes || !nodes) return nullptr;
  const int32_t size = static_cast<int32_t>(nodeCount * kKovanClassifiedListNodeSize);
  // A list of one item ends after its root box, so no read of zero bytes is asked for.
  if (nodeCount > 0 && !Kovan_File_Read(fileIndex, bytes.get(), size)) return nullptr;
  for (uint32_t i = 0; i < nodeCount; ++i)
    DecodeStoredNode(bytes.get() + i * kKovanClassifiedListNodeSize, &nodes[i]);
  std::unique_ptr<Kovan_ClassifiedList> list(new (std::nothrow) Kovan_ClassifiedList());
  // Adopt checks the node links before any query can follow them and keeps its own copy, so both
  // buffers are released on return.
  if (!list || !list->Adopt(count, root, nodes.get())) return nullptr;
  return list.release();
}
