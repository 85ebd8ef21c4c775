#pragma once
// Fixtures of the world tests: the entity-list pools, the entity tables and a
// single-player session (host, one local player, not networked) for every test, torn
// down again so that no entity, message or event outlives it; and small entity types
// that record what is called on them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "platform/kernel/Kovan_Timer.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

// Everything the recording types see, in order.
inline std::vector<std::string>& Kovan_Test_Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The messages that reached the server handler and the client callback.
inline std::vector<Kovan_Message>& Kovan_Test_ServerMessages() {
  static std::vector<Kovan_Message> messages;
  return messages;
}
inline std::vector<Kovan_Message>& Kovan_Test_DispatchedMessages() {
  static std::vector<Kovan_Message> messages;
  return messages;
}

// What the session queued for other machines, in order: (machine, message id).
inline std::vector<std::pair<int32_t, uint16_t>>& Kovan_Test_QueuedForRemotes() {
  static std::vector<std::pair<int32_t, uint16_t>> queued;
  return queued;
}
// From now on, until the session's messaging functions are put back (null), what the
// session queues for other machines is recorded instead of sent.
inline void Kovan_Test_RecordRemoteQueues() {
  static Kovan_NetMessagingFunctions net = {};
  net.AddToSendQueue = [](int32_t machine, Kovan_Message* message) {
    Kovan_Test_QueuedForRemotes().push_back({machine, message->m_uId});
  };
  Kovan_Test_QueuedForRemotes().clear();
  Kovan_Net_SetMessagingFunctions(&net);
}

class Kovan_TestServerEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_TestServerEntity(uint32_t guid = kKovanGuidNone, uint16_t type = 40, std::string name = "s")
      : Kovan_ServerEntity(guid), m_sName(std::move(name)) {
    SetType(type);
  }
  void Activate() override {
    Record("Activate");
    Kovan_ServerEntity::Activate();
  }
  void Deactivate() override {
    Record("Deactivate");
    Kovan_ServerEntity::Deactivate();
  }
  void OnActivated() override {
    Record("OnActivated");
    Kovan_ServerEntity::OnActivated();
  }
  void OnDeactivating() override {
    Record("OnDeactivating");
    Kovan_ServerEntity::OnDeactivating();
  }
  void FrameUpdate() override {
    Record("FrameUpdate");
    if (m_bDeleteInFrameUpdate) Delete();
  }
  void Update() override {
    ++m_iUpdates;
    Record("Update");
  }
  void OnDelete() override {
    Record("OnDelete");
    Kovan_ServerEntity::OnDelete();
  }
  bool HandleMessage(Kovan_Message* message) override {
    ++m_iMessages;
    if (m_bResendToSelf) {
      Kovan_Message* again = Kovan_Message_Alloc(message->m_uId, 0, 0, nullptr);
      SendMessage(again, kKovanGuidNone);
    }
    return Kovan_ServerEntity::HandleMessage(message);
  }
  ~Kovan_TestServerEntity() override { Record("destroyed"); }

  void Record(const char* what) { Kovan_Test_Calls().push_back(m_sName + ":" + what); }

  std::string m_sName;
  int m_iUpdates = 0;
  int m_iMessages = 0;
  bool m_bDeleteInFrameUpdate = false;
  bool m_bResendToSelf = false;
};

class Kovan_TestClientEntity : public Kovan_ClientEntity {
 public:
  // Guid 999 takes the pending client guid, as clients made by factories do.
  explicit Kovan_TestClientEntity(uint32_t guid, std::string name = "c")
      : Kovan_Entity(guid), m_sName(std::move(name)) {
    SetType(41);
  }
  bool HandleMessage(Kovan_Message* message) override {
    ++m_iMessages;
    return Kovan_ClientEntity::HandleMessage(message);
  }
  void FrameUpdate() override { Kovan_Test_Calls().push_back(m_sName + ":FrameUpdate"); }
  void OnDelete() override {
    Kovan_Test_Calls().push_back(m_sName + ":OnDelete");
    Kovan_ClientEntity::OnDelete();
  }
  ~Kovan_TestClientEntity() override { Kovan_Test_Calls().push_back(m_sName + ":destroyed"); }

  std::string m_sName;
  int m_iMessages = 0;
};

// A counter that moves only when a test steps it, so the frame clock is exact.
inline int64_t& Kovan_Test_Ticks() {
  static int64_t ticks = 0;
  return ticks;
}
inline const Kovan_Timer_Source kKovanTestTimer = {
    [](int64_t* ticks) {
      *ticks = Kovan_Test_Ticks();
      return true;
    },
    [](int64_t) { return true; }};

class Kovan_WorldTest : public ::testing::Test {
 protected:
  // One frame of `seconds` on the frame clock.
  static void StepClock(double seconds) {
    Kovan_Test_Ticks() += static_cast<int64_t>(seconds * kKovanTimerTicksPerSecond + 0.5);
    Kovan_Time_UpdateFrame();
  }

  void SetUp() override {
    Kovan_Test_Ticks() = 0;
    Kovan_Timer_SetSource(&kKovanTestTimer);
    Kovan_Time_Init();
    Kovan_Test_Calls().clear();
    Kovan_Test_ServerMessages().clear();
    Kovan_Test_DispatchedMessages().clear();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Entity_ResetGuids();
    Kovan_Random_ResetGlobal();
    StartSession(false, 1);
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityGameHooks_Install(nullptr);
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Time_SetPaused(false);
    Kovan_Timer_SetSource(nullptr);
  }

  static void StartSession(bool networked, uint32_t localPlayers, uint32_t machines = 1) {
    Kovan_NetSessionSettings settings;
    settings.m_bNetworked = networked;
    settings.m_bHost = true;
    settings.m_pfnServerHandler = [](Kovan_Message* message) {
      Kovan_Test_ServerMessages().push_back(*message);
      return true;
    };
    settings.m_pfnClientCallback = [](Kovan_Message* message) {
      Kovan_Test_DispatchedMessages().push_back(*message);
      return true;
    };
    settings.m_uLocalPlayers = localPlayers;
    settings.m_uCapacity = 16;
    settings.m_uMachineCount = machines;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  }

  static Kovan_Message* Make(uint16_t id, uint32_t destination, uint32_t source = kKovanGuidNone) {
    Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
    message->m_uDestination = destination;
    message->m_uSource = source;
    return message;
  }
};
