/*
 * Moves a physics entity along chains of timed paths on the server and shows the motion on
 * clients. Each frame FrameUpdate works out a step as plain data, tests it against bodies and
 * level, and only then fires its events and takes its place over to the host. Messages, node flags
 * and blocked steps start, stop or turn the mover through the shared flag word m_uFlags. Update
 * sends the host's record and the pending sounds, which the client half applies and plays. Paths
 * and nodes are held by guid and looked up at each use, so a missing one must be expected
 * everywhere.
 */
#include "engine/world_types/Kovan_PathMover.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/queries/Kovan_Physics_VolumeQueries.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

// A walk over paths of no duration could otherwise go round a loop for ever.
constexpr int kMostStretchesPerStep = 64;
// The level's geometry a mover's environment test leaves out.
constexpr uint16_t kMoverExcludedFaces = 4;
// Serves as a length, up to which a move counts as none, and in PostLoad as the fraction of a path
// still taken for its start.
constexpr float kStandingStill = 1e-6f;

// Filled by the mover's constructor and emptied by its destructor; Kovan_PathMover_Find reads it.
Kovan_GuidTable<Kovan_PathMover> g_xMovers;
Kovan_PathMoverReport g_pfnReport = nullptr;
const Kovan_PathMoverSoundLink* g_pxSoundLink = nullptr;

Kovan_TimedPathEntity* FindPath(uint32_t guid) { return Kovan_TimedPathTable().Find(guid); }

// The node a move in this direction runs into. Callers negate the direction to get the node the
// move comes from.
uint32_t EndNode(const Kovan_PathEntity& path, bool backwards) {
  return backwards ? path.GetStartNode() : path.GetEndNode();
}

// An unknown node has no flags, so it neither stops a mover nor makes it block routes.
uint32_t NodeFlags(uint32_t guid) {
  const Kovan_NodeEntity* node = Kovan_NodeTable().Find(guid);
  return node != nullptr ? node->GetNodeFlags() : 0;
}

// The path's point at the fraction of its duration; by length for a path without one.
void Place(const Kovan_TimedPathEntity& path, float position, Kovan_Vector3* at,
           Kovan_Quaternion* orientation) {
  const float duration = path.GetGoverningDuration();
  if (duration > 0.0f) {
    path.EvaluateAtTime(position * duration, at, orientation);
  } else {
    path.EvaluateAtFraction(position, at, orientation);
  }
}

// The distance reached at the fraction of the duration, through the path's speed curve.
float DistanceAt(const Kovan_TimedPathEntity& path, float position) {
  // With a duration of 4, position 0.5 asks the curve for time 2; if that gives the fraction 0.3
  // of a path 10 long, the distance is 3.
  const float duration = path.GetGoverningDuration();
  const float fraction = duration > 0.0f ? path.GetFractionAtTime(position * duration) : position;
  return fraction * path.GetLength();
}

// One move along the path by the time: the position reached and the time left over.
float Advance(float position, bool backwards, float duration, float* time) {
  // A path without duration is crossed at once and uses up no time, so the whole of it is left for
  // the next path.
  if (duration <= 0.0f) return backwards ? 0.0f : 1.0f;
  // From 0.75 on a path of duration 4, a time of 2 gives 1.25: the result is 1 and (1.25 - 1) * 4
  // = 1 is left over. Backwards from 0.25 the same time gives -0.25, so 0 with 1 left over.
  const float moved = position + (backwards ? -*time : *time) / duration;
  *time = 0.0f;
  if (moved < 0.0f) {
    *time = -moved * duration;
    return 0.0f;
  }
  if (moved > 1.0f) {
    *time = (moved - 1.0f) * duration;
    return 1.0f;
  }
  return moved;
}

std::vector<size_t> MarkersByDistance(const Kovan_PathEntity& path) {
  // Sorts indices rather than markers, because IsNodeReverse and FireNodeEvent want the marker's
  // index in the path. Markers at equal distance keep the path's order.
  std::vector<size_t> order(path.GetPathNodes().size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return path.GetNodeDistance(a) < path.GetNodeDistance(b); });
  return order;
}

// Measures the offset along each box axis and cuts it to the half extent: 5 along an axis of half
// extent 2 becomes 2. A point inside the box comes back as itself.
Kovan_Vector3 NearestPointOfBox(const Kovan_OrientedBox& box, const Kovan_Vector3& point) {
  const Kovan_Vector4 offset = Kovan_Vector4{point.x, point.y, point.z, 0.0f} - box.centre;
  Kovan_Vector4 nearest = box.centre;
  const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    const float along = std::clamp(Kovan_Dot3(offset, box.axes[i]), -half[i], half[i]);
    nearest = nearest + box.axes[i] * along;
  }
  return nearest.XYZ();
}

// Bodies a mover tests against in one frame.
constexpr int kMostBodiesInTheWay = 256;

}  // namespace

// Forwards a path must start at the node, backwards it must end there, and inactive paths are
// passed over. Where several fit, the lowest guid wins, so the choice does not depend on the
// table's order. Null when none leads on.
Kovan_TimedPathEntity* Kovan_PathMover_NextPath(uint32_t node, bool backwards) {
  Kovan_TimedPathEntity* best = nullptr;
  Kovan_TimedPathTable().ForEach([&](Kovan_TimedPathEntity& path) {
    const uint32_t from = backwards ? path.GetEndNode() : path.GetStartNode();
    if (from == node && path.IsActive() && (best == nullptr || path.GetGuid() < best->GetGuid()))
      best = &path;
  });
  return best;
}

// Works on a copy of the place and fires nothing, so the caller can drop the whole step when it
// turns out to be blocked.
Kovan_PathStep Kovan_PathMover_StepAlongPaths(const Kovan_PathPlace& from, float time, bool bounce,
                                              uint32_t targetNode, bool passStops) {
  Kovan_PathStep step;
  step.m_xPlace = from;
  Kovan_TimedPathEntity* path = FindPath(from.m_uPath);
  // Without a path the step is returned before Place has run, so its position and orientation must
  // not be used.
  if (path == nullptr) {
    step.m_bStop = true;
    return step;
  }
  Kovan_PathPlace& place = step.m_xPlace;
  // With paths of duration 2 and then 4, a time of 2 from position 0.5 takes 1 to finish the first
  // path and leaves 1, which reaches 0.25 on the second. That records two stretches, 0.5 to 1 and
  // 0 to 0.25. A time of 0 records none and merely works out the present place.
  for (int stretch = 0; time > 0.0f && !step.m_bStop && stretch < kMostStretchesPerStep; ++stretch) {
    const float start = place.m_fPosition;
    place.m_fPosition = Advance(start, place.m_bBackwards, path->GetGoverningDuration(), &time);
    step.m_axStretches.push_back({place.m_uPath, start, place.m_fPosition});
    // The exact comparison holds because Advance returns precisely 0 or 1 at an end. Landing there
    // with no time left still handles the node in this step.
    if (place.m_fPosition != (place.m_bBackwards ? 0.0f : 1.0f)) break;
    const uint32_t node = EndNode(*path, place.m_bBackwards);
    step.m_uLastNode = node;
    // A stopping node or the target comes before any path that leads on, and bouncing is the last
    // resort. passStops lifts the node's flag but not the target, and leaves the place on the path
    // just finished.
    if (((NodeFlags(node) & kKovanNodeStopsMovers) != 0 && !passStops) || node == targetNode) {
      step.m_bStop = true;
    } else if (Kovan_TimedPathEntity* next = Kovan_PathMover_NextPath(node, place.m_bBackwards)) {
      path = next;
      place.m_uPath = next->GetGuid();
      place.m_fPosition = place.m_bBackwards ? 1.0f : 0.0f;
    } else if (bounce) {
      // The place stays on the same path at the same end, and the time left over carries the mover
      // back along it.
      place.m_bBackwards = !place.m_bBackwards;
    } else {
      step.m_bStop = true;
    }
  }
  Place(*path, place.m_fPosition, &step.m_xPosition, &step.m_xOrientation);
  return step;
}

void Kovan_PathMover_SetReport(Kovan_PathMoverReport report) { g_pfnReport = report; }

Kovan_PathMover* Kovan_PathMover_Find(uint32_t guid) { return g_xMovers.Find(guid); }

// The host is kept by reference and must outlive the mover. A body the host already has is kept; a
// host without one gets a kinematic body, moved by placing it rather than by forces.
Kovan_PathMover::Kovan_PathMover(Kovan_PhysicsServerEntity& host) : m_rHost(host) {
  if (m_rHost.GetBody() == nullptr) m_rHost.AdoptBody(Kovan_Physics_CreateObject(kKovanMotionKinematic));
  if (Kovan_Physics_Object* body = m_rHost.GetBody()) {
    body->SetOwnerEntity(m_rHost.GetGuid());
    m_rHost.RefreshBody();
  }
  g_xMovers.Insert(this);
}

Kovan_PathMover::~Kovan_PathMover() { g_xMovers.Remove(this); }

void Kovan_PathMover::Report(Kovan_PathMoverEvent event, uint32_t guid, uint32_t index) const {
  if (g_pfnReport != nullptr) g_pfnReport(GetGuid(), event, guid, index);
}

// True means the message is used up, which also holds for a known message whose payload is too
// short. Just unknown ids go on to the host's own handling.
bool Kovan_PathMover::HandleMessage(const Kovan_Message* message) {
  const uint8_t* payload = message->m_pPayload;
  switch (message->m_uId) {
    case kKovanMsgMoverStart:
      Start(true);
      return true;
    case kKovanMsgMoverStop:
      Stop();
      return true;
    case kKovanMsgMoverReverse:
      SetBackwards(!IsBackwards());
      return true;
    case kKovanMsgMoverOptions:
      if (payload != nullptr && message->m_uLength >= 4) SetOptions(Kovan_LoadLittleEndian32(payload));
      return true;
    case kKovanMsgMoverToNode:
      if (payload == nullptr || message->m_uLength < 8) {
        Kovan_Console_PrintfA("Mover %u: node message of %u bytes refused\n", GetGuid(), message->m_uLength);
      } else if ((Kovan_LoadLittleEndian32(payload) & 1) != 0) {
        TeleportToNode(Kovan_LoadLittleEndian32(payload + 4));
      } else {
        MoveToNode(Kovan_LoadLittleEndian32(payload + 4));
      }
      return true;
    default:
      return false;
  }
}

// Sounds, links and reports belong to a change of state. Starting a mover that already moves does
// no more than release the route nodes.
void Kovan_PathMover::Start(bool on) {
  const bool wasMoving = IsMoving();
  if (on != wasMoving) {
    m_uFlags |= on ? kKovanMoverStartSoundPending : kKovanMoverStopSoundPending;
    // Clients follow a moving body every cycle; a stopped one is told once more.
    m_rHost.SetUpdateMode(on);
  }
  if (on) {
    m_rHost.SetBlockingRouteNodes(false);
    if (!wasMoving) {
      // A mover halted at a stopping node still stands at the end of its old path, so its first
      // step meets the same node again. Without this flag it would stop there at once; FrameUpdate
      // lets it count for one step.
      m_uFlags |= kKovanMoverPassStops;
      m_rHost.FireEventLinks(kKovanConditionMoverStarted);
      Report(Kovan_PathMoverEvent::kStarted, m_uPath, 0);
    }
  } else if (wasMoving) {
    m_rHost.FireEventLinks(kKovanConditionMoverStopped);
    Report(Kovan_PathMoverEvent::kStopped, m_uPath, 0);
  }
  // Changed last, so the old state is still in the flag word while the links above fire.
  m_uFlags = on ? (m_uFlags | kKovanMoverMoving) : (m_uFlags & ~kKovanMoverMoving);
}

// A mover at rest fires nothing, so repeated stops do no harm. The target node is left alone here;
// FrameUpdate clears it when a step ends the journey.
void Kovan_PathMover::EndMoving() {
  if (IsMoving()) {
    m_uFlags |= kKovanMoverStopSoundPending;
    m_rHost.SetUpdateMode(false);
    m_rHost.FireEventLinks(kKovanConditionMoverStopped);
    Report(Kovan_PathMoverEvent::kStopped, m_uPath, 0);
  }
  m_uFlags &= ~kKovanMoverMoving;
}

void Kovan_PathMover::Stop() { EndMoving(); }

void Kovan_PathMover::SetBackwards(bool backwards) {
  // The links fire for a real change of direction, which lets callers pass the wanted direction
  // without checking it first.
  if (backwards != IsBackwards()) m_rHost.FireEventLinks(kKovanConditionMoverTurned);
  m_uFlags = backwards ? (m_uFlags | kKovanMoverBackwards) : (m_uFlags & ~kKovanMoverBackwards);
}

void Kovan_PathMover::SetOptions(uint32_t options) {
  struct Pair {
    uint32_t m_uSet;
    uint32_t m_uClear;
    uint32_t m_uFlag;
  };
  constexpr Pair kPairs[] = {{0x1, 0x2, kKovanMoverBounce},
                             {0x4, 0x8, kKovanMoverWaitWhenBlocked},
                             {0x10, 0x20, kKovanMoverTestEnvironment},
                             {0x40, 0x80, kKovanMoverTestDynamic},
                             {0x100, 0x200, kKovanMoverTestKinematic}};
  // Each option has a bit to set it and a bit to clear it; clearing wins, and with neither the
  // flag stays as it is. So 0x9 turns bouncing on and waiting off, while 0x3 turns bouncing off.
  for (const Pair& pair : kPairs) {
    if ((options & pair.m_uClear) != 0) {
      m_uFlags &= ~pair.m_uFlag;
    } else if ((options & pair.m_uSet) != 0) {
      m_uFlags |= pair.m_uFlag;
    }
  }
}

// Follows the chain that StepAlongPaths would take from the current path. The current path's own
// end is not compared, as MoveToNode has dealt with it before. The number of paths bounds the
// hops, so a loop of paths that misses the node still ends.
bool Kovan_PathMover::FindRoute(uint32_t node, bool backwards) const {
  const Kovan_TimedPathEntity* path = FindPath(m_uPath);
  for (int32_t hops = Kovan_TimedPathTable().Count(); path != nullptr && hops > 0; --hops) {
    path = Kovan_PathMover_NextPath(EndNode(*path, backwards), backwards);
    if (path != nullptr && EndNode(*path, backwards) == node) return true;
  }
  return false;
}

void Kovan_PathMover::MoveToNode(uint32_t node) {
  m_uTargetNode = node;
  const Kovan_TimedPathEntity* path = FindPath(m_uPath);
  if (path == nullptr) return;
  bool backwards = false;
  // The nodes of the current path need no route: its start lies backwards, its end forwards, and a
  // mover already standing there is just stopped.
  if (node == path->GetStartNode()) {
    if (m_fPosition <= 0.0f) return Stop();
    backwards = true;
  } else if (node == path->GetEndNode()) {
    if (m_fPosition >= 1.0f) return Stop();
  } else if (!FindRoute(node, false)) {
    // Forwards has been tried first, so a node that can be reached both ways is approached
    // forwards. With no route either way, direction and motion stay as they were.
    if (!FindRoute(node, true)) return;
    backwards = true;
  }
  SetBackwards(backwards);
  Start(true);
}

void Kovan_PathMover::TeleportToNode(uint32_t node) {
  if (Kovan_NodeTable().Find(node) == nullptr) return;
  const bool backwards = IsBackwards();
  float position = backwards ? 1.0f : 0.0f;
  // Backwards the path arriving at the node, forwards the one leaving it; else the other.
  const Kovan_TimedPathEntity* path = Kovan_PathMover_NextPath(node, backwards);
  if (path == nullptr) {
    // The other kind of path touches the node with its other end, so the position flips with it:
    // going forwards, 0 on a path that leaves becomes 1 on a path that arrives.
    path = Kovan_PathMover_NextPath(node, !backwards);
    position = 1.0f - position;
  }
  // A node that no active path touches leaves the mover where it is.
  if (path == nullptr) return;
  m_uPath = path->GetGuid();
  m_fPosition = position;
  Kovan_Vector3 at;
  Kovan_Quaternion orientation;
  Place(*path, position, &at, &orientation);
  m_rHost.SetTransform(at, orientation.ToMatrix33(), true);
  // Drops any journey under way. The moving flag and direction are untouched, so a moving mover
  // carries on from the new place.
  m_uTargetNode = kKovanGuidNone;
}

void Kovan_PathMover::BlockRoutesHere(bool block) {
  if (block) {
    // The host's flag is raised just while its route links are refreshed, then put back, so the
    // host's own setting survives.
    const bool blocks = (m_rHost.GetPhysicsFlags() & kKovanPhysBlocksRoutes) != 0;
    m_rHost.SetBlocksRoutes(true);
    m_rHost.RefreshRouteLinks(true);
    m_rHost.SetBlocksRoutes(blocks);
  }
  m_rHost.SetBlockingRouteNodes(block);
}

bool Kovan_PathMover::TestBodyCollision(const Kovan_Physics_RigidBody& other,
                                        const Kovan_Vector3& newPosition,
                                        const Kovan_Matrix33& newOrientation) const {
  const Kovan_Physics_Object* own = m_rHost.GetBody();
  // The mover's own body, others with the same owner and members of its group are never in the
  // way.
  if (own == nullptr || own->GetBody() == &other || other.m_uOwnerEntity == GetGuid()) return false;
  if (other.m_pGroup != nullptr && other.m_pGroup == own->GetBody()->m_pGroup) return false;
  // An entity with a model is asked for with shape 0; the shape id counts just for one without a
  // model.
  const Kovan_BoxVolume* shape = Kovan_Physics_GetCollisionShape(
      m_rHost.GetCollisionKey(), m_rHost.GetModelId() != 0 ? 0 : m_rHost.GetShapeId(), GetGuid());
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBounds(box, shape->GetBounds(), {newPosition.x, newPosition.y, newPosition.z, 0.0f},
                                Kovan_SimdMatrix33::FromMatrix33(newOrientation));
  const Kovan_OrientedBox otherBox = other.AsOrientedBox();
  if (!otherBox.Overlaps(box)) return false;
  // Measured from where the host stands now, so this test must run before FrameUpdate places the
  // host.
  const Kovan_Vector3 motion = newPosition - m_rHost.GetPosition();
  if (motion.Length() <= kStandingStill) return true;
  const Kovan_Vector3 towards = NearestPointOfBox(otherBox, newPosition) - newPosition;
  // An overlapping body blocks when it lies ahead. With a motion of (1, 0, 0), a nearest point 0.5
  // further along x gives 0.5 and blocks; one 0.5 behind gives -0.5, which lets the mover draw
  // away from what it touches.
  return Kovan_Dot(motion, towards) > 0.0f;
}

bool Kovan_PathMover::BodiesBlock(const Kovan_PathStep& step) const {
  const Kovan_Matrix33 orientation = step.m_xOrientation.ToMatrix33();
  const Kovan_BoxVolume* shape = Kovan_Physics_GetCollisionShape(
      m_rHost.GetCollisionKey(), m_rHost.GetModelId() != 0 ? 0 : m_rHost.GetShapeId(), GetGuid());
  const Kovan_Vector4 at{step.m_xPosition.x, step.m_xPosition.y, step.m_xPosition.z, 0.0f};
  // With the environment included, a single query covers level and bodies together. It is given no
  // motion, so an overlap counts whichever way the mover is going.
  if ((m_uFlags & kKovanMoverTestEnvironment) != 0) {
    return !Kovan_Physics_IsShapeFree(at, Kovan_SimdMatrix33::FromMatrix33(orientation), *shape,
                                      kMoverExcludedFaces, GetGuid(), kKovanEveryFace,
                                      (m_uFlags & kKovanMoverTestDynamic) != 0,
                                      (m_uFlags & kKovanMoverTestKinematic) != 0);
  }
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBounds(box, shape->GetBounds(), at, Kovan_SimdMatrix33::FromMatrix33(orientation));
  Kovan_Bounds world;
  box.GetBounds(world);
  Kovan_Physics_RigidBody* bodies[kMostBodiesInTheWay];
  // The gathering takes the upright box around the turned one, so it can find too many bodies;
  // TestBodyCollision then checks each against the exact box.
  const int count = Kovan_Physics_GatherBodiesInBox(world, (m_uFlags & kKovanMoverTestDynamic) != 0,
                                                    (m_uFlags & kKovanMoverTestKinematic) != 0, bodies,
                                                    kMostBodiesInTheWay);
  for (int i = 0; i < count; ++i) {
    if (TestBodyCollision(*bodies[i], step.m_xPosition, orientation)) return true;
  }
  return false;
}

bool Kovan_PathMover::IsBlocked(const Kovan_PathStep& step) const {
  constexpr uint32_t kTests = kKovanMoverTestEnvironment | kKovanMoverTestDynamic | kKovanMoverTestKinematic;
  const Kovan_Physics_Object* body = m_rHost.GetBody();
  // With no test chosen nothing blocks the mover. The check of the body's shape comes before
  // BodiesBlock, which uses the collision shape without a test of its own.
  if ((m_uFlags & kTests) == 0 || body == nullptr || body->GetBody()->m_pShape == nullptr) return false;
  return BodiesBlock(step);
}

void Kovan_PathMover::FireStretch(const Kovan_PathStretch& stretch) const {
  const Kovan_TimedPathEntity* path = FindPath(stretch.m_uPath);
  const float a = stretch.m_fFrom;
  const float b = stretch.m_fTo;
  // A mover starting again from the end of a path first makes an empty stretch such as 1 to 1.
  // Skipping it keeps the arrival there from firing twice.
  if (path == nullptr || a == b) return;
  const bool backwards = b < a;
  Kovan_NodeEntity* left = Kovan_NodeTable().Find(EndNode(*path, !backwards));
  Kovan_NodeEntity* reached = Kovan_NodeTable().Find(EndNode(*path, backwards));
  if (backwards ? (a >= 1.0f && b < 1.0f) : (a <= 0.0f && b > 0.0f)) {
    if (left != nullptr) left->FireLeft();
    m_rHost.FireEventLinks(kKovanConditionLeft);
    Report(Kovan_PathMoverEvent::kLeft, EndNode(*path, !backwards), 0);
  }
  const float from = DistanceAt(*path, a);
  const float to = DistanceAt(*path, b);
  std::vector<size_t> order = MarkersByDistance(*path);
  // Markers fire in the order the mover passes them, between the leaving of one node and the
  // arrival at the other.
  if (backwards) std::reverse(order.begin(), order.end());
  for (size_t n : order) {
    const float d = path->GetNodeDistance(n);
    // The far end of a stretch counts and the near end does not, so a marker where two steps meet
    // fires once: with steps from 0 to 4 and 4 to 8, a marker at 4 belongs to the first. The end
    // of the path where the move begins is the exception, since no earlier stretch covered it.
    const bool inStretch = backwards ? (d >= to && (d < from || (a >= 1.0f && d == from)))
                                     : (d <= to && (d > from || (a <= 0.0f && d == from)));
    // A marker is made for one direction and stays silent when passed in the other.
    if (inStretch && path->IsNodeReverse(n) == backwards) {
      path->FireNodeEvent(n);
      Report(Kovan_PathMoverEvent::kMarker, stretch.m_uPath, static_cast<uint32_t>(n));
    }
  }
  if (backwards ? (b <= 0.0f && a > 0.0f) : (b >= 1.0f && a < 1.0f)) {
    if (reached != nullptr) reached->FireArrived();
    m_rHost.FireEventLinks(kKovanConditionArrived);
    Report(Kovan_PathMoverEvent::kArrived, EndNode(*path, backwards), 0);
  }
}

void Kovan_PathMover::FrameUpdate() {
  if (!IsMoving()) return;
  const float time = Kovan_Time_GetClock().gameDelta;
  const Kovan_PathStep step =
      Kovan_PathMover_StepAlongPaths(GetPlace(), time, (m_uFlags & kKovanMoverBounce) != 0, m_uTargetNode,
                                     (m_uFlags & kKovanMoverPassStops) != 0);
  m_uFlags &= ~kKovanMoverPassStops;
  bool stop = step.m_bStop;
  // The path is looked up first because a step without one has no position to test or to take
  // over.
  if (FindPath(m_uPath) != nullptr && IsBlocked(step)) {
    // None of a blocked step is taken. Waiting keeps the mover in motion to try again next frame,
    // which goes before bouncing if both are set; with neither, it stops where it stands.
    if ((m_uFlags & kKovanMoverWaitWhenBlocked) != 0) return;
    if ((m_uFlags & kKovanMoverBounce) != 0) return SetBackwards(!IsBackwards());
    stop = true;
  } else if (FindPath(m_uPath) != nullptr) {
    if (time > 0.0f) {
      // Events fire while the host and the mover's own place are still those of the frame before.
      for (const Kovan_PathStretch& stretch : step.m_axStretches) FireStretch(stretch);
    }
    SetBackwards(step.m_xPlace.m_bBackwards);
    m_uPath = step.m_xPlace.m_uPath;
    m_fPosition = step.m_xPlace.m_fPosition;
    m_rHost.SetPosition(step.m_xPosition);
    m_rHost.SetOrientation(step.m_xOrientation.ToMatrix33());
  }
  if (!stop) return;
  // The journey is over, so a later start runs on freely instead of halting at the old target.
  m_uTargetNode = kKovanGuidNone;
  EndMoving();
  if ((m_uFlags & kKovanMoverBlocksRoutesAtNodes) != 0 &&
      (NodeFlags(step.m_uLastNode) & kKovanNodeMoverBlocksRoutes) != 0)
    BlockRoutesHere(true);
}

void Kovan_PathMover::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Records outside these versions leave the mover as constructed.
  if (version < 2 || version > kKovanPathMoverRecordVersion) return;
  int32_t shapeMode = 0;
  // The order of the fields must match Write.
  stream.ReadUInt32(m_uFlags).ReadFloat(m_fPosition).ReadUInt32(m_uPath).ReadUInt32(m_uTargetNode);
  stream.ReadInt32(shapeMode);
  if (version >= 3) stream.ReadUInt32(m_uStartSound).ReadUInt32(m_uStopSound);
  // In version 3 the enabled state travels in the flag word. It belongs to the host, so it is
  // handed over and its bit removed from the mover's flags.
  if (version == 3) {
    m_rHost.StoreEnabledFromRecord((m_uFlags & kKovanMoverEnabledAtStart) != 0);
    m_uFlags &= ~kKovanMoverEnabledAtStart;
  }
  if (Kovan_Physics_Object* body = m_rHost.GetBody()) body->SetShapeMode(shapeMode);
  // A mover loaded in motion does not pass through Start, so its start sound is asked for here.
  if (IsMoving()) m_uFlags |= kKovanMoverStartSoundPending;
}

void Kovan_PathMover::Write(Kovan_Stream& stream) const {
  const Kovan_Physics_Object* body = m_rHost.GetBody();
  stream.WriteUInt32(kKovanPathMoverRecordVersion).WriteUInt32(m_uFlags).WriteFloat(m_fPosition);
  // The shape mode belongs to the body; a host without one writes 0, which keeps the length of the
  // record the same.
  stream.WriteUInt32(m_uPath)
      .WriteUInt32(m_uTargetNode)
      .WriteInt32(body != nullptr ? body->GetShapeMode() : 0);
  stream.WriteUInt32(m_uStartSound).WriteUInt32(m_uStopSound);
}

// Needs paths and nodes in their tables, so this is done here and not in Read, which looks up
// neither.
void Kovan_PathMover::PostLoad() {
  if ((m_uFlags & kKovanMoverBlocksRoutesAtNodes) == 0) return;
  const Kovan_TimedPathEntity* path = FindPath(m_uPath);
  if (path == nullptr) return;
  const uint32_t node = m_fPosition < kStandingStill ? path->GetStartNode() : path->GetEndNode();
  if ((NodeFlags(node) & kKovanNodeMoverBlocksRoutes) != 0) BlockRoutesHere(true);
}

void Kovan_PathMover::SendSound(uint32_t sound) const {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgMoverSound, 4, m_rHost.GetType(), nullptr);
  // Without a message the sound is simply dropped.
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(sound, message->m_pPayload);
  m_rHost.SendMessage(message, kKovanRouteSourceClient);
}

void Kovan_PathMover::Update() {
  // The record goes out ahead of the sounds, since the client starts a sound at the position it
  // holds at that moment.
  if (Kovan_Message* message =
          Kovan_Message_Alloc(kKovanMsgNetRecord, kKovanNetRecordBytes, m_rHost.GetType(), nullptr)) {
    uint8_t record[kKovanNetRecordBytes];
    m_rHost.FillNetRecord(record);
    std::copy(record, record + kKovanNetRecordBytes, message->m_pPayload);
    m_rHost.SendMessage(message, kKovanRouteSourceClient);
  }
  if ((m_uFlags & kKovanMoverStartSoundPending) != 0 && m_uStartSound != 0) {
    SendSound(m_uStartSound);
    m_uFlags &= ~kKovanMoverStartSoundPending;
  }
  // Sent even when the stop sound is 0, because on the client any sound message first ends the
  // sound that is playing.
  if ((m_uFlags & kKovanMoverStopSoundPending) != 0) {
    SendSound(m_uStopSound);
    m_uFlags &= ~kKovanMoverStopSoundPending;
  }
}

// ---- the engine's type-21 entity ----

Kovan_PathMoverEntity::Kovan_PathMoverEntity(uint32_t guid)
    : Kovan_ServerEntity(guid), Kovan_PhysicsServerEntity(-1), m_xMover(*this) {
  SetType(kKovanTypePathMover);
}

void Kovan_PathMoverEntity::OnDelete() { Kovan_PhysicsServerEntity::OnDelete(); }

bool Kovan_PathMoverEntity::HandleMessage(Kovan_Message* message) {
  // The mover sees each message first; the physics entity gets those it does not know.
  return m_xMover.HandleMessage(message) || Kovan_PhysicsServerEntity::HandleMessage(message);
}

void Kovan_PathMoverEntity::FrameUpdate() { m_xMover.FrameUpdate(); }

void Kovan_PathMoverEntity::Read(Kovan_Stream& stream) {
  // The mover's part comes ahead of the physics entity's, in Write as well; both must change
  // together.
  m_xMover.Read(stream);
  Kovan_PhysicsServerEntity::Read(stream);
}

void Kovan_PathMoverEntity::Write(Kovan_Stream& stream) const {
  m_xMover.Write(stream);
  Kovan_PhysicsServerEntity::Write(stream);
}

void Kovan_PathMoverEntity::PostLoad() {
  // The host is finished first, because the mover may then block routes through it.
  Kovan_PhysicsServerEntity::PostLoad();
  m_xMover.PostLoad();
}

uint32_t Kovan_PathMoverEntity::GetWriteSize() const {
  // Runs the real Write into a counter, so the size cannot drift from what WriteToMemory stores.
  Kovan_CountingStream counter;
  Write(counter);
  return static_cast<uint32_t>(counter.GetTotal());
}

void Kovan_PathMoverEntity::WriteToMemory(uint8_t* buffer, uint32_t size) const {
  Kovan_BufferStream stream(static_cast<void*>(buffer), size);
  Write(stream);
}

void Kovan_PathMoverEntity::ReadFromMemory(const uint8_t* buffer, uint32_t size) {
  const uint8_t* cursor = buffer;
  Kovan_MemoryReadStream stream(&cursor, size);
  Read(stream);
}

void Kovan_PathMoverEntity_Create(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not handed back; the mover can be found by guid, as its constructor enters it
  // in the table.
  Kovan_PathMoverEntity* entity = new (std::nothrow) Kovan_PathMoverEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

// ---- the client side ----

void Kovan_PathMover_SetSoundLink(const Kovan_PathMoverSoundLink* link) { g_pxSoundLink = link; }

const Kovan_PathMoverSoundLink* Kovan_PathMover_GetSoundLink() { return g_pxSoundLink; }

void Kovan_PathMoverSound::Stop() {
  // A negative handle means no sound. It is reset below even without a link, so a second Stop does
  // nothing.
  if (m_iHandle < 0) return;
  if (g_pxSoundLink != nullptr && g_pxSoundLink->Stop != nullptr) g_pxSoundLink->Stop(&m_iHandle);
  m_iHandle = -1;
}

void Kovan_PathMoverSound::Play(const Kovan_Message* message, const Kovan_Vector3& position,
                                uint32_t sourceGuid) {
  // Each client has one mover sound at a time. The old one ends even when the payload is then
  // refused.
  Stop();
  if (message->m_pPayload == nullptr || message->m_uLength < 4) return;
  if (g_pxSoundLink != nullptr && g_pxSoundLink->Play != nullptr)
    g_pxSoundLink->Play(Kovan_LoadLittleEndian32(message->m_pPayload), position, sourceGuid, &m_iHandle);
}

void Kovan_PathMoverSound::Follow(const Kovan_Vector3& position) const {
  if (m_iHandle >= 0 && g_pxSoundLink != nullptr && g_pxSoundLink->SetPosition != nullptr)
    g_pxSoundLink->SetPosition(m_iHandle, position);
}

Kovan_PathMoverClient::Kovan_PathMoverClient() { SetType(kKovanTypePathMover); }

// Takes the client and the sound as arguments, so it can serve model clients other than
// Kovan_PathMoverClient. False leaves the message to the caller.
bool Kovan_PathMoverClient_HandleMessage(Kovan_ModelClientEntity& client, Kovan_PathMoverSound& sound,
                                         Kovan_Message* message) {
  if (message->m_uId == kKovanMsgMoverSound) {
    sound.Play(message, client.GetPositionRef(), client.GetGuid());
    return true;
  }
  if (message->m_uId != kKovanMsgNetRecord) return false;
  // ApplyNetRecord gets a bare pointer with no length, so the size must be checked here. A longer
  // payload is accepted and its surplus ignored.
  if (message->m_uLength < kKovanNetRecordBytes || message->m_pPayload == nullptr) {
    Kovan_Console_PrintfA("Client %u: record of %u bytes refused\n", client.GetGuid(), message->m_uLength);
    return true;
  }
  client.ApplyNetRecord(message->m_pPayload, message->m_fTime, true);
  return true;
}

bool Kovan_PathMoverClient::HandleMessage(Kovan_Message* message) {
  return Kovan_PathMoverClient_HandleMessage(*this, m_xSound, message) ||
         Kovan_ModelClientEntity::HandleMessage(message);
}

void Kovan_PathMoverClient::Render() {
  // Moves the sound along with the drawn entity; without a playing sound this does nothing.
  m_xSound.Follow(GetPositionRef());
  Kovan_ModelClientEntity::Render();
}
