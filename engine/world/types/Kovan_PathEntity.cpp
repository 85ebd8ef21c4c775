/*
 * Answers where something on a path is, by distance or by time, and loads, saves and links the
 * path entities. A query by time goes through the shared timing object, which turns time into a
 * fraction of the length; the fraction becomes a distance, and the spline turns that into a
 * position. Each Read consumes its own version, then the base class's block, then its own fields,
 * and Write mirrors that order at the newest version. The timed types also enter themselves in a
 * table of their own for as long as they live. The network walk keeps its marks in the node flags,
 * so walks must not be nested.
 */
#include "engine/world/types/Kovan_PathEntity.h"

#include <algorithm>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_CreateFromRecord.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

namespace {

constexpr int32_t kPathVersion = 6;
constexpr int32_t kTimedVersion = 2;
constexpr int32_t kLinkVersion = 3;
// Distance and event id, then the shortest padded text.
constexpr int64_t kShortestMarkerBytes = 10;
constexpr float kDefaultSpeed = 1.75f;
constexpr float kSpeedUpperLimit = 1e30f;
constexpr float kShortestAverageDuration = 0.001f;

// Bit 0x10 selects the direct mode here but the second time base for links, and 8 differs
// likewise, so flag words must not be copied between the two types. Timing objects keep a
// reference to these constants, which therefore need static lifetime.
constexpr Kovan_PathTimingBits kTimedBits{4, 8, 0x10, false, 16, 0};
constexpr Kovan_PathTimingBits kLinkBits{0x10, 0x100, 8, true, 32, 0x20};

}  // namespace

// The table is built on first use, so it exists before the first constructor inserts into it,
// whatever the order of static initialisation.
Kovan_GuidTable<Kovan_TimedPathEntity>& Kovan_TimedPathTable() {
  static Kovan_GuidTable<Kovan_TimedPathEntity> table;
  return table;
}

Kovan_GuidTable<Kovan_GamesceneLinkEntity>& Kovan_GamesceneLinkTable() {
  static Kovan_GuidTable<Kovan_GamesceneLinkEntity> table;
  return table;
}

namespace {

constexpr uint32_t kWalkQueued = 1u << 14;
constexpr uint32_t kWalkVisited = 1u << 15;
constexpr uint32_t kWalkMarks = kWalkQueued | kWalkVisited;

// The test accepts the derived path types too, which is what makes the static_cast valid; null
// gives null.
Kovan_PathEntity* AsPath(Kovan_NodeEntity* entity) {
  return entity != nullptr && entity->IsKindOf(kKovanTypePath) ? static_cast<Kovan_PathEntity*>(entity)
                                                               : nullptr;
}

// Visits an unmarked path and queues the node at its far end when that is unmarked.
void WalkPath(Kovan_PathEntity& path, uint32_t farNode, std::vector<uint32_t>& queue,
              void (*visit)(Kovan_NodeEntity&, void*), void* user) {
  // A path can turn up twice, as an outgoing link of one node and as an incoming path of another;
  // the mark set at the first meeting stops the second visit.
  if ((path.GetNodeFlags() & kWalkMarks) != 0) return;
  path.SetNodeFlags(path.GetNodeFlags() | kWalkVisited);
  visit(path, user);
  Kovan_NodeEntity* far = Kovan_NodeTable().Find(farNode);
  if (far == nullptr || (far->GetNodeFlags() & kWalkMarks) != 0) return;
  // Marked before it is processed, so that several paths leading to the same node queue it once.
  far->SetNodeFlags(far->GetNodeFlags() | kWalkQueued);
  queue.push_back(farNode);
}

}  // namespace

void Kovan_NodeEntity_WalkNetwork(uint32_t startGuid, void (*visit)(Kovan_NodeEntity& entity, void* user),
                                  void* user) {
  // A finished walk leaves its visited marks behind; without this pass the next walk would skip
  // everything the last one reached.
  Kovan_NodeTable().ForEach(
      [](Kovan_NodeEntity& node) { node.SetNodeFlags(node.GetNodeFlags() & ~kWalkMarks); });
  Kovan_NodeEntity* start = Kovan_NodeTable().Find(startGuid);
  if (start == nullptr) return;
  if (const Kovan_PathEntity* path = AsPath(start)) startGuid = path->GetStartNode();
  std::vector<uint32_t> queue{startGuid};
  // Indexed rather than iterated because WalkPath appends to the queue inside the loop, which can
  // reallocate it. With a path P from A to B and a start at A, the visits are A, P, B; at B, P is
  // found again as incoming and skipped.
  for (size_t next = 0; next < queue.size(); ++next) {
    const uint32_t guid = queue[next];
    Kovan_NodeEntity* node = Kovan_NodeTable().Find(guid);
    if (node == nullptr) continue;
    visit(*node, user);
    for (uint32_t link : node->GetLinks()) {
      if (Kovan_PathEntity* path = AsPath(Kovan_NodeTable().Find(link)))
        WalkPath(*path, path->GetEndNode(), queue, visit, user);
    }
    // Incoming paths are found by scanning the whole table, so a walk costs about the number of
    // queued nodes times the table size.
    Kovan_NodeTable().ForEach([&](Kovan_NodeEntity& entity) {
      Kovan_PathEntity* path = AsPath(&entity);
      if (path != nullptr && path->GetEndNode() == guid)
        WalkPath(*path, path->GetStartNode(), queue, visit, user);
    });
    node->SetNodeFlags((node->GetNodeFlags() | kWalkVisited) & ~kWalkQueued);
  }
}

int32_t Kovan_Node_CountIncomingPaths(uint32_t nodeGuid) {
  int32_t count = 0;
  Kovan_NodeTable().ForEach([&](Kovan_NodeEntity& node) {
    const Kovan_PathEntity* path = AsPath(&node);
    if (path != nullptr && path->GetEndNode() == nodeGuid) ++count;
  });
  return count;
}

Kovan_PathEntity::Kovan_PathEntity(uint32_t guid) : Kovan_NodeEntity(guid) { SetType(kKovanTypePath); }

float Kovan_PathEntity::Evaluate(float distance, Kovan_Vector3* position,
                                 Kovan_Quaternion* orientation) const {
  // The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
  // bounds. On a length of 10, a distance of 12 becomes 10 and -1 becomes 0.
  const float clamped = std::clamp(distance, 0.0f, std::max(GetLength(), 0.0f));
  if (orientation != nullptr && m_xSpline.GetOrientations() != nullptr) {
    return m_xSpline.Evaluate(clamped, position, orientation);
  }
  // A spline without orientations still gives the caller a defined value. On this route position
  // is written unconditionally and must not be null.
  if (orientation != nullptr) *orientation = Kovan_Quaternion::Identity();
  *position = m_xSpline.PositionAtDistance(clamped);
  return clamped;
}

void Kovan_PathEntity::FireNodeEvent(size_t n) const {
  if (n < m_axPathNodes.size()) Kovan_LogicEvent_Fire(m_axPathNodes[n].m_uEventId, GetGuid());
}

void Kovan_PathEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_NodeEntity::Read(stream);
  // The node record has been read by now, so an unsupported version still yields a usable node,
  // with its ends, spline and markers left as they were.
  if (version < 3 || version > kPathVersion) return;
  stream.ReadUInt32(m_uStartNode).ReadUInt32(m_uEndNode);
  if (!m_xSpline.Read(stream)) Kovan_Console_PrintfA("Path %u: no spline\n", GetGuid());
  if (version == 4) Kovan_Record_SkipToWord(stream);
  if (version >= 5) ReadPathNodes(stream, version);
}

void Kovan_PathEntity::ReadPathNodes(Kovan_Stream& stream, int32_t version) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Version 6 adds four bytes of flags, so a marker takes at least 14 bytes there and 10 in
  // version 5. The count is checked against this before the vector is sized from it.
  const int64_t markerBytes = kShortestMarkerBytes + (version == kPathVersion ? 4 : 0);
  if (!Kovan_Record_CountFits(stream, count, markerBytes)) {
    Kovan_Console_PrintfA("Path %u: %u markers refused\n", GetGuid(), static_cast<unsigned>(count));
    count = 0;
  }
  m_axPathNodes.assign(count, Kovan_PathNode{});
  for (Kovan_PathNode& node : m_axPathNodes) {
    stream.ReadFloat(node.m_fDistance).ReadUInt16(node.m_uEventId);
    // Version 5 markers keep flags of 0, so they do not count as reverse markers.
    if (version == kPathVersion) stream.ReadUInt32(node.m_uFlags);
    stream.SkipString();
  }
  Kovan_Record_SkipToWord(stream);
}

// Older records are saved as version 6, so the flags are always written. Any field added here
// needs a new version and a matching branch in Read.
void Kovan_PathEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kPathVersion);
  Kovan_NodeEntity::Write(stream);
  stream.WriteUInt32(m_uStartNode).WriteUInt32(m_uEndNode);
  m_xSpline.Write(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_axPathNodes.size()));
  for (const Kovan_PathNode& node : m_axPathNodes) {
    stream.WriteFloat(node.m_fDistance).WriteUInt16(node.m_uEventId).WriteUInt32(node.m_uFlags);
    stream.WritePaddedText(nullptr);
  }
  Kovan_Record_PadToWord(stream);
}

// The default curve is flat at 1.75 over normalised time 0 to 1. Flags are taken from the
// parameter because m_xBits is declared last and is not yet bound when m_uFlags is initialised.
Kovan_PathTiming::Kovan_PathTiming(const Kovan_PathTimingBits& bits)
    : m_uFlags(bits.m_uDefaultFlags), m_xBits(bits) {
  m_xCurve.InitRamp(bits.m_uSampleCount, kDefaultSpeed, kDefaultSpeed, 0.0f, 1.0f);
  if (Kovan_CurveKeyList* keys = m_xCurve.GetKeys()) {
    keys->minimum = 0.0f;
    keys->maximum = kSpeedUpperLimit;
  }
}

// The base must be above 0, which GetFractionAtTime checks first. For t = 6 and base 4 the result
// is 1.5, or 1 for a type that clamps.
float Kovan_PathTiming::NormalisedTime(float t, float base) const {
  const float u = t / base;
  return m_xBits.m_bClamped ? std::clamp(u, 0.0f, 1.0f) : u;
}

float Kovan_PathTiming::GetGoverningDuration() const {
  return (m_uFlags & (m_xBits.m_uSecondBase | m_xBits.m_uDirect)) != 0 ? m_fSecondDuration : m_fDuration;
}

// A time base or length of 0 would divide by zero: such a path stays at its start.
float Kovan_PathTiming::GetFractionAtTime(float t, float length) const {
  // Applies in the direct mode as well, although the first duration does not enter that
  // calculation.
  if (!(m_fDuration > 0.0f)) return 0.0f;
  const bool direct = (m_uFlags & m_xBits.m_uDirect) != 0;
  const float base = direct || (m_uFlags & m_xBits.m_uSecondBase) != 0 ? m_fSecondDuration : m_fDuration;
  if (!(base > 0.0f)) return 0.0f;
  const float u = NormalisedTime(t, base);
  if (direct) return m_xCurve.SampleTable(u);
  if (!(length > 0.0f)) return 0.0f;
  const float covered =
      (m_uFlags & m_xBits.m_uCurveValue) != 0 ? m_xCurve.SampleTable(u) : m_xCurve.Integrate(u);
  // The curve runs over normalised time, so its integral has to be multiplied by the duration to
  // become a distance. With length 7, duration 4, a steady speed of 1.75 and t = 2, u is 0.5, the
  // integral 0.875 and the fraction 0.875 / 7 * 4 = 0.5.
  return covered / length * m_fDuration;
}

float Kovan_PathTiming::GetSpeedFactorAtTime(float t, float length) const {
  const float fraction = GetFractionAtTime(t, length);
  if ((m_uFlags & m_xBits.m_uDirect) != 0) return 1.0f;
  const float speed = m_xCurve.SampleTable(fraction);
  const bool secondBase = (m_uFlags & m_xBits.m_uSecondBase) != 0 && m_fSecondDuration != 0.0f;
  // Playing the curve over the second duration stretches or squeezes the motion, so speed scales
  // inversely: 2 with durations 4 and 8 becomes 1.
  return secondBase ? speed * m_fDuration / m_fSecondDuration : speed;
}

float Kovan_PathTiming::GetAverageSpeed(float length) const {
  const float duration = GetGoverningDuration();
  // Durations of 0.001 or less give the 1e30 limit instead of a division by almost nothing; length
  // 10 over duration 4 gives 2.5.
  return duration > kShortestAverageDuration ? length / duration : kSpeedUpperLimit;
}

bool Kovan_PathTiming::Read(Kovan_Stream& stream, bool secondDuration, bool oldPairs, uint32_t guid) {
  stream.ReadUInt32(m_uFlags);
  // A curve that fails to read is only reported; the fields after it are still read.
  if (!m_xCurve.Read(stream)) Kovan_Console_PrintfA("Path %u: broken speed curve\n", guid);
  stream.ReadFloat(m_fDuration);
  if (secondDuration) stream.ReadFloat(m_fSecondDuration);
  if (!oldPairs) return true;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!Kovan_Record_CountFits(stream, count, 8)) {
    Kovan_Console_PrintfA("Path %u: %u timing pairs refused\n", guid, static_cast<unsigned>(count));
    return false;
  }
  stream.SkipBytes(static_cast<size_t>(count) * 8);
  return true;
}

void Kovan_PathTiming::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(m_uFlags);
  m_xCurve.Write(stream, true, false);
  stream.WriteFloat(m_fDuration).WriteFloat(m_fSecondDuration);
}

Kovan_TimedPathEntity::Kovan_TimedPathEntity(uint32_t guid) : Kovan_PathEntity(guid), m_xTiming(kTimedBits) {
  SetType(kKovanTypeTimedPath);
  Kovan_TimedPathTable().Insert(this);
}

Kovan_TimedPathEntity::~Kovan_TimedPathEntity() { Kovan_TimedPathTable().Remove(this); }

float Kovan_TimedPathEntity::EvaluateAtTime(float t, Kovan_Vector3* position,
                                            Kovan_Quaternion* orientation) const {
  // Timed paths do not clamp normalised time, so the fraction may exceed 1 past the end; Evaluate
  // then holds the distance to the length. With a governing duration of 4, t = 5.5 returns 1.5.
  EvaluateAtFraction(GetFractionAtTime(t), position, orientation);
  const float duration = GetGoverningDuration();
  return t > duration ? t - duration : 0.0f;
}

void Kovan_TimedPathEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_PathEntity::Read(stream);
  if (version < 0 || version > kTimedVersion) return;
  // The result can be ignored because the timing is the last part of this record.
  m_xTiming.Read(stream, version >= 1, version == 0, GetGuid());
  if (version <= 1) m_xTiming.m_uFlags &= ~kTimedBits.m_uDirect;
}

void Kovan_TimedPathEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kTimedVersion);
  Kovan_PathEntity::Write(stream);
  m_xTiming.Write(stream);
}

Kovan_GamesceneLinkEntity::Kovan_GamesceneLinkEntity(uint32_t guid)
    : Kovan_PathEntity(guid), m_xTiming(kLinkBits) {
  SetType(kKovanTypeGamesceneLink);
  Kovan_GamesceneLinkTable().Insert(this);
}

Kovan_GamesceneLinkEntity::~Kovan_GamesceneLinkEntity() {
  Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
  // Freed by hand so that it happens while the category scope is open; the member's own destructor
  // runs only after this body has ended.
  m_xTiming.m_xCurve.Free();
  Kovan_GamesceneLinkTable().Remove(this);
}

float Kovan_GamesceneLinkEntity::EvaluateAtTime(float t, Kovan_Vector3* position,
                                                Kovan_Quaternion* orientation) const {
  EvaluateAtFraction(GetFractionAtTime(t), position, orientation);
  const float duration = m_xTiming.GetGoverningDuration();
  return t > duration ? t - duration : 0.0f;
}

void Kovan_GamesceneLinkEntity::AddActor(uint32_t guid) {
  SetOccupied(true);
  m_xActors.AddFront(guid);
}

void Kovan_GamesceneLinkEntity::RemoveActor(uint32_t guid) {
  m_xActors.RemoveFirst(guid);
  // The link stays occupied while any other actor is left in the list.
  SetOccupied(!m_xActors.IsEmpty());
}

bool Kovan_GamesceneLinkEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  // The parameters see every non-null message first, even one that is then forwarded. Forwarded
  // messages count as handled and do not reach the server entity, nor do those the parameters
  // accept.
  const bool handled = m_xParams.HandleMessage(*message);
  if (Kovan_Gamescene_IsForwarded(message->m_uId, false)) {
    m_xActors.Forward(*message, GetGuid());
    return true;
  }
  return handled || Kovan_ServerEntity::HandleMessage(message);
}

void Kovan_GamesceneLinkEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_PathEntity::Read(stream);
  if (version < 0 || version > kLinkVersion) return;
  Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
  // Actors, setting and parameters follow the timing, so after a refused pair count their position
  // in the stream is unknown and reading stops, leaving them unread.
  if (!m_xTiming.Read(stream, true, version == 0, GetGuid())) return;
  if (!m_xActors.Read(stream)) {
    Kovan_Console_PrintfA("Link %u: actor list refused\n", GetGuid());
    return;
  }
  stream.ReadInt32(m_iSetting);
  m_xParams.Read(stream, Kovan_BehaviourParams_FormOf(version, kLinkVersion), GetGuid());
}

// The field order must match Read; the old pair list is not written, as only version 0 expects it.
void Kovan_GamesceneLinkEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kLinkVersion);
  Kovan_PathEntity::Write(stream);
  m_xTiming.Write(stream);
  m_xActors.Write(stream);
  stream.WriteInt32(m_iSetting);
  m_xParams.Write(stream);
}

void Kovan_PathEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_PathEntity>(guid, record);
}

void Kovan_TimedPathEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_TimedPathEntity>(guid, record);
}

void Kovan_GamesceneLinkEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_GamesceneLinkEntity>(guid, record);
}
