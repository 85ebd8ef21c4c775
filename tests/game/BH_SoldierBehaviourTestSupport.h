#pragma once
// The fixture of a soldier's own behaviours: a human placed from his record with his
// recording client twin, his soldier's agent beside him, and the game clock under the
// test's hand (each Step one frame). The moves sent to the twin are read back by hash.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/support/Kovan_FakeClock.h"

class BH_SoldierBehaviourTest : public BH_HumanTest {
 protected:
  static constexpr uint32_t kSoldier = 100911;
  static constexpr uint32_t kEnemy = 100912;

  void SetUp() override {
    BH_HumanTest::SetUp();
    Kovan_FakeClock::Install();
    m_pxHuman = Place(kSoldier, Record());
    m_pxSoldierTwin = m_pxTwin;
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kSoldier);
  }
  void TearDown() override {
    m_pxAgent.reset();
    Kovan_FakeClock::Remove();
    BH_HumanTest::TearDown();
  }
  // Frames of the game clock, 0.1 s each (the clock caps a longer frame's step).
  static void Step(uint32_t milliseconds = 100) {
    for (uint32_t elapsed = 0; elapsed < milliseconds; elapsed += 100) Kovan_FakeClock::Advance(100);
  }
  // The moves the twin was asked to start, in order.
  std::vector<uint32_t> MovesSent() const {
    std::vector<uint32_t> moves;
    for (size_t i = 0; i < m_pxSoldierTwin->m_auIds.size(); ++i) {
      const std::vector<uint8_t>& payload = m_pxSoldierTwin->m_axPayloads[i];
      uint32_t move = 0;
      if (m_pxSoldierTwin->m_auIds[i] != kKovanMsgStartMove || payload.size() < sizeof(move)) continue;
      std::memcpy(&move, payload.data(), sizeof(move));
      moves.push_back(move);
    }
    return moves;
  }
  static Kovan_Message MoveMessage(uint16_t id, uint32_t move, uint8_t (&payload)[kKovanMovePayloadBytes]) {
    Kovan_MoveMessage record;
    record.m_uMove = move;
    record.Encode(payload);
    Kovan_Message message{};
    message.m_uId = id;
    message.m_pPayload = payload;
    message.m_uLength = sizeof(payload);
    return message;
  }
  bool Tell(Zell_Behaviour& behaviour, uint16_t id, uint32_t move) {
    uint8_t payload[kKovanMovePayloadBytes];
    const Kovan_Message message = MoveMessage(id, move, payload);
    return behaviour.HandleMessage(&message);
  }
  // The behaviour's record read into a fresh one of its class.
  template <typename Behaviour>
  std::unique_ptr<Behaviour> RoundTrip(const Behaviour& behaviour, size_t* readBytes = nullptr) {
    Kovan_BufferStream out(256);
    behaviour.Save(out);
    auto copy = std::make_unique<Behaviour>(m_pxAgent.get());
    Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
    copy->Load(in);
    if (readBytes != nullptr) *readBytes = static_cast<size_t>(in.Tell());
    EXPECT_EQ(in.Tell(), out.Tell());
    return copy;
  }
  // The record cut short by one byte: refused.
  template <typename Behaviour>
  bool RefusesShortRecord(const Behaviour& behaviour) {
    Kovan_BufferStream out(256);
    behaviour.Save(out);
    Behaviour copy(m_pxAgent.get());
    Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
    copy.Load(in);
    return copy.HasFlags(kZellBehaviourFailed);
  }

  BH_TestHuman* m_pxHuman = nullptr;
  // The soldier's own twin (placing another human makes that one the fixture's twin).
  Kovan_RecordingClient* m_pxSoldierTwin = nullptr;
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
};
