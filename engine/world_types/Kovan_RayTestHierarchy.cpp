/*
 * Finds what a ray hits among the entities of the ray test list, using a tree of bounding boxes
 * held in one shared state. Kovan_RayTestHierarchy_Refresh brings the tree up to date, by
 * refitting its boxes or by building it anew, and Cast then walks it, nearer child first. Without
 * a tree, Cast tests the list one by one. Kovan_Entity_RayCast chooses between this tree and the
 * server's physics entities, and the ray pass near the end offers that and a multi-hit walk to the
 * collision code.
 */
#include "engine/world_types/Kovan_RayTestHierarchy.h"

#include <cmath>
#include <new>
#include <utility>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

constexpr float kTinyDirection = 1e-6f;
constexpr int32_t kCastStackSize = 2 * (kKovanRayBuildPendingLimit + 2);

struct WorkRecord {
  Kovan_Bounds m_xBounds;
  Kovan_Vector3 m_xCentre;
  Kovan_PlacedClientEntity* m_pxMember;
};

// A node still to be split, with its members as the half-open range [begin, end) of the work
// records.
struct PendingRange {
  int32_t m_iNode;
  int32_t m_iBegin;
  int32_t m_iEnd;
  int32_t m_iDepth;
};

struct RefreshState {
  Kovan_RayTestHierarchy m_xHierarchy;
  bool m_bBuilt = false;
  uint32_t m_uChangesAtBuild = 0;
  uint32_t m_uLastFrame = 0;
  // Tells a first call in frame 0 from a repeated one, since m_uLastFrame also starts at 0.
  bool m_bFrameSeen = false;
  int32_t m_iRefits = 0;
  Kovan_RayTestCounters m_xCounters;
};
RefreshState g_xState;

bool CountsAsMember(const Kovan_Entity* entity) {
  return !entity->IsDeleted() && !Kovan_Entity_IsDestroyingAll();
}

float Axis(const Kovan_Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Picks the longest side. On a tie the later axis wins: sizes (2, 2, 1) give y, and a cube gives
// z.
int SplitAxis(const Kovan_Bounds& bounds) {
  const Kovan_Vector3 size = bounds.Size();
  if (size.x > size.y && size.x > size.z) return 0;
  if (size.y >= size.x && size.y > size.z) return 1;
  return 2;
}

Kovan_Bounds UnionOf(const WorkRecord* records, int32_t begin, int32_t end) {
  // Relies on a newly made Kovan_Bounds adding nothing of its own to a merge.
  Kovan_Bounds bounds;
  for (int32_t i = begin; i < end; ++i) bounds.Merge(records[i].m_xBounds);
  return bounds;
}

// Node boxes are widened a little for the walk, so that a ray grazing a member's face
// still reaches the member's own test, whose arithmetic differs.
constexpr float kSlabMargin = 1e-3f;

struct InverseRay {
  Kovan_Vector3 m_xOrigin;
  float m_afInverse[3];
};

InverseRay MakeInverse(const Kovan_Collision_Ray& ray) {
  InverseRay out{ray.m_xStart, {}};
  const float d[3] = {ray.m_xDirection.x, ray.m_xDirection.y, ray.m_xDirection.z};
  // An inverse of 0 marks an axis the ray hardly moves along. It avoids a division by zero, and no
  // real inverse is 0 for an ordinary direction.
  for (int i = 0; i < 3; ++i) out.m_afInverse[i] = std::fabs(d[i]) < kTinyDirection ? 0.0f : 1.0f / d[i];
  return out;
}

// Whether the ray meets the box before `limit`; the entry distance (0 from inside).
bool SlabEnters(const InverseRay& ray, const Kovan_Bounds& box, float limit, float* entry) {
  const float lo[3] = {box.minX - kSlabMargin, box.minY - kSlabMargin, box.minZ - kSlabMargin};
  const float hi[3] = {box.maxX + kSlabMargin, box.maxY + kSlabMargin, box.maxZ + kSlabMargin};
  const float o[3] = {ray.m_xOrigin.x, ray.m_xOrigin.y, ray.m_xOrigin.z};
  // Starting at 0 rejects boxes behind the origin, whose far value turns negative. Distances count
  // in lengths of the direction, so comparing them with `limit` needs a unit direction. From x = 0
  // along +x, a box from 2 to 4 is entered at 1.999; with a limit of 1.5, near exceeds far and the
  // box is missed.
  float near = 0.0f;
  float far = limit;
  for (int i = 0; i < 3; ++i) {
    if (ray.m_afInverse[i] == 0.0f) {
      // Such a ray stays between the two planes or outside them all the way, so its origin
      // decides.
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o[i]) * ray.m_afInverse[i];
    float t1 = (hi[i] - o[i]) * ray.m_afInverse[i];
    if (t0 > t1) std::swap(t0, t1);
    near = t0 > near ? t0 : near;
    far = t1 < far ? t1 : far;
    if (near > far) return false;
  }
  *entry = near;
  return true;
}

bool Tests(const Kovan_Entity& entity, uint32_t ignored) {
  return ignored == kKovanRayIgnoreNone || entity.GetGuid() != ignored;
}

}  // namespace

// Releases only the nodes; the members belong to others. A null m_pxNodes is what sends Cast to
// the linear walk.
void Kovan_RayTestHierarchy::Free() {
  delete[] m_pxNodes;
  m_pxNodes = nullptr;
  m_iLeafCount = 0;
  m_iNodeCount = 0;
  m_iDepth = 0;
}

// Counts the members first to size the arrays, then fills the records and splits them from the
// root down. On an empty list, a failed allocation or too many pending ranges it leaves no tree.
void Kovan_RayTestHierarchy::Build(Kovan_EntityTypeList& list) {
  Free();
  int32_t count = 0;
  {
    Kovan_EntityTypeList::Walk walk(list);
    while (Kovan_Entity* entity = walk.Next()) count += CountsAsMember(entity) ? 1 : 0;
  }
  if (count == 0) return;
  WorkRecord* records = new (std::nothrow) WorkRecord[count];
  m_pxNodes = new (std::nothrow) Kovan_RayTestNode[2 * count - 1];
  if (records == nullptr || m_pxNodes == nullptr) {
    delete[] records;
    Free();
    return;
  }
  int32_t filled = 0;
  {
    Kovan_EntityTypeList::Walk walk(list);
    while (Kovan_Entity* entity = walk.Next()) {
      // The arrays were sized by the first walk, so the second must not go past that count.
      if (!CountsAsMember(entity) || filled == count) continue;
      auto* member = dynamic_cast<Kovan_PlacedClientEntity*>(entity);
      if (member == nullptr) continue;
      member->GetBounds(&records[filled].m_xBounds);
      records[filled].m_xCentre = records[filled].m_xBounds.Centre();
      records[filled].m_pxMember = member;
      ++filled;
    }
  }
  m_iLeafCount = filled;
  // Each split adds two nodes and one leaf, so n leaves need 2n - 1 nodes: three members take
  // five.
  m_iNodeCount = filled > 0 ? 2 * filled - 1 : 0;
  if (filled == 0) {
    delete[] records;
    Free();
    return;
  }
  m_pxNodes[0].m_xBounds = UnionOf(records, 0, filled);
  PendingRange stack[kKovanRayBuildPendingLimit];
  int32_t pending = 0;
  stack[pending++] = {0, 0, filled, 0};
  int32_t nextFree = 1;
  bool abandoned = false;
  while (pending > 0 && !abandoned) {
    const PendingRange range = stack[--pending];
    Kovan_RayTestNode& node = m_pxNodes[range.m_iNode];
    if (range.m_iDepth > m_iDepth) m_iDepth = range.m_iDepth;
    if (range.m_iEnd - range.m_iBegin <= 1) {
      node.m_iFirstChild = 0;
      // Inner nodes never have m_pxLeaf written, so Refit and Cast rely on it being null in a new
      // node.
      node.m_pxLeaf = records[range.m_iBegin].m_pxMember;
      continue;
    }
    const int axis = SplitAxis(node.m_xBounds);
    const float split = Axis(node.m_xBounds.Centre(), axis);
    int32_t front = range.m_iBegin;
    for (int32_t i = range.m_iBegin; i < range.m_iEnd; ++i) {
      // Members beyond the split move to the front and form the first child. With a split at 5,
      // centres 2, 7, 9 become 7, 2, 9 and then 7, 9, 2, with front at 2.
      if (Axis(records[i].m_xCentre, axis) <= split) continue;
      const WorkRecord moved = records[i];
      records[i] = records[front];
      records[front++] = moved;
    }
    // Children sit side by side and after their parent in the array. Cast finds the second at
    // first + 1, and Refit depends on the order.
    const int32_t first = nextFree;
    nextFree += 2;
    node.m_iFirstChild = first;
    // All centres fell on one side, as when members share a centre, and splitting there would
    // never end. The range is halved by count instead: 4 to 7 splits at 6. Both halves take the
    // parent's box, which still encloses them but stays loose until a refit.
    if (front == range.m_iBegin || front == range.m_iEnd) {
      front = (range.m_iBegin + range.m_iEnd + 1) / 2;
      m_pxNodes[first].m_xBounds = node.m_xBounds;
      m_pxNodes[first + 1].m_xBounds = node.m_xBounds;
    } else {
      m_pxNodes[first].m_xBounds = UnionOf(records, range.m_iBegin, front);
      m_pxNodes[first + 1].m_xBounds = UnionOf(records, front, range.m_iEnd);
    }
    if (pending + 2 > kKovanRayBuildPendingLimit) {
      abandoned = true;
      break;
    }
    stack[pending++] = {first + 1, front, range.m_iEnd, range.m_iDepth + 1};
    stack[pending++] = {first, range.m_iBegin, front, range.m_iDepth + 1};
  }
  delete[] records;
  if (abandoned) Free();
}

// Updates the boxes but keeps the tree's shape. Going backwards handles both children before their
// parent. Leaves are used without a check that they still exist, so a member's removal must change
// m_uRayTestChanges and force a build first.
void Kovan_RayTestHierarchy::Refit() {
  for (int32_t i = m_iNodeCount - 1; i >= 0; --i) {
    Kovan_RayTestNode& node = m_pxNodes[i];
    if (node.m_pxLeaf != nullptr) {
      node.m_pxLeaf->GetBounds(&node.m_xBounds);
    } else {
      node.m_xBounds = m_pxNodes[node.m_iFirstChild].m_xBounds;
      node.m_xBounds.Merge(m_pxNodes[node.m_iFirstChild + 1].m_xBounds);
    }
  }
}

void Kovan_RayTestHierarchy::CastLinear(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const {
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xRayTestList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (!CountsAsMember(entity) || !Tests(*entity, ray.m_uIgnoreEntityId)) continue;
    if (auto* member = dynamic_cast<Kovan_PlacedClientEntity*>(entity)) member->TestRay(ray, result);
  }
}

void Kovan_RayTestHierarchy::Cast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const {
  // The build's pending limit does not bound the depth: by the time a second child is split, its
  // sibling's subtree is done and off the stack. The walk holds at most m_iDepth + 1 entries, so a
  // deeper tree than the stack allows goes to the linear test.
  if (m_pxNodes == nullptr || m_iDepth + 2 > kCastStackSize) {
    CastLinear(ray, result);
    return;
  }
  const InverseRay inverse = MakeInverse(ray);
  float best = ray.m_fMaxLength;
  float entry = 0.0f;
  if (!SlabEnters(inverse, m_pxNodes[0].m_xBounds, best, &entry)) return;
  int32_t stack[kCastStackSize];
  int32_t depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Kovan_RayTestNode& node = m_pxNodes[stack[--depth]];
    if (node.m_pxLeaf != nullptr) {
      if (Tests(*node.m_pxLeaf, ray.m_uIgnoreEntityId) && node.m_pxLeaf->TestRay(ray, result) &&
          result.m_fDistance < best) {
        // A nearer hit shortens the reach, so boxes entered beyond it are dropped from here on.
        // Nodes already on the stack are not checked again, though their children are.
        best = result.m_fDistance;
      }
      continue;
    }
    const int32_t a = node.m_iFirstChild;
    float ta = 0.0f;
    float tb = 0.0f;
    const bool enterA = SlabEnters(inverse, m_pxNodes[a].m_xBounds, best, &ta);
    const bool enterB = SlabEnters(inverse, m_pxNodes[a + 1].m_xBounds, best, &tb);
    // The nearer child goes on top so it is taken first.
    if (enterA && enterB) {
      stack[depth++] = ta <= tb ? a + 1 : a;
      stack[depth++] = ta <= tb ? a : a + 1;
    } else if (enterA) {
      stack[depth++] = a;
    } else if (enterB) {
      stack[depth++] = a + 1;
    }
  }
}

// Does nothing for a repeated call in one frame with an unchanged list. A changed list forces a
// build, even within the same frame; otherwise each new frame refits, until
// kKovanRayRefitsBeforeRebuild refits have been made and the next frame builds anew.
void Kovan_RayTestHierarchy_Refresh(uint32_t frame) {
  RefreshState& s = g_xState;
  const uint32_t changes = Kovan_Entity_GetTables().m_uRayTestChanges;
  const bool sameFrame = s.m_bFrameSeen && s.m_uLastFrame == frame;
  if (s.m_bBuilt && changes == s.m_uChangesAtBuild) {
    if (sameFrame) return;
    if (s.m_iRefits < kKovanRayRefitsBeforeRebuild) {
      s.m_xHierarchy.Refit();
      ++s.m_iRefits;
      ++s.m_xCounters.m_uRefits;
      s.m_uLastFrame = frame;
      s.m_bFrameSeen = true;
      return;
    }
  }
  s.m_xHierarchy.Build(Kovan_Entity_GetTables().m_xRayTestList);
  ++s.m_xCounters.m_uBuilds;
  s.m_bBuilt = true;
  s.m_uChangesAtBuild = changes;
  s.m_uLastFrame = frame;
  s.m_bFrameSeen = true;
  s.m_iRefits = 0;
}

void Kovan_RayTestHierarchy_Refresh() { Kovan_RayTestHierarchy_Refresh(Kovan_Time_GetClock().frameCount); }

Kovan_RayTestHierarchy& Kovan_RayTestHierarchy_Get() {
  Kovan_RayTestHierarchy_Refresh();
  return g_xState.m_xHierarchy;
}

// Does not refresh, so the tree may be empty or hold boxes from an earlier frame.
const Kovan_RayTestHierarchy& Kovan_RayTestHierarchy_Peek() { return g_xState.m_xHierarchy; }

// Leaves the counters running; the next refresh builds from scratch.
void Kovan_RayTestHierarchy_Reset() {
  g_xState.m_xHierarchy.Free();
  g_xState.m_bBuilt = false;
  g_xState.m_uChangesAtBuild = 0;
  g_xState.m_uLastFrame = 0;
  g_xState.m_bFrameSeen = false;
  g_xState.m_iRefits = 0;
}

const Kovan_RayTestCounters& Kovan_RayTestHierarchy_GetCounters() { return g_xState.m_xCounters; }

namespace {

void CastServerEntities(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  const uint32_t ignored = ray.m_uIgnoreEntityId;
  Kovan_PhysicsEntityMap::Iterator walk(Kovan_PhysicsEntity_GetTable(), true);
  for (; walk.Current() != nullptr; walk.Next()) {
    Kovan_PhysicsServerEntity* entity = walk.Current();
    if (entity->IsDeleted() || !entity->IsActive()) continue;
    // An ignored entity also takes out whatever it carries, so the ray passes through both.
    if (ignored != kKovanRayIgnoreNone && (entity->GetGuid() == ignored || entity->GetCarrier() == ignored)) continue;
    entity->RayTest(ray, result);
  }
}

}  // namespace

void Kovan_Entity_RayCast(const Kovan_Collision_Ray* ray, Kovan_Collision_RayResult* result) {
  if (ray == nullptr || result == nullptr) return;
  // Without a session, or with a client side, the ray goes through the tree; only a session with
  // no client side tests the server entities. The hierarchy works on a copy, so the caller's
  // result changes once, after the whole walk.
  if (!Kovan_Net_HasSession() || Kovan_Net_HasClientSide()) {
    Kovan_Collision_RayResult copy = *result;
    Kovan_RayTestHierarchy_Refresh();
    g_xState.m_xHierarchy.Cast(*ray, copy);
    *result = copy;
    return;
  }
  CastServerEntities(*ray, *result);
}

namespace {

// A member as the multi-hit pass offers it.
class MemberTarget final : public Kovan_Collision_RayTarget {
 public:
  explicit MemberTarget(Kovan_PlacedClientEntity& member) : m_xMember(member) {}
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    return m_xMember.TestRay(ray, result);
  }
  uint32_t GetEntityTypeId() const override { return m_xMember.GetType(); }

 private:
  Kovan_PlacedClientEntity& m_xMember;
};

class EntityRayPass final : public Kovan_Collision_EntityRayPass {
 public:
  void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    Kovan_Entity_RayCast(&ray, &result);
  }
  // Goes through the list instead of the tree, because Cast's shrinking reach would drop members
  // behind the nearest hit. The context can end the walk before any member.
  void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) override {
    Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xRayTestList);
    while (Kovan_Entity* entity = walk.Next()) {
      if (context.IsStopped()) return;
      if (!CountsAsMember(entity) || !Tests(*entity, ray.m_uIgnoreEntityId)) continue;
      if (auto* member = dynamic_cast<Kovan_PlacedClientEntity*>(entity)) {
        // Lives for this one call only, so the context must not keep a pointer to it.
        MemberTarget target(*member);
        context.TestEntity(target, ray);
      }
    }
  }
};

// Static, so the pointer given to the collision code stays valid until it is removed.
EntityRayPass g_xPass;

}  // namespace

void Kovan_RayTestHierarchy_InstallRayPass() { Kovan_Collision_SetEntityRayPass(&g_xPass); }

void Kovan_RayTestHierarchy_RemoveRayPass() { Kovan_Collision_SetEntityRayPass(nullptr); }
