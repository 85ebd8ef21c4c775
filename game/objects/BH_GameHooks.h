#pragma once
// The game's answers to the engine's questions: the entity module's (client objects made
// from network records, message acceptance, replication), the network's (version word,
// admission of a connecting machine), the cutscenes' (the game's cutscene of kind 0, its
// event of kind 1000, the camera field of view), the level's entity records (the level entity factory) and the
// file chunks the engine does not know (the game chunks). Installed at boot, removed at
// shutdown, which puts back the chunk hook that was there before.

#include <cstdint>

struct Kovan_Message;

bool BH_Hooks_HandleClientRecord(Kovan_Message* message);
bool BH_Hooks_AcceptEntityMessage(const Kovan_Message* message);
// The field list of a game object's network record, registered with replication: type 7
// (the rigid-body fields and the proxy bones, 92 bytes) and pickups (and the taken byte).
bool BH_Hooks_RegisterNetFields(uint16_t messageId, uint16_t typeId);
float BH_Hooks_GetReplicationInterval(uint16_t messageId, uint16_t typeId);
bool BH_Hooks_AcceptMachineForEntity(const Kovan_Message* message, uint32_t playerGuid);
bool BH_Hooks_AcceptFromMachine(uint16_t id, uint32_t destination, uint32_t source, int32_t machine);
uint16_t BH_Hooks_GetNetworkVersion();
// The session-kind word of host discovery: the game flow's (its name's hash).
uint32_t BH_Hooks_GetSessionKind();
// Every connect request passes the game's check (it carries no game data).
bool BH_Hooks_CheckConnectData(const uint8_t* request, uint32_t size, uint32_t* reason);
// The game-info record a host's answer to host enumeration carries, filled anew from the
// game setup and the match rules at each answer (108 bytes, `length`).
const uint8_t* BH_Hooks_BuildHostInfo(uint32_t* length);
float BH_Hooks_GetCutsceneCameraFov();

// Whether play is running (client objects made then start at once, and a record that
// makes nothing asks for the announcement).
void BH_Hooks_SetPlayRunning(bool running);

void BH_Hooks_Install();
void BH_Hooks_Remove();
