#pragma once
// How items talk to other machines: the notices and requests they send, the copies the
// host passes on, and the checks of who may send them. 0x809D and 0x809E reach a holder's
// items only from the machine of the player that controls the holder (on a client, from
// the host, which checked them before passing them on); 0x809F only from the host's
// machine. Payloads under 16 bytes are refused from anyone. Refusals are counted.

#include <cstdint>

#include "game/items/BH_ItemNotice.h"

class BH_ItemHolder;
struct Kovan_Message;

// The door every item message leaves through; tests install a recorder. Null restores
// Kovan_Message_Send. The sender gives the message back whatever it did with it.
using BH_ItemMessageSender = void (*)(Kovan_Message* message);
void BH_ItemMessages_SetSender(BH_ItemMessageSender sender);
void BH_ItemMessages_Send(Kovan_Message* message);

// A notice or request with its payload, time-stamped `time`, without the reliable flag.
void BH_ItemMessages_SendNotice(uint16_t id, const BH_ItemNotice& notice, uint32_t destination, uint32_t source,
                                float time);
// The host's copy of a notice for the other machines (route 2), from the holder.
void BH_ItemMessages_Relay(const Kovan_Message& message, uint32_t holderGuid);

bool BH_ItemMessages_AcceptsSender(const Kovan_Message& message, const BH_ItemHolder* holder);
// Counts and logs the refusal; false.
bool BH_ItemMessages_Refuse(const Kovan_Message& message, const char* why);
uint32_t BH_ItemMessages_RefusedCount();
// Whether the machine is where the player plays; the default asks the session. Null
// restores it.
void BH_ItemMessages_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player));
