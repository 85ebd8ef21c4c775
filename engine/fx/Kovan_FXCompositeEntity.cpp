/*
 * Keeps the server's side of a composite effect: its key, parameters, transform, counters and
 * blocked route links, and sends changes to the machines that draw it. PostLoad builds a tree of
 * controllers from the key and schedules an update; the first Update of an active effect sends the
 * creation record, later ones its state. The element tree belongs to the client object of the same
 * guid on this machine, so physics, attachments and blocked links are found through that object
 * and count as absent while there is none. FrameUpdate copies the bodies' states into the
 * controllers, which saving and sending then read. Parameters must change through
 * ChangeParameters, which stops the elements, updates the controllers and restarts the elements.
 */
#include "engine/fx/Kovan_FXCompositeEntity.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/fx/Kovan_FXAttachments.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/entity/Kovan_SlicedUpdateList.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_RouteLinks.h"

namespace {

constexpr uint32_t kEveryMachine = 999;
constexpr uint32_t kMergeSlots = 8;
// Link conditions 15 to 114 stand for the percents 0 to 99: condition 65 fires at 50 percent.
constexpr uint16_t kFirstPercentLink = 15;
constexpr uint16_t kLastPercentLink = 114;
constexpr uint32_t kDroppedTransformSize = 28;

// Version 0 holds no parameters, later versions before the current one hold a single value without
// a count, and the current one writes a count first.
Kovan_FxParamList ReadParameters(Kovan_Stream& stream, int32_t version) {
  Kovan_FxParamList list;
  if (version == 0) return list;
  uint32_t count = 1;
  if (version >= kKovanCompositeRecordVersion) stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, count, 4)) {
    // A count the stream cannot hold leaves no known place for the next field, so the rest is
    // skipped rather than read out of step.
    stream.Skip(SIZE_MAX);
    return list;
  }
  uint32_t values[kKovanFXMaxParameters] = {};
  for (uint32_t i = 0; i < count; ++i) {
    // Values past the last slot are still read, though not kept, so that the stream stands at the
    // field after the list.
    uint32_t value = 0;
    stream.ReadUInt32(value);
    if (i < kKovanFXMaxParameters) values[i] = value;
  }
  return Kovan_FxParamList::Of(count, values);
}

// The old attachment list of versions 2 and 3, read and dropped.
void SkipOldTransforms(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadInt32(count);
  if (count <= 0 || stream.IsInError()) return;
  if (!Kovan_FX_HoldsRecords(stream, static_cast<uint64_t>(count), kDroppedTransformSize)) {
    stream.Skip(SIZE_MAX);
    return;
  }
  stream.SkipBytes(static_cast<size_t>(count) * kDroppedTransformSize);
}

std::vector<Kovan_FXBlockedLink> ReadBlockedLinks(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Only the low byte counts: a stored 0x0103 gives 3 links.
  count &= 0xFFu;
  std::vector<Kovan_FXBlockedLink> links;
  if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, count, 4)) return links;
  links.resize(count);
  for (Kovan_FXBlockedLink& link : links) stream.ReadUInt16(link.m_uNode).ReadUInt16(link.m_uLink);
  return links;
}

// The caller must have checked the length, as nothing is checked here. Index 1 reads bytes 4 to 7.
uint32_t PayloadWord(const Kovan_Message& message, uint32_t index) {
  return Kovan_LoadLittleEndian32(message.m_pPayload + 4 * index);
}

}  // namespace

Kovan_FXCompositeEntity::Kovan_FXCompositeEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeCompositeEffect);
  // A new entity is on no update list until PostLoad schedules its first update.
  RemoveFromUpdateList();
  if (Kovan_FXComposite_IsCountdownMode()) SetUpdateMode(false);
}

Kovan_FXCompositeEntity::~Kovan_FXCompositeEntity() {
  // Both steps can be repeated: BlockLinks does nothing when the links were already released by
  // OnDeactivating or Expire.
  RemoveFromUpdateList();
  BlockLinks(false);
}

// Takes the fields in the order Write puts them. m_bRecordValid stays false on each early return
// and becomes true only when the whole record was read without a stream error.
void Kovan_FXCompositeEntity::Read(Kovan_Stream& stream) {
  m_bRecordValid = false;
  int32_t version = 0;
  stream.ReadInt32(version);
  if (stream.IsInError() || version < 0 || version > kKovanCompositeRecordVersion) {
    Kovan_PFX_Log("composite effect %u: a record of version %d is not read", GetGuid(), version);
    return;
  }
  // The states just read stand for this frame: no count replaces them before the next.
  m_fPhysicsCountTime = Kovan_Message_GetGameTime();
  Kovan_ServerEntity::Read(stream);
  stream.ReadUInt32(m_uKey).ReadVector3(m_xPosition);
  for (int i = 0; i < 4; ++i) stream.ReadFloat(m_xOrientation[i]);
  m_xParameters = ReadParameters(stream, version);
  if (version == 2 || version == 3) SkipOldTransforms(stream);
  if (version >= 3) {
    // The controller state is read into a tree, so the tree must be built from the key first.
    // Versions before 3 hold no such state, and their tree is built in PostLoad.
    RebuildControllers();
    const bool read = Kovan_FXComposite_ReadControllerState(stream, m_pxControllers.get());
    // Done before the failure is acted on, so the controllers have the record's parameters even
    // when their state could not be read.
    if (m_pxControllers != nullptr) m_pxControllers->SetParameters(m_xParameters);
    if (!read) return;
  }
  if (version >= 5) m_axLinks = ReadBlockedLinks(stream);
  // The counters may just have taken other values, so the remembered answer of HasLiveCounter
  // holds only for a tree that has none.
  m_bLiveCounterCurrent = m_bLiveCounterCurrent && m_iCounters == 0;
  m_bRecordValid = !stream.IsInError();
}

void Kovan_FXCompositeEntity::Write(Kovan_Stream& stream) const {
  // Read refuses any version above this one and tells the older layouts apart by number, so a
  // change of layout needs a new version here and a branch there.
  stream.WriteInt32(kKovanCompositeRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uKey).WriteVector3(m_xPosition);
  for (int i = 0; i < 4; ++i) stream.WriteFloat(m_xOrientation[i]);
  stream.WriteUInt32(m_xParameters.m_uCount);
  for (uint32_t i = 0; i < m_xParameters.m_uCount; ++i) stream.WriteUInt32(m_xParameters.m_auValues[i]);
  Kovan_FXComposite_WriteControllerState(stream, m_pxControllers.get());
  stream.WriteUInt32(static_cast<uint32_t>(m_axLinks.size()));
  for (const Kovan_FXBlockedLink& link : m_axLinks) stream.WriteUInt16(link.m_uNode).WriteUInt16(link.m_uLink);
}

// Makes the list as long as the definition's group asks, within 1 and the maximum. With 2 values
// and 4 slots, values 2 and 3 become 0 and the count 4; with 3 values and 1 slot, only the first
// still counts. An unknown key or a root that is not a group leaves the list alone.
void Kovan_FXCompositeEntity::FitParameterCount() {
  const Kovan_FXComposite_ElementDef* root = Kovan_FXComposite_FindDefinition(m_uKey);
  if (root == nullptr || root->m_uKind != kKovanFXGroup) return;
  const uint32_t count = static_cast<uint32_t>(std::clamp<int32_t>(root->ParameterSlots(), 1, kKovanFXMaxParameters));
  for (uint32_t i = m_xParameters.m_uCount; i < count; ++i) m_xParameters.m_auValues[i] = 0;
  m_xParameters.m_uCount = count;
}

void Kovan_FXCompositeEntity::RebuildControllers() {
  // A tree of the same key is kept together with its state. PostLoad relies on this: it calls here
  // after Read, and a new tree would lose the counters and body states just read.
  if (m_pxControllers != nullptr && m_pxControllers->GetKey() == m_uKey) return;
  m_pxControllers.reset(Kovan_FXComposite_CreateControllerTree(m_uKey));
  m_iCounters = m_pxControllers != nullptr ? m_pxControllers->Bind(0) : 0;
  FitParameterCount();
  // A tree without counters never has a live one.
  m_bLiveCounter = false;
  m_bLiveCounterCurrent = m_iCounters == 0;
}

void Kovan_FXCompositeEntity::PostLoad() {
  Kovan_ServerEntity::PostLoad();
  RebuildControllers();
  if (m_pxControllers != nullptr) m_pxControllers->SetParameters(m_xParameters);
  RefreshLinkBlocking();
  // The first update announces the effect to every machine.
  if (!m_bAnnounced) ScheduleUpdate();
}

void Kovan_FXCompositeEntity::OnActivated() {
  // Activation counts as the announcement: with the flag set, Update does not send a second
  // creation record.
  m_bAnnounced = true;
  Kovan_ServerEntity::OnActivated();
  RefreshLinkBlocking();
}

void Kovan_FXCompositeEntity::OnDeactivating() {
  Kovan_ServerEntity::OnDeactivating();
  BlockLinks(false);
}

void Kovan_FXCompositeEntity::SendToMachine(uint32_t playerGuid, bool reliable) {
  (void)playerGuid;
  if (!IsActive()) return;
  Kovan_FXCompositeCreation record;
  record.m_uKey = m_uKey;
  record.m_xParameters = m_xParameters;
  record.m_xPosition = m_xPosition;
  record.m_xOrientation = m_xOrientation;
  // A machine that grows the tree now sees the bodies where they are and the counters as
  // the game's hits left them.
  record.m_axTransforms = RecordedTransforms();
  record.m_axCounters = Counters();
  // The buffer is zeroed first, so bytes that WriteExtra leaves alone go out as 0.
  record.m_auExtra.assign(ExtraSize(), 0);
  if (!record.m_auExtra.empty()) WriteExtra(record.m_auExtra.data());
  SendRecord(kKovanMsgCompositeCreation, record.Encode(), reliable);
}

void Kovan_FXCompositeEntity::Update() {
  // A networked effect that went periodic has nothing to follow: it leaves the list,
  // unless the composite flag keeps it there.
  if (Kovan_Net_IsNetworked() && !Kovan_FXComposite_IsCountdownMode() && GetUpdateMode() == kKovanUpdatePeriodic) {
    // Leaving the list ends the state messages until something schedules an update again, as
    // ChangeParameters does.
    RemoveFromUpdateList();
    return;
  }
  CountAttachments();
  CountPhysics();
  if (!m_bAnnounced && IsActive()) {
    // The creation record already carries parameters, transforms and counters, so this update
    // sends no state after it.
    m_bAnnounced = true;
    SendToMachine(kEveryMachine, !Kovan_FXComposite_IsCountdownMode());
    return;
  }
  SendState();
  // The tree's body is there once this machine has grown it; a tree without one keeps the
  // record's links.
  if (FindBody() != nullptr) RecomputeBlockedLinks(false);
}

std::vector<Kovan_FXCompositeTransform> Kovan_FXCompositeEntity::RecordedTransforms() const {
  std::vector<Kovan_FXCompositeTransform> transforms;
  if (m_pxControllers == nullptr) return transforms;
  m_pxControllers->Visit([&transforms](Kovan_FXComposite_ServerController& controller) {
    Kovan_FXPhysicsState state;
    // Leaving the lambda passes over one controller only; the visit goes on. Controllers without a
    // recorded state are left out, and the list stops growing at the number of slots a message
    // has.
    if (transforms.size() >= kKovanCompositeTransformSlots || !controller.GetPhysicsState(&state)) return;
    transforms.push_back({state.m_xPosition, state.m_xOrientation, controller.m_iPath});
  });
  return transforms;
}

// Lists each counter in the tree with its path, which is how the client finds the one to set.
std::vector<Kovan_FXCompositeCounter> Kovan_FXCompositeEntity::Counters() const {
  std::vector<Kovan_FXCompositeCounter> counters;
  if (m_pxControllers == nullptr) return counters;
  m_pxControllers->Visit([&counters](Kovan_FXComposite_ServerController& controller) {
    if (const auto* counter = dynamic_cast<const Kovan_FXComposite_CounterController*>(&controller))
      counters.push_back({counter->m_iPath, counter->Value()});
  });
  return counters;
}

// Each of the three forms carries the parameters, so a changed list reaches the clients whether or
// not the effect has bodies. The message id depends on the number of recorded bodies: none, one or
// more.
void Kovan_FXCompositeEntity::SendState() {
  const std::vector<Kovan_FXCompositeTransform> transforms = RecordedTransforms();
  if (transforms.empty()) {
    SendRecord(kKovanMsgCompositeParameters, Kovan_FXComposite_EncodeParameters(m_xParameters), false);
    return;
  }
  const uint16_t id = transforms.size() == 1 ? kKovanMsgCompositeOneTransform : kKovanMsgCompositeTransforms;
  SendRecord(id, Kovan_FXComposite_EncodeTransforms(m_xParameters, transforms), false);
}

void Kovan_FXCompositeEntity::SendRecord(uint16_t id, const std::vector<uint8_t>& bytes, bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(bytes.size()), GetType(), nullptr);
  // Without a message the record is dropped and the caller is not told.
  if (message == nullptr) return;
  std::copy(bytes.begin(), bytes.end(), message->m_pPayload);
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

bool Kovan_FXCompositeEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kKovanMsgDelete:
      Expire();
      return true;
    case kKovanMsgCompositeSetFirst:
    case kKovanMsgCompositeSetOne:
    case kKovanMsgCompositeMerge:
      ApplyParameterMessage(*message);
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

void Kovan_FXCompositeEntity::ApplyParameterMessage(const Kovan_Message& message) {
  // The change is made on a copy, because ChangeParameters compares it with the current list and
  // does nothing when they are equal. A message that is too short thus changes nothing.
  Kovan_FxParamList list = m_xParameters;
  // Only whole words count: 6 bytes make 1 word, too few for kKovanMsgCompositeSetOne, which needs
  // an index and a value.
  const uint32_t words = message.m_pPayload != nullptr ? message.m_uLength / 4 : 0;
  if (message.m_uId == kKovanMsgCompositeSetFirst && words >= 1) {
    list.m_auValues[0] = PayloadWord(message, 0);
  } else if (message.m_uId == kKovanMsgCompositeSetOne && words >= 2) {
    // An index outside the list names no parameter.
    const uint32_t index = PayloadWord(message, 0);
    if (index < list.m_uCount) list.m_auValues[index] = PayloadWord(message, 1);
  } else if (message.m_uId == kKovanMsgCompositeMerge) {
    for (uint32_t i = 0; i < std::min({words, list.m_uCount, kMergeSlots}); ++i) {
      // A zero word means "leave this one", so a merge cannot set a parameter to 0. The list 5, 7,
      // 9 merged with the words 0, 3 becomes 5, 3, 9.
      if (const uint32_t value = PayloadWord(message, i); value != 0) list.m_auValues[i] = value;
    }
  }
  ChangeParameters(list);
}

void Kovan_FXCompositeEntity::ChangeParameters(const Kovan_FxParamList& list) {
  if (list == m_xParameters) return;
  // The elements are stopped while the old list still stands and restarted only after the
  // controllers have the new one.
  OnStopElements();
  if (m_iCounters > 0) m_bLiveCounterCurrent = false;
  m_xParameters = list;
  ScheduleUpdate();
  if (m_pxControllers != nullptr) m_pxControllers->SetParameters(m_xParameters);
  OnRestartElements();
}

// Lowers the counter that governs the element at this path by step, and reports the values before
// and after. A negative step raises it. m_bFound stays false when there is no such counter, its
// parameters are empty or the element's model keeps its counters.
Kovan_FXElementAdvance Kovan_FXCompositeEntity::AdvanceElement(int32_t path, float step, bool notify) {
  Kovan_FXElementAdvance result;
  if (step == 0.0f || m_pxControllers == nullptr) return result;
  Kovan_FXComposite_GroupController* group = m_pxControllers->FindCounterOwner(path);
  Kovan_FXComposite_CounterController* counter = group != nullptr ? group->Counter() : nullptr;
  if (counter == nullptr || counter->GetParameters().IsEmpty()) return result;
  // The model is looked up in this machine's client tree; where that has no such element, the test
  // below holds nothing back.
  const auto* model = dynamic_cast<const Kovan_FXComposite_ModelElement*>(FindElement(path));
  if (model != nullptr && model->KeepsCounters()) return result;
  result.m_bFound = true;
  result.m_fOldValue = counter->Value();
  result.m_fOldPercent = counter->Percent();
  counter->SetValue(counter->Value() - step);
  // The value is read back from the counter and not worked out here, so a step that left it as it
  // was ends below with m_bFound set and m_bChanged not.
  result.m_fNewValue = counter->Value();
  result.m_fNewPercent = counter->Percent();
  if (result.m_fNewValue == result.m_fOldValue) return result;
  result.m_bChanged = true;
  result.m_bFinished = result.m_fNewValue == 0.0f;
  result.m_bCrossed = Kovan_FXComposite_Crosses(group->GetGroupDef(), group->GetParameters(), result.m_fOldPercent,
                                               result.m_fNewPercent);
  // The elements stop once for a change of variant and for the end alike.
  if (result.m_bCrossed || result.m_bFinished) {
    m_bLiveCounterCurrent = false;
    OnStopElements();
  }
  // The group gets its own list again, now that its counter stands at another percent; this falls
  // between the stop and the restart of the elements.
  if (result.m_bCrossed) group->SetParameters(group->GetParameters());
  if (notify) {
    // Only the message that brings the counter to 0 is sent reliably; the others may be lost.
    SendRecord(kKovanMsgCompositeCounter, Kovan_FXComposite_EncodeCounter({counter->m_iPath, result.m_fNewValue}),
               result.m_bFinished);
  }
  // A counter that ends without a crossing leaves the elements stopped.
  if (result.m_bCrossed) OnRestartElements();
  FirePercentLinks(result.m_fOldPercent, result.m_fNewPercent);
  return result;
}

Kovan_FXComposite_Element* Kovan_FXCompositeEntity::FindElement(int32_t path) const {
  const auto* client = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(GetGuid()));
  return client != nullptr ? client->FindElement(path) : nullptr;
}

// Fires the links whose percent was passed on the way down. A fall from 80 to 20 fires those for
// 79 down to 20, the lower end included; a following fall from 20 to 10 does not fire 20 again. A
// rise fires none.
void Kovan_FXCompositeEntity::FirePercentLinks(float oldPercent, float newPercent) {
  for (int32_t i = 0; i < GetEventLinkCount(); ++i) {
    const Kovan_EventLink& link = GetEventLinks()[i];
    if (link.m_uEventId == kKovanEventNone || link.m_uCondition < kFirstPercentLink ||
        link.m_uCondition > kLastPercentLink)
      continue;
    const auto at = static_cast<float>(link.m_uCondition - kFirstPercentLink);
    if (oldPercent > at && newPercent <= at) Kovan_EventSystem_Global().FireEvent(link.m_uEventId, GetGuid(), 0.0f);
  }
}

const Kovan_FXComposite_FlatDef* Kovan_FXCompositeEntity::FindTag(uint32_t tagId, bool byDefinition) const {
  if (byDefinition) return Kovan_FXComposite_FindTagInDefinition(m_uKey, tagId);
  const auto* client = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(GetGuid()));
  return client != nullptr ? client->FindTag(tagId, false) : nullptr;
}

bool Kovan_FXCompositeEntity::GetElementVelocity(int32_t path, Kovan_Vector3* linear, Kovan_Vector3* angular) const {
  const Kovan_FXComposite_ServerController* controller =
      m_pxControllers != nullptr ? m_pxControllers->FindByPath(path) : nullptr;
  Kovan_FXPhysicsState state;
  // On failure the caller's vectors are left untouched.
  if (controller == nullptr || !controller->GetPhysicsState(&state)) return false;
  *linear = state.m_xLinear;
  *angular = state.m_xAngular;
  return true;
}

// Tells whether a counter with parameters stands above 0 percent. The answer is kept until a
// parameter change, a crossing, a finished counter, a new tree or a newly read record makes it
// stale, so code that changes counters elsewhere must clear m_bLiveCounterCurrent.
bool Kovan_FXCompositeEntity::HasLiveCounter() const {
  if (m_bLiveCounterCurrent) return m_bLiveCounter;
  bool live = false;
  if (m_pxControllers != nullptr) {
    m_pxControllers->Visit([&live](Kovan_FXComposite_ServerController& controller) {
      const auto* counter = dynamic_cast<const Kovan_FXComposite_CounterController*>(&controller);
      live = live || (counter != nullptr && !counter->GetParameters().IsEmpty() && counter->Percent() > 0.0f);
    });
  }
  m_bLiveCounter = live;
  m_bLiveCounterCurrent = true;
  return live;
}

void Kovan_FXCompositeEntity::CountAttachments() {
  // A moving object is watched until it rests, even when no list changed meanwhile.
  const uint32_t stamp = Kovan_FXAttachments_ChangeCount();
  // The list is walked again only when the change count moved or an object was still moving at the
  // last walk.
  if (m_bAttachCounted && stamp == m_uAttachStamp && !m_bMovingAttachments) return;
  m_bAttachCounted = true;
  m_uAttachStamp = stamp;
  m_iAttached = 0;
  m_iAccepted = 0;
  m_bMovingAttachments = false;
  for (const Kovan_FXAttachedObject& attached : Kovan_FXAttachments_Of(GetGuid())) {
    ++m_iAttached;
    // An object is accepted when its path leads to an element of the tree on this machine; the
    // others count as attached only.
    if (FindElement(attached.m_iPath) != nullptr) ++m_iAccepted;
    m_bMovingAttachments = m_bMovingAttachments || Kovan_FXAttachments_IsMoving(attached.m_pxBody);
  }
}

int32_t Kovan_FXCompositeEntity::CountPhysics() {
  const float now = Kovan_Message_GetGameTime();
  // Update and FrameUpdate both call this, and only the first call at a given game time does the
  // work. A result of 0 can therefore also mean that the bodies were already counted.
  if (now == m_fPhysicsCountTime) return 0;
  m_fPhysicsCountTime = now;
  m_iPhysicsObjects = 0;
  m_bAwakePhysics = false;
  const auto* client = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(GetGuid()));
  if (client == nullptr || m_pxControllers == nullptr) return 0;
  m_bTreeCounted = true;
  int32_t recorded = 0;
  for (const Kovan_FXPhysicsEntry& entry : client->GetPhysics()) {
    Kovan_FXComposite_ServerController* controller = m_pxControllers->FindByPath(entry.m_iPath);
    // A listed path can be without an object, or have no controller of its own; neither is
    // counted.
    if (entry.m_pxObject == nullptr || controller == nullptr) continue;
    ++m_iPhysicsObjects;
    if (controller->TakePhysics(*entry.m_pxObject)) {
      ++recorded;
      StartBody(*entry.m_pxObject);
    }
    m_bAwakePhysics = m_bAwakePhysics || (!entry.m_pxObject->IsAsleep() && !entry.m_pxObject->IsDisabled());
  }
  if (recorded > 0 && !m_bReportedBodies) {
    m_bReportedBodies = true;
    std::printf("effects: composite effect %u records the state of %d bod%s\n", GetGuid(), recorded,
                recorded == 1 ? "y" : "ies");
    std::fflush(stdout);
  }
  return recorded;
}

void Kovan_FXCompositeEntity::StartBody(Kovan_Physics_Object& body) const {
  // Effects made without a body record, and bodies that are not dynamic, are not given a motion
  // here.
  if (m_pxBodyRecord == nullptr || body.GetMotionType() != kKovanMotionDynamic) return;
  const float* words = m_pxBodyRecord->m_afWords;
  body.Wake();
  body.SetVelocities({words[0], words[1], words[2]}, {words[3], words[4], words[5]});
}

void Kovan_FXCompositeEntity::FollowMotion() {
  const bool moving = m_bMovingAttachments || m_bAwakePhysics;
  // SetUpdateMode is called only when motion starts or ends, not in each frame.
  if (moving == m_bEveryPass) return;
  m_bEveryPass = moving;
  SetUpdateMode(m_bEveryPass);
}

void Kovan_FXCompositeEntity::SetBodyRecord(const Kovan_FXBodyRecord& record) {
  m_pxBodyRecord = std::make_unique<Kovan_FXBodyRecord>(record);
  // A new record must not be freed by the mark left for an earlier one.
  m_bFreeBodyRecord = false;
}

void Kovan_FXCompositeEntity::FrameUpdate() {
  CountAttachments();
  CountPhysics();
  // The body record serves the frame in which this machine first grew the tree (its
  // announcement comes first), and is freed in the next.
  if (m_bFreeBodyRecord) m_pxBodyRecord.reset();
  m_bFreeBodyRecord = m_pxBodyRecord != nullptr && m_bTreeCounted;
  FollowMotion();
  // An expiry of 0 means the effect never runs out by time.
  if (m_fExpiry > 0.0f && m_fExpiry < Kovan_Message_GetGameTime()) Expire();
}

void Kovan_FXCompositeEntity::Expire() {
  // Expiry by time and the delete message both come here, and this test keeps the end links from
  // firing twice.
  if (IsDeleted()) return;
  FireEventLinks(kKovanLinkOnCompositeEnd);
  BlockLinks(false);
  DeleteAndBroadcast();
}

void Kovan_FXCompositeEntity::SetBlockedLinks(const std::vector<Kovan_FXBlockedLink>& links) {
  // The old links are released before the list is replaced, since BlockLinks walks m_axLinks:
  // links dropped from the list while blocked would stay blocked.
  BlockLinks(false);
  m_axLinks.assign(links.begin(), links.begin() + std::min<size_t>(links.size(), kKovanCompositeMaxBlockedLinks));
  RefreshLinkBlocking();
}

namespace {

// Zero and kKovanFXParamUnset both count as not set. An effect with no set parameter blocks no
// links.
bool AnyParameterSet(const Kovan_FxParamList& list) {
  for (uint32_t i = 0; i < list.m_uCount; ++i) {
    if (list.m_auValues[i] != 0 && list.m_auValues[i] != kKovanFXParamUnset) return true;
  }
  return false;
}

// The box of the body's shape in its own frame.
Kovan_Bounds LocalShapeBox(const Kovan_Physics_Object& body) {
  const Kovan_Physics_ShapeInstance* shape = body.GetBody()->m_pShape;
  if (shape == nullptr) return {};
  const Kovan_Vector4& c = shape->m_xCentreOffset;
  const Kovan_Vector4& h = shape->m_xHalfExtents;
  // The order is lowest then highest for each axis: a centre x of 1 with a half extent of 2 gives
  // -1 and 3.
  return {c.x - h.x, c.x + h.x, c.y - h.y, c.y + h.y, c.z - h.z, c.z + h.z};
}

}  // namespace

// Gives the body of the model that the client's tree returns for kKovanFXAnyBody, or null when
// there is no client object, no tree or no such model.
Kovan_Physics_Object* Kovan_FXCompositeEntity::FindBody() const {
  const auto* client = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(GetGuid()));
  Kovan_FXComposite_Element* root = client != nullptr ? client->GetRoot() : nullptr;
  const auto* model = dynamic_cast<const Kovan_FXComposite_ModelElement*>(root != nullptr ? root->Query(kKovanFXAnyBody)
                                                                                           : nullptr);
  return model != nullptr ? model->GetPhysics() : nullptr;
}

// Returns whether the list changed. Without a body the list is emptied.
bool Kovan_FXCompositeEntity::RecomputeBlockedLinks(bool force) {
  Kovan_Physics_Object* body = FindBody();
  if (body == nullptr) {
    const bool had = !m_axLinks.empty();
    SetBlockedLinks({});
    return had;
  }
  // Unless forced, a list that already holds links is kept, also one that came from a record, so
  // Update searches the routes only while the list is empty.
  if (!m_axLinks.empty() && !force) return false;
  std::vector<Kovan_FXBlockedLink> links;
  std::vector<Kovan_RouteLinkPair> pairs;
  if (AnyParameterSet(m_xParameters) && Kovan_RouteLinks_CollectBlockedPairs(*body, LocalShapeBox(*body), &pairs)) {
    pairs.resize(std::min<size_t>(pairs.size(), kKovanCompositeMaxBlockedLinks));
    for (const Kovan_RouteLinkPair& pair : pairs) links.push_back({pair.m_uNode, pair.m_uLink});
  }
  const bool changed = links != m_axLinks;
  SetBlockedLinks(links);
  return changed;
}

void Kovan_FXCompositeEntity::BlockLinks(bool block) {
  // The flag makes repeated calls harmless, but it speaks for the list as a whole, so m_axLinks
  // must stay the same between blocking and releasing.
  if (block == m_bLinksBlocked) return;
  m_bLinksBlocked = block;
  const Kovan_WorldTypes_RouteLink* routes = Kovan_RouteLinks_Get();
  if (routes == nullptr || routes->SetLinkBlocked == nullptr) return;
  for (const Kovan_FXBlockedLink& link : m_axLinks) routes->SetLinkBlocked(link.m_uNode, link.m_uLink, block);
}

void Kovan_FXCompositeEntity::SetTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation) {
  // Nothing is sent here. The state messages carry the bodies' transforms only, so this position
  // reaches the clients in a creation record.
  m_xPosition = position;
  m_xOrientation = orientation;
}

void* Kovan_FXComposite_NewServerEntity(uint32_t guid) {
  // The pointer passes through void*, so it is first made the exact type that the functions below
  // cast it back to.
  return static_cast<Kovan_FXCompositeEntity*>(new (std::nothrow) Kovan_FXCompositeEntity(guid));
}

void Kovan_FXCompositeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = static_cast<Kovan_FXCompositeEntity*>(Kovan_FXComposite_CreateServerEntity(guid));
  if (entity != nullptr) entity->Read(record);
}

Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_Spawn(uint32_t key, const Kovan_FxParamList& list,
                                                       const Kovan_Vector3& position,
                                                       const Kovan_Quaternion& orientation) {
  auto* entity = static_cast<Kovan_FXCompositeEntity*>(Kovan_FXComposite_CreateServerEntity(Kovan_Entity_NextGuid()));
  if (entity == nullptr) return nullptr;
  // The key and the transform must be set before PostLoad, which builds the controllers from the
  // key and schedules the announcement that carries both. ChangeParameters finds no controllers
  // yet; PostLoad hands them the list after fitting its length.
  entity->SetKey(key);
  entity->SetTransform(position, orientation);
  entity->ChangeParameters(list);
  entity->PostLoad();
  return entity;
}

Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_CreateWithBody(uint32_t key, const Kovan_FxParamList& list,
                                                                const Kovan_FXBodyRecord& body) {
  Kovan_FXCompositeEntity* entity = Kovan_FXCompositeEntity_Spawn(key, list, body.m_xPosition, body.m_xOrientation);
  // The body record is attached after PostLoad, which only schedules the first update, so it is in
  // place when CountPhysics first meets the body.
  if (entity != nullptr) entity->SetBodyRecord(body);
  return entity;
}

Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_Find(uint32_t guid) {
  // Gives null also when the guid belongs to a server entity of another type.
  return dynamic_cast<Kovan_FXCompositeEntity*>(Kovan_Entity_FindServer(guid));
}

void Kovan_FXCompositeEntity_Register() {
  // The factories are set along with the creator because Kovan_FXCompositeEntity_Create gets its
  // object through Kovan_FXComposite_CreateServerEntity and does not make it itself.
  Kovan_FXComposite_SetClientEntityFactory(Kovan_FXComposite_NewClientEntity, false);
  Kovan_FXComposite_SetServerEntityFactory(Kovan_FXComposite_NewServerEntity, false);
  Kovan_EntityCreators_SetServer(kKovanTypeCompositeEffect, Kovan_FXCompositeEntity_Create);
  Kovan_EntityTypeRegistry_SetNetFields(kKovanTypeCompositeEffect, Kovan_FXComposite_RegisterReplication);
}

void Kovan_FXCompositeEntity_Unregister() {
  Kovan_EntityCreators_SetServer(kKovanTypeCompositeEffect, nullptr);
  Kovan_EntityTypeRegistry_SetNetFields(kKovanTypeCompositeEffect, nullptr);
}
