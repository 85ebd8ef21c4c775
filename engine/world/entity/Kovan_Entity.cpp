/*
 * Holds the common entity behaviour: deferred deletion, the enabled and in-range state, message
 * sending and the guid counters. State changes compare IsActive() before and after a flag is set
 * and call the virtual hooks only when needed. Delete marks and queues the entity, and the
 * destructor takes it off the queue. The counters and the pending client guid are file-wide state
 * shared by all entities.
 */
#include "engine/world/entity/Kovan_Entity.h"

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

uint32_t g_uNextGuid = kKovanGuidFirstRunTime;
uint32_t g_uPendingClientGuid = kKovanGuidNone;
bool g_bPropertyBinding = false;

}  // namespace

Kovan_Entity::Kovan_Entity(uint32_t guid) : m_uGuid(guid) {}

Kovan_Entity::~Kovan_Entity() { Kovan_Entity_UnqueueDelete(this); }

void Kovan_Entity::Delete() {
  // A second Delete is ignored, so the entity is queued once.
  if (IsDeleted()) return;
  m_uFlags |= kKovanEntityFlagDeleted;
  Kovan_Entity_QueueDelete(this);
}

// True means the message was handled here; other ids return false, so a derived class can tell
// that it is still open.
bool Kovan_Entity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kKovanMsgDelete:
      Delete();
      return true;
    case kKovanMsgEnable:
      SetEnabled(true);
      return true;
    case kKovanMsgDisable:
      SetEnabled(false);
      return true;
    default:
      return false;
  }
}

void Kovan_Entity::SetEnabled(bool enabled) {
  const bool wasActive = IsActive();
  const bool applied = IsStateApplied();
  SetFlag(kKovanEntityFlagEnabled, enabled);
  // A state not yet applied goes on even when nothing changed. After
  // StoreEnabledFromRecord(false), SetEnabled(false) still calls Deactivate, but not
  // OnDeactivating, which is kept for real transitions.
  if (applied && wasActive == IsActive()) return;
  if (IsActive()) {
    Activate();
    if (applied) OnActivated();
  } else {
    // OnDeactivating runs before Deactivate, while OnActivated runs after Activate, so both see
    // the entity with its active setup in place.
    if (applied) OnDeactivating();
    Deactivate();
  }
  m_uFlags |= kKovanEntityFlagStateApplied;
}

// Only records the value; the hooks wait for the next SetEnabled, which then finds the state
// unapplied.
void Kovan_Entity::StoreEnabledFromRecord(bool enabled) {
  SetFlag(kKovanEntityFlagEnabled, enabled);
  SetFlag(kKovanEntityFlagStateApplied, false);
}

void Kovan_Entity::SetInRange(bool inRange) {
  const bool wasActive = IsActive();
  SetFlag(kKovanEntityFlagInRange, inRange);
  // Before the state is applied, the range flag is just stored, and SetEnabled takes it into
  // account later.
  if (IsStateApplied() && wasActive != IsActive()) ApplyActiveState();
}

void Kovan_Entity::ApplyActiveState() {
  const bool applied = IsStateApplied();
  if (IsActive()) {
    Activate();
    if (applied) OnActivated();
  } else {
    if (applied) OnDeactivating();
    Deactivate();
  }
}

bool Kovan_Entity::SendMessage(Kovan_Message* message, uint32_t target) {
  if (message == nullptr) return false;
  // A source type set by the caller is kept, but the source guid is always overwritten. With no
  // target the message goes to the entity itself.
  if (message->m_uSourceType == 0) message->m_uSourceType = m_uType;
  message->m_uDestination = target == kKovanGuidNone ? m_uGuid : target;
  message->m_uSource = m_uGuid;
  return Kovan_Message_Send(message, true, true);
}

Kovan_PropertySet* Kovan_Entity::GetResource() const {
  // Both hashes are needed; if either is 0, no lookup is made and BindResource does nothing.
  if (m_uPropertySetHash == 0 || m_uPropertyCategoryHash == 0) return nullptr;
  return Kovan_PropertySet_Find(m_uPropertyCategoryHash, m_uPropertySetHash);
}

void Kovan_Entity::BindResource() {
  if (const Kovan_PropertySet* properties = GetResource()) ApplyProperties(*properties);
}

void Kovan_Entity::AssignGuid() { m_uGuid = Kovan_Entity_NextGuid(); }

uint32_t Kovan_Entity_NextGuid() { return g_uNextGuid++; }

uint32_t Kovan_Entity_PeekNextGuid() { return g_uNextGuid; }

void Kovan_Entity_RaiseGuidCounter(uint32_t guid) {
  // Keeps new guids above one already in use: with the counter at 500, guid 500 moves it to 501
  // and guid 499 changes nothing.
  if (guid >= g_uNextGuid) g_uNextGuid = guid + 1;
}

void Kovan_Entity_ResetGuids() {
  g_uNextGuid = kKovanGuidFirstRunTime;
  g_uPendingClientGuid = kKovanGuidNone;
}

void Kovan_EntityGuids_Init() { Kovan_Entity_ResetGuids(); }

void Kovan_Entity_SetPendingGuid(uint32_t guid) { g_uPendingClientGuid = guid; }

uint32_t Kovan_Entity_GetPendingGuid() { return g_uPendingClientGuid; }

void Kovan_Entity_TakePendingGuid(Kovan_Entity& entity) {
  // An entity that already has a guid leaves the pending one for the next taker; otherwise it is
  // used up, so two clients can't take the same one.
  if (entity.GetGuid() != kKovanGuidNone) return;
  entity.SetGuid(g_uPendingClientGuid);
  g_uPendingClientGuid = kKovanGuidNone;
}

void Kovan_Entity_SetPropertyBinding(bool on) { g_bPropertyBinding = on; }

bool Kovan_Entity_IsPropertyBinding() { return g_bPropertyBinding; }

void Kovan_Entity_TeardownAll() { Kovan_Entity_Teardown(); }
