#pragma once
// What a remote machine may ask of the host's game objects: a client machine may not
// delete an object (2), set its health (0x805D) or deliver a damage record (0x8087 to
// 0x808A) in the name of an attacker that is not one of its own characters, nor kill
// (0x80B2) anything but one of them, nor reach the AI population's objects (squads,
// spawners, checkpoints, facing point sets...) or a player entity's records and
// character, which only the host's logic sends. Refusals are counted and logged.

#include <cstdint>

struct Kovan_Message;

// Whether the entity message may be delivered (messages made here always may).
bool BH_SenderCheck_Accepts(const Kovan_Message& message);
// The rule itself, for a message from machine slot `machine`.
bool BH_SenderCheck_Accepts(int32_t machine, uint32_t source, uint16_t id, const uint8_t* payload, uint32_t length,
                            uint32_t destination);
// The rule of the messages only the host may send to everyone (the world environment,
// explosions): this machine (slot 0) always, a remote one only when this is a client,
// whose one remote machine is the host.
bool BH_SenderCheck_IsFromHostOrSelf(int32_t senderMachine, bool thisIsHost);
uint32_t BH_SenderCheck_RefusedCount();
void BH_SenderCheck_ResetCount();
// Whether the guid is one of the machine's characters; the default asks the session for
// the machine's players.
void BH_SenderCheck_SetCharacterQuery(bool (*isMachineCharacter)(int32_t machine, uint32_t guid));
