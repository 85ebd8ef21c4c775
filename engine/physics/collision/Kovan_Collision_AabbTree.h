#pragma once
// Kovan_Collision_AabbTree: the compact bounding-box tree that every static spatial set
// of a level is stored with (the environment's mesh and face trees, capsule sets,
// environment modules). It is an implicit binary tree in heap order: node i has the
// children 2i + 1 and 2i + 2; a child index c below the node count N is an inner node,
// c >= N is the leaf c - N, so N inner nodes carry N + 1 leaves. Each node is 6 signed
// bytes that pull one face per axis of each child box inwards from the parent box, in
// units of 1/127 of the parent's extent.
//
// Queries run in one of two scratch slots (0 for a top-level walk, 1 for a walk
// started from inside a slot-0 callback) and report leaf numbers to a callback.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

// Bytes 0-2 tighten the first child on x, y, z; bytes 3-5 the second child.
struct Kovan_Collision_AabbNode {
  int8_t m_aiBytes[6];
};

// On-disk node records hold two nodes (12 bytes); an odd count leaves 6 padding bytes.
inline constexpr uint32_t kKovanAabbNodeRecordBytes = 12;
// The stream header: node count and root box.
inline constexpr uint32_t kKovanAabbTreeHeaderBytes = 28;
inline constexpr float kKovanAabbByteScale = 0.007874016f;  // 1/127

// Called with each leaf a query reaches.
using Kovan_Collision_LeafFn = void (*)(void* user, uint32_t leaf);

class Kovan_Collision_AabbTree {
 public:
  Kovan_Collision_AabbTree() = default;
  Kovan_Collision_AabbTree(const Kovan_Collision_AabbTree&) = delete;
  Kovan_Collision_AabbTree& operator=(const Kovan_Collision_AabbTree&) = delete;
  // Moving keeps owned nodes at their address, so node pointers stay valid.
  Kovan_Collision_AabbTree(Kovan_Collision_AabbTree&&) = default;
  Kovan_Collision_AabbTree& operator=(Kovan_Collision_AabbTree&&) = default;

  // Every leaf whose box overlaps the query box (touching counts). Leaves are batched:
  // when 1,024 are pending they are reported, last found first, and the walk goes on;
  // the rest are reported the same way at the end.
  void QueryBox(const Kovan_Bounds& query, Kovan_Collision_LeafFn fn, void* user, int slot) const;
  void QueryPoint(const Kovan_Vector3& point, Kovan_Collision_LeafFn fn, void* user) const;
  // Every leaf whose box the ray enters within *limit, nearest box first; the callback
  // may lower *limit, which is read again after every report. A direction of exactly
  // (0, 1, 0) takes the column test.
  void QueryRay(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const float* limit,
                Kovan_Collision_LeafFn fn, void* user, int slot) const;

  template <typename Visit>
  void QueryBox(const Kovan_Bounds& query, Visit& visit, int slot) const {
    QueryBox(query, &CallVisit<Visit>, &visit, slot);
  }
  template <typename Visit>
  void QueryRay(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const float* limit, Visit& visit,
                int slot) const {
    QueryRay(origin, direction, limit, &CallVisit<Visit>, &visit, slot);
  }

  // Turns two copies of the parent box into the node's first and second child boxes.
  static void DecodeChildBoxes(const Kovan_Collision_AabbNode& node, Kovan_Bounds& first,
                               Kovan_Bounds& second);

  // Node count and root box. False when the stream fails.
  bool ReadHeader(Kovan_Stream& stream);
  // One 12-byte record into nodes[2 * record] and nodes[2 * record + 1] of `nodes`
  // (the second is dropped when it lies past `nodeCount`).
  static bool ReadNodeRecord(Kovan_Stream& stream, Kovan_Collision_AabbNode* nodes, uint32_t record,
                             uint32_t nodeCount);
  // Header and node records into storage the tree owns. False, with the tree left empty,
  // when the records need more than `bytesAvailable` bytes, storage cannot be had or
  // the stream fails.
  bool ReadFromStream(Kovan_Stream& stream, int64_t bytesAvailable);
  // Reads the node records of a tree whose header is read into `nodes`.
  bool ReadNodes(Kovan_Stream& stream, Kovan_Collision_AabbNode* nodes);
  // The header with the offset added to both bounds of each axis, then the records.
  bool Write(Kovan_Stream& stream, const Kovan_Vector3& offset) const;
  bool WriteHeader(Kovan_Stream& stream, const Kovan_Vector3& offset) const;

  // Points the tree at nodes that live in a block its owner keeps.
  void SetNodes(const Kovan_Collision_AabbNode* nodes) { m_pxNodes = nodes; }
  // Takes ownership of `count` nodes.
  void AdoptNodes(std::unique_ptr<Kovan_Collision_AabbNode[]> nodes, uint32_t count);
  void Clear();

  uint32_t GetNodeCount() const { return m_uNodeCount; }
  // N + 1, in 64 bits so that the largest stored count cannot wrap to 0.
  uint64_t GetLeafCount() const { return uint64_t{m_uNodeCount} + 1; }
  // (N + 1) / 2 records of 12 bytes, without wrapping.
  static uint32_t RecordCount(uint32_t nodeCount) { return nodeCount / 2 + (nodeCount & 1); }
  const Kovan_Bounds& GetRootBox() const { return m_xRootBox; }
  const Kovan_Collision_AabbNode* GetNodes() const { return m_pxNodes; }

  uint32_t m_uNodeCount = 0;
  Kovan_Bounds m_xRootBox;

 private:
  template <typename Visit>
  static void CallVisit(void* user, uint32_t leaf) {
    (*static_cast<Visit*>(user))(leaf);
  }

  const Kovan_Collision_AabbNode* m_pxNodes = nullptr;
  std::unique_ptr<Kovan_Collision_AabbNode[]> m_pxOwnedNodes;
};

// Slab test of a ray against a box within the limit in *t: t becomes the entry
// distance (0 when the origin is inside).
bool Kovan_Collision_RayEntersBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                  const Kovan_Bounds& box, float* t);
// The test of a ray along +y: the column through the origin meets the box within *t.
bool Kovan_Collision_ColumnEntersBox(const Kovan_Vector3& origin, const Kovan_Bounds& box, float* t);
