#pragma once
// A client object that keeps the id of every message it is sent, for tests of what a
// server entity tells its client.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/message/Kovan_Message.h"

class Kovan_RecordingClient : public Kovan_ClientEntity {
 public:
  explicit Kovan_RecordingClient(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {}
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    return true;
  }
  std::vector<uint16_t> m_auIds;
};
