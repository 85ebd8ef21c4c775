#pragma once
// BH_SquadHumanClient: what every machine keeps of a squad human (type 0x8033). Its
// state record (message 123) is exactly 300 bytes: the human's 284-byte record, which
// the client human applies, then the four finishing-move sets, which only the server
// uses. The creation record (122) and the actor's announcement are the client human's.

#include <cstdint>

#include "game/characters/BH_HumanClient.h"

class Kovan_Entity;
struct Kovan_Message;

class BH_SquadHumanClient : public BH_HumanClient {
 public:
  BH_SquadHumanClient();
  ~BH_SquadHumanClient() override;

  bool HandleMessage(Kovan_Message* message) override;
};

BH_SquadHumanClient* BH_SquadHumanClient_Find(uint32_t guid);
int32_t BH_SquadHumanClient_Count();

// The network object factory's creator for a message 123 (the announcement or the state
// record) of types 0x8005 and 0x8033 naming an object this machine does not have: made, registered and handed
// the record at once. Null for any other message.
Kovan_Entity* BH_SquadHumanClient_Create(Kovan_Message* message);
