#pragma once
// Kovan_ClassifiedList: the engine's static spatial index (the box tree). Built once
// over n items' boxes (route nodes, sound zones, light volumes, level objects) and
// queried with a box or a ray; items are known only by their index 0 .. n - 1, reported
// through a callback. Each of the n - 1 nodes holds two children (a node or an item) and
// stores the children's boxes as 8-bit fractions of its own box, 12 bytes a node:
//
//   0   3 bytes  min x, min y, min z fractions (steps of 1/128 of the parent's extent)
//   3   3 bytes  max x, max y, max z fractions
//   6   uint16   first child: node index, or item index when flags bit 6 is set
//   8   uint16   second child: node index, or item index when flags bit 7 is set
//   10  uint8    flags: bits 0-5, per plane (min x, min y, min z, max x, max y, max z),
//                say that the tightened value belongs to the first child (set) or the
//                second (clear); bit 6 first child is an item; bit 7 second is an item
//   11  uint8    pad
//
// Decoding with the parent box P and step = (P.max - P.min) / 128 per axis: a min
// plane's tightened value is P.min + fraction x step, a max plane's P.max - fraction x
// step; the child named by the plane's flag takes it and the other keeps P's value. A
// decoded child box is conservative: never smaller than the union of its items.
//
// Trees read from data are checked before use (every node and item reached exactly once
// from a node of lower index), so a broken tree is refused instead of read out of
// bounds. Queries keep their state in the list: one query at a time per list.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

// Items and nodes are addressed by 16-bit indices.
inline constexpr uint32_t kKovanClassifiedListMaxItems = 65535;
inline constexpr uint32_t kKovanClassifiedListReadVersion = 1;
inline constexpr int32_t kKovanClassifiedListMemoryCategory = 1;
inline constexpr uint8_t kKovanClassifiedListFirstIsItem = 1u << 6;
inline constexpr uint8_t kKovanClassifiedListSecondIsItem = 1u << 7;
// Bytes of a node in files, and of the root box before the nodes.
inline constexpr uint32_t kKovanClassifiedListNodeSize = 12;
inline constexpr uint32_t kKovanClassifiedListRootBoxSize = 24;

struct Kovan_ClassifiedListNode {
  uint8_t minFraction[3] = {};
  uint8_t maxFraction[3] = {};
  uint16_t first = 0;
  uint16_t second = 0;
  uint8_t flags = 0;
  uint8_t pad = 0;
};

// Receives the index of each item a query reports; false ends the query.
class Kovan_ClassifiedListVisitor {
 public:
  virtual bool Visit(uint32_t index) = 0;

 protected:
  ~Kovan_ClassifiedListVisitor() = default;
};

// Receives the decoded box of each leaf; false ends the walk.
class Kovan_ClassifiedListBoxVisitor {
 public:
  virtual bool VisitBox(const Kovan_Bounds& box) = 0;

 protected:
  ~Kovan_ClassifiedListBoxVisitor() = default;
};

class Kovan_ClassifiedList {
 public:
  Kovan_ClassifiedList() = default;
  ~Kovan_ClassifiedList() { Free(); }
  Kovan_ClassifiedList(const Kovan_ClassifiedList&) = delete;
  Kovan_ClassifiedList& operator=(const Kovan_ClassifiedList&) = delete;

  // No nodes, no items (whatever the list held is not freed: use Free for that).
  void Init();
  void Free();

  // Builds the tree over `count` items (at most 65,535). `centres` may be null: the box
  // midpoints are used. False when the count is too large or memory is short.
  bool Build(uint32_t count, const Kovan_Bounds* boxes, const Kovan_Vector3* centres);
  // Takes `count` items' root box and `count - 1` nodes as stored; false (left empty)
  // when the nodes do not form a tree over exactly those items.
  bool Adopt(uint32_t count, const Kovan_Bounds& rootBox, const Kovan_ClassifiedListNode* nodes);

  // A node's stored form: 6 fraction bytes, the two children, the flags, then one zero
  // pad byte when the stream's byte count is odd after these 11 bytes.
  static bool ReadNode(Kovan_Stream& stream, Kovan_ClassifiedListNode* node);
  static bool WriteNode(Kovan_Stream& stream, const Kovan_ClassifiedListNode& node);

  // Reports every item whose decoded box overlaps `box` (closed intervals); false as
  // soon as the visitor returns false.
  bool QueryWithVisitor(const Kovan_Bounds& box, Kovan_ClassifiedListVisitor& visitor);
  template <typename Fn>
  bool Query(const Kovan_Bounds& box, Fn&& fn) {
    CallableVisitor<Fn> visitor{fn};
    return QueryWithVisitor(box, visitor);
  }

  // Reports the items whose decoded boxes the segment from `origin` along `direction`
  // up to *maxDistance (in units of the direction's length) enters, nearer subtrees
  // first. The visitor may lower *maxDistance to cut the search short.
  bool RayQueryWithVisitor(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float* maxDistance,
                           Kovan_ClassifiedListVisitor& visitor);
  template <typename Fn>
  bool RayQuery(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float* maxDistance, Fn&& fn) {
    CallableVisitor<Fn> visitor{fn};
    return RayQueryWithVisitor(origin, direction, maxDistance, visitor);
  }

  // Calls the visitor with each leaf's decoded box, first children first.
  bool ForEachLeafBoxWithVisitor(Kovan_ClassifiedListBoxVisitor& visitor);
  template <typename Fn>
  bool ForEachLeafBox(Fn&& fn) {
    CallableBoxVisitor<Fn> visitor{fn};
    return ForEachLeafBoxWithVisitor(visitor);
  }

  uint32_t GetItemCount() const { return itemCount_; }
  uint32_t GetNodeCount() const { return itemCount_ > 1 ? itemCount_ - 1 : 0; }
  const Kovan_ClassifiedListNode* GetNodes() const { return nodes_; }
  const Kovan_Bounds& GetRootBox() const { return rootBox_; }

  // The two child boxes of `node` inside its box `parent`.
  static void DecodeChildren(const Kovan_Bounds& parent, const Kovan_ClassifiedListNode& node,
                             Kovan_Bounds* first, Kovan_Bounds* second);

 private:
  template <typename Fn>
  struct CallableVisitor final : Kovan_ClassifiedListVisitor {
    explicit CallableVisitor(Fn& f) : fn(f) {}
    bool Visit(uint32_t index) override { return fn(index); }
    Fn& fn;
  };
  template <typename Fn>
  struct CallableBoxVisitor final : Kovan_ClassifiedListBoxVisitor {
    explicit CallableBoxVisitor(Fn& f) : fn(f) {}
    bool VisitBox(const Kovan_Bounds& box) override { return fn(box); }
    Fn& fn;
  };
  // One pending child of a traversal.
  struct Pending {
    Kovan_Bounds box;
    float entry = 0.0f;
    uint16_t index = 0;
    uint8_t kind = 0;
  };

  // Checks that the nodes form a tree and sizes the traversal stack from its depth.
  bool CheckTreeAndSizeStack();
  // Depth first from the root, the child to visit next on top of the stack: `onItem`
  // takes each item popped (false ends the walk), `expand` each node popped with its two
  // decoded child boxes, and pushes the children to visit.
  template <typename OnItem, typename Expand>
  bool Walk(OnItem onItem, Expand expand);
  // Puts a child of `node` on the traversal stack: an item, or a node of `nodeKind`.
  void PushChild(const Kovan_ClassifiedListNode& node, bool second, const Kovan_Bounds& box, float entry,
                 uint8_t nodeKind);

  Kovan_ClassifiedListNode* nodes_ = nullptr;
  uint32_t itemCount_ = 0;
  Kovan_Bounds rootBox_;
  Pending* stack_ = nullptr;
  uint32_t stackSize_ = 0;
};

// A new list built over `count` items: `fill` receives the count and two arrays to fill,
// the items' boxes and centres; when it returns false the box midpoints are used as
// centres. A single item makes a list without nodes. Null when the count is too large or
// memory is short. Delete the list with `delete`.
Kovan_ClassifiedList* Kovan_ClassifiedList_CreateFromBoxes(uint32_t count, const Kovan_Bounds* boxes,
                                                           const Kovan_Vector3* centres);

// The item arrays that Kovan_ClassifiedList_Create hands to its fill callback.
struct Kovan_ClassifiedListItems {
  Kovan_ClassifiedListItems() = default;
  ~Kovan_ClassifiedListItems();
  Kovan_ClassifiedListItems(const Kovan_ClassifiedListItems&) = delete;
  Kovan_ClassifiedListItems& operator=(const Kovan_ClassifiedListItems&) = delete;
  // Room for `count` boxes and centres; false when memory is short.
  bool Allocate(uint32_t count);

  Kovan_Bounds* boxes = nullptr;
  Kovan_Vector3* centres = nullptr;
};

template <typename Fill>
Kovan_ClassifiedList* Kovan_ClassifiedList_Create(uint32_t count, Fill&& fill) {
  Kovan_ClassifiedListItems items;
  if (count > kKovanClassifiedListMaxItems || !items.Allocate(count)) return nullptr;
  const bool centresFilled = fill(count, items.boxes, items.centres);
  return Kovan_ClassifiedList_CreateFromBoxes(count, items.boxes, centresFilled ? items.centres : nullptr);
}

// The slab test of the ray queries: true when the segment from `origin` along
// `direction` up to `maxDistance` enters `box`, with *entry the distance where it does.
// A direction component below 1e-6 in magnitude counts as parallel: the origin must then
// lie within the box's slab on that axis.
bool Kovan_ClassifiedList_RayEntersBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                       float maxDistance, const Kovan_Bounds& box, float* entry);

// A list read through the file layer: the root box (24 bytes), then (count - 1) nodes of
// 12 bytes. Null for versions above 1, a count of 0 or above 65,535, a file too short
// for the nodes, or nodes that do not form a tree.
Kovan_ClassifiedList* Kovan_ClassifiedList_Read(uint32_t version, int32_t fileIndex, uint32_t count);
