#pragma once
// A table of messages that remote machines send to actors and whether the host's actor
// sender checks let each through.

#include <gtest/gtest.h>

#include <vector>

#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "tools/container/Kovan_ContainerWriter.h"

struct BH_SenderCase {
  const char* what;
  uint16_t id;
  uint32_t destination;
  const Kovan_Bytes* payload;
  int32_t machine;
  bool accepted;
};

// Checks every case and that each refusal was counted.
inline void BH_Test_CheckSenders(const std::vector<BH_SenderCase>& cases) {
  const uint32_t before = BH_ActorSenderCheck_RefusedCount();
  uint32_t refused = 0;
  for (const BH_SenderCase& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Message message{};
    message.m_uId = c.id;
    message.m_uDestination = c.destination;
    message.m_iSenderMachine = c.machine;
    message.m_pPayload = const_cast<uint8_t*>(c.payload->data());
    message.m_uLength = static_cast<uint32_t>(c.payload->size());
    EXPECT_EQ(BH_ActorSenderCheck_Accepts(message), c.accepted);
    refused += c.accepted ? 0 : 1;
  }
  EXPECT_EQ(BH_ActorSenderCheck_RefusedCount() - before, refused);
}
