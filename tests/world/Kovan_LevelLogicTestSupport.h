#pragma once
// The level-logic tests' fixture: the world fixture with named trigger events (each
// sends one message of its own id to the server route, so the fired events read back
// as ids in order), entities made through their level creators from writer bytes, and
// messages with word payloads.

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

// The event that reports `reported` when it fires; its id for records.
inline uint16_t Kovan_Test_LogicEvent(uint16_t reported) {
  Kovan_EventAction action;
  action.m_uMessageId = reported;
  action.m_uDestination = kKovanRouteServer;
  uint16_t id = kKovanEventIdNone;
  EXPECT_TRUE(Kovan_EventSystem_Global().AddAction(action, &id));
  return id;
}

// The reported ids of the events fired since the last call.
inline std::vector<uint16_t> Kovan_Test_FiredEvents() {
  std::vector<uint16_t> ids;
  for (const Kovan_Message& message : Kovan_Test_ServerMessages()) ids.push_back(message.m_uId);
  Kovan_Test_ServerMessages().clear();
  return ids;
}

class Kovan_LevelLogicTest : public Kovan_WorldTest {
 protected:
  static uint16_t Event(uint16_t reported) { return Kovan_Test_LogicEvent(reported); }
  static std::vector<uint16_t> Fired() { return Kovan_Test_FiredEvents(); }

  template <typename Entity>
  static Entity* Create(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    creator(guid, stream);
    return dynamic_cast<Entity*>(Kovan_Entity_FindServer(guid));
  }

  // What the entity's Write gives, as the writers' bytes to compare with.
  static Kovan_Bytes Written(const Kovan_Entity& entity, size_t capacity = 1024) {
    Kovan_Bytes written(capacity);
    uint8_t* cursor = written.data();
    Kovan_MemoryReadStream stream(&cursor, written.size());
    entity.Write(stream);
    written.resize(static_cast<size_t>(stream.Tell()));
    return written;
  }

  static void Send(uint32_t guid, uint16_t id, std::initializer_list<uint32_t> words = {}) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(4 * words.size()), 0, nullptr);
    ASSERT_NE(message, nullptr);
    uint32_t offset = 0;
    for (uint32_t word : words) {
      Kovan_StoreLittleEndian32(word, message->m_pPayload + offset);
      offset += 4;
    }
    message->m_uDestination = guid;
    message->m_uSource = kKovanGuidNone;
    Kovan_Message_Send(message, true, true);
  }

  static uint32_t FloatWord(float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
  }

  // A host session again, whose server handler and client callback are both `keep`.
  static void RestartHostKeeping(bool (*keep)(Kovan_Message*)) {
    Kovan_Net_SessionEnd();
    Kovan_NetSessionSettings settings;
    settings.m_pfnServerHandler = keep;
    settings.m_pfnClientCallback = keep;
    settings.m_uCapacity = 16;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  }

  static void Frame(double seconds) {
    StepClock(seconds);
    Kovan_Entity_FrameStep();
  }
};
