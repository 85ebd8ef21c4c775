/*
 * Fires a trigger when enough player views look at a point. The server entity sends its settings
 * to client objects, which test their machine's views on a timer and report the count when it
 * changes. The server keeps the latest count per machine, takes over their sum at its own refresh
 * and runs a hold timer on it; the base class's frame update then asks EnterCheck and LeaveCheck.
 * Stopping the trigger sends the client objects a delete message. A client object without settings
 * asks for them once a second.
 */
#include "engine/world/types/Kovan_ViewTriggerEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"

namespace {

constexpr uint16_t kMsgSettings = 123;
constexpr uint32_t kEveryMachine = 999;
constexpr uint32_t kFirstPlayerGuid = 1000;
constexpr float kAskAgainSeconds = 1.0f;
// No machine has more local views than the renderer's four, so no report can carry more.
constexpr int32_t kMostViewsPerMachine = 4;

float FrameSeconds() { return Kovan_Time_GetClock().gameDelta; }

// The random start spreads the work: triggers made in the same frame do not all count their views
// in the same later frame.
float FirstRefresh() { return Kovan_Random_FloatInRange(0.0f, kKovanViewTriggerRefresh); }

float Dot(const Kovan_Vector3& a, const Kovan_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One-player mode is compared as a whole value, all-players as a bit. In other modes Start sends
// no settings, Stop sends no delete and a client counts nothing.
bool TestsViews(uint32_t mode) { return mode == kKovanViewModeOnePlayer || (mode & kKovanViewModeAllPlayers) != 0; }

// Accepts a frame-shaped band around the screen centre (0.5, 0.5). With a low limit of 0.2 and a
// high limit of 0.5, edge is 0.4 and inner 0.25: x = 0.8 at mid-height lies 0.3 out and is inside
// the band, x = 0.6 falls in the hole and x = 0.95 in the margin. A high limit of 0 leaves no
// hole. A point that cannot be projected counts as outside.
bool OutsideScreenRect(const Kovan_ViewTriggerSettings& s, int32_t index, const Kovan_Vector3& point) {
  float x = 0.0f;
  float y = 0.0f;
  const Kovan_LocalViewsLink* link = Kovan_LocalViews_Link();
  if (link == nullptr || link->ProjectToScreen == nullptr || !link->ProjectToScreen(index, point, &x, &y)) return true;
  const float dx = std::fabs(x - 0.5f);
  const float dy = std::fabs(y - 0.5f);
  const float edge = (1.0f - s.m_fLimitLow) * 0.5f;
  const float inner = s.m_fLimitHigh * 0.5f;
  return dx > edge || dy > edge || (dx < inner && dy < inner);
}

// This machine's local players in guid order, the n-th looking through the n-th view.
std::vector<uint32_t> LocalPlayers() {
  std::vector<uint32_t> guids = Kovan_PlayerReceiver_Guids();
  std::sort(guids.begin(), guids.end());
  return guids;
}

}  // namespace

// The field order must match Decode exactly, and the payload must have room for
// kKovanViewTriggerSettingsSize bytes.
void Kovan_ViewTriggerSettings_Encode(const Kovan_ViewTriggerSettings& s, uint8_t* payload) {
  Kovan_BufferStream stream(static_cast<void*>(payload), kKovanViewTriggerSettingsSize);
  stream.WriteFloat(s.m_fFar).WriteFloat(s.m_fNear).WriteFloat(s.m_fLimitLow).WriteFloat(s.m_fLimitHigh);
  stream.WriteFloat(s.m_fFacingLimit).WriteUInt32(s.m_uMode).WriteInt32(s.m_iPlayerIndex);
  stream.WriteVector3(s.m_xPoint).WriteVector3(s.m_xNormal).WriteUInt32(s.m_uClientFlags);
}

// Only the exact length is accepted. Fields are read straight into the target, so after a false
// result its contents may be half replaced and must be dropped.
bool Kovan_ViewTriggerSettings_Decode(const uint8_t* payload, uint32_t length, Kovan_ViewTriggerSettings* s) {
  if (payload == nullptr || length != kKovanViewTriggerSettingsSize) return false;
  Kovan_BufferStream stream(static_cast<const void*>(payload), length);
  stream.ReadFloat(s->m_fFar).ReadFloat(s->m_fNear).ReadFloat(s->m_fLimitLow).ReadFloat(s->m_fLimitHigh);
  stream.ReadFloat(s->m_fFacingLimit).ReadUInt32(s->m_uMode).ReadInt32(s->m_iPlayerIndex);
  stream.ReadVector3(s->m_xPoint).ReadVector3(s->m_xNormal).ReadUInt32(s->m_uClientFlags);
  return !stream.IsInError();
}

// Tests distance, then cone or screen band, then facing, then occlusion, so the level ray is cast
// only for a view that passed the rest. The direction runs from the camera to the point. Without a
// views link nothing is seen.
bool Kovan_ViewTrigger_ViewSees(const Kovan_ViewTriggerSettings& s, int32_t index, const Kovan_LocalView& view) {
  const Kovan_LocalViewsLink* link = Kovan_LocalViews_Link();
  if (link == nullptr) return false;
  Kovan_Vector3 direction = s.m_xPoint - view.m_xPosition;
  const float distance = direction.Normalise();
  float farDistance = s.m_fFar;
  float nearDistance = s.m_fNear;
  if ((s.m_uClientFlags & kKovanViewClientZoom) != 0 && view.m_fFieldOfView > 0.0f) {
    // A narrower field of view (zoomed in) reaches further; pi/4 is the unzoomed view.
    const float scale = 1.0f / (view.m_fFieldOfView * 4.0f / std::numbers::pi_v<float>);
    // With a field of view of pi/8 the scale is 2, so a range of 5 to 20 becomes 10 to 40. Both
    // ends move, so a zoomed view can also be too near for a point it would otherwise see.
    farDistance *= scale;
    nearDistance *= scale;
  }
  if (distance < nearDistance || distance > farDistance) return false;
  if ((s.m_uClientFlags & kKovanViewClientScreen) != 0) {
    if (OutsideScreenRect(s, index, s.m_xPoint)) return false;
  } else {
    // The limits are cosines here, not angles: 0.8 to 1 accepts points up to about 37 degrees off
    // the view's forward axis, given a forward vector of length one.
    const float cosine = Dot(direction, view.m_xForward);
    if (cosine < s.m_fLimitLow || cosine > s.m_fLimitHigh) return false;
  }
  // Turned round to compare with the surface normal, which points away from the surface. A limit
  // of 0.5 rejects a dot product of 0.3 and accepts 0.7; a limit of 1 or more switches the test
  // off.
  const Kovan_Vector3 towardsCamera{-direction.x, -direction.y, -direction.z};
  if (s.m_fFacingLimit < 1.0f && s.m_fFacingLimit > Dot(s.m_xNormal, towardsCamera)) return false;
  if ((s.m_uClientFlags & kKovanViewClientOcclusion) == 0) return true;
  // When the link offers no level test, the point counts as unobstructed.
  return link->HitsLevel == nullptr || !link->HitsLevel(view.m_xPosition, direction, distance);
}

Kovan_ViewTriggerEntity::Kovan_ViewTriggerEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeViewTrigger);
  m_fRefreshTimer = FirstRefresh();
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
bool Kovan_ViewTriggerEntity::TestsViews() const { return ::TestsViews(m_uMode); }

Kovan_ViewTriggerSettings Kovan_ViewTriggerEntity::BuildSettings() const {
  Kovan_ViewTriggerSettings s;
  const bool screen = (m_uViewFlags & kKovanViewScreenMode) != 0;
  s.m_fFar = m_fFar;
  s.m_fNear = m_fNear;
  // The two limits share their fields between both tests: margin and inner size in screen mode,
  // cone cosines otherwise. The screen flag sent along tells the client which meaning holds, so
  // the two must be chosen together.
  s.m_fLimitLow = screen ? m_fScreenMargin : m_fConeMin;
  s.m_fLimitHigh = screen ? m_fScreenInner : m_fConeMax;
  s.m_fFacingLimit = m_fFacingLimit;
  s.m_uMode = m_uMode;
  s.m_iPlayerIndex = m_iPlayerIndex;
  s.m_xPoint = m_xPoint;
  s.m_xNormal = m_xNormal;
  // Flags are translated one by one because the client has its own set. The inside and reset-hold
  // bits are not passed on, as only the server uses them.
  s.m_uClientFlags = (screen ? kKovanViewClientScreen : 0) |
                     ((m_uViewFlags & kKovanViewOcclusion) != 0 ? kKovanViewClientOcclusion : 0) |
                     ((m_uViewFlags & kKovanViewInvert) != 0 ? kKovanViewClientInvert : 0) |
                     ((m_uViewFlags & kKovanViewZoomScaling) != 0 ? kKovanViewClientZoom : 0);
  return s;
}

void Kovan_ViewTriggerEntity::SendToMachine(uint32_t playerGuid, bool reliable) {
  // A stopped trigger sends no settings, whoever asks.
  if (!IsStarted()) return;
  Kovan_Message* message = Kovan_Message_Alloc(kMsgSettings, kKovanViewTriggerSettingsSize, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_ViewTriggerSettings_Encode(BuildSettings(), message->m_pPayload);
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  message->m_uSource = GetGuid();
  message->m_uDestination = kKovanRouteSourceClient;
  Kovan_Message_SendToPlayerMachine(message, playerGuid);
}

void Kovan_ViewTriggerEntity::Start() {
  // The base class goes first, because SendToMachine sends nothing until IsStarted is true.
  Kovan_TriggerEntity::Start();
  if (TestsViews()) SendToMachine(kEveryMachine, true);
}

void Kovan_ViewTriggerEntity::Stop() {
  Kovan_TriggerEntity::Stop();
  if (!TestsViews()) return;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgDelete, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

void Kovan_ViewTriggerEntity::TakeReport(const Kovan_Message& message) {
  if (message.m_uLength != kKovanViewCountSize) {
    ++m_uRefusedReports;
    return;
  }
  // Both numbers are checked against 0 to 4, but only the new one enters the sum; the previous one
  // serves the check and the console line.
  const auto previous = static_cast<int32_t>(Kovan_LoadLittleEndian32(message.m_pPayload));
  const auto now = static_cast<int32_t>(Kovan_LoadLittleEndian32(message.m_pPayload + 4));
  if (previous < 0 || now < 0 || previous > kMostViewsPerMachine || now > kMostViewsPerMachine) {
    ++m_uRefusedReports;
    Kovan_Console_PrintfA("View trigger %u: a report of %d to %d views refused\n", GetGuid(), previous, now);
    return;
  }
  // Each machine's latest count stands, so a lost report is mended by the next one
  // rather than leaving the sum off by its change for good.
  auto machine = std::find_if(m_axMachineCounts.begin(), m_axMachineCounts.end(),
                              [&](const MachineCount& entry) { return entry.m_iMachine == message.m_iSenderMachine; });
  // A machine's first report adds an entry with count 0, so its whole count is added below. The
  // push may move the vector's storage, which is why the iterator is taken again.
  if (machine == m_axMachineCounts.end()) {
    m_axMachineCounts.push_back({message.m_iSenderMachine, 0});
    machine = m_axMachineCounts.end() - 1;
  }
  // Only the change is added: with machines at 1 and 2 the sum is 3, and when the second reports 0
  // it becomes 3 + (0 - 2) = 1.
  m_iReportedCount += now - machine->m_iCount;
  machine->m_iCount = now;
}

// View counts end here even when refused. Once the entity is gone they go to the base class like
// other messages.
bool Kovan_ViewTriggerEntity::HandleMessage(Kovan_Message* message) {
  if (message != nullptr && message->m_uId == kKovanMsgViewCount && !IsGone()) {
    TakeReport(*message);
    return true;
  }
  return Kovan_TriggerEntity::HandleMessage(message);
}

void Kovan_ViewTriggerEntity::FrameUpdate() {
  if (IsGone() || !IsStarted()) return;
  const float seconds = FrameSeconds();
  m_fRefreshTimer -= seconds;
  // The sum is taken over only at a refresh, so a look that comes and goes between two refreshes
  // has no effect. Adding the period instead of setting it keeps the rhythm when a frame
  // overshoots.
  if (m_fRefreshTimer < 0.0f) {
    m_fRefreshTimer += kKovanViewTriggerRefresh;
    m_iCount = m_iReportedCount;
  }
  // With a hold of 2 seconds, a look of 1.5 seconds leaves 0.5. If the views are lost, the reset
  // flag restores the full 2; without it a later look needs only the remaining 0.5.
  if (m_iCount >= m_iRequired) {
    m_fHoldRemaining -= seconds;
  } else if ((m_uViewFlags & kKovanViewResetHold) != 0) {
    m_fHoldRemaining = m_fHoldTime;
  }
  // Comes last so that the enter and leave checks see this frame's count and hold.
  Kovan_TriggerEntity::FrameUpdate();
}

void Kovan_ViewTriggerEntity::Trigger() {
  std::printf("view: trigger %u seen by %d of %d views\n", GetGuid(), m_iCount, m_iRequired);
  Kovan_TriggerEntity::Trigger();
}

void Kovan_ViewTriggerEntity::Release() {
  std::printf("view: trigger %u no longer seen\n", GetGuid());
  Kovan_TriggerEntity::Release();
}

// The inside bit makes this true once per entry, until LeaveCheck clears it. The check changes
// state, so an extra call would use up the entry without a trigger.
bool Kovan_ViewTriggerEntity::EnterCheck() {
  if ((m_uViewFlags & kKovanViewInside) != 0 || m_iCount < m_iRequired || m_fHoldRemaining > 0.0f) return false;
  m_uViewFlags |= kKovanViewInside;
  return true;
}

// Leaves when the count falls short or the hold is above zero again. Without the reset flag the
// hold stays used up, so the next entry comes as soon as the count is met.
bool Kovan_ViewTriggerEntity::LeaveCheck() {
  if ((m_uViewFlags & kKovanViewInside) == 0 || (m_iCount >= m_iRequired && m_fHoldRemaining <= 0.0f)) return false;
  m_uViewFlags &= ~kKovanViewInside;
  return true;
}

void Kovan_ViewTriggerEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  stream.SkipBytes(4);  // the version, written 0 and never needed
  stream.ReadFloat(m_fFar).ReadFloat(m_fNear).ReadFloat(m_fConeMin).ReadFloat(m_fConeMax);
  stream.ReadFloat(m_fScreenMargin).ReadFloat(m_fScreenInner).ReadFloat(m_fHoldTime).ReadFloat(m_fFacingLimit);
  stream.ReadUInt32(m_uMode).ReadInt32(m_iPlayerIndex).ReadInt32(m_iRequired);
  stream.ReadVector3(m_xPoint).ReadVector3(m_xNormal).ReadUInt32(m_uViewFlags);
  // The hold starts full, so a trigger with a hold never fires on its first report.
  m_fHoldRemaining = m_fHoldTime;
}

void Kovan_ViewTriggerEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(0);
  // The pairs are put in order on writing: a far of 5 and a near of 20 are stored as 20 and 5.
  // Left swapped, ViewSees would reject any distance. Read takes the values as they come.
  stream.WriteFloat(std::max(m_fFar, m_fNear)).WriteFloat(std::min(m_fFar, m_fNear));
  stream.WriteFloat(std::min(m_fConeMin, m_fConeMax)).WriteFloat(std::max(m_fConeMin, m_fConeMax));
  stream.WriteFloat(m_fScreenMargin).WriteFloat(m_fScreenInner).WriteFloat(m_fHoldTime).WriteFloat(m_fFacingLimit);
  stream.WriteUInt32(m_uMode).WriteInt32(m_iPlayerIndex).WriteInt32(m_iRequired);
  stream.WriteVector3(m_xPoint).WriteVector3(m_xNormal).WriteUInt32(m_uViewFlags);
}

void Kovan_ViewTriggerEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ViewTriggerEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

Kovan_ViewTriggerClientEntity::Kovan_ViewTriggerClientEntity() {
  SetType(kKovanTypeViewTrigger);
  StartUpdating();
}

bool Kovan_ViewTriggerClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kMsgSettings) return Kovan_Entity::HandleMessage(message);
  // Decoded into a local first, so a refused or short message leaves the settings in use
  // untouched; it still counts as handled.
  Kovan_ViewTriggerSettings settings;
  if (!Kovan_PlacedClient_AcceptsSender(*message) ||
      !Kovan_ViewTriggerSettings_Decode(message->m_pPayload, message->m_uLength, &settings)) {
    return true;
  }
  m_xSettings = settings;
  m_bConfigured = true;
  // Only the timer restarts. The last count stays, so the next test is compared with what was
  // counted before the new settings.
  m_fTimer = FirstRefresh();
  return true;
}

void Kovan_ViewTriggerClientEntity::AskForSettings() {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgResendRequest, 0, GetType(), nullptr);
  if (message != nullptr) SendMessage(message, kKovanGuidNone);
}

int32_t Kovan_ViewTriggerClientEntity::CountViews() const {
  const bool invert = (m_xSettings.m_uClientFlags & kKovanViewClientInvert) != 0;
  const int32_t views = Kovan_LocalViews_Count();
  const bool everyPlayer = (m_xSettings.m_uMode & kKovanViewModeAllPlayers) != 0;
  // Player index 2 means guid 1002.
  const uint32_t onlyPlayer = kFirstPlayerGuid + static_cast<uint32_t>(m_xSettings.m_iPlayerIndex);
  const std::vector<uint32_t> players = LocalPlayers();
  int32_t count = 0;
  // Stops at the shorter of players and views, since a player without a view has nothing to test.
  for (int32_t index = 0; index < static_cast<int32_t>(players.size()) && index < views; ++index) {
    if (!everyPlayer && players[static_cast<size_t>(index)] != onlyPlayer) continue;
    Kovan_LocalView view;
    if (!Kovan_LocalViews_Get(index, &view)) continue;
    // The comparison acts as an exclusive or: with invert set, the views that do not see the point
    // are counted. A view that cannot be fetched is left out either way.
    if (Kovan_ViewTrigger_ViewSees(m_xSettings, index, view) != invert) ++count;
  }
  return count;
}

// The layout, two little-endian 32-bit values with the previous count first, must match
// TakeReport. If no message can be allocated, the server learns the count with the next change.
void Kovan_ViewTriggerClientEntity::Report(int32_t previous, int32_t count) {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgViewCount, kKovanViewCountSize, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(previous), message->m_pPayload);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(count), message->m_pPayload + 4);
  SendMessage(message, kKovanGuidNone);
}

void Kovan_ViewTriggerClientEntity::FrameUpdate() {
  const float seconds = FrameSeconds();
  if (!m_bConfigured) {
    m_fTimer -= seconds;
    if (m_fTimer <= 0.0f) {
      m_fTimer = kAskAgainSeconds;
      AskForSettings();
    }
    return;
  }
  // While inactive the timer stands still too, so testing goes on later from where it stopped.
  if (!IsActive() || !TestsViews(m_xSettings.m_uMode)) return;
  m_fTimer -= seconds;
  if (m_fTimer > 0.0f) return;
  m_fTimer += kKovanViewTriggerRefresh;
  const int32_t previous = m_iCount;
  m_iCount = CountViews();
  // An unchanged count sends nothing, so a steady view causes no traffic after its first report.
  if (m_iCount != previous) Report(previous, m_iCount);
}

Kovan_Entity* Kovan_ViewTriggerClientEntity_CreateFromMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kMsgSettings || message->m_uLength != kKovanViewTriggerSettingsSize) {
    return nullptr;
  }
  // The constructor takes no guid, so the sender's guid must be set as pending before the object
  // is built; server and client object then share it.
  Kovan_Entity_SetPendingGuid(message->m_uSource);
  auto* client = new (std::nothrow) Kovan_ViewTriggerClientEntity();
  // The new object takes the message through its normal handler, sender check included. If that
  // refuses it, the object is still returned and starts asking for settings from its FrameUpdate.
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
