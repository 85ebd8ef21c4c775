/*
 * Keeps a set of AI route links blocked while its entity is started. Start, Stop, PostLoad and the
 * deletion paths go through SetBlocking, which calls the installed function for the listed links
 * and remembers the state in m_bBlocking. Links are released from the same list that blocked them,
 * so m_axLinks may change only while nothing is blocked. Read therefore lets go first and leaves
 * the new blocks to PostLoad.
 */
#include "engine/world/types/Kovan_RouteBlockerEntity.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr int32_t kRecordVersion = 2;
constexpr int64_t kLinkBytes = 4;

// One function serves all blockers. Installing it does not replay blocks, so it must be set before
// a blocker turns on.
void (*g_pfnSetLinkBlocked)(uint16_t, uint16_t, bool) = nullptr;

}  // namespace

void Kovan_RouteBlocker_SetLinkBlocker(void (*setLinkBlocked)(uint16_t node, uint16_t link, bool on)) {
  g_pfnSetLinkBlocked = setLinkBlocked;
}

Kovan_RouteBlockerEntity::Kovan_RouteBlockerEntity(uint32_t guid) : Kovan_PlacedStartableEntity(guid) {
  SetType(kKovanTypeRouteBlocker);
}

// Catches a teardown that did not pass through OnDelete; it does nothing when the blocks are
// already released.
Kovan_RouteBlockerEntity::~Kovan_RouteBlockerEntity() { SetBlocking(false); }

void Kovan_RouteBlockerEntity::SetBlocking(bool on) {
  // Repeated calls stop here, so the route graph's count stays paired: Start followed by PostLoad
  // blocks a link once, not twice.
  if (m_bBlocking == on) return;
  if (g_pfnSetLinkBlocked != nullptr) {
    for (const Kovan_BlockedLink& link : m_axLinks) g_pfnSetLinkBlocked(link.m_uNode, link.m_uLink, on);
  }
  m_bBlocking = on;
}

void Kovan_RouteBlockerEntity::Start() {
  Kovan_PlacedStartableEntity::Start();
  SetBlocking(true);
}

void Kovan_RouteBlockerEntity::Stop() {
  Kovan_PlacedStartableEntity::Stop();
  SetBlocking(false);
}

void Kovan_RouteBlockerEntity::OnDeleteMessage() {
  // Must precede the base call, which clears the started flag read here.
  SetBlocking(IsStarted());
  Kovan_PlacedStartableEntity::OnDeleteMessage();
}

void Kovan_RouteBlockerEntity::OnDelete() {
  SetBlocking(false);
  Kovan_PlacedStartableEntity::OnDelete();
}

// It needs no frame updates, whatever starts it.
bool Kovan_RouteBlockerEntity::HandleMessage(Kovan_Message* message) {
  const bool handled = Kovan_PlacedStartableEntity::HandleMessage(message);
  if (message != nullptr && message->m_uId == kKovanMsgEnable) RemoveFromTypeList();
  return handled;
}

void Kovan_RouteBlockerEntity::PostLoad() {
  Kovan_PlacedStartableEntity::PostLoad();
  // The base constructor and Read set the started flag without calling Start, so a loaded blocker
  // places its blocks here.
  SetBlocking(IsStarted());
  RemoveFromTypeList();
}

bool Kovan_RouteBlockerEntity::ReadBoxes(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadFloat(m_fRange).ReadInt32(count);
  // Checked before the buffer is sized from the count; 3 boxes take 3 * 40 = 120 bytes, kept
  // unparsed for Write.
  if (!Kovan_Record_CountFits(stream, count, kKovanOrientedBoxBytes)) return false;
  m_auBoxes.resize(static_cast<size_t>(count) * kKovanOrientedBoxBytes);
  stream.Read(m_auBoxes.size(), m_auBoxes.data());
  return true;
}

bool Kovan_RouteBlockerEntity::ReadLinks(Kovan_Stream& stream, uint32_t count) {
  if (!Kovan_Record_CountFits(stream, count, kLinkBytes)) return false;
  m_axLinks.resize(count);
  for (Kovan_BlockedLink& link : m_axLinks) stream.ReadUInt16(link.m_uNode).ReadUInt16(link.m_uLink);
  return true;
}

bool Kovan_RouteBlockerEntity::ReadCurrent(Kovan_Stream& stream) {
  if (!ReadBoxes(stream)) return false;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  return ReadLinks(stream, count);
}

bool Kovan_RouteBlockerEntity::ReadOld(Kovan_Stream& stream) {
  uint8_t count = 0;
  if (!ReadBoxes(stream)) return false;
  // A single byte, so an old record lists at most 255 links; it widens to share ReadLinks with the
  // current form.
  stream.ReadUInt8(count);
  if (!ReadLinks(stream, count)) return false;
  stream.Skip(4);
  return true;
}

void Kovan_RouteBlockerEntity::Read(Kovan_Stream& stream) {
  SetBlocking(false);
  Kovan_PlacedStartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  m_auBoxes.clear();
  m_axLinks.clear();
  if (version < 0 || version > kRecordVersion) return;
  const bool fits = version == kRecordVersion ? ReadCurrent(stream) : ReadOld(stream);
  if (!fits) {
    // The boxes may already be in when the link count is refused, so both lists are dropped
    // together.
    m_auBoxes.clear();
    m_axLinks.clear();
    Kovan_Console_PrintfA("Route blocker %u: a count larger than its record refused\n", GetGuid());
  }
}

void Kovan_RouteBlockerEntity::Write(Kovan_Stream& stream) const {
  Kovan_PlacedStartableEntity::Write(stream);
  stream.WriteInt32(kRecordVersion).WriteFloat(m_fRange);
  // The buffer holds whole boxes only, so 120 bytes are written back as count 3.
  stream.WriteInt32(static_cast<int32_t>(m_auBoxes.size() / kKovanOrientedBoxBytes));
  stream.Write(m_auBoxes.size(), m_auBoxes.data());
  stream.WriteUInt32(static_cast<uint32_t>(m_axLinks.size()));
  for (const Kovan_BlockedLink& link : m_axLinks) stream.WriteUInt16(link.m_uNode).WriteUInt16(link.m_uLink);
}

void Kovan_RouteBlockerEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_RouteBlockerEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
