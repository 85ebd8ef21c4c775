#pragma once
// The broad phase: two spatial-hash grids of 4-unit cells. The static grid holds the
// static bodies and is rebuilt only when the static set changed; the moving grid is
// emptied every fixed step and refilled with the kinematic bodies and then, one by one,
// the dynamic bodies, each of which first looks for partners. The grids also answer box
// gathers (Kovan_Physics_BodyList) and oriented-box overlap tests.
//
// Cells are laid out over 31 buckets by hash, and every visit of a cell walks its bucket
// from the newest entry, taking the entries of the cell's hash only. What a visit sees is
// therefore the cell's own entries, newest first; so each hash keeps its own chain in that
// order, found through an open-addressed table sized to the entries stored (a power of two
// at least twice as large), and a visit costs the cell's entries, not its bucket's.
//
// The entry pool holds 10922 entries, or eight a body when the world has more bodies than
// that covers: a body no wider than a cell covers at most eight cells, so a crowd of
// small bodies loses no pairs however large it grows. The pool is sized at a clear and
// only ever grows, so a step allocates nothing once the body count has settled.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"

struct Kovan_Physics_RigidBody;

inline constexpr int kKovanGridBuckets = 31;
inline constexpr uint32_t kKovanGridPoolBytes = 131072;
// An entry is three 32-bit words of the pool's budget: at least 10922 per clear.
inline constexpr uint32_t kKovanGridEntryBytes = 12;
inline constexpr uint32_t kKovanGridMostEntries = kKovanGridPoolBytes / kKovanGridEntryBytes;
inline constexpr uint32_t kKovanGridEntriesPerBody = 8;
// The cell table's smallest size; it grows to the first power of two at least twice the
// pool's entries.
inline constexpr uint32_t kKovanGridFirstCellBits = 6;
inline constexpr float kKovanGridInverseCellSize = 0.25f;
// Bodies wider than this on any axis are kept out of the grids.
inline constexpr float kKovanGridLargestBody = 257.0f;

struct Kovan_Physics_BodyList;

class Kovan_Physics_SpatialGrid {
 public:
  // `next` is the next older entry of the same hash.
  struct Entry {
    Kovan_Physics_RigidBody* body;
    int32_t hash;
    Entry* next;
  };

  // Empty buckets, cursor at the pool start. `poolKind` names the grid in loss notices.
  void Init(int poolKind);
  void Clear();
  void Insert(Kovan_Physics_RigidBody* body, const Kovan_Bounds& box, bool findPairs, bool store);
  void AddToCell(int32_t hash, Kovan_Physics_RigidBody* body, bool findPairs, bool store);
  void GatherInBox(const Kovan_Bounds& box, Kovan_Physics_BodyList& list, bool kinematicOnly) const;
  bool OverlapsBox(const Kovan_OrientedBox& box, int32_t ignoredHandle) const;
  bool CellOverlaps(int32_t hash, const Kovan_OrientedBox& box, int32_t ignoredHandle) const;

  // Entries stored since the last clear (dropped ones not counted).
  uint32_t StoredCount() const { return m_uStored; }
  // The most entries this clear's pool holds.
  uint32_t EntryCapacity() const { return m_uEntryCapacity; }

  static int32_t CellIndex(float coordinate);
  static int32_t CellHash(int32_t x, int32_t y, int32_t z);
  // The bucket a hash falls in under the 31-bucket layout.
  static int Bucket(int32_t hash);

 private:
  // The cell table's slot holding the hash's newest entry, or the empty slot where it
  // would go.
  uint32_t CellIndexOf(int32_t hash) const;
  uint32_t CellHome(int32_t hash) const;
  // Doubles the cell table and enters every stored entry's hash again.
  void GrowCells();
  // Grows the pool and the cell table to the body count's needs.
  void SizeToBodies();

  uint32_t m_uStored = 0;
  uint32_t m_uEntryCapacity = 0;
  uint32_t m_uCells = 0;  // distinct hashes stored
  uint32_t m_uCellBits = kKovanGridFirstCellBits;
  uint32_t m_uMostCellBits = kKovanGridFirstCellBits;
  float m_fInverseCellSize = kKovanGridInverseCellSize;
  int m_iPoolKind = 0;
  std::vector<Entry> m_axEntries;
  // Only the first 2^m_uCellBits slots are in use; a clear empties just those.
  std::vector<Entry*> m_apCells;
};

// A list of bodies, each at most once, newest first. Nodes come from a fixed pool of the
// lists (a gather never allocates); a gather that outgrows it is cut short and logged.
struct Kovan_Physics_BodyList {
  struct Node {
    Kovan_Physics_RigidBody* body;
    Node* next;
  };
  static constexpr int kMostNodes = 1024;

  Node* head = nullptr;
  int count = 0;
  Node nodes[kMostNodes];

  void Init();
  void Clear();
  bool Contains(const Kovan_Physics_RigidBody* body) const;
  // The body's node, or a new one pushed at the head; null when the list is full.
  Node* AddUnique(Kovan_Physics_RigidBody* body);
  void GatherInBox(const Kovan_Bounds& box, bool statics, bool kinematic, bool characters, bool dynamic);
  void GatherForSweep(const Kovan_Bounds& box, bool kinematic, bool characters, bool sweepSolidDynamic);
};

// World-level operations on the two grids.
void Kovan_Physics_InitGrids();
void Kovan_Physics_RebuildStaticGrid();
void Kovan_Physics_ClearGrids();
void Kovan_Physics_ClearStaticGrid();
void Kovan_Physics_ClearMovingGrid();
void Kovan_Physics_StaticGridInsert(Kovan_Physics_RigidBody* body, bool findPairs, bool store);
void Kovan_Physics_MovingGridInsert(Kovan_Physics_RigidBody* body, bool findPairs, bool store);
bool Kovan_Physics_StaticBodiesOverlap(const Kovan_OrientedBox& box, int32_t ignoredHandle);
bool Kovan_Physics_MovingBodiesOverlap(const Kovan_OrientedBox& box, int32_t ignoredHandle);
const Kovan_Physics_SpatialGrid& Kovan_Physics_GetStaticGrid();
const Kovan_Physics_SpatialGrid& Kovan_Physics_GetMovingGrid();
