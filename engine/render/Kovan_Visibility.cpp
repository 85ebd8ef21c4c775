/*
 * Decides what the camera can see, using a tree of boxes with four flag bytes per node. Update
 * finds the leaf the eye is in, takes that leaf's cell set as the list of cells seen from there,
 * and marks the nodes as potentially visible; it then narrows these to the nodes inside the
 * camera's planes. Queries find the smallest node around a box and read its flags, walking down
 * only where the flags are mixed. They read what the last Update wrote, so it has to run first,
 * after the nodes are loaded and AllocateFlags has sized the flags. Without nodes the queries fall
 * back to the plain camera test or to visible.
 */
#include "engine/render/Kovan_Visibility.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// A run byte holds the bit's value on top and the length minus one in the low seven bits, so 0x82
// is three ones and 0x01 is two zeros. That is why a run ends at 128.
constexpr uint32_t kRunValueBit = 0x80;
constexpr uint32_t kMaxRunLength = 128;

Kovan_Visibility_State g_state;
bool g_bRenderEverything = false;
bool g_bFreezeCameraNode = false;
uint32_t g_uUpdateCount = 0;
bool g_bXRayMode = false;

uint8_t CurrentViewBit() { return Kovan_RenderCamera_GetCurrentMask(); }

// The current view's index, from its record (the index reads 65535 before any select).
int32_t CurrentView() {
  return static_cast<int32_t>(Kovan_RenderCamera_GetCurrent() - Kovan_RenderCamera_GetView(0));
}

uint8_t* NodeFlags(uint32_t node) { return &g_state.m_auNodeFlags[static_cast<size_t>(node) * 4]; }

// Flags that do not match the node count are treated like a level without visibility data, which
// keeps NodeFlags from indexing outside its array.
bool HasNodes() { return !g_state.m_axNodes.empty() && g_state.m_auNodeFlags.size() == g_state.m_axNodes.size() * 4; }

// Boxes are stored as min and max per axis: x, x, y, y, z, z. Touching faces count as held, so a
// box exactly as large as its node still fits.
bool Holds(const float outer[6], const float inner[6]) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    if (inner[axis * 2] < outer[axis * 2] || inner[axis * 2 + 1] > outer[axis * 2 + 1]) return false;
  }
  return true;
}

bool Overlaps(const float a[6], const float b[6]) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    if (a[axis * 2] > b[axis * 2 + 1] || a[axis * 2 + 1] < b[axis * 2]) return false;
  }
  return true;
}

// Node 0 is the root and nobody's child, which leaves 0 free to mean that there are no children.
// The second child directly follows the first.
bool IsLeaf(const Kovan_Visibility_Node& node) { return node.m_uFirstChild == 0; }

// The side of a plane a box lies on: -1 wholly outside, 0 across it, 1 wholly inside.
int32_t ClassifyBox(const Kovan_RenderCameraPlane& plane, const float box[6]) {
  float d = plane.m_fDistance, r = 0.0f;
  for (int32_t axis = 0; axis < 3; ++axis) {
    const float centre = (box[axis * 2] + box[axis * 2 + 1]) * 0.5f;
    const float extent = (box[axis * 2 + 1] - box[axis * 2]) * 0.5f;
    d -= plane.m_afNormal[axis] * centre;
    r += plane.m_afAbsNormal[axis] * extent;
  }
  // d is how far the centre lies inside the plane and r the box's reach along the normal. For
  // normal (1,0,0) and distance 10, a box with x from 8 to 12 has d = 0 and r = 2 and lies across;
  // from 12 to 14 it has d = -3 and r = 1 and is outside.
  if (d + r < 0.0f) return -1;
  return d - r < 0.0f ? 0 : 1;
}

// The smallest node holding the box, searched from a node near it.
bool FindNodeFrom(const float box[6], uint32_t* cache) {
  const std::vector<Kovan_Visibility_Node>& nodes = g_state.m_axNodes;
  uint32_t index = *cache < nodes.size() ? *cache : 0;
  // Climbs from the cached node until one holds the box, so an object that moved little needs few
  // steps. A box the root does not hold ends the search with the cache unchanged. The node array
  // must not be empty here.
  while (!Holds(nodes[index].m_afBounds, box)) {
    if (index == 0) return false;
    index = nodes[index].m_uParent;
  }
  uint32_t left = UINT32_MAX;
  for (;;) {
    const Kovan_Visibility_Node& node = nodes[index];
    if (IsLeaf(node)) break;
    uint32_t next = UINT32_MAX;
    for (uint32_t child : {uint32_t{node.m_uFirstChild}, uint32_t{node.m_uFirstChild} + 1u}) {
      if (child != left && child < nodes.size() && Holds(nodes[child].m_afBounds, box)) {
        next = child;
        break;
      }
    }
    // Neither child holds the whole box, typically because it straddles their border, so this
    // inner node is the smallest one that does.
    if (next == UINT32_MAX) break;
    left = index;
    index = next;
  }
  *cache = index;
  return true;
}

// Finds the node a query starts from; false when no node holds the box.
bool QueryNode(const float box[6], uint32_t* cache, bool search) {
  // An index left over from a larger tree is dropped and a search forced, whatever the caller
  // asked for.
  if (*cache >= g_state.m_axNodes.size()) {
    *cache = 0;
    search = true;
  }
  if (search) return FindNodeFrom(box, cache);
  // Without a search, 0 stands for no known node, and the callers take their fallback. A search
  // may still succeed with the root as its result.
  return *cache != 0;
}

// Walks the subtree under `start` over the nodes that overlap the box; the answer of the
// first node whose `all` byte holds the mask, false when none does.
template <typename Answer>
bool WalkSubtree(uint32_t start, const float box[6], uint32_t mask, int32_t allByte, int32_t someByte,
                 Answer answer) {
  std::vector<uint32_t> stack{start};
  while (!stack.empty()) {
    const uint32_t index = stack.back();
    stack.pop_back();
    const Kovan_Visibility_Node& node = g_state.m_axNodes[index];
    // This test comes before the flags, so a visible node that the box does not reach cannot
    // supply the answer.
    if (!Overlaps(node.m_afBounds, box)) continue;
    const uint8_t* flags = NodeFlags(index);
    if ((mask & flags[allByte]) != 0) return answer();
    if ((mask & flags[someByte]) != 0 && !IsLeaf(node) && node.m_uFirstChild + 1u < g_state.m_axNodes.size()) {
      stack.push_back(node.m_uFirstChild);
      stack.push_back(node.m_uFirstChild + 1u);
    }
  }
  return false;
}

// From the last node to the first, inner nodes take the OR of their children's `some`
// byte and the AND of their `all` byte (children always come after their parents).
void CombineUpwards(int32_t allByte, int32_t someByte) {
  const uint32_t count = static_cast<uint32_t>(g_state.m_axNodes.size());
  for (uint32_t index = count; index-- > 0;) {
    const Kovan_Visibility_Node& node = g_state.m_axNodes[index];
    if (IsLeaf(node) || node.m_uFirstChild + 1u >= count) continue;
    const uint8_t* a = NodeFlags(node.m_uFirstChild);
    const uint8_t* b = NodeFlags(node.m_uFirstChild + 1u);
    uint8_t* flags = NodeFlags(index);
    // A parent with one child at 0x01 and the other at 0 gets `some` 0x01 and `all` 0, which sends
    // a query down to the children instead of settling it there.
    flags[someByte] = a[someByte] | b[someByte];
    flags[allByte] = a[allByte] & b[allByte];
  }
}

void RebuildPotentialFlags(const Kovan_Visibility_CellSet* set) {
  const uint8_t bit = CurrentViewBit();
  for (size_t index = 0; index < g_state.m_axNodes.size(); ++index) {
    const Kovan_Visibility_Node& node = g_state.m_axNodes[index];
    if (!IsLeaf(node)) continue;
    // A leaf's m_uCellSet also serves as its bit number in the camera's set. A null set means that
    // the camera's cell is unknown, and then everything counts as seen.
    const bool seen = set == nullptr || set->m_xCells.Get(node.m_uCellSet);
    NodeFlags(static_cast<uint32_t>(index))[kKovanVisAllPotential] = seen ? bit : 0;
    NodeFlags(static_cast<uint32_t>(index))[kKovanVisSomePotential] = seen ? bit : 0;
  }
  CombineUpwards(kKovanVisAllPotential, kKovanVisSomePotential);
  for (size_t i = 0; i < g_state.m_auModuleFlags.size(); ++i) {
    // A module beyond the end of the set's list counts as not seen.
    const bool seen = set == nullptr || (i < set->m_auModules.size() && set->m_auModules[i] != 0);
    g_state.m_auModuleFlags[i] = seen ? bit : 0;
  }
}

void RebuildInViewFlags() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const uint8_t bit = CurrentViewBit();
  // The walk below skips whole subtrees, so flags from the previous frame would survive there if
  // they were not cleared first.
  for (size_t index = 0; index < g_state.m_axNodes.size(); ++index) NodeFlags(static_cast<uint32_t>(index))[kKovanVisSomeInView] = 0;
  struct Pending {
    uint32_t node;
    uint32_t planes;
  };
  // Starts at the root with the five low bits set, one for each camera plane still to be tested.
  std::vector<Pending> stack{{0, 0x1f}};
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    uint8_t* flags = NodeFlags(pending.node);
    // Nodes hidden from the camera's cell are dropped before any plane test, so the potential
    // flags must be up to date by now.
    if (flags[kKovanVisSomePotential] == 0) continue;
    const Kovan_Visibility_Node& node = g_state.m_axNodes[pending.node];
    uint32_t planes = 0;
    bool outside = false;
    for (uint32_t plane = 0; plane < 5 && !outside; ++plane) {
      if ((pending.planes & (1u << plane)) == 0) continue;
      const int32_t side = ClassifyBox(camera->m_axPlanes[plane], node.m_afBounds);
      outside = side < 0;
      // Only planes that cut the box are passed on, since a child lies wholly inside any plane its
      // parent does. If planes 0 and 3 cut it, the mask is 0x09 and the children test two planes
      // instead of five.
      if (side == 0) planes |= 1u << plane;
    }
    if (outside) continue;
    flags[kKovanVisSomeInView] = bit;
    if (!IsLeaf(node) && node.m_uFirstChild + 1u < g_state.m_axNodes.size()) {
      stack.push_back({node.m_uFirstChild, planes});
      stack.push_back({node.m_uFirstChild + 1u, planes});
    }
  }
  for (size_t index = 0; index < g_state.m_axNodes.size(); ++index) {
    if (IsLeaf(g_state.m_axNodes[index])) {
      uint8_t* flags = NodeFlags(static_cast<uint32_t>(index));
      // For a leaf, `all` means only that no plane excluded it, not that it lies wholly in view.
      // This is why IsBoxVisible still tests the box itself after finding the flag set.
      flags[kKovanVisAllInView] = flags[kKovanVisSomeInView];
    }
  }
  CombineUpwards(kKovanVisAllInView, kKovanVisSomeInView);
}

}  // namespace

// ---- Run bits

void Kovan_Visibility_RunBits::Encode(const uint8_t* bits, uint32_t length) {
  m_auRuns.clear();
  m_uCount = length;
  // Null stands for `length` zeros: no runs are stored and m_uCount keeps the bit length. With
  // runs, m_uCount is the number of run bytes instead.
  if (bits == nullptr) return;
  uint32_t i = 0;
  while (i < length) {
    const bool value = bits[i] != 0;
    uint32_t run = 1;
    while (i + run < length && run < kMaxRunLength && (bits[i + run] != 0) == value) ++run;
    // The bits 1,1,1,0,0 become 0x82, 0x01. A longer run is split: 300 ones become 128, 128 and
    // 44, stored as 0xFF, 0xFF, 0xAB.
    m_auRuns.push_back(static_cast<uint8_t>((value ? kRunValueBit : 0) | (run - 1)));
    i += run;
  }
  m_uCount = static_cast<uint32_t>(m_auRuns.size());
}

bool Kovan_Visibility_RunBits::Get(uint32_t index) const {
  for (uint8_t run : m_auRuns) {
    const uint32_t length = (run & 0x7fu) + 1;
    if (index < length) return (run & kRunValueBit) != 0;
    // Makes the index relative to the next run. In 0x82, 0x01, index 3 passes the first run of
    // three, becomes 0 and reads the zero run. An index past the end reads as false.
    index -= length;
  }
  return false;
}

uint32_t Kovan_Visibility_RunBits::Length() const {
  if (m_auRuns.empty()) return m_uCount;
  uint32_t length = 0;
  for (uint8_t run : m_auRuns) length += (run & 0x7fu) + 1;
  return length;
}

uint32_t Kovan_Visibility_RunBits::Expand(std::vector<uint8_t>& out) const {
  // The fill already gives the right result for a string without runs, whose length comes from
  // m_uCount.
  out.assign(Length(), 0);
  size_t at = 0;
  for (uint8_t run : m_auRuns) {
    const uint32_t length = (run & 0x7fu) + 1;
    for (uint32_t i = 0; i < length; ++i) out[at++] = (run & kRunValueBit) != 0 ? 1 : 0;
  }
  return static_cast<uint32_t>(out.size());
}

bool Kovan_Visibility_RunBits::Set(uint32_t index) {
  std::vector<uint8_t> bits;
  Expand(bits);
  // True is returned only when a bit really changed; an index past the end or a bit already set
  // gives false. A change decodes and encodes the whole string, because it can split or join runs.
  if (index >= bits.size() || bits[index] != 0) return false;
  bits[index] = 1;
  Encode(bits.data(), static_cast<uint32_t>(bits.size()));
  return true;
}

bool Kovan_Visibility_RunBits::Read(Kovan_Stream& stream, int64_t bytesLeft) {
  m_auRuns.clear();
  stream.ReadUInt32(m_uCount);
  if (stream.IsInError()) return false;
  // A count of 0 marks the all-zero form, and the next word is then its length in bits. Write
  // produces the same two layouts.
  if (m_uCount == 0) {
    stream.ReadUInt32(m_uCount);
    return !stream.IsInError();
  }
  // Checked before the resize, so a damaged count cannot ask for more memory than the data has
  // left. The 4 is the count word just read, which bytesLeft still includes.
  if (static_cast<int64_t>(m_uCount) > bytesLeft - 4) return false;
  m_auRuns.resize(m_uCount);
  return stream.Read(m_uCount, m_auRuns.data()) == m_uCount;
}

void Kovan_Visibility_RunBits::Write(Kovan_Stream& stream) const {
  if (m_auRuns.empty()) {
    stream.WriteUInt32(0);
    stream.WriteUInt32(m_uCount);
    return;
  }
  stream.WriteUInt32(static_cast<uint32_t>(m_auRuns.size()));
  stream.Write(m_auRuns.size(), m_auRuns.data());
}

// ---- State

Kovan_Visibility_State& Kovan_Visibility_GetState() { return g_state; }
bool& Kovan_Visibility_RenderEverything() { return g_bRenderEverything; }
bool& Kovan_Visibility_FreezeCameraNode() { return g_bFreezeCameraNode; }
bool& Kovan_Visibility_XRayMode() { return g_bXRayMode; }

void Kovan_Visibility_RegisterSwitches() {
  Kovan_Console_RegisterBoolVar(u"Visibility.RenderEverything", &g_bRenderEverything, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Visibility.FreezeCameraNode", &g_bFreezeCameraNode, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Visibility.XRayMode", &g_bXRayMode, 0, 0);
}

void Kovan_Visibility_Init() {
  // The camera set pointers refer to elements of m_axCellSets, so they are dropped together with
  // it here and in Free.
  g_state = Kovan_Visibility_State{};
  Kovan_Visibility_RegisterSwitches();
}

void Kovan_Visibility_Free() {
  g_state = Kovan_Visibility_State{};
  // A frozen camera would otherwise hold on to a node index of the level that has gone.
  g_bFreezeCameraNode = false;
}

void Kovan_Visibility_Shutdown() { Kovan_Visibility_Free(); }

void Kovan_Visibility_AllocateFlags() {
  // Needs the nodes and m_uModuleByteLength to be in place. Zero means not visible, and Update
  // refills the potential flags only when the camera's node changes or m_bCameraChanged is set.
  g_state.m_auNodeFlags.assign(g_state.m_axNodes.size() * 4, 0);
  g_state.m_auModuleFlags.assign(g_state.m_uModuleByteLength, 0);
}

// ---- Per frame

void Kovan_Visibility_Update() {
  ++g_uUpdateCount;
  if (!HasNodes()) return;
  const int32_t view = CurrentView();
  if (view < 0 || view >= kKovanViewCount) return;
  uint32_t node = g_state.m_auCameraNode[view];
  if (!g_bFreezeCameraNode) {
    const float* eye = Kovan_RenderCamera_GetCurrent()->m_afPosition;
    // The eye becomes a box without extent, so the box search finds the smallest node around a
    // point. It starts from the view's last node, and an eye outside the tree gives the root.
    const float point[6] = {eye[0], eye[0], eye[1], eye[1], eye[2], eye[2]};
    uint32_t found = node;
    if (!FindNodeFrom(point, &found)) found = 0;
    node = found;
  }
  if (node != g_state.m_auCameraNode[view] || g_state.m_bCameraChanged) {
    g_state.m_bCameraChanged = false;
    const Kovan_Visibility_Node& cameraNode = g_state.m_axNodes[node];
    // Only a leaf with a valid cell set tells what can be seen from it. Anywhere else the set
    // becomes null and RebuildPotentialFlags marks everything as seen.
    const bool inLeaf = IsLeaf(cameraNode) && cameraNode.m_uCellSet < g_state.m_axCellSets.size();
    g_state.m_auCameraNode[view] = inLeaf ? node : 0;
    g_state.m_apxCameraSet[view] = inLeaf ? &g_state.m_axCellSets[cameraNode.m_uCellSet] : nullptr;
    RebuildPotentialFlags(g_state.m_apxCameraSet[view]);
  }
  // Runs on every update, because the camera can turn or move without leaving its leaf.
  RebuildInViewFlags();
}

uint32_t Kovan_Visibility_GetUpdateCount() { return g_uUpdateCount; }

void Kovan_Visibility_CopyModuleFlags(uint8_t* destination, uint32_t length) {
  const int32_t view = CurrentView();
  const Kovan_Visibility_CellSet* set = view >= 0 && view < kKovanViewCount ? g_state.m_apxCameraSet[view] : nullptr;
  for (uint32_t i = 0; i < length; ++i) {
    // Without a set, or with everything switched on, each byte gets the view's bit. Otherwise the
    // set's own bytes are copied as stored, with 0 past their end.
    if (set == nullptr || g_bRenderEverything) destination[i] = CurrentViewBit();
    else destination[i] = i < set->m_auModules.size() ? set->m_auModules[i] : 0;
  }
}

// ---- Queries

bool Kovan_Visibility_IsBoundsInView(const float box[6]) {
  Kovan_Bounds bounds;
  bounds.minX = box[0];
  bounds.maxX = box[1];
  bounds.minY = box[2];
  bounds.maxY = box[3];
  bounds.minZ = box[4];
  bounds.maxZ = box[5];
  return Kovan_RenderCamera_IsBoundsVisible(bounds);
}

bool Kovan_Visibility_IsBoxVisible(const float box[6], uint32_t* cache, uint32_t viewMask, bool search) {
  if (g_bRenderEverything) return true;
  if (!HasNodes()) return Kovan_Visibility_IsBoundsInView(box);
  // A box outside the tree has no flags to consult, so the camera planes alone decide.
  if (!QueryNode(box, cache, search)) return Kovan_Visibility_IsBoundsInView(box);
  const uint8_t* flags = NodeFlags(*cache);
  if ((viewMask & flags[kKovanVisAllInView]) != 0) return Kovan_Visibility_IsBoundsInView(box);
  // With `all` clear and `some` set, part of this node is visible, and only the subtree can tell
  // whether the box reaches that part.
  if ((viewMask & flags[kKovanVisSomeInView]) == 0) return false;
  return WalkSubtree(*cache, box, viewMask, kKovanVisAllInView, kKovanVisSomeInView,
                     [box] { return Kovan_Visibility_IsBoundsInView(box); });
}

bool Kovan_Visibility_IsBoxPotentiallyVisible(const float box[6], uint32_t* cache, uint32_t viewMask, bool search) {
  if (g_bRenderEverything || !HasNodes()) return true;
  // Every doubtful case answers true here, since this query promises only that a box might be seen
  // and does no camera test.
  if (!QueryNode(box, cache, search)) return true;
  const uint8_t* flags = NodeFlags(*cache);
  if ((viewMask & flags[kKovanVisAllPotential]) != 0) return true;
  if ((viewMask & flags[kKovanVisSomePotential]) == 0) return false;
  return WalkSubtree(*cache, box, viewMask, kKovanVisAllPotential, kKovanVisSomePotential, [] { return true; });
}

bool Kovan_Visibility_IsBoxVisibleInCurrentViews(const float box[6], uint32_t* cache) {
  return Kovan_Visibility_IsBoxVisible(box, cache, Kovan_RenderCamera_GetCurrentMask(), true);
}

bool Kovan_Visibility_IsCellVisible(uint32_t moduleIndex) {
  // A level without visibility data sees every module.
  if (!HasNodes()) return true;
  // The last module byte is not a module: with a length of 9, indices 0 to 7 are valid. Testing
  // for 0 first keeps the unsigned subtraction from wrapping. This comes before the
  // render-everything switch, which therefore does not make an invalid index visible.
  if (g_state.m_uModuleByteLength == 0 || moduleIndex >= g_state.m_uModuleByteLength - 1) return false;
  if (g_bRenderEverything || moduleIndex >= g_state.m_auModuleFlags.size()) return true;
  return (g_state.m_auModuleFlags[moduleIndex] & CurrentViewBit()) != 0;
}

bool Kovan_Visibility_IsExteriorVisible() {
  const int32_t view = CurrentView();
  const Kovan_Visibility_CellSet* set = view >= 0 && view < kKovanViewCount ? g_state.m_apxCameraSet[view] : nullptr;
  if (g_bRenderEverything || !HasNodes() || set == nullptr || g_state.m_axCellSets.empty()) return true;
  // The last cell stands for the exterior: with 12 cell sets, bit 11 of the camera's set decides.
  return set->m_xCells.Get(static_cast<uint32_t>(g_state.m_axCellSets.size() - 1));
}

bool Kovan_Visibility_FindNode(const float box[6], uint32_t* cache) {
  // Asks only for nodes, not for flags, so it also works before AllocateFlags.
  if (g_state.m_axNodes.empty()) return false;
  return FindNodeFrom(box, cache);
}

bool Kovan_Visibility_FindNodeForSphere(const float centre[3], float radius, uint32_t* cache) {
  // Uses the cube around the sphere, so the node found can be larger than the sphere itself would
  // need.
  const float box[6] = {centre[0] - radius, centre[0] + radius, centre[1] - radius,
                        centre[1] + radius, centre[2] - radius, centre[2] + radius};
  return Kovan_Visibility_FindNode(box, cache);
}
