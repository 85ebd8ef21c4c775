/*
 * Keeps the level's modules with their placement, flags, links and visibility, and answers which
 * module a point or box lies in. Binding a collection creates the modules, offsets and a tree over
 * them follow, and the link chunk then prepares the set and fills the links. Spatial queries walk
 * the tree and recheck each candidate's placed box, while visibility is held as one bit per
 * camera. The chunk loaders work on a single global set, which is also installed for the renderer,
 * and a reset returns it to empty for the next level.
 */
#include "engine/render_physics/Kovan_Env_ModuleSet.h"

#include <algorithm>
#include <cstring>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_EnvModuleRemap.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

constexpr Kovan_Memory_Category kModuleCategory = 10;
constexpr int32_t kMlinVersion = 1;
// "STPS": the rotation's nine floats from header word 4 on, the position's three after.
constexpr size_t kStartRotationWord = 4;
constexpr size_t kStartPositionWord = 13;
constexpr int32_t kStartIndexVersion = 2;
constexpr int32_t kStartWordVersion = 3;
constexpr Kovan_Vector3 kDefaultStartPosition{0.0f, -0.2f, 0.0f};

Kovan_Env_ModuleSet g_set;
bool g_bUseModLinks = true;

// Comparisons are inclusive, so boxes that merely touch overlap. FindModule relies on this, since
// it queries with a box of no size.
bool Overlaps(const Kovan_Bounds& a, const Kovan_Bounds& b) {
  return a.minX <= b.maxX && a.maxX >= b.minX && a.minY <= b.maxY && a.maxY >= b.minY && a.minZ <= b.maxZ &&
         a.maxZ >= b.minZ;
}

// The values must follow the field order of Kovan_Bounds, minimum and maximum in pairs per axis.
Kovan_Bounds Moved(const Kovan_Bounds& bounds, const Kovan_Vector3& offset) {
  return {bounds.minX + offset.x, bounds.maxX + offset.x, bounds.minY + offset.y,
          bounds.maxY + offset.y, bounds.minZ + offset.z, bounds.maxZ + offset.z};
}

}  // namespace

// Every module starts afresh, so offsets and links given before this call are lost; SetModulePoint
// and SetLinks belong after it.
void Kovan_Env_ModuleSet::Bind(Kovan_EnvModuleCollection& collection) {
  Kovan_Memory_CategoryScope category(kModuleCategory);
  m_axModules.assign(collection.m_axModules.size(), Kovan_Env_Module{});
  for (size_t i = 0; i < m_axModules.size(); ++i) {
    const Kovan_EnvModuleRecord& record = collection.m_axModules[i];
    Kovan_Env_Module& module = m_axModules[i];
    module.m_bHasCollision = record.m_pxCollision != nullptr;
    if (module.m_bHasCollision) module.m_xLocalBounds = record.m_pxCollision->GetBounds();
    module.m_uFlags = record.m_auWords[2];
  }
  Kovan_EnvModuleRemap_SetLevelModuleCount(static_cast<uint32_t>(m_axModules.size()));
}

// Moves the box that queries and view tests use. The module's centre is worked out once in
// PrepareLinks and does not follow a later change of offset.
void Kovan_Env_ModuleSet::SetModulePoint(uint32_t module, const Kovan_Vector3& point) {
  if (module < m_axModules.size()) m_axModules[module].m_xOffset = point;
}

// Entry i of leafModules is the index of the module that the tree's leaf i stands for, so the two
// must come from the same build.
void Kovan_Env_ModuleSet::SetTree(Kovan_Collision_AabbTree tree, std::vector<uint32_t> leafModules) {
  m_xTree = std::move(tree);
  m_auLeafModules = std::move(leafModules);
  m_bHasTree = true;
}

void Kovan_Env_ModuleSet::PrepareLinks() {
  // Runs once until Reset clears the flag. A second link chunk therefore adds to the links already
  // loaded instead of wiping them.
  if (m_bInitialised) return;
  Kovan_Memory_CategoryScope category(kModuleCategory);
  m_bInitialised = true;
  m_bBuilt = false;
  m_auVisible.assign(m_axModules.size(), 0);
  m_auPotentiallyVisible.assign(m_axModules.size(), 0);
  for (Kovan_Env_Module& module : m_axModules) {
    module.m_aiLinks.clear();
    const Kovan_Bounds& b = module.m_xLocalBounds;
    // The centre is in world space: local bounds from 2 to 6 on an axis with offset 10 give 4 + 10
    // = 14. A module without collision has no box to take a middle from and uses its offset.
    module.m_xCentre = module.m_bHasCollision
                           ? Kovan_Vector3{(b.minX + b.maxX) * 0.5f + module.m_xOffset.x,
                                           (b.minY + b.maxY) * 0.5f + module.m_xOffset.y,
                                           (b.minZ + b.maxZ) * 0.5f + module.m_xOffset.z}
                           : module.m_xOffset;
  }
}

// Replaces the module's links. Targets are numbered as in the file, so each goes through the remap
// first, and one that maps to no module of the level is dropped.
void Kovan_Env_ModuleSet::SetLinks(int32_t module, const std::vector<uint32_t>& targets) {
  if (module < 0 || module >= GetModuleCount()) return;
  std::vector<int32_t>& links = m_axModules[static_cast<size_t>(module)].m_aiLinks;
  links.clear();
  links.reserve(targets.size());
  for (uint32_t target : targets) {
    const int32_t mapped = Kovan_EnvModuleRemap_Map(target);
    if (mapped >= 0 && mapped < GetModuleCount()) links.push_back(mapped);
  }
}

void Kovan_Env_ModuleSet::Reset() {
  m_axModules.clear();
  m_xTree.Clear();
  m_auLeafModules.clear();
  m_bHasTree = false;
  m_auVisible.clear();
  m_auPotentiallyVisible.clear();
  m_bInitialised = m_bBuilt = false;
  Kovan_EnvModuleRemap_SetLevelModuleCount(0);
}

const Kovan_Env_Module* Kovan_Env_ModuleSet::GetModule(int32_t index) const {
  return index >= 0 && index < GetModuleCount() ? &m_axModules[static_cast<size_t>(index)] : nullptr;
}

bool Kovan_Env_ModuleSet::IsModuleVisible(int32_t index) const {
  // Tested against the flag array and not the module count: the array is sized in PrepareLinks, so
  // before that every module counts as hidden.
  if (index < 0 || static_cast<size_t>(index) >= m_auVisible.size()) return false;
  return (m_auVisible[static_cast<size_t>(index)] & Kovan_RenderCamera_GetCurrentMask()) != 0;
}

bool Kovan_Env_ModuleSet::IsModuleInFrustum(int32_t index) const {
  if (!m_bFrustumTest) return true;
  const Kovan_Env_Module* module = GetModule(index);
  if (module == nullptr) return false;
  Kovan_Vector3 offset = module->m_xOffset;
  if (m_bCullFromPosition) {
    // The view volume moved to the cull position: the box moved by the eye's distance from it.
    const float* eye = Kovan_RenderCamera_GetCurrent()->m_afPosition;
    // Shifting the box by eye minus cull position gives the same result as moving the view the
    // other way. With the eye at 10, the cull position at 4 and the module at 20, the box goes to
    // 26, which is 16 from the eye, just as 20 is from 4.
    offset = offset + Kovan_Vector3{eye[0], eye[1], eye[2]} - m_xCullPosition;
  }
  const Kovan_Bounds box = Moved(module->m_xLocalBounds, offset);
  const float bounds[6] = {box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ};
  return Kovan_Visibility_IsBoundsInView(bounds);
}

void Kovan_Env_ModuleSet::SetCullPosition(bool on, const Kovan_Vector3& position) {
  m_bCullFromPosition = on;
  m_xCullPosition = position;
}

void Kovan_Env_ModuleSet::QueryBox(const Kovan_Bounds& box, Kovan_Env_ModuleCallback callback, void* user) const {
  if (!m_bHasTree || callback == nullptr) return;
  // A query started from inside another one's callback walks in the second slot.
  static int32_t s_iDepth = 0;
  auto visit = [&](uint32_t leaf) {
    if (leaf >= m_auLeafModules.size()) return;
    const int32_t index = static_cast<int32_t>(m_auLeafModules[leaf]);
    const Kovan_Env_Module* module = GetModule(index);
    // The tree merely proposes leaves; the module's box at its present offset decides. Callbacks
    // come in the order of the tree walk, and callers must not count on it.
    if (module != nullptr && Overlaps(Moved(module->m_xLocalBounds, module->m_xOffset), box)) callback(user, index);
  };
  const int32_t slot = std::min(s_iDepth, 1);
  ++s_iDepth;
  m_xTree.QueryBox(box, visit, slot);
  --s_iDepth;
}

// Moves the point into the module's space instead of moving the box. The index is not checked
// here, so the caller must have done so. A module without collision contains nothing.
bool Kovan_Env_ModuleSet::ContainsPoint(int32_t index, const Kovan_Vector3& p) const {
  const Kovan_Env_Module& m = m_axModules[static_cast<size_t>(index)];
  const Kovan_Bounds& b = m.m_xLocalBounds;
  const float x = p.x - m.m_xOffset.x, y = p.y - m.m_xOffset.y, z = p.z - m.m_xOffset.z;
  return m.m_bHasCollision && x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY && z >= b.minZ && z <= b.maxZ;
}

int32_t Kovan_Env_ModuleSet::FindModuleAt(const Kovan_Vector3& point, int32_t hint, bool allowHidden) const {
  return FindModule(point, hint, allowHidden ? 0u : uint32_t{kKovanModuleNoVisibility});
}

int32_t Kovan_Env_ModuleSet::FindModuleAt2(const Kovan_Vector3& point, int32_t hint) const {
  return FindModule(point, hint, kKovanModuleNoVisibility | kKovanModuleNotInSecondSearch);
}

int32_t Kovan_Env_ModuleSet::FindModule(const Kovan_Vector3& point, int32_t hint, uint32_t skipped) const {
  // A caller that passes its last module is usually spared the tree walk. An exterior hint is not
  // taken at once, because an interior module may hold the point too and has to win.
  if (GetModule(hint) != nullptr && !IsExterior(hint) && ContainsPoint(hint, point)) return hint;
  struct Search {
    const Kovan_Env_ModuleSet* set;
    uint32_t skipped;
    int32_t answer = -1;
  } search{this, skipped};
  // A box shrunk to the point itself, which works because the overlap test includes the faces.
  const Kovan_Bounds box{point.x, point.x, point.y, point.y, point.z, point.z};
  QueryBox(
      box,
      [](void* user, int32_t index) {
        Search& s = *static_cast<Search*>(user);
        const uint32_t flags = s.set->m_axModules[static_cast<size_t>(index)].m_uFlags;
        // One matching flag is enough to leave a module out; a mask of 0 leaves none out.
        if ((flags & s.skipped) != 0) return;
        // Interior modules win over exterior ones whatever order the tree reports them in.
        if ((flags & kKovanModuleExterior) == 0) {
          // Among several interior modules the last one reported stands, among exterior ones the
          // first.
          s.answer = index;
        } else if (s.answer < 0) {
          s.answer = index;
        }
      },
      &search);
  return search.answer;
}

bool Kovan_Env_ModuleSet::AnyModuleInBox(const Kovan_Bounds& box) const {
  struct Search {
    const Kovan_Env_ModuleSet* set;
    bool found = false;
  } search{this};
  QueryBox(
      box,
      [](void* user, int32_t index) {
        Search& s = *static_cast<Search*>(user);
        const uint32_t flags = s.set->m_axModules[static_cast<size_t>(index)].m_uFlags;
        // Hidden and exterior modules do not count, so a box lying wholly in such modules answers
        // false.
        if ((flags & (kKovanModuleNoVisibility | kKovanModuleExterior)) == 0) s.found = true;
      },
      &search);
  return search.found;
}

// Links have a direction: this looks for b in a's list and not the other way round. A module is
// linked to itself without an entry.
bool Kovan_Env_ModuleSet::IsLinked(int32_t a, int32_t b) const {
  if (a == b) return true;
  const Kovan_Env_Module* module = GetModule(a);
  return module != nullptr && std::find(module->m_aiLinks.begin(), module->m_aiLinks.end(), b) != module->m_aiLinks.end();
}

bool Kovan_Env_ModuleSet::IsExterior(int32_t index) const {
  const Kovan_Env_Module* module = GetModule(index);
  return module != nullptr && (module->m_uFlags & kKovanModuleExterior) != 0;
}

void Kovan_Env_ModuleSet::UpdateModuleVisibility() {
  Kovan_Visibility_Update();
  const uint8_t bit = Kovan_RenderCamera_GetCurrentMask();
  // Clears the current camera's bit alone, so other cameras keep their answers: with mask 0x02,
  // flags 0x07 become 0x05.
  for (uint8_t& flags : m_auVisible) flags &= static_cast<uint8_t>(~bit);
  for (uint8_t& flags : m_auPotentiallyVisible) flags &= static_cast<uint8_t>(~bit);
  Kovan_Visibility_CopyModuleFlags(m_auVisible.data(), static_cast<uint32_t>(m_auVisible.size()));
  Kovan_TextureStream_Update();
}

Kovan_Env_ModuleSet& Kovan_Env_GetModuleSet() { return g_set; }

bool Kovan_ChunkLoader_MLIN(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  g_set.PrepareLinks();
  // Links of another version are not read, but the chunk is accepted and the links marked as
  // loaded, so the level carries on without them.
  if (header.Version() != kMlinVersion) {
    g_set.SetLinksLoaded();
    return true;
  }
  Kovan_Memory_CategoryScope category(kModuleCategory);
  const uint32_t count = header.Word(4);
  const bool matches = Kovan_EnvModuleRemap_Check(count, static_cast<uint32_t>(g_set.GetModuleCount()));
  if (!matches) Kovan_Render_LoadLog("MLIN", "%u modules, the level has %d: no links", count, g_set.GetModuleCount());
  Kovan_FileInputStream stream(fileIndex);
  std::vector<uint32_t> targets;
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    uint32_t links = 0;
    stream.ReadUInt32(links);
    // The count comes from the file, so it is held against the chunk before the resize; a damaged
    // one could otherwise ask for an enormous allocation.
    if (!Kovan_Resource_ChunkHolds(fileIndex, links, 4)) {
      Kovan_Render_LoadLog("MLIN", "refused: module %u's %u links pass the chunk", i, links);
      break;
    }
    targets.resize(links);
    // The targets are read even when their module turns out to be unmapped, since the stream must
    // stand at the next module's count afterwards.
    for (uint32_t& target : targets) stream.ReadUInt32(target);
    const int32_t module = Kovan_EnvModuleRemap_Map(i);
    if (links > 0 && module >= 0) g_set.SetLinks(module, targets);
  }
  g_set.SetLinksLoaded();
  return !stream.IsInError();
}

// Header words are unsigned integers; copying the bytes keeps the bit pattern, where a cast would
// convert the number. The word 0x3F800000 reads as 1.0.
float HeaderFloat(const Kovan_ChunkHeader& header, size_t word) {
  const uint32_t bits = header.Word(word);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

bool Kovan_ChunkLoader_STPS(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  Kovan_FileInputStream stream(fileIndex);
  uint32_t index = 0, word = 0;
  // Version 1 has neither word and describes point 0, version 2 adds the index, and version 3 the
  // extra word after it. The reads must keep this order.
  if (header.Version() >= kStartIndexVersion) stream.ReadUInt32(index);
  if (header.Version() >= kStartWordVersion) stream.ReadUInt32(word);
  if (stream.IsInError()) return false;
  if (level == nullptr) {
    Kovan_Render_LoadLog("STPS", "refused: start point %u comes before the level's modules", index);
    return false;
  }
  std::vector<Kovan_EnvStartPoint>& points = level->m_axStartPoints;
  if (index >= points.size()) {
    Kovan_EnvStartPoint start;
    start.m_xPosition = kDefaultStartPosition;
    // On an empty list, index 3 makes four points, all at the default position until their own
    // data arrives. Widening before the addition keeps the largest 32-bit index from wrapping to 0
    // where size_t is wider.
    points.assign(size_t{index} + 1, start);
  }
  Kovan_EnvStartPoint& point = points[index];
  // The nine floats fill the matrix row by row: i = 5 takes header word 9 into row 1, column 2.
  for (size_t i = 0; i < 9; ++i) point.m_xRotation.m[i / 3][i % 3] = HeaderFloat(header, kStartRotationWord + i);
  point.m_xPosition = {HeaderFloat(header, kStartPositionWord), HeaderFloat(header, kStartPositionWord + 1),
                       HeaderFloat(header, kStartPositionWord + 2)};
  if (header.Version() >= kStartWordVersion) point.m_uWord = word;
  return true;
}

// Must run before a level's chunks are read, since it ties the two chunk types to their loaders.
void Kovan_Env_ModuleSet_Init() {
  Kovan_EnvModuleSet_Install(&g_set);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("MLIN"), Kovan_ChunkLoader_MLIN);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("STPS"), Kovan_ChunkLoader_STPS);
  Kovan_Console_RegisterBoolVar(u"Render.UseModLinks", &g_bUseModLinks, 0, 0);
}

void Kovan_Env_ModuleSet_Reset() { g_set.Reset(); }

void Kovan_Env_ModuleSet_Shutdown() {
  // Uninstalled before it is emptied, so that nothing reaches the set through the installed
  // pointer while its modules go. Kovan_Env_ModuleSet_Reset, by contrast, leaves it installed for
  // another level.
  Kovan_EnvModuleSet_Install(nullptr);
  g_set.Reset();
}
