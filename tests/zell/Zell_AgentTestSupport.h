/*
 * Records the calls an agent makes on itself and its behaviours as strings, so a test can compare
 * a whole sequence at once. The agent hands its log pointer to each behaviour it creates, so both
 * append to one vector in call order. That vector belongs to the test and has to outlive them,
 * because destruction is logged too. Function hooks on both classes let a test act inside a call
 * without another subclass.
 */
#pragma once
// A recording behaviour and an agent that makes it, for the behaviour, agent and AI
// system tests: every call lands in one shared log as "<call> <type>".

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/world/message/Kovan_Message.h"
#include "zell/agent/Zell_Agent.h"
#include "zell/agent/Zell_Behaviour.h"

namespace zell_test {

using Log = std::vector<std::string>;

class RecordingBehaviour : public Zell_Behaviour {
 public:
  RecordingBehaviour(int32_t type, Zell_Agent* owner, Log* log) : Zell_Behaviour(type, owner), m_pxLog(log) {}
  ~RecordingBehaviour() override { Note("destroy"); }

  bool Start() override {
    Note("start");
    // A refusal is decided before the base Start is reached, yet the attempt is already in the
    // log.
    return !m_bRefuseStart && Zell_Behaviour::Start();
  }
  void Stop() override {
    Note("stop");
    Zell_Behaviour::Stop();
  }
  void Pause() override {
    Note("pause");
    Zell_Behaviour::Pause();
  }
  void Resume() override {
    Note("resume");
    Zell_Behaviour::Resume();
  }
  void Reset() override { Note("reset"); }
  bool HandleMessage(const Kovan_Message* message) override {
    Note("message" + std::to_string(message->m_uId));
    // The id is logged either way; the result is true just for ids the test put in m_xHandled.
    return m_xHandled.count(message->m_uId) != 0;
  }
  void PerFrameUpdate(float) override {
    Note("update");
    if (m_fnOnUpdate) m_fnOnUpdate();
  }
  void TimedUpdate(float) override {
    Note("tick");
    if (m_fnOnTick) m_fnOnTick(*this);
  }
  void MarkFinished() { m_uFlags |= kZellBehaviourFinished; }

  bool m_bRefuseStart = false;
  std::set<uint16_t> m_xHandled;
  std::function<void()> m_fnOnUpdate;
  std::function<void(RecordingBehaviour&)> m_fnOnTick;

 private:
  void Note(const std::string& call) {
    // A null log turns recording off, which is what an agent built with the defaults does.
    if (m_pxLog != nullptr) m_pxLog->push_back(call + " " + std::to_string(GetType()));
  }
  Log* m_pxLog;
};

// Makes a recording behaviour of any type not in `m_xRefusedTypes`.
class TestAgent : public Zell_Agent {
 public:
  explicit TestAgent(uint32_t owner = 100000, Log* log = nullptr) : Zell_Agent(owner), m_pxLog(log) {}
  // Must happen here: once the base destructor runs, a virtual call no longer reaches this class's
  // DestroyBehaviour.
  ~TestAgent() override { DestroyBehaviours(); }

  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) override {
    if (m_xRefusedTypes.count(type) != 0) return nullptr;
    auto* behaviour = new RecordingBehaviour(type, this, m_pxLog);
    // Runs before the first message is delivered and before the caller can start the behaviour, so
    // a hook can still set m_bRefuseStart or m_xHandled in time.
    if (m_fnConfigure) m_fnConfigure(*behaviour);
    if (message != nullptr) behaviour->HandleMessageTree(message, true);
    ++m_iCreated;
    return behaviour;
  }
  void DestroyBehaviour(Zell_Behaviour** behaviour) override {
    delete *behaviour;
    *behaviour = nullptr;
    ++m_iDestroyed;
  }
  bool HandleMessage(const Kovan_Message* message) override {
    if (m_pxLog != nullptr) m_pxLog->push_back("agent" + std::to_string(message->m_uId));
    return Zell_Agent::HandleMessage(message);
  }

  std::set<int32_t> m_xRefusedTypes;
  std::function<void(RecordingBehaviour&)> m_fnConfigure;
  int32_t m_iCreated = 0;
  int32_t m_iDestroyed = 0;

 private:
  Log* m_pxLog;
};

// The message borrows the payload pointer, so the caller's buffer has to stay alive while the
// message is used.
inline Kovan_Message MessageOf(uint16_t id, uint8_t* payload = nullptr, uint32_t length = 0) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_pPayload = payload;
  message.m_uLength = length;
  return message;
}

}  // namespace zell_test
