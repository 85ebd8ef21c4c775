#pragma once
// Kovan_PlayerReceiver: the base of this machine's local player objects, which receive
// the messages of the player routes (3 to 6). Each is registered under its guid while
// it exists. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_Entity.h"

inline constexpr uint16_t kKovanMsgPlayerAnnounce = 128;

class Kovan_PlayerReceiver : public virtual Kovan_Entity {
 public:
  // Guid 999 takes the next local guid; with announce, message 128 {guid} goes to the
  // server, reliable.
  Kovan_PlayerReceiver(uint32_t guid, bool announce);
  ~Kovan_PlayerReceiver() override;
};

void Kovan_PlayerReceiver_InitTable();
void Kovan_PlayerReceiver_ReleaseTable();
Kovan_PlayerReceiver* Kovan_PlayerReceiver_Find(uint32_t guid);
// The guids of this machine's local players, in no particular order.
std::vector<uint32_t> Kovan_PlayerReceiver_Guids();
bool Kovan_PlayerReceiver_Deliver(Kovan_Message* message);
bool Kovan_PlayerReceiver_DeliverToAll(Kovan_Message* message);
bool Kovan_PlayerReceiver_DeliverToOthers(Kovan_Message* message);
