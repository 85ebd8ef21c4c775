/*
 * Runs a text label in the level as two entities: a server one that holds the settings and fires
 * events as the player comes near, and a client one that draws the model and texts. Start sends
 * the whole record, from which a client can be made or refreshed; Update sends only the display
 * flags, and Stop sends a delete message. Each frame the client works out from camera, radius and
 * sight whether the texts go into the text queue. Player, camera and model functions come through
 * two link pointers, which both sides test before use.
 */
#include "engine/world/types/Kovan_InfoLabelEntity.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

constexpr uint16_t kMsgFlags = 122;
constexpr uint16_t kMsgRecord = 123;
constexpr uint16_t kMsgQuiet = 14;
constexpr uint32_t kSendToSelf = 999;
constexpr float kTextDrop = 0.5f;
// The last byte of each fixed text field is kept for the terminator.
constexpr uint32_t kTextCut = kKovanInfoLabelTextBytes - 1;

// Only the pointers are stored, so the link structures have to outlive their use here. Either may
// be null, and so may each function in them; the feature concerned is then left out.
const Kovan_InfoLabelViewLink* g_pxView = nullptr;
const Kovan_InfoLabelModelLink* g_pxModels = nullptr;

std::vector<Kovan_InfoLabelClientEntity*>& Clients() {
  static std::vector<Kovan_InfoLabelClientEntity*> clients;
  return clients;
}

// Texts longer than the field are cut to fit and still end in a zero byte.
void CopyText(const std::string& text, char* out) {
  const size_t length = std::min<size_t>(text.size(), kTextCut);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::string ReadText(Kovan_Stream& stream) {
  Kovan_String text;
  stream.ReadString(text);
  return text.TextOrEmpty();
}

void WriteTexts(Kovan_Stream& stream, const Kovan_InfoLabelRecord& record) {
  stream.Write(kKovanInfoLabelTextBytes, record.m_szTitle);
  for (const auto& line : record.m_aszLines) stream.Write(kKovanInfoLabelTextBytes, line);
}

void ReadTexts(Kovan_Stream& stream, Kovan_InfoLabelRecord* record) {
  stream.Read(kKovanInfoLabelTextBytes, record->m_szTitle);
  // A received text may fill its whole field, so the last byte is set to zero before anything uses
  // it as a C string.
  record->m_szTitle[kTextCut] = '\0';
  for (auto& line : record->m_aszLines) {
    stream.Read(kKovanInfoLabelTextBytes, line);
    line[kTextCut] = '\0';
  }
}

// The texts are anchored 0.5 below the label's position on the y axis: y = 10 gives 9.5.
Kovan_Vector3 TextPoint(const Kovan_Vector3& position) {
  return {position.x, position.y - kTextDrop, position.z};
}

}  // namespace

void Kovan_InfoLabelRecord_Encode(const Kovan_InfoLabelRecord& record, uint8_t* payload) {
  // The payload is cleared first, so no byte of it is left undefined. The order of the writes has
  // to match the reads in Kovan_InfoLabelRecord_Decode.
  std::memset(payload, 0, kKovanInfoLabelRecordSize);
  Kovan_BufferStream stream(static_cast<void*>(payload), kKovanInfoLabelRecordSize);
  stream.WriteUInt32(record.m_uModelId).WriteUInt32(record.m_uAnimationId).WriteVector3(record.m_xPosition);
  stream.WriteMatrix33(record.m_xOrientation).WriteFloat(record.m_fRadius).WriteFloat(record.m_fDuration);
  for (float channel : record.m_afColour) stream.WriteFloat(channel);
  stream.WriteUInt32(record.m_uDisplayFlags);
  WriteTexts(stream, record);
}

// Only the exact record size is accepted. On a stream error the record may already be partly
// overwritten, so a caller should decode into a copy, as the client's HandleMessage does.
bool Kovan_InfoLabelRecord_Decode(const uint8_t* payload, uint32_t length, Kovan_InfoLabelRecord* record) {
  if (payload == nullptr || length != kKovanInfoLabelRecordSize) return false;
  Kovan_BufferStream stream(static_cast<const void*>(payload), length);
  stream.ReadUInt32(record->m_uModelId).ReadUInt32(record->m_uAnimationId).ReadVector3(record->m_xPosition);
  stream.ReadMatrix33(record->m_xOrientation).ReadFloat(record->m_fRadius).ReadFloat(record->m_fDuration);
  for (float& channel : record->m_afColour) stream.ReadFloat(channel);
  stream.ReadUInt32(record->m_uDisplayFlags);
  ReadTexts(stream, record);
  return !stream.IsInError();
}

void Kovan_InfoLabel_SetViewLink(const Kovan_InfoLabelViewLink* link) { g_pxView = link; }

bool Kovan_InfoLabel_HasViewLink() { return g_pxView != nullptr; }

void Kovan_InfoLabel_SetModelLink(const Kovan_InfoLabelModelLink* link) { g_pxModels = link; }

bool Kovan_InfoLabel_HasModelLink() { return g_pxModels != nullptr; }

Kovan_InfoLabelEntity::Kovan_InfoLabelEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  // Updating is switched on at once; Read later turns it off again if the label is not started.
  SetType(kKovanTypeInfoLabel);
  SetUpdateMode(true);
}

Kovan_InfoLabelEntity::~Kovan_InfoLabelEntity() { RemoveFromUpdateList(); }

// The saved label flags and the flags sent to clients are separate sets of bits, so each is
// translated singly. The started bit has no label flag; it comes from the trigger state at the
// moment of sending.
uint32_t Kovan_InfoLabelEntity::ComputeDisplayFlags() const {
  uint32_t flags = 0;
  if ((m_uLabelFlags & kKovanLabelRadiusTest) != 0) flags |= kKovanLabelShowRadiusTest;
  if ((m_uLabelFlags & kKovanLabelAlwaysTitle) != 0) flags |= kKovanLabelShowAlwaysTitle;
  if ((m_uLabelFlags & kKovanLabelLookAtTest) != 0) flags |= kKovanLabelShowLookAtTest;
  if ((m_uLabelFlags & kKovanLabelSightTest) != 0) flags |= kKovanLabelShowSightTest;
  if (IsStarted()) flags |= kKovanLabelShowStarted;
  if ((m_uLabelFlags & kKovanLabelAnimated) != 0) flags |= kKovanLabelShowAnimated;
  return flags;
}

Kovan_InfoLabelRecord Kovan_InfoLabelEntity::BuildRecord() const {
  // The entity keeps its texts as full strings and fills the fixed fields only in this copy. What
  // is cut for sending therefore stays whole in the record that Write saves.
  Kovan_InfoLabelRecord record = m_xRecord;
  record.m_uDisplayFlags = ComputeDisplayFlags();
  CopyText(m_sTitle, record.m_szTitle);
  for (uint32_t i = 0; i < kKovanInfoLabelLines; ++i) CopyText(m_asLines[i], record.m_aszLines[i]);
  return record;
}

void Kovan_InfoLabelEntity::SendToMachine(uint32_t playerGuid, bool reliable) {
  (void)playerGuid;
  Kovan_Message* message = Kovan_Message_Alloc(kMsgRecord, kKovanInfoLabelRecordSize, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_InfoLabelRecord_Encode(BuildRecord(), message->m_pPayload);
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

// Carries nothing but the display flags. A client that gets it keeps its texts, model and
// position, and its enabled state does not change either.
void Kovan_InfoLabelEntity::SendFlags(bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(kMsgFlags, kKovanInfoLabelFlagsSize, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(ComputeDisplayFlags(), message->m_pPayload);
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

void Kovan_InfoLabelEntity::Update() { SendFlags(false); }

void Kovan_InfoLabelEntity::Start() {
  Kovan_TriggerEntity::Start();
  // Sent after the base call, because the record's display flags include whether the label is
  // started. It goes out reliably, unlike the answer to a resend request.
  SendToMachine(kSendToSelf, true);
  SetUpdateMode(true);
}

void Kovan_InfoLabelEntity::Stop() {
  Kovan_TriggerEntity::Stop();
  // The clients are told to delete their label rather than hide it; the record sent by the next
  // Start is enough to build one again.
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgDelete, 0, GetType(), nullptr);
  if (message != nullptr) {
    message->m_uFlags |= kKovanMessageReliable;
    SendMessage(message, kKovanRouteSourceClient);
  }
  RemoveFromUpdateList();
}

void Kovan_InfoLabelEntity::Trigger() {
  if (!IsStarted()) return;
  m_uState |= kTriggered;
  FireEvent(kKovanTriggerEventTriggered);
}

void Kovan_InfoLabelEntity::Release() {
  if (!IsStarted()) return;
  m_uState &= ~kTriggered;
  FireEvent(kKovanTriggerEventReleased);
}

void Kovan_InfoLabelEntity::OnDeleteMessage() {
  Kovan_TriggerEntity::OnDeleteMessage();
  DeleteAndBroadcast();
}

bool Kovan_InfoLabelEntity::HandleMessage(Kovan_Message* message) {
  // A deleted label swallows every message and reports it as handled, so nothing reaches the base
  // class.
  if (IsGone()) return true;
  if (message != nullptr && message->m_uId == kMsgQuiet) return true;
  if (message != nullptr && message->m_uId == kKovanMsgResendRequest) {
    SendToMachine(message->m_uSource, false);
    return true;
  }
  return Kovan_TriggerEntity::HandleMessage(message);
}

void Kovan_InfoLabelEntity::FollowPlayer() {
  Kovan_Vector3 player;
  if ((m_uLabelFlags & kKovanLabelRadiusTest) == 0 || g_pxView == nullptr ||
      g_pxView->FindPlayerPosition == nullptr || !g_pxView->FindPlayerPosition(&player)) {
    return;
  }
  const Kovan_Vector3 offset = player - m_xRecord.m_xPosition;
  // Squared lengths are compared, which saves a square root: at radius 3 a player 2 away gives 4 <
  // 9 and is near, while one exactly 3 away is not.
  const bool near = offset.LengthSquared() < m_xRecord.m_fRadius * m_xRecord.m_fRadius;
  // The near bit remembers the last result, so Trigger and Release are called only when the player
  // crosses the radius and not on every frame spent inside or outside.
  if (near && (m_uState & kPlayerNear) == 0) {
    m_uState |= kPlayerNear;
    Trigger();
  } else if (!near && (m_uState & kPlayerNear) != 0) {
    m_uState &= ~kPlayerNear;
    Release();
  }
}

void Kovan_InfoLabelEntity::FrameUpdate() {
  if (IsGone() || !IsStarted() || !IsActive()) return;
  FollowPlayer();
  Kovan_TriggerEntity::FrameUpdate();
}

void Kovan_InfoLabelEntity::ReadOldFields(Kovan_Stream& stream, int32_t version) {
  uint32_t alwaysTitle = 0;
  uint32_t radiusTest = 0;
  stream.ReadUInt32(alwaysTitle).ReadUInt32(radiusTest);
  stream.ReadVector3(m_xRecord.m_xPosition).ReadMatrix33(m_xRecord.m_xOrientation);
  m_sTitle = ReadText(stream);
  for (std::string& line : m_asLines) line = ReadText(stream);
  stream.ReadUInt32(m_xRecord.m_uModelId).ReadFloat(m_xRecord.m_fRadius);
  uint32_t lookAt = 0;
  // The tail differs by version: 10 ends after the radius, 11 adds the look-at word, 12 adds that
  // and 4 bytes that are passed over, and 13 has the animation id in their place.
  if (version > 10) stream.ReadUInt32(lookAt);
  if (version == 12) stream.SkipBytes(4);
  if (version > 12) stream.ReadUInt32(m_xRecord.m_uAnimationId);
  // These versions store separate words instead of a flag word, so the flags are rebuilt from
  // them. The sight test has no word here and stays off.
  m_uLabelFlags = (alwaysTitle != 0 ? kKovanLabelAlwaysTitle : 0) |
                  (radiusTest != 0 ? kKovanLabelRadiusTest : 0) | (lookAt != 0 ? kKovanLabelLookAtTest : 0);
}

void Kovan_InfoLabelEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  // The trigger record comes before the version. An unknown version leaves the label's own fields
  // and the update mode as they were.
  if (version < 10 || version > kKovanInfoLabelVersion) return;
  stream.ReadFloat(m_xRecord.m_fDuration);
  for (float& channel : m_xRecord.m_afColour) stream.ReadFloat(channel);
  if (version < 14) {
    ReadOldFields(stream, version);
  } else {
    stream.ReadVector3(m_xRecord.m_xPosition).ReadMatrix33(m_xRecord.m_xOrientation);
    m_sTitle = ReadText(stream);
    for (std::string& line : m_asLines) line = ReadText(stream);
    stream.ReadUInt32(m_xRecord.m_uModelId)
        .ReadUInt32(m_xRecord.m_uAnimationId)
        .ReadFloat(m_xRecord.m_fRadius);
    stream.ReadUInt32(m_uLabelFlags);
  }
  if (version < kKovanInfoLabelVersion) {
    // Records below the current version do not decide the animated bit themselves: it is set when
    // the animation id is not 0 and cleared otherwise, whatever the flag word said.
    m_uLabelFlags =
        (m_uLabelFlags & ~kKovanLabelAnimated) | (m_xRecord.m_uAnimationId != 0 ? kKovanLabelAnimated : 0);
  }
  if (IsStarted()) {
    SetUpdateMode(true);
  } else {
    RemoveFromUpdateList();
  }
}

// The order is that of the branch for version 14 and up in Read, and the current version is always
// written, so an old record is converted when saved.
void Kovan_InfoLabelEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kKovanInfoLabelVersion).WriteFloat(m_xRecord.m_fDuration);
  for (float channel : m_xRecord.m_afColour) stream.WriteFloat(channel);
  stream.WriteVector3(m_xRecord.m_xPosition).WriteMatrix33(m_xRecord.m_xOrientation);
  stream.WritePaddedText(m_sTitle.c_str());
  for (const std::string& line : m_asLines) stream.WritePaddedText(line.c_str());
  stream.WriteUInt32(m_xRecord.m_uModelId)
      .WriteUInt32(m_xRecord.m_uAnimationId)
      .WriteFloat(m_xRecord.m_fRadius);
  stream.WriteUInt32(m_uLabelFlags);
}

void Kovan_InfoLabelEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_InfoLabelEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

Kovan_InfoLabelClientEntity::Kovan_InfoLabelClientEntity() {
  SetType(kKovanTypeInfoLabel);
  // The list holds plain pointers, so the destructor has to take the client out again;
  // Kovan_InfoLabel_ClientCount relies on that.
  Clients().push_back(this);
  StartUpdating();
}

Kovan_InfoLabelClientEntity::~Kovan_InfoLabelClientEntity() {
  if (m_pModel != nullptr && g_pxModels != nullptr && g_pxModels->Destroy != nullptr) g_pxModels->Destroy(m_pModel);
  std::erase(Clients(), this);
}

void Kovan_InfoLabelClientEntity::ApplyModel() {
  if (m_xRecord.m_uModelId == 0 || g_pxModels == nullptr) return;
  // The model is made once and reused by later records, which only change its shape or animation
  // and its place. A model id of 0 returns before this and leaves an existing model alone.
  if (m_pModel == nullptr && g_pxModels->Create != nullptr) m_pModel = g_pxModels->Create();
  if (m_pModel == nullptr) return;
  if ((m_xRecord.m_uDisplayFlags & kKovanLabelShowAnimated) != 0) {
    if (g_pxModels->SetAnimation != nullptr) {
      g_pxModels->SetAnimation(m_pModel, m_xRecord.m_uModelId, m_xRecord.m_uAnimationId,
                               Kovan_Time_GetClock().scaledTotal);
    }
  } else if (g_pxModels->SetShape != nullptr) {
    g_pxModels->SetShape(m_pModel, m_xRecord.m_uModelId);
  }
  if (g_pxModels->Place != nullptr) g_pxModels->Place(m_pModel, m_xRecord.m_xPosition, m_xRecord.m_xOrientation);
  JoinRenderableSet();
}

void Kovan_InfoLabelClientEntity::Render() {
  if (m_pModel == nullptr || !IsEnabled() || !IsVisible() || g_pxModels == nullptr || g_pxModels->Draw == nullptr) {
    return;
  }
  g_pxModels->Draw(m_pModel);
}

bool Kovan_InfoLabelClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_Entity::HandleMessage(message);
  // Both label messages pass the sender test before their content is looked at. Refused or badly
  // sized ones are still reported as handled, so they do not fall through to the base class.
  if ((message->m_uId == kMsgFlags || message->m_uId == kMsgRecord) &&
      !Kovan_PlacedClient_AcceptsSender(*message)) {
    return true;
  }
  if (message->m_uId == kMsgFlags) {
    if (message->m_uLength == kKovanInfoLabelFlagsSize) {
      m_xRecord.m_uDisplayFlags = Kovan_LoadLittleEndian32(message->m_pPayload);
    }
    return true;
  }
  if (message->m_uId != kMsgRecord) return Kovan_Entity::HandleMessage(message);
  // Decoding into a local copy keeps the current record whole when the payload is refused.
  Kovan_InfoLabelRecord record;
  if (!Kovan_InfoLabelRecord_Decode(message->m_pPayload, message->m_uLength, &record)) return true;
  m_xRecord = record;
  SetTransform(m_xRecord.m_xPosition, m_xRecord.m_xOrientation);
  ApplyModel();
  // Only a full record switches the client on or off.
  SetEnabled((m_xRecord.m_uDisplayFlags & kKovanLabelShowStarted) != 0);
  return true;
}

bool Kovan_InfoLabelClientEntity::IsInView(const Kovan_Vector3& camera, const Kovan_Vector3& forward) const {
  const uint32_t flags = m_xRecord.m_uDisplayFlags;
  // The look-at test takes precedence: when it is set, the radius test is not made, and the radius
  // serves as the size of the sphere the view ray must hit. With neither flag the label counts as
  // in view from everywhere.
  if ((flags & kKovanLabelShowLookAtTest) != 0) {
    float distance = 0.0f;
    return Kovan_Collision_RaySphere(camera, forward, m_xRecord.m_xPosition, m_xRecord.m_fRadius, &distance,
                                     false) &&
           distance < kKovanInfoLabelLookDistance;
  }
  if ((flags & kKovanLabelShowRadiusTest) != 0) {
    return (camera - m_xRecord.m_xPosition).LengthSquared() < m_xRecord.m_fRadius * m_xRecord.m_fRadius;
  }
  return true;
}

void Kovan_InfoLabelClientEntity::FrameUpdate() {
  Kovan_Vector3 camera;
  Kovan_Vector3 forward;
  if (!IsActive() || g_pxView == nullptr || g_pxView->GetCamera == nullptr ||
      !g_pxView->GetCamera(&camera, &forward)) {
    return;
  }
  const bool sightTest = (m_xRecord.m_uDisplayFlags & kKovanLabelShowSightTest) != 0;
  // When the sight test is asked for but the link has no function for it, the label counts as
  // blocked.
  const bool clear =
      !sightTest || (g_pxView->IsInClearSight != nullptr && g_pxView->IsInClearSight(m_xRecord.m_xPosition));
  const bool visible = IsInView(camera, forward) && clear;
  // The time restarts whenever the label comes back into view, so the lines get their full
  // duration again.
  if (visible && !m_bWasVisible) m_fVisibleTime = 0.0f;
  m_bWasVisible = visible;
  if (visible) m_fVisibleTime += Kovan_Time_GetClock().gameDelta;
  // A duration of 0 or less means no limit. With a duration of 2 and frames of 0.5, the lines are
  // queued at 0.5, 1.0 and 1.5 and stop at 2.0, since the time is added before the test.
  const bool lines = visible && (m_xRecord.m_fDuration <= 0.0f || m_fVisibleTime < m_xRecord.m_fDuration);
  // The title goes with the lines and disappears when they run out, unless the always-title flag
  // is set; then it is queued even when the label fails the view or sight test.
  QueueTexts(lines, lines || (m_xRecord.m_uDisplayFlags & kKovanLabelShowAlwaysTitle) != 0);
}

// The view link is used without a null test because FrameUpdate has already made it.
void Kovan_InfoLabelClientEntity::QueueTexts(bool lines, bool title) const {
  float x = 0.0f;
  float y = 0.0f;
  if ((!lines && !title) || g_pxView->ProjectToScreen == nullptr ||
      !g_pxView->ProjectToScreen(TextPoint(m_xRecord.m_xPosition), &x, &y)) {
    return;
  }
  const uint32_t colour =
      Kovan_LevelText_Colour(m_xRecord.m_afColour[0], m_xRecord.m_afColour[1], m_xRecord.m_afColour[2]);
  Kovan_LevelTextQueue& queue = Kovan_InfoLabel_Queue();
  // Empty texts would draw nothing, so they take no entry of the frame's queue.
  if (title && m_xRecord.m_szTitle[0] != '\0')
    queue.Add(x, y, kKovanInfoLabelTitleLine, colour, m_xRecord.m_szTitle);
  if (!lines) return;
  // Each line is queued under its own index, so an empty one leaves a gap and the lines after it
  // do not move up.
  for (uint32_t i = 0; i < kKovanInfoLabelLines; ++i) {
    if (m_xRecord.m_aszLines[i][0] != '\0')
      queue.Add(x, y, static_cast<int32_t>(i), colour, m_xRecord.m_aszLines[i]);
  }
}

Kovan_Entity* Kovan_InfoLabelClientEntity_CreateFromMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uLength != kKovanInfoLabelRecordSize) return nullptr;
  // The constructor takes no guid, so the guid of the message's source has to be set as pending
  // before the entity is made. The length is tested earlier still, so a payload of the wrong size
  // leaves no pending guid behind.
  Kovan_Entity_SetPendingGuid(message->m_uSource);
  auto* client = new (std::nothrow) Kovan_InfoLabelClientEntity();
  // The creating message is also the first record: handling it fills in the texts, transform,
  // model and enabled state.
  if (client != nullptr) client->HandleMessage(message);
  return client;
}

uint32_t Kovan_InfoLabel_ClientCount() { return static_cast<uint32_t>(Clients().size()); }
