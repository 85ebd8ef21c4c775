/*
 * Keeps client entities registered in the shared tables from construction to destruction. Both
 * constructors settle the guid first and then call Register, since the table is searched by guid.
 * Joining the update list is separate, and deactivation remembers whether the entity was on it.
 */
#include "engine/world/entity/Kovan_ClientEntity.h"

#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr uint32_t kRememberedUpdating = 1;

Kovan_EntityTables& Tables() { return Kovan_Entity_GetTables(); }

}  // namespace

Kovan_ClientEntity::Kovan_ClientEntity() {
  Kovan_Entity_TakePendingGuid(*this);
  Register();
}

Kovan_ClientEntity::Kovan_ClientEntity(uint32_t guid) {
  SetGuid(guid);
  Register();
}

void Kovan_ClientEntity::Register() {
  // The first client with a guid keeps the table entry; a second one joins only the list.
  if (Tables().m_xClientTable.Find(GetGuid(), false) == nullptr) Tables().m_xClientTable.Insert(this);
  Tables().m_xClientList.Add(this);
  // Sets the flags directly, so no Activate call runs during construction.
  SetFlag(kKovanEntityFlagEnabled | kKovanEntityFlagStateApplied, true);
}

Kovan_ClientEntity::~Kovan_ClientEntity() {
  Tables().m_xClientTable.Remove(this);
  Tables().m_xClientList.Remove(this);
  Tables().m_xClientUpdateList.Remove(this);
  Kovan_Net_ForgetGuid(GetGuid());
  Kovan_Entity_RememberDeletedIfNetworked(GetGuid());
}

void Kovan_ClientEntity::Delete() {
  Kovan_Entity::Delete();
  Kovan_Entity_RememberDeletedIfNetworked(GetGuid());
}

// Repeated calls add the entity only once.
void Kovan_ClientEntity::StartUpdating() {
  if (!Tables().m_xClientUpdateList.Holds(this, true)) Tables().m_xClientUpdateList.Add(this);
}

void Kovan_ClientEntity::StopUpdating() { Tables().m_xClientUpdateList.Remove(this); }

bool Kovan_ClientEntity::IsUpdating() { return Tables().m_xClientUpdateList.Holds(this, true); }

void Kovan_ClientEntity::Activate() {
  if ((m_uRemembered & kRememberedUpdating) != 0) StartUpdating();
}

// The bit is rewritten each time: an entity that wasn't updating won't start to when it is
// activated again.
void Kovan_ClientEntity::Deactivate() {
  if (IsUpdating()) {
    m_uRemembered |= kRememberedUpdating;
    StopUpdating();
  } else {
    m_uRemembered &= ~kRememberedUpdating;
  }
}
