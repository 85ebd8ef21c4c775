/*
 * Puts the entity module's questions to the game through one installed table of function pointers.
 * The wrappers, except the player-left notice and the network query, go through Ask, which calls
 * the table's entry or returns the fallback the wrapper passes, so the entity code also runs with
 * no game installed. The table pointer is the only state; it is kept, not copied, so the table
 * must outlive its use.
 */
#include "engine/world/entity/Kovan_EntityGameHooks.h"

#include "engine/world/message/Kovan_NetSession.h"

namespace {

const Kovan_EntityGameHooks* g_pxHooks = nullptr;

// Result is deduced from the fallback, so the fallback's type matters: a bare nullptr would deduce
// nullptr_t, and the entity pointer from the hook could not be returned.
template <auto Member, typename Result, typename... Args>
Result Ask(Result fallback, Args... args) {
  if (g_pxHooks == nullptr || g_pxHooks->*Member == nullptr) return fallback;
  return (g_pxHooks->*Member)(args...);
}

}  // namespace

void Kovan_EntityGameHooks_Install(const Kovan_EntityGameHooks* hooks) { g_pxHooks = hooks; }

bool Kovan_EntityHooks_IsSinglePlayer() { return Ask<&Kovan_EntityGameHooks::IsSinglePlayer>(true); }
int32_t Kovan_EntityHooks_GetMatchTypeIndex() {
  return Ask<&Kovan_EntityGameHooks::GetMatchTypeIndex>(int32_t{0});
}
// Without a hook the mask is left unwritten, so read it only after a true answer.
bool Kovan_EntityHooks_FindGroupMask(uint32_t guid, uint32_t* mask) {
  return Ask<&Kovan_EntityGameHooks::FindGroupMask>(false, guid, mask);
}
// The fallback must be true: false would make Kovan_Entity_DeliverToClientEntity drop each message
// it is given.
bool Kovan_EntityHooks_AcceptEntityMessage(const Kovan_Message* message) {
  return Ask<&Kovan_EntityGameHooks::AcceptEntityMessage>(true, message);
}
bool Kovan_EntityHooks_HandleClientRecord(Kovan_Message* message) {
  return Ask<&Kovan_EntityGameHooks::HandleClientRecord>(false, message);
}
bool Kovan_EntityHooks_RegisterNetFields(uint16_t messageId, uint16_t entityType) {
  return Ask<&Kovan_EntityGameHooks::RegisterNetFields>(false, messageId, entityType);
}
float Kovan_EntityHooks_GetReplicationInterval(uint16_t messageId, uint16_t entityType) {
  return Ask<&Kovan_EntityGameHooks::GetReplicationInterval>(0.0f, messageId, entityType);
}
bool Kovan_EntityHooks_IsPlayerKnown(uint32_t guid) {
  return Ask<&Kovan_EntityGameHooks::IsPlayerKnown>(false, guid);
}
bool Kovan_EntityHooks_IsLongSmoothing() { return Ask<&Kovan_EntityGameHooks::IsLongSmoothing>(false); }
bool Kovan_EntityHooks_AcceptMachineForPlayer(const Kovan_Message* message, uint32_t playerGuid) {
  return Ask<&Kovan_EntityGameHooks::AcceptMachineForPlayer>(true, message, playerGuid);
}
bool Kovan_EntityHooks_CanRelayTo(uint32_t playerGuid) {
  return Ask<&Kovan_EntityGameHooks::CanRelayTo>(false, playerGuid);
}
bool Kovan_EntityHooks_AcceptFromMachine(uint16_t id, uint32_t destination, uint32_t source, int32_t machine) {
  return Ask<&Kovan_EntityGameHooks::AcceptFromMachine>(false, id, destination, source, machine);
}
Kovan_Entity* Kovan_EntityHooks_CreateClientForMessage138(Kovan_Message* message) {
  return Ask<&Kovan_EntityGameHooks::CreateClientForMessage138>(static_cast<Kovan_Entity*>(nullptr), message);
}
uint32_t Kovan_EntityHooks_GetPlayerCharacter(uint32_t playerGuid) {
  constexpr uint32_t kNone = 999;
  return Ask<&Kovan_EntityGameHooks::GetPlayerCharacter>(kNone, playerGuid);
}
// Tested by hand because Ask has to return a value and this hook has none.
void Kovan_EntityHooks_OnPlayerLeft(uint32_t playerGuid) {
  if (g_pxHooks != nullptr && g_pxHooks->OnPlayerLeft != nullptr) g_pxHooks->OnPlayerLeft(playerGuid);
}
bool Kovan_EntityHooks_IsNetworked() { return Kovan_Net_IsNetworked(); }
