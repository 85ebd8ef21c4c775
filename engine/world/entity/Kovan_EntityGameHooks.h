#pragma once
// What the entity module asks of the game: the game installs this table from above at
// start and clears it at shutdown. A null entry, or no table, answers the default
// written beside it.

#include <cstdint>

struct Kovan_Message;
class Kovan_Entity;

struct Kovan_EntityGameHooks {
  bool (*IsSinglePlayer)();        // true
  int32_t (*GetMatchTypeIndex)();  // 0
  // The game-mode mask of the first entity group listing the guid; false: none does.
  bool (*FindGroupMask)(uint32_t guid, uint32_t* mask);
  bool (*AcceptEntityMessage)(const Kovan_Message* message);  // true
  // The game's handling of a message for a client object this machine lacks.
  bool (*HandleClientRecord)(Kovan_Message* message);  // false
  bool (*RegisterNetFields)(uint16_t messageId, uint16_t entityType);  // false
  float (*GetReplicationInterval)(uint16_t messageId, uint16_t entityType);  // 0
  bool (*IsPlayerKnown)(uint32_t guid);  // false
  bool (*IsLongSmoothing)();  // false
  // Whether the machine of the player takes the message.
  bool (*AcceptMachineForPlayer)(const Kovan_Message* message, uint32_t playerGuid);  // true
  // Whether a pending player may still be relayed to.
  bool (*CanRelayTo)(uint32_t playerGuid);  // false
  // A client object for a message 138 (it takes the pending guid).
  Kovan_Entity* (*CreateClientForMessage138)(Kovan_Message* message);  // none
  // Whether the host takes a message for a server entity from machine slot `machine`
  // whose source is neither one of that machine's players nor the entity itself.
  bool (*AcceptFromMachine)(uint16_t id, uint32_t destination, uint32_t source, int32_t machine);  // false
  // The guid of the character the player controls.
  uint32_t (*GetPlayerCharacter)(uint32_t playerGuid);  // 999: none
  // On the host, for each player of a machine whose connection closed, before the
  // session forgets the machine.
  void (*OnPlayerLeft)(uint32_t playerGuid);  // nothing
};

void Kovan_EntityGameHooks_Install(const Kovan_EntityGameHooks* hooks);

bool Kovan_EntityHooks_IsSinglePlayer();
int32_t Kovan_EntityHooks_GetMatchTypeIndex();
bool Kovan_EntityHooks_FindGroupMask(uint32_t guid, uint32_t* mask);
bool Kovan_EntityHooks_AcceptEntityMessage(const Kovan_Message* message);
bool Kovan_EntityHooks_HandleClientRecord(Kovan_Message* message);
bool Kovan_EntityHooks_RegisterNetFields(uint16_t messageId, uint16_t entityType);
float Kovan_EntityHooks_GetReplicationInterval(uint16_t messageId, uint16_t entityType);
bool Kovan_EntityHooks_IsPlayerKnown(uint32_t guid);
bool Kovan_EntityHooks_IsLongSmoothing();
bool Kovan_EntityHooks_AcceptMachineForPlayer(const Kovan_Message* message, uint32_t playerGuid);
bool Kovan_EntityHooks_CanRelayTo(uint32_t playerGuid);
Kovan_Entity* Kovan_EntityHooks_CreateClientForMessage138(Kovan_Message* message);
bool Kovan_EntityHooks_AcceptFromMachine(uint16_t id, uint32_t destination, uint32_t source, int32_t machine);
uint32_t Kovan_EntityHooks_GetPlayerCharacter(uint32_t playerGuid);
void Kovan_EntityHooks_OnPlayerLeft(uint32_t playerGuid);
// Whether this game talks to other machines (the session's flag).
bool Kovan_EntityHooks_IsNetworked();
