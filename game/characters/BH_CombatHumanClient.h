#pragma once
// BH_CombatHumanClient: what every machine keeps of a combat human (type 0x802C): the
// client human under its own type and table; its records are the client human's.

#include <cstdint>

#include "game/characters/BH_HumanClient.h"

class Kovan_Entity;
struct Kovan_Message;

class BH_CombatHumanClient : public BH_HumanClient {
 public:
  BH_CombatHumanClient();
  ~BH_CombatHumanClient() override;
};

BH_CombatHumanClient* BH_CombatHumanClient_Find(uint32_t guid);
int32_t BH_CombatHumanClient_Count();

// The network object factory's creator for a message 123 of type 0x802C naming an object
// this machine does not have: made, registered and handed the record at once. Null for
// any other message.
Kovan_Entity* BH_CombatHumanClient_Create(Kovan_Message* message);
