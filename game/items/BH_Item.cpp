/*
 * Drives an item's use-state machine and keeps its copies on other machines in step. Calls such as
 * Activate, BeginUse and Stop check the current state and put a request into the packed state
 * word; the state itself changes when Update reaches RunStateChanges, which passes the request to
 * OnStateChanged and commits it. The Advance functions step on from the intermediate states,
 * skipping those the capability mask bars. On the machine that controls the holder, a use or
 * restart also sends a notice, which HandleMessage elsewhere replays through the same BeginUse and
 * Start.
 */
#include "game/items/BH_Item.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemGroup.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"

namespace {

// Lies above the highest state, 8, so RequestState refuses it and callers can pass on
// FirstAllowed's result without testing it first.
constexpr uint32_t kNoState = 15;
constexpr uint16_t kMsgShow = 3;
constexpr uint16_t kMsgHide = 4;
// Seven four-byte words: the version, four integers and two floats. It must change together with
// Read and Write.
constexpr uint32_t kItemRecordBytes = 28;
// A state change may request the next one; a machine that keeps requesting is cut here
// rather than looping for ever.
constexpr int32_t kMaxChangesPerRun = 32;
constexpr uint32_t kDefinitionKeys[4] = {0xE4E94A5B, 0x506091CE, 0xAB891D62, 0x29494A90};

uint32_t ShiftedField(uint32_t word, uint32_t shift) { return (word >> shift) & 0xF; }

}  // namespace

BH_Item::BH_Item(BH_ItemGroup* group, uint32_t definition, const char* name, uint32_t kind)
    : m_uKind(kind), m_sName(name != nullptr ? name : ""), m_uDefinition(definition) {
  Init(group, definition);
}

BH_Item::BH_Item(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name)
    : m_sName(name != nullptr ? name : ""), m_uDefinition(definition) {
  Init(group, key);
}

// A successful AddItem gives the group ownership. A permanent group also calls Activate there,
// before the derived constructor has run, so CanStart is this class's version. A key of 0
// afterwards tells the maker that the item was refused and is still its own to delete.
void BH_Item::Init(BH_ItemGroup* group, uint32_t key) {
  m_pxGroup = group;
  m_uKey = key;
  if (group == nullptr || !group->AddItem(key, this)) m_uKey = 0;
  ReadDefinitionValues();
}

void BH_Item::ReadDefinitionValues() {
  const Kovan_PropertySet* set = GetDefinitionSet();
  if (set == nullptr) return;
  for (int32_t i = 0; i < 4; ++i) {
    Kovan_PropertyVariant value;
    if (set->Lookup(kDefinitionKeys[i], &value)) m_auDefinitionValues[i] = value.m_uValue;
  }
}

BH_Inventory* BH_Item::GetInventory() const { return m_pxGroup != nullptr ? m_pxGroup->GetInventory() : nullptr; }

BH_ItemHolder* BH_Item::GetHolder() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr ? inventory->GetHolder() : nullptr;
}

const Kovan_PropertySet* BH_Item::GetDefinitionSet() const {
  return Kovan_PropertySet_Find(kBHItemsCategoryKey, m_uDefinition);
}

bool BH_Item::IsHolderLocal() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr && inventory->IsLocal();
}

uint32_t BH_Item::GetHolderGuid() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr ? inventory->GetHolderGuid() : kBHItemNoHolder;
}

bool BH_Item::IsClientSide() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr && inventory->IsClientSide();
}

bool BH_Item::HasServerHolder() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr && inventory->IsServerSide();
}

std::string BH_Item::GetDebugText() const {
  char text[160];
  std::snprintf(text, sizeof text, "\"%s\" - ST %u UT %u", m_sName.c_str(), GetUseState(), GetAction());
  return text;
}

float BH_Item::Consume(float amount) {
  m_fQuantity = amount > m_fQuantity ? 0.0f : m_fQuantity - amount;
  return m_fQuantity;
}

// Compares with the room left, so the result stops at the maximum: adding 4 to 5 out of 8 gives 8.
float BH_Item::Add(float amount) {
  m_fQuantity = amount > m_fMaximum - m_fQuantity ? m_fMaximum : m_fQuantity + amount;
  return m_fQuantity;
}

// The state word holds four-bit fields: previous state at bit 0, current at 4, requested at 8,
// origin at 13 and goal at 17. Bit 12 between them marks a pending change.
void BH_Item::SetStateField(uint32_t shift, uint32_t value) {
  m_uStateWord = (m_uStateWord & ~(0xFu << shift)) | ((value & 0xF) << shift);
}

void BH_Item::SetOperation(uint32_t origin, uint32_t goal, uint32_t argument) {
  SetStateField(13, origin);
  SetStateField(17, goal);
  m_uActionWord = (m_uActionWord & ~0xF0u) | ((argument & 0xF) << 4);
}

uint32_t BH_Item::FirstAllowed(std::initializer_list<uint32_t> states) const {
  for (uint32_t state : states)
    if (Allows(state)) return state;
  return kNoState;
}

// A new request replaces one still pending; a refused one leaves the word untouched.
bool BH_Item::RequestState(uint32_t state) {
  if (state > 8 || !Allows(state)) return false;
  SetStateField(8, state);
  m_uStateWord |= 1u << 12;
  return true;
}

void BH_Item::RunStateChanges() {
  for (int32_t i = 0; i < kMaxChangesPerRun && IsChangePending(); ++i) {
    m_uStateWord &= ~(1u << 12);
    m_fTimeInState = 0.0f;
    const uint32_t from = GetUseState(), to = GetRequestedState();
    OnStateChanged(from, to);
    // When the hook has requested a further state, the one just entered is not recorded and the
    // next pass still starts from the old one. An item going from 2 to 3 with a queued use can
    // thus move on to 4 with 2 as its origin, and never shows as ready.
    if (!IsChangePending()) {
      SetStateField(0, from);
      SetStateField(4, to);
    }
  }
}

// An item already on its way or out counts as success. One in state 8 cannot be called back: Start
// has no target for it, so the call fails until the item reaches 0.
bool BH_Item::Activate(bool immediate, uint32_t argument) {
  const uint32_t state = GetUseState();
  if (state >= 1 && state <= 7) return true;
  if (state == kBHUseInactive || state == kBHUseDeactivating) return Start(state, immediate, argument);
  return false;
}

// With the default mask of 9, states 0 and 3, a normal activation finds 1 and 2 barred and goes
// straight to 3. From ready or in use the same call is a restart.
bool BH_Item::Start(uint32_t from, bool immediate, uint32_t argument) {
  if (!CanStart(immediate, argument)) return false;
  uint32_t target = kNoState;
  if (from == kBHUseInactive)
    target = immediate ? kBHUseReady : FirstAllowed({1, 2, 3});
  else if (from == kBHUseReady)
    target = immediate ? kBHUseReady : FirstAllowed({2, 3});
  else if (from == kBHUseInUse)
    target = FirstAllowed({7, 2, 3});
  if (!RequestState(target)) return false;
  if (IsHolderLocal() && from != kBHUseInactive)
    SendNotice(kBHMsgItemStartNotice, MakeNotice(GetAction(), argument), Kovan_Message_GetGameTime(), 2);
  SetOperation(from, kBHUseReady, argument);
  return true;
}

bool BH_Item::Deactivate(bool immediate, uint32_t argument) {
  const uint32_t state = GetUseState();
  if (state == kBHUseInactive) return true;
  if (state >= 1 && state <= 7) return Stop(state, immediate, argument);
  if (state == kBHUseDeactivating) return !IsChangePending();
  return false;
}

// An immediate stop may leave from whatever state the item is in. Otherwise it must be ready, so a
// caller that finds it in mid-use has to ask again later, as the group's StepState does.
bool BH_Item::Stop(uint32_t from, bool immediate, uint32_t argument) {
  if (immediate) {
    if (!RequestState(kBHUseInactive)) return false;
  } else if (from != kBHUseReady || !RequestState(FirstAllowed({4, 8, 0}))) {
    return false;
  }
  SetOperation(from, kBHUseInactive, argument);
  return true;
}

// Starts a use from ready, or queues it while the item is still coming out. Action 3 with argument
// 2, asked for while an activation is pending, is queued as 0x2300; on entering ready it is
// unpacked and becomes the running action word 0x23.
bool BH_Item::BeginUse(uint32_t from, uint32_t action, uint32_t argument) {
  if (!CanUse(action, argument)) return false;
  const uint32_t queued = (action & 0xF) << 8 | (argument & 0xF) << 12;
  if (from == kBHUseInactive) {
    if (!IsChangePending() || GetGoal() != kBHUseReady) return false;
    m_uActionWord = (m_uActionWord & 0xFFu) | queued;
    return true;
  }
  if (from == kBHUseActivating2 || from == kBHUseReturning) {
    m_uActionWord = (m_uActionWord & 0xFFu) | (queued & 0xF00u);
    return true;
  }
  if (from != kBHUseReady || !RequestState(FirstAllowed({4, 5, 6}))) return false;
  if (IsHolderLocal())
    SendNotice(kBHMsgItemUseNotice, MakeNotice(action, argument), Kovan_Message_GetGameTime(), 1);
  m_uActionWord = (action & 0xF) | (argument & 0xF) << 4;
  SetOperation(kBHUseReady, kBHUseInUse, argument);
  return true;
}

void BH_Item::AdvanceActivation() {
  const uint32_t state = GetUseState();
  if (state == kBHUseActivating || state == kBHUseReturning) {
    if (!RequestState(kBHUseActivating2)) RequestState(kBHUseReady);
  } else if (state == kBHUseActivating2) {
    RequestState(kBHUseReady);
  }
}

// State 4 begins both a use and a put-away, so the caller must choose between this and
// AdvanceDeactivation; the goal tells them apart, 6 for a use and 0 for a put-away.
void BH_Item::AdvanceUse() {
  const uint32_t state = GetUseState();
  if (state == kBHUseLeaving) {
    if (!RequestState(kBHUseStarting)) RequestState(kBHUseInUse);
  } else if (state == kBHUseStarting) {
    RequestState(kBHUseInUse);
  }
}

void BH_Item::AdvanceDeactivation() {
  const uint32_t state = GetUseState();
  if (state == kBHUseLeaving) {
    if (!RequestState(kBHUseDeactivating)) RequestState(kBHUseInactive);
  } else if (state == kBHUseDeactivating) {
    RequestState(kBHUseInactive);
  }
}

void BH_Item::OnStateChanged(uint32_t from, uint32_t to) {
  if (from == kBHUseInactive) ShowWorldEntity(true);
  if (to == kBHUseInactive) ShowWorldEntity(false);
  if (to == kBHUseReady) {
    const uint32_t queuedAction = ShiftedField(m_uActionWord, 8), queuedArgument = ShiftedField(m_uActionWord, 12);
    // Cleared before BeginUse, which writes the new action into the same word. CanUse is asked
    // again there, and a queued action it refuses is lost.
    m_uActionWord = 0;
    if (queuedAction != 0) BeginUse(kBHUseReady, queuedAction, queuedArgument);
  }
  if (to == kBHUseDeactivating) m_uActionWord &= ~0xFFu;
}

void BH_Item::ShowWorldEntity(bool show) const {
  if (m_uWorldEntity == kBHNoWorldEntity) return;
  Kovan_Message* message = Kovan_Message_Alloc(show ? kMsgShow : kMsgHide, 0, 0, nullptr);
  if (message == nullptr) return;
  message->m_uDestination = m_uWorldEntity;
  message->m_uSource = GetHolderGuid();
  message->m_fTime = Kovan_Message_GetGameTime();
  BH_ItemMessages_Send(message);
}

BH_ItemNotice BH_Item::MakeNotice(uint32_t action, uint32_t argument) const {
  BH_ItemNotice notice;
  notice.m_uGroup = m_pxGroup != nullptr ? m_pxGroup->GetKey() : 0;
  notice.m_uItem = m_uKey;
  notice.m_uArgument = static_cast<uint8_t>(argument);
  notice.m_uAction = static_cast<uint8_t>(action);
  // The notice carries a whole number of 16 bits, so 29.6 travels as 30 and anything beyond 65535
  // as 65535.
  const float rounded = std::nearbyint(m_fQuantity);
  notice.m_uQuantity = static_cast<uint16_t>(rounded < 0.0f ? 0.0f : (rounded > 65535.0f ? 65535.0f : rounded));
  return notice;
}

// The pending number is one more than the index into both m_axNotices and m_auNoticeIds, so it
// must match the id: 1 use, 2 start, 3 request. One notice is kept at a time, and a new one ends
// the repeats of the last.
void BH_Item::SendNotice(uint16_t id, const BH_ItemNotice& notice, float time, uint32_t pending) {
  const uint32_t guid = GetHolderGuid();
  BH_ItemMessages_SendNotice(id, notice, id == kBHMsgItemActionRequest ? kKovanRouteSourceClient : guid, guid, time);
  m_axNotices[pending - 1] = notice;
  m_uPendingNotice = pending;
  m_fPendingTime = time;
  m_fResendTimer = 1.0f - Kovan_Random_UnitFloat() * 0.5f;
}

void BH_Item::ResendStep(float dt) {
  if (m_uPendingNotice == 0) return;
  if (IsInactive()) {
    m_uPendingNotice = 0;
    return;
  }
  m_fResendTimer -= dt;
  if (m_fResendTimer > 0.0f) return;
  // The first repeat comes after a random 0.5 to 1.0 s, later ones after a full second.
  m_fResendTimer = 1.0f;
  const uint16_t id = m_auNoticeIds[m_uPendingNotice - 1];
  const uint32_t guid = GetHolderGuid();
  BH_ItemMessages_SendNotice(id, m_axNotices[m_uPendingNotice - 1],
                             id == kBHMsgItemActionRequest ? kKovanRouteSourceClient : guid, guid, m_fPendingTime);
}

void BH_Item::RequestAction(uint32_t argument) {
  if (IsHolderLocal()) {
    Start(GetUseState(), false, argument);
  } else if (HasServerHolder()) {
    SendNotice(kBHMsgItemActionRequest, MakeNotice(0, argument), Kovan_Message_GetGameTime(), 3);
  }
}

void BH_Item::DoLocalAction(uint32_t action, uint32_t argument) {
  if (IsHolderLocal()) BeginUse(GetUseState(), action, argument);
}

// Use and start notices are acted on where the holder is not controlled, a request where it is.
// The notice's quantity is then taken over even if the state machine refused the change. Refused
// messages return before the time stamp is recorded, so they cannot cause later ones to be dropped
// as old.
bool BH_Item::HandleMessage(const Kovan_Message& message) {
  if (!BH_IsItemNotice(message.m_uId)) return false;
  if (m_fLastMessageTime > message.m_fTime) return true;
  BH_ItemNotice notice;
  if (!BH_ItemNotice::Decode(message.m_pPayload, message.m_uLength, &notice))
    return BH_ItemMessages_Refuse(message, "payload too short");
  if (!BH_ItemMessages_AcceptsSender(message, GetHolder())) return false;
  const bool local = IsHolderLocal();
  if (message.m_uId == kBHMsgItemActionRequest) {
    if (local) RequestAction(notice.m_uArgument);
  } else if (!local) {
    if (message.m_uId == kBHMsgItemStartNotice)
      Start(GetUseState(), false, notice.m_uArgument);
    else
      BeginUse(GetUseState(), notice.m_uAction, notice.m_uArgument);
    SetQuantity(notice.m_uQuantity);
  }
  // The host passes what the controlling machine said on to the other machines' copies.
  if (message.m_uId != kBHMsgItemActionRequest && HasServerHolder())
    BH_ItemMessages_Relay(message, GetHolderGuid());
  m_fLastMessageTime = message.m_fTime;
  return true;
}

void BH_Item::Update(float dt) {
  if (IsChangePending())
    RunStateChanges();
  else
    m_fTimeInState += dt;
  BH_ItemHolder* holder = GetHolder();
  if (holder != nullptr) {
    const bool client = IsClientSide();
    client ? UpdateClient(*holder, dt) : UpdateServer(*holder, dt);
    // A change requested by the derived update is run in the same frame, followed by a second
    // update with a dt of 0, so the new state is acted on without counting the frame's time twice.
    if (IsChangePending()) {
      RunStateChanges();
      client ? UpdateClient(*holder, 0.0f) : UpdateServer(*holder, 0.0f);
    }
  }
  ResendStep(dt);
}

bool BH_Item::Read(Kovan_Stream& stream) {
  // Starts at a value other than the expected version, 0, so a failed read cannot pass for a valid
  // record.
  uint32_t version = 1;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version != kBHItemRecordVersion) return false;
  // Checked before any field is read, so a record cut short leaves the item's values as they were.
  if (stream.GetDataEnd() - stream.Tell() < static_cast<int64_t>(kItemRecordBytes - 4)) return false;
  stream.ReadUInt32(m_uWorldEntity).ReadUInt32(m_uOrder).ReadUInt32(m_uKind).ReadUInt32(m_uAmmoKind);
  stream.ReadFloat(m_fQuantity).ReadFloat(m_fMaximum);
  return !stream.IsInError();
}

void BH_Item::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHItemRecordVersion).WriteUInt32(m_uWorldEntity).WriteUInt32(m_uOrder);
  stream.WriteUInt32(m_uKind).WriteUInt32(m_uAmmoKind).WriteFloat(m_fQuantity).WriteFloat(m_fMaximum);
}
