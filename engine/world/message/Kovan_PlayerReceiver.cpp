/*
 * Keeps this machine's player receivers in one table, found by guid, and passes messages to them.
 * The constructor enters a receiver and the destructor takes it out, so the table points at
 * objects it does not own. Delivery to one guid, to everyone or to everyone but the source ends in
 * Give, which calls the receiver's handler.
 */
#include "engine/world/message/Kovan_PlayerReceiver.h"

#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

Kovan_EntityIdMap& Table() {
  static Kovan_EntityIdMap table;
  return table;
}

// False means Kovan_Delivery_Enter refused and the receiver saw nothing. Leave pairs only with an
// Enter that succeeded.
bool Give(Kovan_Entity* receiver, Kovan_Message* message) {
  if (!Kovan_Delivery_Enter()) return false;
  receiver->HandleMessage(message);
  Kovan_Delivery_Leave();
  return true;
}

// The first refusal ends the walk, so the remaining receivers miss the message. An empty table
// counts as delivered.
bool DeliverToEach(Kovan_Message* message, uint32_t skipped) {
  Kovan_EntityIdMap::Iterator walk(Table(), true);
  for (; walk.Current() != nullptr; walk.Next()) {
    if (walk.Current()->GetGuid() == skipped) continue;
    if (!Give(walk.Current(), message)) return false;
  }
  return true;
}

}  // namespace

Kovan_PlayerReceiver::Kovan_PlayerReceiver(uint32_t guid, bool announce) {
  SetGuid(guid == kKovanGuidNone ? Kovan_Net_NextGuid(false) : guid);
  Table().Insert(this);
  if (!announce) return;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgPlayerAnnounce, 4, 0, nullptr);
  if (message == nullptr) return;
  // Lowest byte first: guid 1000 (0x3E8) becomes E8 03 00 00.
  for (int b = 0; b < 4; ++b) message->m_pPayload[b] = static_cast<uint8_t>(GetGuid() >> (8 * b));
  message->m_uFlags |= kKovanMessageReliable;
  message->m_uDestination = kKovanRouteServer;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

Kovan_PlayerReceiver::~Kovan_PlayerReceiver() { Table().Remove(this); }

void Kovan_PlayerReceiver_InitTable() { Table().Init(kKovanEntityTableBucketBits, false); }

void Kovan_PlayerReceiver_ReleaseTable() { Table().Init(kKovanEntityTableBucketBits, false); }

Kovan_PlayerReceiver* Kovan_PlayerReceiver_Find(uint32_t guid) {
  // Kovan_Entity is a virtual base, so static_cast cannot go down to the receiver.
  return dynamic_cast<Kovan_PlayerReceiver*>(Table().Find(guid, true));
}

std::vector<uint32_t> Kovan_PlayerReceiver_Guids() {
  std::vector<uint32_t> guids;
  Kovan_EntityIdMap::Iterator walk(Table(), true);
  for (; walk.Current() != nullptr; walk.Next()) guids.push_back(walk.Current()->GetGuid());
  return guids;
}

bool Kovan_PlayerReceiver_Deliver(Kovan_Message* message) {
  Kovan_Entity* receiver = Table().Find(message->m_uDestination, true);
  return receiver != nullptr && Give(receiver, message);
}

bool Kovan_PlayerReceiver_DeliverToAll(Kovan_Message* message) { return DeliverToEach(message, kKovanGuidNone); }

bool Kovan_PlayerReceiver_DeliverToOthers(Kovan_Message* message) {
  return DeliverToEach(message, message->m_uSource);
}
