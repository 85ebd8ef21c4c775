#pragma once
// The navigation data tests' fixture: the level-logic fixture with the behaviour
// parameter blocks lent by the AI, entities placed from writer records, and actors that
// record the gamescene messages they receive (and may leave their node or link then).

#include <functional>
#include <utility>
#include <vector>

#include "engine/world/types/Kovan_NavTypes.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "zell/params/Zell_ParamsEngineLink.h"

class Kovan_TestActor : public Kovan_ServerEntity {
 public:
  explicit Kovan_TestActor(uint32_t guid) : Kovan_ServerEntity(guid) { SetType(40); }
  bool HandleMessage(Kovan_Message* message) override {
    Received().push_back({GetGuid(), message->m_uId});
    if (m_pfnOnMessage) m_pfnOnMessage();
    return true;
  }
  // {actor, message id} in the order received, over every actor.
  static std::vector<std::pair<uint32_t, uint16_t>>& Received() {
    static std::vector<std::pair<uint32_t, uint16_t>> received;
    return received;
  }
  std::function<void()> m_pfnOnMessage;
};

class Kovan_NavDataTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Zell_Params_InstallEngineLink();
    Kovan_TestActor::Received().clear();
  }
  void TearDown() override {
    Kovan_LevelLogicTest::TearDown();
    Zell_Params_RemoveEngineLink();
  }

  // Along x from 0 to 10 with a marker each way.
  static Kovan_PathRecordDesc Straight(int32_t version) {
    Kovan_PathRecordDesc desc;
    desc.m_iVersion = version;
    desc.m_uStartNode = 300001;
    desc.m_uEndNode = 300002;
    desc.m_axPoints = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};
    desc.m_axMarkers = {{2.0f, 7, 0}, {6.0f, 8, 1}};
    return desc;
  }

  // A timed path of `points` from `start` to `end` taking `duration` at constant speed.
  static Kovan_TimedPathRecordDesc TimedPath(uint32_t start, uint32_t end, std::vector<Kovan_Vector3> points,
                                             float duration) {
    Kovan_TimedPathRecordDesc desc;
    desc.m_xPath.m_uStartNode = start;
    desc.m_xPath.m_uEndNode = end;
    desc.m_xPath.m_axPoints = std::move(points);
    desc.m_xTiming.m_fDuration = duration;
    return desc;
  }

  static void SendPayload(uint32_t guid, uint16_t id, const Kovan_Bytes& payload) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
    ASSERT_NE(message, nullptr);
    if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
    message->m_uDestination = guid;
    message->m_uSource = kKovanGuidNone;
    Kovan_Message_Send(message, true, true);
  }
};
