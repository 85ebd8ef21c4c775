/*
 * Streams the server's entities to joining players in small timed steps, and handles players who
 * leave or have replication held back. A request waits in the pending list until one of the active
 * places is free; the join then takes a snapshot of entity guids and works through it from
 * Kovan_Net_UpdateJoins. When the snapshot is used up the join is removed and the ready callback
 * is called. All lists live in g_xJoins, which Kovan_Net_ClearJoins resets at the end of a
 * session.
 */
#include "engine/world/message/Kovan_NetJoins.h"

#include <algorithm>

#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

struct ActiveJoin {
  uint32_t m_uPlayer;
  // Guids rather than pointers, because an entity can disappear between the snapshot and its turn.
  std::vector<uint32_t> m_auEntities;  // still to send, first first
};

struct Joins {
  std::vector<uint32_t> m_auPending;
  std::vector<ActiveJoin> m_axActive;  // the newest first
  // A player can be listed more than once; resuming removes every entry.
  std::vector<uint32_t> m_auSuspended;
  // Seconds until the next step. It starts at 0, so the first join takes a step on the frame it
  // starts.
  float m_fTimer = 0.0f;
};

Joins g_xJoins;

void Erase(std::vector<uint32_t>& list, uint32_t guid) { list.erase(std::remove(list.begin(), list.end(), guid), list.end()); }

void PlayerReady(uint32_t guid) {
  if (void (*ready)(uint32_t) = Kovan_Net_GetPlayerReadyCallback()) ready(guid);
}

void StartPendingJoins() {
  while (!g_xJoins.m_auPending.empty() && static_cast<int32_t>(g_xJoins.m_axActive.size()) < kKovanActiveJoins) {
    ActiveJoin join{g_xJoins.m_auPending.front(), {}};
    g_xJoins.m_auPending.erase(g_xJoins.m_auPending.begin());
    // The snapshot is taken when the join becomes active, not when it was requested, so time spent
    // pending does not make it stale.
    Kovan_Net_CollectNetworkedEntities(&join.m_auEntities);
    g_xJoins.m_axActive.insert(g_xJoins.m_axActive.begin(), std::move(join));
  }
}

// Sends up to ten entities of the join; true when its list is done.
bool StepJoin(ActiveJoin& join) {
  for (int32_t sent = 0; sent < kKovanJoinEntitiesPerStep && !join.m_auEntities.empty(); ++sent) {
    const uint32_t guid = join.m_auEntities.front();
    join.m_auEntities.erase(join.m_auEntities.begin());
    // An entity that is gone by now is skipped but still uses up one of the ten places in this
    // step.
    if (Kovan_Entity* entity = Kovan_Entity_FindServer(guid, true)) {
      static_cast<Kovan_ServerEntity*>(entity)->SendToMachine(join.m_uPlayer, true);
    }
  }
  return join.m_auEntities.empty();
}

Kovan_Message* PlayerLeftMessage(uint32_t guid, uint32_t reason) {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgPlayerLeft, 8, 0, nullptr);
  if (message == nullptr) return nullptr;
  const uint32_t words[2] = {guid, reason};
  for (int i = 0; i < 2; ++i) {
    // Each word is written lowest byte first, whatever the machine's byte order: a guid of 258
    // becomes 2, 1, 0, 0.
    for (int b = 0; b < 4; ++b) message->m_pPayload[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  message->m_uFlags |= kKovanMessageReliable;
  return message;
}

// One step of every active join; a join whose list is done ends and its player is ready.
void StepActiveJoins() {
  // The index moves on only when a join stays, because erasing brings the next join to the same
  // index.
  for (size_t i = 0; i < g_xJoins.m_axActive.size();) {
    if (!StepJoin(g_xJoins.m_axActive[i])) {
      ++i;
      continue;
    }
    // The player is read before the erase, and the join is already gone when the callback runs, so
    // the callback sees the new join count.
    const uint32_t player = g_xJoins.m_axActive[i].m_uPlayer;
    g_xJoins.m_axActive.erase(g_xJoins.m_axActive.begin() + static_cast<std::ptrdiff_t>(i));
    PlayerReady(player);
  }
}

}  // namespace

void Kovan_Net_RequestWorld(uint32_t playerGuid) {
  // Any answer but 0 waits, including -1 for a player on no machine.
  if (Kovan_Net_FindPlayerMachine(playerGuid, false) != 0) {
    g_xJoins.m_auPending.push_back(playerGuid);
    return;
  }
  Kovan_Net_SendWorldToPlayer(playerGuid);
  PlayerReady(playerGuid);
}

void Kovan_Net_CollectNetworkedEntities(std::vector<uint32_t>* guids) {
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) {
    // Guids are appended; whatever the list already held stays.
    if (Kovan_Net_IsEntityForJoiners(static_cast<Kovan_ServerEntity*>(entity))) guids->push_back(entity->GetGuid());
  }
}

void Kovan_Net_UpdateJoins(float frameSeconds) {
  StartPendingJoins();
  // Without active joins the timer stands still.
  if (g_xJoins.m_axActive.empty()) return;
  g_xJoins.m_fTimer -= frameSeconds;
  if (g_xJoins.m_fTimer > 0.0f) return;
  // A frame longer than a step takes the steps it spanned: a slow host streams the world
  // at the same pace in time, not in frames, and a joiner is not left waiting past its limit.
  const float overdue = std::min(-g_xJoins.m_fTimer, kKovanJoinStepSeconds * (kKovanJoinStepsPerFrame - 1));
  // With 0.05 s left and a 0.35 s frame the timer reaches -0.30, which gives 1 + 3 = 4 steps. The
  // added hundredth of a step keeps rounding from losing one. Overdue time stops at 1.9 s, so 20
  // steps is the limit.
  const int32_t steps = 1 + static_cast<int32_t>((overdue + kKovanJoinStepSeconds * 0.01f) / kKovanJoinStepSeconds);
  g_xJoins.m_fTimer = kKovanJoinStepSeconds;
  for (int32_t step = 0; step < steps; ++step) StepActiveJoins();
}

// The ready callback is called only if the join was already active; a pending one disappears
// silently.
void Kovan_Net_CancelJoin(uint32_t playerGuid) {
  Erase(g_xJoins.m_auPending, playerGuid);
  Erase(g_xJoins.m_auSuspended, playerGuid);
  for (size_t i = 0; i < g_xJoins.m_axActive.size(); ++i) {
    if (g_xJoins.m_axActive[i].m_uPlayer != playerGuid) continue;
    g_xJoins.m_axActive.erase(g_xJoins.m_axActive.begin() + static_cast<std::ptrdiff_t>(i));
    PlayerReady(playerGuid);
    return;
  }
}

int32_t Kovan_Net_GetPendingJoinCount() { return static_cast<int32_t>(g_xJoins.m_auPending.size()); }

int32_t Kovan_Net_GetActiveJoinCount() { return static_cast<int32_t>(g_xJoins.m_axActive.size()); }

void Kovan_Net_ClearJoins() { g_xJoins = Joins{}; }

void Kovan_Net_SuspendReplication(uint32_t playerGuid) {
  // This machine's own players cannot be suspended.
  if (Kovan_Net_FindPlayerMachine(playerGuid, false) == 0) return;
  g_xJoins.m_auSuspended.insert(g_xJoins.m_auSuspended.begin(), playerGuid);
}

void Kovan_Net_ResumeReplication(uint32_t playerGuid) { Erase(g_xJoins.m_auSuspended, playerGuid); }

bool Kovan_Net_AcceptsForPlayer(const Kovan_Message* message, uint32_t playerGuid) {
  const std::vector<uint32_t>& suspended = g_xJoins.m_auSuspended;
  // Suspension holds back replication updates only; every other message is left to the game's
  // hook.
  if (message->m_uId == kKovanMsgReplicationUpdate &&
      std::find(suspended.begin(), suspended.end(), playerGuid) != suspended.end()) {
    return false;
  }
  return Kovan_EntityHooks_AcceptMachineForPlayer(message, playerGuid);
}

bool Kovan_Net_MachineAcceptsMessage(const Kovan_Message* message, int32_t machine) {
  const uint32_t players = Kovan_Net_GetMachinePlayerCount(machine);
  for (uint32_t i = 0; i < players; ++i)
    if (Kovan_Net_AcceptsForPlayer(message, Kovan_Net_GetMachinePlayer(machine, i))) return true;
  return false;
}

bool Kovan_Net_RemovePlayer(uint32_t playerGuid, uint32_t reason) {
  if (!Kovan_Net_IsHost()) return false;
  const int32_t machine = Kovan_Net_FindPlayerMachine(playerGuid, false);
  if (machine == 0) return false;
  if (machine < 0) {
    // A player without a machine is not removed here; the answer only tells whether the game knows
    // the player and can relay to them.
    return Kovan_Net_FindPlayerMachine(playerGuid, true) == 0 && Kovan_EntityHooks_CanRelayTo(playerGuid);
  }
  if (Kovan_Message* message = PlayerLeftMessage(playerGuid, reason)) {
    message->m_uDestination = kKovanRoutePlayerMachine;
    // The player machine route finds its target through the source, so the source must be the
    // leaving player.
    message->m_uSource = playerGuid;
    // Kept for the second send. This is sound because the machine is remote here, and that route
    // frees the message only on a local delivery.
    Kovan_Message_Send(message, false, true);
    // Set again because routing changed the destination to the dispatcher.
    message->m_uDestination = kKovanRouteServer;
    message->m_uSource = 0;
    Kovan_Message_Send(message, true, true);
  }
  const Kovan_NetMessagingFunctions& net = Kovan_Net_GetMessagingFunctions();
  // Closing and cancelling go ahead even if no message could be allocated.
  if (net.CloseMachine != nullptr) net.CloseMachine(machine, kKovanRemovedPlayerLinger);
  Kovan_Net_CancelJoin(playerGuid);
  return true;
}
