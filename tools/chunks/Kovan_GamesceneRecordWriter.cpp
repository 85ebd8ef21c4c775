/*
 * Builds the byte records of scene behaviours, one function per record kind, each filling its own
 * byte writer and returning the finished bytes. In most of them the Behaviour helper lays down the
 * record version, the behaviour version and the flags word, and the record's own fields follow on
 * the same chain. Where a layout puts fields ahead of the behaviour words, the function writes
 * those words by hand. There are no field tags, so the order of the calls is the format, and words
 * the caller cannot set go out as constants.
 */
#include "tools/chunks/Kovan_GamesceneRecordWriter.h"

namespace {

constexpr uint32_t kBehaviourVersion = 3;
constexpr uint32_t kRunning = 1;
constexpr uint32_t kNone = 999;

// Returns the writer it was given, so a caller can chain its own fields straight after the three
// words.
Kovan_ByteWriter& Behaviour(Kovan_ByteWriter& out, uint32_t version, uint32_t flags = kRunning) {
  return out.U32(version).U32(kBehaviourVersion).U32(flags);
}

// The count goes first, so an empty list is still one zero word.
void Ids(Kovan_ByteWriter& out, const std::vector<uint32_t>& ids) {
  out.U32(static_cast<uint32_t>(ids.size()));
  for (uint32_t id : ids) out.U32(id);
}

}  // namespace

Kovan_Bytes Kovan_GamesceneActorRecord_Write(const Kovan_GamesceneActorRecordDesc& record) {
  Kovan_ByteWriter out;
  Behaviour(out, record.m_uVersion, record.m_uFlags).I32(record.m_iState).U8(0);
  // Version 5 and later carry one more word between the byte and the current id. Version 4 goes
  // straight on to the id.
  if (record.m_uVersion >= 5) out.U32(kNone);
  out.U32(record.m_uCurrentId).U32(0xFFFFFFFFu).F32(0.0f).I32(0).U32(0xFFFFFFFFu);
  Ids(out, record.m_auLinkQueue);
  out.U8(0).U8(0);
  Ids(out, record.m_auDontStopNodes);
  Ids(out, record.m_auPlannedPath);
  out.I32(record.m_iChildType);
  // The child's bytes go in as the caller laid them out, with no length before them. From version
  // 6 they are ignored even when set.
  if (record.m_uVersion < 6) out.Raw(record.m_xChildRecord);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamesceneNodeBehaviourRecord_Write(float timer) {
  Kovan_ByteWriter out;
  Behaviour(out, 0).I32(1).U8(1).I32(-1).I32(1).F32(timer).U32(kNone);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamesceneLinkBehaviourRecord_Write(float distance, uint32_t nextPathNode) {
  Kovan_ByteWriter out;
  Behaviour(out, 2).I32(3).F32(0.5f).I32(-1).I32(1).F32(0.0f).U32(nextPathNode).U32(0).F32(0.0f);
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
    out.F32(f);
  out.F32(distance).F32(0.0f).F32(1e30f).U8(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamesceneAttractorRecord_Write(float radius) {
  Kovan_ByteWriter out;
  Behaviour(out, 2).I32(1).I32(-1).F32(radius).F32(1.0f).F32(0.0f).F32(2.0f).U8(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_NodeWatchRecord_Write(uint32_t state, int32_t alarmLevel, float timer) {
  Kovan_ByteWriter out;
  Behaviour(out, 7).U32(kNone).U32(kNone).U32(state).I32(alarmLevel).F32(0.0f).F32(0.0f).F32(0.0f);
  out.U32(kNone).U8(0).U32(kNone).U8(0).U8(0).U8(1).U32(0xFFFFFFFFu).I32(1).F32(timer);
  return out.Bytes();
}

Kovan_Bytes Kovan_AtNodeRecord_Write(uint32_t nodeId, const float (&point)[3]) {
  Kovan_ByteWriter out;
  Behaviour(out, 4).U32(nodeId).U8(1).I32(2).I32(3).F32(point[0]).F32(point[1]).F32(point[2]).U8(0);
  out.U32(0xFFFFFFFFu).I32(1).F32(0.5f).U8(1).U8(0).U8(1).U8(0).I32(2);
  return out.Bytes();
}

// Version 0 places the four fields between the version and the behaviour words, while other
// versions place them after. The fields are built once in a separate writer so that both layouts
// carry the same bytes.
Kovan_Bytes Kovan_IncapacitatedRecord_Write(uint32_t version, uint32_t state, float lifeTimer, uint32_t target) {
  Kovan_ByteWriter fields;
  fields.U32(state).F32(lifeTimer).F32(-1.0f).U32(target);
  Kovan_ByteWriter out;
  out.U32(version);
  if (version == 0) out.Raw(fields.Bytes());
  out.U32(kBehaviourVersion).U32(kRunning);
  if (version != 0) out.Raw(fields.Bytes());
  return out.Bytes();
}

Kovan_Bytes Kovan_HaltRecord_Write(uint32_t state) {
  Kovan_ByteWriter out;
  Behaviour(out, 1).U32(state);
  return out.Bytes();
}

Kovan_Bytes Kovan_PanicRecord_Write(uint32_t version, uint32_t state, bool bodyInterest) {
  Kovan_ByteWriter out;
  out.U32(version);
  // Version 0 has no place for the state, so that argument is dropped. Other versions write the
  // state and then the byte, both after the behaviour words.
  if (version == 0) out.U8(bodyInterest ? 1 : 0);
  out.U32(kBehaviourVersion).U32(kRunning);
  if (version != 0) out.U32(state).U8(bodyInterest ? 1 : 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_PatrolLinkRecord_Write(int32_t mode, uint32_t pointCount, uint32_t pointIndex) {
  Kovan_ByteWriter out;
  out.U32(2).I32(2).U32(0xFFFFFFFFu).U32(0).U32(0).F32(1.5f).F32(0.0f).U32(101252).U32(pointCount);
  out.U32(pointIndex).U32(101262).I32(0).I32(mode).U8(1).U8(0).U8(0).I32(0).U8(0);
  // The behaviour words close this record, after all of its own fields, so the Behaviour helper,
  // which writes them right after the version, does not fit here.
  out.U32(kBehaviourVersion).U32(kRunning);
  return out.Bytes();
}
