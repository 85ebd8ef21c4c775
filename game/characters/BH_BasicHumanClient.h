#pragma once
// BH_BasicHumanClient: what every machine keeps of a basic human (type 0x8032). The client
// human passes over this type's records, so it takes them itself: a state record of 123 is
// exactly 288 bytes (the human's 284, then the variant), a bare 284-byte 123 is refused,
// and the creation record (122) and the actor's announcement are applied as the client
// human's. Its stance animations are the per-type table's row of its variant, whatever
// the weapon.

#include <cstdint>

#include "game/characters/BH_HumanClient.h"

class BH_StanceAnimSet;
class Kovan_Entity;
struct Kovan_Message;

class BH_BasicHumanClient : public BH_HumanClient {
 public:
  BH_BasicHumanClient();
  ~BH_BasicHumanClient() override;

  bool HandleMessage(Kovan_Message* message) override;

  uint32_t GetVariant() const { return m_uVariant; }
  // The per-type table's entry of the variant's row; null for a stance above 16.
  const BH_StanceAnimSet* GetStanceAnims(uint32_t stance) const;

 private:
  bool HandleOwnRecord(Kovan_Message* message);

  uint32_t m_uVariant = 0;
};

BH_BasicHumanClient* BH_BasicHumanClient_Find(uint32_t guid);
int32_t BH_BasicHumanClient_Count();

// The network object factory's creator for a message 123 of type 0x8032 naming an object
// this machine does not have: made, registered and handed the record at once. Null for
// any other message.
Kovan_Entity* BH_BasicHumanClient_Create(Kovan_Message* message);
