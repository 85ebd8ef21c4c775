/*
 * Runs the entity work of a frame and the mass operations around a level. The frame step fires
 * delayed events, updates active entities and then sweeps the deleted ones, so an entity flagged
 * during the updates is gone by the end of the same step. The sweep first notifies, then destroys,
 * using the pending queue or, if that overflowed, a walk over both main lists. Ending a level or
 * the program uses the same steps with everything counted as deleted. Server, render and shadow
 * passes are separate calls.
 */
#include "engine/world/entity/Kovan_EntityPasses.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

const Kovan_EntityRenderHooks* g_pxRender = nullptr;

Kovan_EntityTables& Tables() { return Kovan_Entity_GetTables(); }

bool CountsAsDeleted(const Kovan_Entity* entity) { return entity->IsDeleted() || Tables().m_bDestroyingAll; }

void FrameUpdateActive(Kovan_EntityTypeList& list) {
  Kovan_EntityTypeList::Walk walk(list);
  while (Kovan_Entity* entity = walk.Next()) {
    if (!CountsAsDeleted(entity) && entity->IsActive()) entity->FrameUpdate();
  }
}

void NotifyDeleted(Kovan_EntityTypeList& list) {
  Kovan_EntityTypeList::Walk walk(list);
  while (Kovan_Entity* entity = walk.Next()) {
    if (CountsAsDeleted(entity)) entity->OnDelete();
  }
}

void NotifyAll(Kovan_EntityTypeList& list) {
  Kovan_EntityTypeList::Walk walk(list);
  while (Kovan_Entity* entity = walk.Next()) entity->OnDelete();
}

// The destroying walk is held open by the caller's Walk until both lists are done.
void DestroyDeleted(Kovan_EntityTypeList::Walk& walk, bool every) {
  // Entities that missed the earlier notifying pass, such as those flagged during it, are notified
  // here, so OnDelete comes before the destructor.
  while (Kovan_Entity* entity = walk.Next()) {
    if (!every && !CountsAsDeleted(entity)) continue;
    if (!entity->IsRemovalNotified()) entity->OnDelete();
    delete entity;
  }
}

void SweepByWalking() {
  // Cleared before the work, so an overflow raised by a handler during this sweep stays set for
  // the next one.
  Tables().m_bPendingOverflow = false;
  NotifyDeleted(Tables().m_xServerList);
  NotifyDeleted(Tables().m_xClientList);
  Kovan_EntityTypeList::Walk servers(Tables().m_xServerList);
  DestroyDeleted(servers, false);
  Kovan_EntityTypeList::Walk clients(Tables().m_xClientList);
  DestroyDeleted(clients, false);
  clients.Close();
  servers.Close();
}

void SweepQueue() {
  Kovan_EntityTables& tables = Tables();
  // All queued entities are notified before one is destroyed, so a handler can still reach the
  // others in the queue.
  for (int32_t i = tables.m_iPendingDeleteCount - 1; i >= 0; --i) tables.m_apxPendingDelete[i]->OnDelete();
  while (tables.m_iPendingDeleteCount > 0) {
    // The count drops before the delete, so an entity queued by a destructor takes a free slot and
    // this loop picks it up.
    Kovan_Entity* entity = tables.m_apxPendingDelete[--tables.m_iPendingDeleteCount];
    if (!entity->IsRemovalNotified()) entity->OnDelete();
    delete entity;
  }
}

// Walks only see sorted entries; an entity whose type was never set would outlive the
// level, so the teardown takes the pending ones too.
void DestroyPending(Kovan_EntityTypeList& list) {
  Kovan_Entity* previous = nullptr;
  while (Kovan_Entity* entity = list.OldestPending()) {
    // The loop relies on the destructor taking the entity off the list; if the same pointer comes
    // back, it stops instead of destroying it twice.
    if (entity == previous) break;
    previous = entity;
    if (!entity->IsRemovalNotified()) entity->OnDelete();
    delete entity;
  }
}

void DestroyEvery(Kovan_EntityTypeList& list) {
  NotifyAll(list);
  {
    Kovan_EntityTypeList::Walk walk(list);
    DestroyDeleted(walk, true);
  }
  DestroyPending(list);
}

// Steps 1 to 6 of the end of a level, shared with the program's exit.
void DestroyEveryEntity() {
  // Set before the sweep so that handlers run from here on see the teardown, and client deliveries
  // neither reach nor build objects during it.
  Kovan_Entity_SetDestroyingAll();
  Kovan_Entity_DeleteSweep();
  DestroyEvery(Tables().m_xClientList);
  DestroyEvery(Tables().m_xServerList);
  Kovan_Net_ResetLocalGuidCounter();
  Kovan_Entity_ClearDestroyingAll();
}

}  // namespace

void Kovan_Entity_SetRenderHooks(const Kovan_EntityRenderHooks* hooks) { g_pxRender = hooks; }

void Kovan_Entity_FrameStep(float gameDelta, float realDelta) {
  Kovan_EventSystem_Global().UpdateDelayed(gameDelta);
  if (Kovan_Net_IsHost()) FrameUpdateActive(Tables().m_xActiveList);
  FrameUpdateActive(Tables().m_xClientUpdateList);
  Kovan_Entity_DeleteSweep();
  // Real time is used here, unlike for the delayed events, so the banks age independently of game
  // time.
  if (Kovan_Net_IsNetworked()) Kovan_Entity_StepDeletedBanks(realDelta);
  Kovan_Delivery_ReportRefusals();
  Kovan_Message_ReportExhaustion();
}

void Kovan_Entity_FrameStep() {
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  Kovan_Entity_FrameStep(clock.gameDelta, clock.frameTime);
}

void Kovan_Entity_ServerPass(bool sendFrame) {
  if (sendFrame) {
    Tables().m_xSliced.RunRest();
  } else {
    Tables().m_xSliced.RunSlice();
  }
  // The sliced set spreads its work over calls, while entities in this table update on each one.
  // The cast is unchecked, so only server entities may be in the table.
  Kovan_EntityIdMap::Iterator walk(Tables().m_xPerFrameTable, true);
  for (; walk.Current() != nullptr; walk.Next()) static_cast<Kovan_ServerEntity*>(walk.Current())->Update();
}

void Kovan_Entity_RenderPass() {
  if (g_pxRender != nullptr && g_pxRender->ObjectPass != nullptr) g_pxRender->ObjectPass(1);
  if (g_pxRender != nullptr && g_pxRender->BeginSortedList != nullptr) g_pxRender->BeginSortedList();
  {
    Kovan_EntityTypeList::Walk walk(Tables().m_xRenderableSet);
    while (Kovan_Entity* entity = walk.Next()) {
      // AsPlacedClient is used without a null test, so the renderable set may hold placed client
      // entities only.
      if (!CountsAsDeleted(entity)) entity->AsPlacedClient()->Render();
    }
  }
  if (g_pxRender != nullptr && g_pxRender->FlushSortedList != nullptr) g_pxRender->FlushSortedList();
  if (g_pxRender != nullptr && g_pxRender->ObjectPass != nullptr) g_pxRender->ObjectPass(0);
}

void Kovan_Entity_ShadowPass() {
  Kovan_EntityTypeList::Walk walk(Tables().m_xRenderableSet);
  while (Kovan_Entity* entity = walk.Next()) {
    if (!CountsAsDeleted(entity)) entity->AsPlacedClient()->RequestShadows();
  }
}

void Kovan_Entity_DeleteSweep() {
  Kovan_EntityTables& tables = Tables();
  tables.m_bSweepRunning = true;
  if (tables.m_bPendingOverflow) {
    SweepByWalking();
  } else {
    SweepQueue();
  }
  // After a walking sweep the queue still points at entities that were just destroyed, so its
  // entries are discarded.
  tables.m_iPendingDeleteCount = 0;
  tables.m_bSweepRunning = false;
}

// Unlike the exit path, this restarts the run-time guids at 10000000 and empties the per-frame
// table, ready for another level.
void Kovan_Entity_DestroyAll() {
  DestroyEveryEntity();
  Kovan_Entity_ResetGuids();
  if (Kovan_Net_IsNetworked()) Kovan_Entity_ResetDeletedBanks();
  Tables().m_xSliced.FreeAll();
  Kovan_Entity_ClearPerFrameTable();
}

void Kovan_Entity_Teardown() {
  DestroyEveryEntity();
  Kovan_Entity_ResetDeletedBanks();
  Tables().m_xSliced.FreeAll();
}

void Kovan_Entity_PostLoadAll() {
  Kovan_EntityTypeList::Walk walk(Tables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) entity->PostLoad();
}

void Kovan_Entity_BindAllResources() {
  Kovan_EntityTypeList::Walk walk(Tables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) entity->BindResource();
}

// Walks see sorted entries only, so a client whose type was never set gets no call.
void Kovan_Entity_StartPlayAll() {
  Kovan_EntityTypeList::Walk walk(Tables().m_xClientList);
  while (Kovan_Entity* entity = walk.Next()) entity->OnPlayStart();
}
