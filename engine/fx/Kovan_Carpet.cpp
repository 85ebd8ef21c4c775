/*
 * Reads the ground cover's patches from a chunk, chooses the cells in view and fills the patches'
 * blade caches. A load checks vertex, triangle, cell and node indices, so the walk and the scatter
 * use those without testing; row and type indices are tested while scattering. For a draw,
 * Kovan_Carpet_VisibleCells walks the node tree, and the caller passes the cells it returns to
 * Kovan_Carpet_CacheCell with a frame number, which finds each a cache range and scatters into it.
 * Patches, sway speed and fade live in one static object, whose patches and speed a load replaces
 * only after reading the whole body.
 */
#include "engine/fx/Kovan_Carpet.h"

#include <cmath>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr uint32_t kRowEntries = 16;
constexpr uint32_t kCornersPerBlade = 4;
// At frame 10 a cell last stamped at 8 is kept and one stamped at 7 may be evicted.
constexpr uint32_t kStaleFrames = 2;
// Caps the walks' stacks; a node that finds the stack full is dropped with everything reached
// through it.
constexpr size_t kMostPendingNodes = 50;
// File bytes of each record, for the count checks.
constexpr uint64_t kVertexBytes = 28;
constexpr uint64_t kTriangleBytes = 32;
constexpr uint64_t kRowBytes = 64;
constexpr uint64_t kCellBytes = 8;
constexpr uint64_t kNodeBytes = 36;
constexpr uint64_t kTypeBytes = 44;

struct Carpet {
  std::vector<Kovan_CarpetPatch> m_axPatches;
  float m_fSwaySpeed = 1.0f;
  float m_fFade = 1.0f;
};

Carpet& TheCarpet() {
  static Carpet carpet;
  return carpet;
}

// The value starts at 0, so a read that stores nothing yields 0. Callers test the stream's error
// state after a batch of reads, not after each one.
float Float(Kovan_Stream& stream) {
  float value = 0.0f;
  stream.ReadFloat(value);
  return value;
}

uint32_t Word(Kovan_Stream& stream) {
  uint32_t value = 0;
  stream.ReadUInt32(value);
  return value;
}

Kovan_Vector3 Vector(Kovan_Stream& stream) {
  Kovan_Vector3 v;
  stream.ReadVector3(v);
  return v;
}

// The stream holds the box axis by axis, minimum before maximum, so the order of this list is part
// of the format.
Kovan_Bounds Box(Kovan_Stream& stream) {
  Kovan_Bounds box;
  for (float* f : {&box.minX, &box.maxX, &box.minY, &box.maxY, &box.minZ, &box.maxZ}) *f = Float(stream);
  return box;
}

bool Below(uint32_t index, size_t count) { return index < count; }
bool NoneOrBelow(uint32_t index, size_t count) { return index == kKovanCarpetNone || index < count; }

// Every node is reached from node 0 at most once (its parent's child or its elder
// sibling's next), and node 0 by none: the walk then never loops.
bool NodesFormATree(const std::vector<Kovan_CarpetNode>& nodes) {
  // Counts the links that lead to each node. A ring cut off from node 0 passes, but the walk
  // cannot enter it, since that would take a second link to one of its nodes.
  std::vector<uint8_t> references(nodes.size(), 0);
  for (const Kovan_CarpetNode& node : nodes) {
    for (uint32_t to : {node.m_uNext, node.m_uChild}) {
      if (to == kKovanCarpetNone) continue;
      // Uses the link as an index, so the links must have been range-checked before. With 0 to 1,
      // 1 to 2 and 2 back to 1, node 1 reaches a count of 2 and the patch is refused.
      if (to == 0 || ++references[to] > 1) return false;
    }
  }
  return true;
}

bool Indexed(const Kovan_CarpetPatch& p) {
  for (const Kovan_CarpetTriangle& t : p.m_axTriangles) {
    for (uint32_t v : t.m_auVertex) {
      if (!Below(v, p.m_axVertices.size())) return false;
    }
  }
  for (const Kovan_CarpetCell& c : p.m_axCells) {
    // Added in 64 bits: a first of 0xFFFFFFFF with a count of 2 would wrap to 1 in 32 bits and
    // pass.
    if (uint64_t{c.m_uFirst} + c.m_uCount > p.m_axTriangles.size()) return false;
  }
  for (const Kovan_CarpetNode& n : p.m_axNodes) {
    if (!NoneOrBelow(n.m_uCell, p.m_axCells.size()) || !NoneOrBelow(n.m_uNext, p.m_axNodes.size()) ||
        !NoneOrBelow(n.m_uChild, p.m_axNodes.size()))
      return false;
  }
  // Comes last because it relies on the link ranges tested just above.
  return NodesFormATree(p.m_axNodes);
}

// On failure the patch may be left partly filled, so the caller must discard it.
bool ReadPatch(Kovan_Stream& stream, Kovan_CarpetPatch* p) {
  p->m_uTextureHash = Word(stream);
  p->m_xBounds = Box(stream);
  p->m_fDrawDistance = Float(stream);
  uint32_t counts[6];  // triangles, cells, rows, nodes, types, vertices
  for (uint32_t& c : counts) c = Word(stream);
  // The byte constants make these 64-bit products, so 32-bit counts cannot overflow the sum. One
  // of each record with three vertices gives 32 + 8 + 64 + 36 + 44 + 84 = 268 bytes.
  const uint64_t bytes = counts[0] * kTriangleBytes + counts[1] * kCellBytes + counts[2] * kRowBytes +
                         counts[3] * kNodeBytes + counts[4] * kTypeBytes + counts[5] * kVertexBytes;
  // Tested before the lists are sized, so a corrupt count cannot ask for more records than the
  // chunk has bytes for.
  if (stream.IsInError() ||
      bytes > static_cast<uint64_t>(std::max<int64_t>(0, stream.GetDataEnd() - stream.Tell())))
    return false;
  // The records do not follow the order of the counts: vertices are counted last but stored first.
  p->m_axVertices.resize(counts[5]);
  for (Kovan_CarpetGroundVertex& v : p->m_axVertices) {
    v.m_fShade = Float(stream);
    v.m_xNormal = Vector(stream);
    v.m_xPosition = Vector(stream);
  }
  p->m_axTriangles.resize(counts[0]);
  for (Kovan_CarpetTriangle& t : p->m_axTriangles) {
    t.m_afKept[0] = Float(stream);
    t.m_afKept[1] = Float(stream);
    for (uint32_t* w :
         {&t.m_uBlades, &t.m_uSeed, &t.m_uRow, &t.m_auVertex[0], &t.m_auVertex[1], &t.m_auVertex[2]})
      *w = Word(stream);
  }
  p->m_axRows.assign(counts[2], std::vector<uint32_t>(kRowEntries));
  for (std::vector<uint32_t>& row : p->m_axRows) {
    for (uint32_t& entry : row) entry = Word(stream);
  }
  p->m_axCells.resize(counts[1]);
  for (Kovan_CarpetCell& c : p->m_axCells) c.m_uFirst = Word(stream), c.m_uCount = Word(stream);
  p->m_axNodes.resize(counts[3]);
  for (Kovan_CarpetNode& n : p->m_axNodes) {
    n.m_xBox = Box(stream);
    n.m_uCell = Word(stream);
    n.m_uNext = Word(stream);
    n.m_uChild = Word(stream);
  }
  p->m_axTypes.resize(counts[4]);
  for (Kovan_CarpetType& type : p->m_axTypes) {
    for (float& f : type.m_af) f = Float(stream);
  }
  return !stream.IsInError() && Indexed(*p);
}

uint32_t CellVertices(const Kovan_CarpetPatch& patch, const Kovan_CarpetCell& cell) {
  uint64_t blades = 0;
  for (uint32_t t = cell.m_uFirst; t < cell.m_uFirst + cell.m_uCount; ++t)
    blades += patch.m_axTriangles[t].m_uBlades;
  // Two triangles of 10 and 5 blades need 60 vertices. A total past 32 bits is held at the largest
  // value, which is too big for a gap, so the cell is refused rather than given a wrapped, short
  // range.
  const uint64_t vertices = blades * kCornersPerBlade;
  return vertices > kKovanCarpetNone ? kKovanCarpetNone : static_cast<uint32_t>(vertices);
}

// The first gap of `count` vertices between the allocations (in offset order) or after
// the last; the insertion place and offset.
bool FindGap(const Kovan_CarpetPatch& patch, uint32_t count, size_t* place, uint32_t* offset) {
  // With ranges 0..99 and 160..199 held, a request for 40 gets place 1 and offset 100; one for 80
  // goes after the last range, at 200.
  uint64_t start = 0;
  for (size_t i = 0; i < patch.m_auAllocations.size(); ++i) {
    const Kovan_CarpetCell& held = patch.m_axCells[patch.m_auAllocations[i]];
    // The subtraction is unsigned, so it depends on the allocations being in offset order without
    // overlap; otherwise it would wrap into a huge false gap.
    if (held.m_uOffset - start >= count) {
      *place = i;
      *offset = static_cast<uint32_t>(start);
      return true;
    }
    start = uint64_t{held.m_uOffset} + held.m_uCached;
  }
  if (start + count > patch.m_uCapacity) return false;
  *place = patch.m_auAllocations.size();
  *offset = static_cast<uint32_t>(start);
  return true;
}

// Cells that stay keep their offsets and their order, so their vertices remain valid and the list
// stays sorted. Nothing is moved together to close the gaps.
void Evict(Kovan_CarpetPatch& patch, uint32_t frame, bool everyCell) {
  std::vector<uint32_t> kept;
  for (uint32_t index : patch.m_auAllocations) {
    Kovan_CarpetCell& cell = patch.m_axCells[index];
    // The unsigned difference holds across a wrap of the frame counter: frame 1 against 0xFFFFFFFF
    // gives 2.
    if (everyCell || frame - cell.m_uLastFrame > kStaleFrames) {
      cell.m_uOffset = cell.m_uCached = 0;
    } else {
      kept.push_back(index);
    }
  }
  patch.m_auAllocations = std::move(kept);
}

// Needs the cell's offset and cached count set beforehand, as they fix where the blades go.
void Scatter(Kovan_CarpetPatch& patch, Kovan_CarpetCell& cell) {
  // The cache grows to the furthest range in use, never past the capacity.
  const size_t end = size_t{cell.m_uOffset} + cell.m_uCached;
  if (patch.m_axCache.size() < end) patch.m_axCache.resize(end);
  // Taken after the resize, which may move the vertices.
  Kovan_CarpetBladeVertex* out = patch.m_axCache.data() + cell.m_uOffset;
  for (uint32_t t = cell.m_uFirst; t < cell.m_uFirst + cell.m_uCount; ++t) {
    const Kovan_CarpetTriangle& triangle = patch.m_axTriangles[t];
    Kovan_Carpet_ScatterTriangle(patch, triangle, out);
    out += size_t{triangle.m_uBlades} * kCornersPerBlade;  // skipped blades keep their room
  }
}

// Shades outside 0..255 (from shade values or blends outside 0..1) are held to the byte's
// range, NaN to 0, rather than converted out of range.
uint8_t ShadeByte(float shade) {
  // Written as a negated comparison because NaN compares false; testing for shade <= 0 would let
  // NaN through to the cast.
  if (!(shade > 0.0f)) return 0;
  return shade >= 255.0f ? uint8_t{255} : static_cast<uint8_t>(shade);
}

Kovan_Vector3 Column(const float (&m)[3][3], int32_t c) { return {m[0][c], m[1][c], m[2][c]}; }

// Where a node's sphere stands against the view: outside, partly or fully inside.
enum class Side { Outside, Partly, Inside };

struct ViewVolume {
  Kovan_Vector3 m_xPosition, m_xRight, m_xUp, m_xForwards;
  float m_fTanX, m_fSecX, m_fTanY, m_fSecY, m_fDistance;

  // Tests the box's sphere against the view. The side planes pass through the camera, so a sphere
  // is beyond one when its sideways distance exceeds depth times the tangent by more than radius
  // times the secant. With tangent 1, secant 1.414, depth 10 and radius 1, a distance of 12 is
  // outside (10.586 > 10), 11 is partly inside and 8 is inside (9.414 <= 10).
  Side Test(const Kovan_Bounds& box) const {
    const Kovan_Vector3 d = box.Centre() - m_xPosition;
    const float r = box.GetRadius();
    const float depth = Kovan_Dot(d, m_xForwards);
    // The near limit is the plane through the camera itself; the far one is measured along the
    // view direction, not as a straight distance.
    if (depth + r < 0.0f || depth - r > m_fDistance) return Side::Outside;
    // The view is symmetrical, so absolute values let one test serve left and right, and another
    // top and bottom.
    const float x = std::fabs(Kovan_Dot(d, m_xRight)), y = std::fabs(Kovan_Dot(d, m_xUp));
    if (x - r * m_fSecX > depth * m_fTanX || y - r * m_fSecY > depth * m_fTanY) return Side::Outside;
    const bool inside = depth - r >= 0.0f && depth + r <= m_fDistance && x + r * m_fSecX <= depth * m_fTanX &&
                        y + r * m_fSecY <= depth * m_fTanY;
    return inside ? Side::Inside : Side::Partly;
  }
};

// A fully visible node's children, their siblings and everything below them.
void TakeSubtree(const Kovan_CarpetPatch& patch, uint32_t node, std::vector<uint32_t>* cells) {
  // Follows the start node's siblings too, so callers pass a visible node's child. Passing the
  // visible node itself would also take its own siblings, which may be out of view.
  std::vector<uint32_t> pending = {node};
  // Each turn adds at most one cell, so testing here is enough to keep to the limit.
  while (!pending.empty() && cells->size() < kKovanCarpetMaxCells) {
    const Kovan_CarpetNode& n = patch.m_axNodes[pending.back()];
    pending.pop_back();
    if (n.m_uCell != kKovanCarpetNone) cells->push_back(n.m_uCell);
    for (uint32_t next : {n.m_uNext, n.m_uChild}) {
      if (next != kKovanCarpetNone && pending.size() < kMostPendingNodes) pending.push_back(next);
    }
  }
}

}  // namespace

// The caller must provide room for four vertices for each of the triangle's blades, as a blade's
// place depends on its number and not on how many were written before it.
uint32_t Kovan_Carpet_ScatterTriangle(const Kovan_CarpetPatch& patch, const Kovan_CarpetTriangle& triangle,
                                      Kovan_CarpetBladeVertex* out) {
  if (triangle.m_uRow >= patch.m_axRows.size()) return 0;
  const std::vector<uint32_t>& row = patch.m_axRows[triangle.m_uRow];
  const Kovan_CarpetGroundVertex* v[3];
  for (int32_t i = 0; i < 3; ++i) v[i] = &patch.m_axVertices[triangle.m_auVertex[i]];
  Kovan_CarpetRandom random;
  random.Seed(triangle.m_uSeed);
  uint32_t written = 0;
  for (uint32_t blade = 0; blade < triangle.m_uBlades; ++blade) {
    const uint32_t type = row[blade % kRowEntries];
    // Skips before drawing random numbers, so the next valid blade takes the numbers this one
    // would have used.
    if (type >= patch.m_axTypes.size()) continue;
    float d = static_cast<float>(random.Next() & 255) / 255.0f;
    float e = static_cast<float>(random.Next() & 255) / 255.0f;
    // Folds points from the far half of the unit square back into the triangle, without which the
    // third weight would be negative and the blade would land outside. Weights 0.8 and 0.6 become
    // 0.2 and 0.4, leaving 0.4 for the third vertex.
    if (d + e > 1.0f) d = 1.0f - d, e = 1.0f - e;
    const float m = 1.0f - d - e;
    const Kovan_Vector3 position = v[0]->m_xPosition * d + v[1]->m_xPosition * e + v[2]->m_xPosition * m;
    const Kovan_Vector3 normal = v[0]->m_xNormal * d + v[1]->m_xNormal * e + v[2]->m_xNormal * m;
    const float n = m * v[2]->m_fShade + e * v[1]->m_fShade + d * v[0]->m_fShade;
    // The type's value 6 lifts the ground's shade towards 1: shade 0.4 with a value of 0.5 gives
    // 0.7, stored as 178.
    const uint8_t shade = ShadeByte((n + (1.0f - n) * patch.m_axTypes[type].m_af[6]) * 255.0f);
    Kovan_CarpetBladeVertex* corners = out + size_t{blade} * kCornersPerBlade;
    for (uint32_t corner = 0; corner < kCornersPerBlade; ++corner) {
      // The sway slot follows the blade number from a start set by the seed, so successive blades
      // sway differently: seed 20 starts at slot 4.
      corners[corner] = {{position.x, position.y, position.z},
                         {normal.x, normal.y, normal.z},
                         1.0f,
                         static_cast<uint8_t>(corner),
                         static_cast<uint8_t>((blade + triangle.m_uSeed) % kKovanCarpetSwaySlots),
                         static_cast<uint8_t>(type),
                         shade};
    }
    written += kCornersPerBlade;
  }
  return written;
}

bool Kovan_Carpet_CacheCell(Kovan_CarpetPatch& patch, uint32_t index, uint32_t frame) {
  Kovan_CarpetCell& cell = patch.m_axCells[index];
  // Stamped even when the cell is already cached, which is what keeps a drawn cell from going
  // stale.
  cell.m_uLastFrame = frame;
  if (cell.m_uCached > 0) return true;
  const uint32_t count = CellVertices(patch, cell);
  // A cell without blades also returns false, as a cached count of 0 means it is not in the cache.
  if (count == 0) return false;
  size_t place = 0;
  uint32_t offset = 0;
  // Stale cells are evicted only when no gap is found; until then one that comes back into view
  // needs no new scatter.
  if (!FindGap(patch, count, &place, &offset)) {
    // Cells stamped earlier in this frame survive, so ranges the caller has already queued are not
    // overwritten.
    Evict(patch, frame, false);
    if (!FindGap(patch, count, &place, &offset)) return false;
  }
  // Inserting at the gap's place keeps the list in offset order, which FindGap needs.
  patch.m_auAllocations.insert(patch.m_auAllocations.begin() + static_cast<std::ptrdiff_t>(place), index);
  cell.m_uOffset = offset;
  cell.m_uCached = count;
  Scatter(patch, cell);
  return true;
}

// The frame is ignored when everything goes, so 0 will do. The cache vector keeps its size; only
// the cells' claims on it are dropped.
void Kovan_Carpet_EvictAll(Kovan_CarpetPatch& patch) { Evict(patch, 0, true); }

bool Kovan_Carpet_LoadChunk(Kovan_Stream& stream, int32_t version) {
  if (version != kKovanCarpetChunkVersion) return false;
  const uint32_t count = Word(stream);
  const int64_t left = stream.GetDataEnd() - stream.Tell();
  // Bounds the patch count before the list is allocated: 1000 patches need at least 60000 bytes
  // left. A negative remainder is refused first, since the cast would turn it into a huge one.
  if (stream.IsInError() || left < 0 || uint64_t{count} * 60 > static_cast<uint64_t>(left)) return false;
  std::vector<Kovan_CarpetPatch> patches(count);
  for (Kovan_CarpetPatch& patch : patches) {
    if (!ReadPatch(stream, &patch)) {
      Kovan_PFX_Log("carpet: a patch's counts or indices do not fit the chunk");
      return false;
    }
  }
  const float speed = Float(stream);
  if (stream.IsInError()) return false;
  // Reached only when the patches and the speed have been read, so an earlier return leaves the
  // current carpet as it was. The fade is not part of the chunk and stays.
  TheCarpet().m_axPatches = std::move(patches);
  TheCarpet().m_fSwaySpeed = speed;
  return true;
}

// The fade keeps its value; only what a chunk supplies is reset.
void Kovan_Carpet_Free() {
  TheCarpet().m_axPatches.clear();
  TheCarpet().m_fSwaySpeed = 1.0f;
}

const std::vector<Kovan_CarpetPatch>& Kovan_Carpet_GetPatches() { return TheCarpet().m_axPatches; }
std::vector<Kovan_CarpetPatch>& Kovan_Carpet_GetPatchesForUpdate() { return TheCarpet().m_axPatches; }
float Kovan_Carpet_GetSwaySpeed() { return TheCarpet().m_fSwaySpeed; }

// Adds up the triangles' stated counts, so blades that the scatter skips for their type are
// included.
uint32_t Kovan_Carpet_CountBlades() {
  uint32_t blades = 0;
  for (const Kovan_CarpetPatch& patch : TheCarpet().m_axPatches) {
    for (const Kovan_CarpetTriangle& t : patch.m_axTriangles) blades += t.m_uBlades;
  }
  return blades;
}

void Kovan_Carpet_SetFade(float fade) { TheCarpet().m_fFade = fade; }
float Kovan_Carpet_GetFade() { return TheCarpet().m_fFade; }

Kovan_Vector3 Kovan_Carpet_SwayVector(int32_t slot, float time, float speed, const Kovan_Vector3& right) {
  const auto i = static_cast<float>(slot);
  const float ct = speed * time;
  // Two sines whose rates and phases depend on the slot keep the slots out of step, with a length
  // of at most 0.15 either way. Slot 0 runs at rates 1.8 and 1, slot 15 at 1.05 and 1.75.
  const float l = 0.05f * std::sin(ct * (1.0f + 0.05f * (16.0f - i)) + 2.0f * i) +
                  0.1f * std::sin(ct * (1.0f + 0.05f * i) + i);
  Kovan_Vector3 r = right;
  // Flattened and then normalised, so a tilted right vector neither lifts the blades nor shortens
  // their sway.
  r.y = 0.0f;
  r.Normalise();
  return r * l;
}

std::vector<uint32_t> Kovan_Carpet_VisibleCells(const Kovan_CarpetPatch& patch) {
  std::vector<uint32_t> cells;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  // The walk starts at node 0 without testing it, so a patch with no nodes must leave here.
  if (camera == nullptr || patch.m_axNodes.empty()) return cells;
  const ViewVolume view{{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]},
                        Column(camera->m_afOrientation, 0),
                        Column(camera->m_afOrientation, 1),
                        Column(camera->m_afOrientation, 2),
                        camera->m_fHorizontalTangent,
                        camera->m_fHorizontalSecant,
                        camera->m_fVerticalTangent,
                        camera->m_fVerticalSecant,
                        patch.m_fDrawDistance};
  std::vector<uint32_t> pending = {0};
  while (!pending.empty() && cells.size() < kKovanCarpetMaxCells) {
    const uint32_t index = pending.back();
    pending.pop_back();
    const Kovan_CarpetNode& node = patch.m_axNodes[index];
    // The sibling is queued before this node is tested, because a node out of view says nothing
    // about its siblings. The child is pushed later and so visited first.
    if (node.m_uNext != kKovanCarpetNone && pending.size() < kMostPendingNodes)
      pending.push_back(node.m_uNext);
    const Side side = view.Test(node.m_xBox);
    if (side == Side::Outside) continue;
    // What lies below a node fully in view is taken without further tests, which relies on a
    // node's box enclosing its descendants.
    if (side == Side::Inside) {
      if (node.m_uCell != kKovanCarpetNone) cells.push_back(node.m_uCell);
      if (node.m_uChild != kKovanCarpetNone) TakeSubtree(patch, node.m_uChild, &cells);
      continue;
    }
    if (node.m_uCell != kKovanCarpetNone) cells.push_back(node.m_uCell);
    if (node.m_uChild != kKovanCarpetNone && pending.size() < kMostPendingNodes)
      pending.push_back(node.m_uChild);
  }
  if (cells.size() > kKovanCarpetMaxCells) cells.resize(kKovanCarpetMaxCells);
  return cells;
}
