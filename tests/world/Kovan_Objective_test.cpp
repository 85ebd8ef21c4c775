/*
 * Runs objective entities on the server side, carries their state to client objectives, and reads
 * the client list back through console commands and direct list calls. Place writes a record,
 * creates the entity from its bytes and finishes its loading; Send then changes the state, and
 * SendRecords brings the change to the client. Printed lines and state hook calls gather in lists
 * that outlive a test, so SetUp empties both. The hook, the client factories and the console are
 * shared by the whole process too, which is why TearDown undoes each of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/types/Kovan_ObjectiveEntity.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

const Kovan_EntityClientFactories kEngineFactories = {&Kovan_ObjectiveClientEntity_CreateFromMessage, nullptr,
                                                      nullptr};

// Holds a guid and the hook's created flag for each call: {200001, 1} when the client objective
// appears and {200001, 0} when its state changes later. The hook lambda captures nothing, so it
// reaches the list through this function.
std::vector<std::pair<uint32_t, int>>& HookCalls() {
  static std::vector<std::pair<uint32_t, int>> calls;
  return calls;
}

class Kovan_ObjectiveTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Kovan_Console_Shutdown();
    Kovan_Console_Init();
    Kovan_Objective_RegisterConsoleCommands();
    Kovan_Console_SetOutputRedirect(CapturePrinted);
    PrintedLines().clear();
    HookCalls().clear();
    Kovan_Entity_SetClientFactories(&kEngineFactories);
    Kovan_Objective_SetStateHook([](Kovan_ObjectiveClientEntity* objective, int created) {
      HookCalls().push_back({objective->GetGuid(), created});
    });
  }
  void TearDown() override {
    // The base teardown runs while the hook, the factories and the console are still in place; the
    // hook goes before the list is cleared.
    Kovan_LevelLogicTest::TearDown();
    Kovan_Objective_SetStateHook(nullptr);
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_ObjectiveList_Clear();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
  }

  // Each link pairs a condition with an event: {13, complete} fires event 980 on completion and
  // {14, failed} fires 981 on failure. Returns null when the entity could not be created, and
  // PostLoad is then skipped.
  static Kovan_ObjectiveEntity* Place(uint32_t guid, uint32_t state, uint32_t number,
                                      std::vector<std::pair<uint16_t, uint16_t>> links = {}) {
    Kovan_ObjectiveRecordDesc desc;
    desc.m_uState = state;
    desc.m_uNumber = number;
    desc.m_xServer.m_axLinks = std::move(links);
    Kovan_ByteWriter out;
    Kovan_ObjectiveRecord_Write(out, desc);
    auto* objective = Create<Kovan_ObjectiveEntity>(&Kovan_ObjectiveEntity_Create, guid, out.Bytes());
    if (objective != nullptr) objective->PostLoad();
    return objective;
  }

  // The server pass sends what the objectives scheduled; their records reach the clients.
  static void SendRecords() { Kovan_Entity_ServerPass(true); }

  static std::vector<std::string> Run(const std::string& line, bool* result) {
    // Drops lines printed earlier, so the returned ones belong to this command alone.
    TakePrinted();
    Kovan_Console_ExecuteLine(Wide(line).c_str(), false, false, result, nullptr);
    return TakePrinted();
  }

  static Kovan_ObjectiveClientEntity* Client(uint32_t guid) {
    return dynamic_cast<Kovan_ObjectiveClientEntity*>(Kovan_Entity_FindClient(guid));
  }
};

TEST_F(Kovan_ObjectiveTest, StateChangesFollowTheTransitionTable) {
  struct Case {
    uint32_t from;
    uint16_t message;
    uint32_t to;
    Ids fired;
  };
  const uint16_t complete = Event(980);
  const uint16_t failed = Event(981);
  const Case cases[] = {
      {kKovanObjectivePending, 95, kKovanObjectiveReady, {}},
      {kKovanObjectiveReady, 95, kKovanObjectiveReady, {}},  // Ready only from Pending
      {kKovanObjectiveReady, 96, kKovanObjectiveComplete, {980}},
      {kKovanObjectivePending, 97, kKovanObjectiveFailed, {981}},
      {kKovanObjectiveReady, 98, kKovanObjectiveSkipped, {}},
      {kKovanObjectiveComplete, 95, kKovanObjectiveComplete, {}},
      {kKovanObjectiveComplete, 97, kKovanObjectiveComplete, {}},
      {kKovanObjectiveComplete, 98, kKovanObjectiveComplete, {}},
      {kKovanObjectiveFailed, 96, kKovanObjectiveFailed, {}},
      {kKovanObjectiveSkipped, 96, kKovanObjectiveSkipped, {}},
  };
  uint32_t guid = 200000;
  for (const Case& c : cases) {
    // Each row gets a fresh guid, from 200001 to 200010, because the objectives of earlier rows
    // are still alive.
    Kovan_ObjectiveEntity* objective = Place(++guid, c.from, 1, {{13, complete}, {14, failed}});
    ASSERT_NE(objective, nullptr);
    Send(guid, c.message);
    // The repeat must change nothing: Ready completed by 96 stays Complete and fires 980 once, not
    // twice.
    Send(guid, c.message);
    EXPECT_EQ(objective->GetState(), c.to) << c.from << " by " << c.message;
    // Fired hands over the events and forgets them; otherwise the row expecting {981} would also
    // see the 980 of the row before it.
    EXPECT_EQ(Fired(), c.fired) << c.from << " by " << c.message;
  }
}

TEST_F(Kovan_ObjectiveTest, ClientObjectivesFollowTheirServerAndTheConsoleReadsTheList) {
  // The numbers run against the order of creation, so list index 0 is 200002 with number 1, and
  // index 1 is 200001 with number 2.
  Place(200001, kKovanObjectivePending, 2);
  Place(200002, kKovanObjectivePending, 1);
  SendRecords();
  ASSERT_EQ(Kovan_ObjectiveList_Count(), 2);
  // The hook reports in order of creation, not in the list's number order.
  EXPECT_EQ(HookCalls(), (std::vector<std::pair<uint32_t, int>>{{200001, 1}, {200002, 1}}));
  bool result = false;
  EXPECT_EQ(Run("Objective.GetNumber 0", &result), std::vector<std::string>{"1"});
  EXPECT_TRUE(result);
  EXPECT_EQ(Run("Objective.IsPending 1", &result), std::vector<std::string>{"1"});
  // The message reaches the server entity; the client follows after the next SendRecords.
  Send(200001, 95);
  SendRecords();
  EXPECT_EQ(Client(200001)->GetState(), kKovanObjectiveReady);
  EXPECT_EQ(HookCalls().back(), (std::pair<uint32_t, int>{200001, 0}));
  EXPECT_EQ(Run("Objective.IsReady 1", &result), std::vector<std::string>{"1"});
  EXPECT_EQ(Run("Objective.IsComplete 1", &result), std::vector<std::string>{"0"});
  EXPECT_EQ(Run("Objective.IsPending 2", &result), std::vector<std::string>{});
  EXPECT_FALSE(result) << "an index past the list";
  // Without an index the command prints two help lines and still succeeds, whereas an index past
  // the list prints nothing and fails.
  const std::vector<std::string> help = Run("Objective.GetNumber", &result);
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0], "Objective.GetNumber");
  EXPECT_TRUE(result);
}

TEST_F(Kovan_ObjectiveTest, EmptyListAnswersFalseAndPrintsNothing) {
  // Starts true, so the false expected below has to come from the command.
  bool result = true;
  EXPECT_EQ(Run("Objective.IsPending 0", &result), std::vector<std::string>{});
  EXPECT_FALSE(result);
}

TEST_F(Kovan_ObjectiveTest, ListKeepsNumberOrderNewestFirstAndNeverADestroyedObjective) {
  auto* first = new Kovan_ObjectiveClientEntity(300001);
  auto* second = new Kovan_ObjectiveClientEntity(300002);
  auto* third = new Kovan_ObjectiveClientEntity(300003);
  // Setting a number is what lists an objective. The order becomes second, first, third here, and
  // third, second, first once third takes number 1.
  first->SetNumber(5);
  second->SetNumber(5);
  third->SetNumber(7);
  EXPECT_EQ(Kovan_ObjectiveList_At(0), second) << "of equal numbers the last inserted first";
  EXPECT_EQ(Kovan_ObjectiveList_At(2), third);
  third->SetNumber(1);
  EXPECT_EQ(Kovan_ObjectiveList_At(0), third) << "a new number re-sorts at once";
  first->Activate();
  EXPECT_EQ(Kovan_ObjectiveList_Count(), 3) << "activation never lists an objective twice";
  first->Deactivate();
  first->SetNumber(9);  // listed again while inactive
  // The objective is inactive but listed, so its destruction has to unlist it; otherwise the list
  // would keep a dangling pointer.
  delete first;
  EXPECT_EQ(Kovan_ObjectiveList_Count(), 2);
  EXPECT_FALSE(Kovan_ObjectiveList_Contains(first));
}

TEST_F(Kovan_ObjectiveTest, LaterRecordVersionsKeepTheDefaults) {
  Kovan_ObjectiveRecordDesc desc;
  desc.m_uVersion = 1;
  Kovan_ByteWriter out;
  Kovan_ObjectiveRecord_Write(out, desc);
  auto* objective = Create<Kovan_ObjectiveEntity>(&Kovan_ObjectiveEntity_Create, 200001, out.Bytes());
  ASSERT_NE(objective, nullptr);
  // A version 1 record leaves the entity Ready with number 0.
  EXPECT_EQ(objective->GetState(), kKovanObjectiveReady);
  EXPECT_EQ(objective->GetNumber(), 0u);
}

}  // namespace
