/*
 * Finds which bodies are near a box or near each other by cutting space into cells and keeping,
 * for each cell hash, a chain of the bodies inserted there. Insertion walks the cells of a body's
 * box, hands the bodies already chained there to the contact code if asked, and then, if asked,
 * chains the new body. Queries walk cells the same way and confirm each candidate with a real box
 * test. Two shared grids sit behind the free functions; they must be initialised before any insert
 * or query, since the cell table has no slots until the first clear.
 */
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Coordinates are clamped before rounding so that far-away or unset boxes give cell
// indices that fit in 32 bits.
constexpr float kLargestCellCoordinate = 1e9f;

// Lowest and highest cell index on each axis, both ends included. A range with max below min on an
// axis holds no cells.
struct CellRange {
  int32_t min[3];
  int32_t max[3];
};

CellRange CellsOf(const Kovan_Bounds& box) {
  return {{Kovan_Physics_SpatialGrid::CellIndex(box.minX), Kovan_Physics_SpatialGrid::CellIndex(box.minY),
           Kovan_Physics_SpatialGrid::CellIndex(box.minZ)},
          {Kovan_Physics_SpatialGrid::CellIndex(box.maxX), Kovan_Physics_SpatialGrid::CellIndex(box.maxY),
           Kovan_Physics_SpatialGrid::CellIndex(box.maxZ)}};
}

// Calls visit(hash) for every cell of the range, x outer and z inner; stops at the first
// true.
template <typename Visit>
bool ForEachCell(const CellRange& range, Visit visit) {
  // Distinct cells may share a hash, so one call can visit the same chain twice; visitors have to
  // cope with repeats.
  for (int32_t x = range.min[0]; x <= range.max[0]; ++x) {
    for (int32_t y = range.min[1]; y <= range.max[1]; ++y) {
      for (int32_t z = range.min[2]; z <= range.max[2]; ++z) {
        if (visit(Kovan_Physics_SpatialGrid::CellHash(x, y, z))) return true;
      }
    }
  }
  return false;
}

Kovan_Physics_SpatialGrid g_xStaticGrid;
Kovan_Physics_SpatialGrid g_xMovingGrid;

}  // namespace

int32_t Kovan_Physics_SpatialGrid::CellIndex(float coordinate) {
  // Rounding to nearest centres cell 0 on the origin: coordinates from about -2 to 2 fall in it,
  // and 5 gives 1.25 and so cell 1.
  const float scaled =
      std::clamp(coordinate * kKovanGridInverseCellSize, -kLargestCellCoordinate, kLargestCellCoordinate);
  return static_cast<int32_t>(std::lrint(scaled));
}

int32_t Kovan_Physics_SpatialGrid::CellHash(int32_t x, int32_t y, int32_t z) {
  // Unsigned sums wrap where signed ones would be undefined. Cell (1, 2, 3) gives 7 + 1006 + 74541
  // = 75554. Cells (503, 0, 0) and (0, 7, 0) both give 3521 and share a chain, which costs extra
  // candidates but loses none.
  const uint32_t hash =
      7u * static_cast<uint32_t>(x) + 503u * static_cast<uint32_t>(y) + 24847u * static_cast<uint32_t>(z);
  return static_cast<int32_t>(hash);
}

int Kovan_Physics_SpatialGrid::Bucket(int32_t hash) {
  return static_cast<int>(static_cast<uint32_t>(hash) % kKovanGridBuckets);
}

void Kovan_Physics_SpatialGrid::Init(int poolKind) {
  m_iPoolKind = poolKind;
  Clear();
}

// Resizing may move the entries and so break the chain pointers, which is why this is called from
// Clear, just before the table is emptied. Up to 1365 bodies the pool stays at 10922 entries, as 8
// * 1365 is 10920; twice 10922 is 21844, so the table may then grow to 2^15 = 32768 slots.
void Kovan_Physics_SpatialGrid::SizeToBodies() {
  const uint32_t bodies = static_cast<uint32_t>(std::max(Kovan_Physics_GetBodyCount(), 0));
  m_uEntryCapacity = std::max(kKovanGridMostEntries, kKovanGridEntriesPerBody * bodies);
  if (m_axEntries.size() < m_uEntryCapacity) m_axEntries.resize(m_uEntryCapacity);
  while ((1u << m_uMostCellBits) < 2 * m_uEntryCapacity) ++m_uMostCellBits;
  if (m_apCells.size() < (1u << m_uMostCellBits)) m_apCells.resize(1u << m_uMostCellBits, nullptr);
}

void Kovan_Physics_SpatialGrid::Clear() {
  SizeToBodies();
  // m_uCellBits is kept across clears, so a table that has grown need not double its way up again
  // in the next step. Old entries need no wiping, as no slot leads to them any more.
  std::fill_n(m_apCells.begin(), 1u << m_uCellBits, nullptr);
  m_uStored = 0;
  m_uCells = 0;
  m_fInverseCellSize = kKovanGridInverseCellSize;
}

uint32_t Kovan_Physics_SpatialGrid::CellHome(int32_t hash) const {
  // The top m_uCellBits bits of the product are the slot: with 6 bits the shift is 26 and the
  // result lies in 0 to 63.
  return (static_cast<uint32_t>(hash) * 0x9E3779B1u) >> (32 - m_uCellBits);
}

// Linear probing, with the mask wrapping the last slot to the first. The search ends because
// AddToCell keeps at least half the slots empty, and since slots are not emptied one by one, a
// probe run has no gaps.
uint32_t Kovan_Physics_SpatialGrid::CellIndexOf(int32_t hash) const {
  const uint32_t mask = (1u << m_uCellBits) - 1;
  uint32_t slot = CellHome(hash);
  while (m_apCells[slot] != nullptr && m_apCells[slot]->hash != hash) slot = (slot + 1) & mask;
  return slot;
}

void Kovan_Physics_SpatialGrid::GrowCells() {
  // The larger table needs no allocation: SizeToBodies has already made room for 2^m_uMostCellBits
  // slots.
  ++m_uCellBits;
  std::fill_n(m_apCells.begin(), 1u << m_uCellBits, nullptr);
  // Oldest to newest, so each hash's slot ends at its newest entry; the chains stay.
  for (uint32_t i = 0; i < m_uStored; ++i) m_apCells[CellIndexOf(m_axEntries[i].hash)] = &m_axEntries[i];
}

void Kovan_Physics_SpatialGrid::Insert(Kovan_Physics_RigidBody* body, const Kovan_Bounds& box, bool findPairs,
                                       bool store) {
  const Kovan_Vector3 size = box.Size();
  // Limits how many cells one insert can visit. Such a body is neither stored nor searched for
  // partners, so it gets no pairs from this grid.
  if (std::max({size.x, size.y, size.z}) > kKovanGridLargestBody) return;
  const CellRange range = CellsOf(box);
  if (range.max[0] < range.min[0]) return;
  ForEachCell(range, [&](int32_t hash) {
    AddToCell(hash, body, findPairs, store);
    return false;
  });
}

void Kovan_Physics_SpatialGrid::AddToCell(int32_t hash, Kovan_Physics_RigidBody* body, bool findPairs,
                                          bool store) {
  for (Entry* entry = m_apCells[CellIndexOf(hash)]; entry != nullptr; entry = entry->next) {
    // When two cells of a stored body share a hash, its own entry is the newest in the chain, so
    // this returns before its partners are handed over again or a second entry is stored.
    if (entry->body == body) return;
    if (!findPairs) continue;
    Kovan_Physics_RigidBody* other = entry->body;
    // The lower index goes first, so a pair arrives in the same order whichever body finds the
    // other. A pair that shares several cells can arrive once for each of them.
    if (body->m_iIndex < other->m_iIndex) {
      Kovan_Physics_Contact_HandlePair(body, other, true);
    } else {
      Kovan_Physics_Contact_HandlePair(other, body, true);
    }
  }
  if (!store) return;
  // The search above has already run, so a body whose entry is dropped here still meets older
  // ones, but later bodies miss it in this cell.
  if (m_uStored == m_uEntryCapacity) {  // stays full until the next clear
    Kovan_Physics_PoolLog_Loss(static_cast<Kovan_Physics_PoolKind>(m_iPoolKind));
    return;
  }
  Entry*& slot = m_apCells[CellIndexOf(hash)];
  Entry& entry = m_axEntries[m_uStored];
  entry = {body, hash, slot};
  const bool newCell = slot == nullptr;
  slot = &entry;
  ++m_uStored;
  // In a 64-slot table the 33rd distinct hash gives 66 > 64 and doubles it. The slot may then
  // belong to another hash, so the reference must not be used after this.
  if (newCell && ++m_uCells * 2 > (1u << m_uCellBits) && m_uCellBits < m_uMostCellBits) GrowCells();
}

void Kovan_Physics_SpatialGrid::GatherInBox(const Kovan_Bounds& box, Kovan_Physics_BodyList& list,
                                            bool kinematicOnly) const {
  const CellRange range = CellsOf(box);
  if (range.max[0] < range.min[0]) return;
  ForEachCell(range, [&](int32_t hash) {
    for (const Entry* entry = m_apCells[CellIndexOf(hash)]; entry != nullptr; entry = entry->next) {
      Kovan_Physics_RigidBody* body = entry->body;
      // Checked at query time, as a body may have been disabled since it was stored.
      if (body->IsDisabled()) continue;
      if (kinematicOnly && !body->Has(kKinematic)) continue;
      // The cells only narrow the field; this test decides. It reads the body's present box, while
      // the cells come from the box at insertion, so a body that has moved is found only through
      // its old cells.
      if (body->m_xWorldBox.Overlaps(box)) list.AddUnique(body);
    }
    return false;
  });
}

// Picks cells by the axis-aligned bounds but tests the oriented boxes themselves, and stops at the
// first hit.
bool Kovan_Physics_SpatialGrid::OverlapsBox(const Kovan_OrientedBox& box, int32_t ignoredHandle) const {
  Kovan_Bounds bounds;
  box.GetBounds(bounds);
  const CellRange range = CellsOf(bounds);
  if (range.max[0] < range.min[0]) return false;
  return ForEachCell(range, [&](int32_t hash) { return CellOverlaps(hash, box, ignoredHandle); });
}

bool Kovan_Physics_SpatialGrid::CellOverlaps(int32_t hash, const Kovan_OrientedBox& box,
                                             int32_t ignoredHandle) const {
  for (const Entry* entry = m_apCells[CellIndexOf(hash)]; entry != nullptr; entry = entry->next) {
    const Kovan_Physics_RigidBody* body = entry->body;
    if (body->m_iIndex == ignoredHandle || body->IsDisabled()) continue;
    if (body->AsOrientedBox().Overlaps(box)) return true;
  }
  return false;
}

void Kovan_Physics_BodyList::Init() { Clear(); }

// The nodes can stay as they are, since count is the cursor into them. head points into the list's
// own array, so a plain copy of a list would walk the nodes of the original.
void Kovan_Physics_BodyList::Clear() {
  head = nullptr;
  count = 0;
}

bool Kovan_Physics_BodyList::Contains(const Kovan_Physics_RigidBody* body) const {
  for (const Node* node = head; node != nullptr; node = node->next) {
    if (node->body == body) return true;
  }
  return false;
}

// Each add searches the whole list, so filling it with 1024 different bodies takes about half a
// million comparisons. A body already present is found even when the list is full.
Kovan_Physics_BodyList::Node* Kovan_Physics_BodyList::AddUnique(Kovan_Physics_RigidBody* body) {
  for (Node* node = head; node != nullptr; node = node->next) {
    if (node->body == body) return node;
  }
  if (count == kMostNodes) {
    Kovan_Physics_PoolLog_Loss(kKovanPoolBodyList);
    return nullptr;
  }
  Node* node = &nodes[count++];
  *node = {body, head};
  head = node;
  return node;
}

namespace {

// Adds the bodies of a world list that pass `keep` and whose world box meets the box.
template <typename Keep>
void GatherFromList(Kovan_Physics_BodyList& list, Kovan_Physics_RigidBody* first, const Kovan_Bounds& box,
                    Keep keep) {
  for (Kovan_Physics_RigidBody* body = first; body != nullptr; body = body->m_pNext) {
    if (!body->IsDisabled() && keep(*body) && body->m_xWorldBox.Overlaps(box)) list.AddUnique(body);
  }
}

}  // namespace

// Nodes are pushed at the head, so a walk meets characters first, then dynamic, static and
// kinematic bodies. Dynamic bodies come from the world list because a step puts them in the moving
// grid only during its pair search, too late for gathers made earlier in the step; the
// kinematicOnly argument keeps out those already there.
void Kovan_Physics_BodyList::GatherInBox(const Kovan_Bounds& box, bool statics, bool kinematic,
                                         bool characters, bool dynamic) {
  Clear();
  if (kinematic) g_xMovingGrid.GatherInBox(box, *this, true);
  if (statics) {
    Kovan_Physics_RebuildStaticGrid();
    g_xStaticGrid.GatherInBox(box, *this, false);
  }
  Kovan_Physics_RigidBody* first = Kovan_Physics_GetBodyLists().dynamic;
  if (dynamic)
    GatherFromList(*this, first, box, [](const Kovan_Physics_RigidBody& b) { return !b.IsCharacter(); });
  if (characters)
    GatherFromList(*this, first, box, [](const Kovan_Physics_RigidBody& b) { return b.IsCharacter(); });
}

void Kovan_Physics_BodyList::GatherForSweep(const Kovan_Bounds& box, bool kinematic, bool characters,
                                            bool sweepSolidDynamic) {
  Clear();
  if (kinematic) g_xMovingGrid.GatherInBox(box, *this, true);
  Kovan_Physics_RebuildStaticGrid();
  g_xStaticGrid.GatherInBox(box, *this, false);
  if (!characters && !sweepSolidDynamic) return;
  GatherFromList(*this, Kovan_Physics_GetBodyLists().dynamic, box, [&](const Kovan_Physics_RigidBody& b) {
    // kIgnoreBodies overrides both flags. Otherwise a character needs `characters`, and another
    // body needs both sweepSolidDynamic and its own kSweepSolid bit.
    if (b.Has(kIgnoreBodies)) return false;
    return b.IsCharacter() ? characters : (sweepSolidDynamic && b.Has(kSweepSolid));
  });
}

void Kovan_Physics_InitGrids() {
  g_xStaticGrid.Init(kKovanPoolStaticGrid);
  g_xMovingGrid.Init(kKovanPoolMovingGrid);
}

void Kovan_Physics_RebuildStaticGrid() {
  if (!Kovan_Physics_IsStaticChanged()) return;
  // Lowered before the loop, so a change marked while it runs is kept for the next call.
  Kovan_Physics_ClearStaticChanged();
  g_xStaticGrid.Clear();
  for (Kovan_Physics_RigidBody* body = Kovan_Physics_GetBodyLists().statics; body != nullptr;
       body = body->m_pNext) {
    if (body->m_pShape == nullptr) body->Set(kDisabled, true);
    // A disabled body stays out until the next rebuild, even if it is enabled in the meantime.
    if (body->IsDisabled()) continue;
    body->m_pGroup = nullptr;
    g_xStaticGrid.Insert(body, body->m_xWorldBox, false, true);
  }
}

void Kovan_Physics_ClearGrids() {
  g_xMovingGrid.Clear();
  g_xStaticGrid.Clear();
}

// Leaves the changed flag as it is, so the grid stays empty until something is inserted or the
// static set is marked changed.
void Kovan_Physics_ClearStaticGrid() { g_xStaticGrid.Clear(); }

void Kovan_Physics_ClearMovingGrid() { g_xMovingGrid.Clear(); }

void Kovan_Physics_StaticGridInsert(Kovan_Physics_RigidBody* body, bool findPairs, bool store) {
  g_xStaticGrid.Insert(body, body->m_xWorldBox, findPairs, store);
}

void Kovan_Physics_MovingGridInsert(Kovan_Physics_RigidBody* body, bool findPairs, bool store) {
  g_xMovingGrid.Insert(body, body->m_xWorldBox, findPairs, store);
}

bool Kovan_Physics_StaticBodiesOverlap(const Kovan_OrientedBox& box, int32_t ignoredHandle) {
  Kovan_Physics_RebuildStaticGrid();
  return g_xStaticGrid.OverlapsBox(box, ignoredHandle);
}

// Sees the grid as filled so far: after a step, that step's kinematic and dynamic bodies; before
// the clear early in a step, those of the step before.
bool Kovan_Physics_MovingBodiesOverlap(const Kovan_OrientedBox& box, int32_t ignoredHandle) {
  return g_xMovingGrid.OverlapsBox(box, ignoredHandle);
}

const Kovan_Physics_SpatialGrid& Kovan_Physics_GetStaticGrid() { return g_xStaticGrid; }

const Kovan_Physics_SpatialGrid& Kovan_Physics_GetMovingGrid() { return g_xMovingGrid; }
