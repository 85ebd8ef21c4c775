// The machine the game's flow is built from, as a table of cases on one recording
// state: when a change happens, what runs in which order, and which requests are refused.
#include "game/flow/BH_StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/BH_FlowTestSupport.h"

namespace {

// One log shared by all the states, so entries from A and B land in the order the calls were made.
// It outlives each test, which is why SetUp clears it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records each operation as "<name>.<operation>" and, when told, makes a request from
// inside Enter or Exit.
class RecordingState : public BH_State {
 public:
  explicit RecordingState(std::string name) : m_sName(std::move(name)) {}
  void Enter(int32_t previous) override {
    Log().push_back(m_sName + ".Enter(" + std::to_string(previous) + ")");
    // The request goes back to the machine that is in the middle of this very change. The entry
    // above is pushed first, so the log shows the call whatever the answer.
    if (m_iRequestInEnter >= 0) m_bLastRequest = GetOwner()->RequestState(m_iRequestInEnter);
  }
  void Update() override { Log().push_back(m_sName + ".Update"); }
  void Render() override { Log().push_back(m_sName + ".Render"); }
  void Exit(int32_t next) override {
    Log().push_back(m_sName + ".Exit(" + std::to_string(next) + ")");
    if (m_iRequestInExit >= 0) m_bLastRequest = GetOwner()->RequestState(m_iRequestInExit);
  }
  const char* GetName() const override { return m_sName.c_str(); }

  // Negative means no request. Zero could not serve, as 0 is a valid index.
  int32_t m_iRequestInEnter = -1;
  int32_t m_iRequestInExit = -1;
  bool m_bLastRequest = true;

 private:
  std::string m_sName;
};

class BH_StateMachineTest : public BH_FlowTest {
 protected:
  // The log is emptied before the states exist, so a test starts without entries from an earlier
  // one. A frame time of 0.25 is exact in binary, so sums of frames are too.
  void SetUp() override {
    BH_FlowTest::SetUp();
    Log().clear();
    m_xPlatform.m_fFrameTime = 0.25f;
    // States 1 and 2; 0 and 3..9 stay empty.
    auto a = std::make_unique<RecordingState>("A");
    auto b = std::make_unique<RecordingState>("B");
    // Taken before the moves below, which hand ownership to the machine and leave a and b null.
    // The raw pointers are good only while the machine keeps its states.
    m_pxA = a.get();
    m_pxB = b.get();
    ASSERT_TRUE(m_xMachine.AddState(1, std::move(a)));
    ASSERT_TRUE(m_xMachine.AddState(2, std::move(b)));
  }

  BH_StateMachine m_xMachine{"Test", 10};
  RecordingState* m_pxA = nullptr;
  RecordingState* m_pxB = nullptr;
};

TEST_F(BH_StateMachineTest, ChangesRunExitEnterAndUpdateInOneFrameAsTheTableSays) {
  struct Case {
    const char* m_pcWhat;
    int32_t m_iFirst;         // requested before the frame
    int32_t m_iSecond;        // requested after the first, -1 none
    int32_t m_iRequestInExit;   // made by A's Exit
    int32_t m_iRequestInEnter;  // made by the entered state's Enter
    // Compared only when m_iSecond is not -1; in the other rows its value has no effect.
    bool m_bSecondAccepted;
    int32_t m_iCurrentAfter;
    std::vector<std::string> m_asLog;  // of the frame after A was current for one frame
  };
  // In the first row A is current, 2 is requested, then 1 is refused. The frame logs A.Exit(2),
  // which names the index to come, then B.Enter(1), which names the index left, then B.Update.
  const Case cases[] = {
      {"a second request in a frame is refused; the first wins", 2, 1, -1, -1, false, 2,
       {"A.Exit(2)", "B.Enter(1)", "B.Update"}},
      {"the current index re-enters its state", 1, -1, -1, -1, true, 1, {"A.Exit(1)", "A.Enter(1)", "A.Update"}},
      {"a request inside Exit is refused", 2, -1, 1, -1, true, 2, {"A.Exit(2)", "B.Enter(1)", "B.Update"}},
      {"a request inside Enter is refused", 2, -1, -1, 1, true, 2, {"A.Exit(2)", "B.Enter(1)", "B.Update"}},
      {"an empty entry is left and entered without a call", 5, -1, -1, -1, true, 5, {"A.Exit(5)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    // From the empty entry 0, make A current and let it age one frame.
    ASSERT_TRUE(m_xMachine.RequestState(1));
    // The first update enters A with its time at 0, the second adds 0.25.
    m_xMachine.Update();
    m_xMachine.Update();
    ASSERT_EQ(m_xMachine.GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(m_xMachine.GetTimeInState(), 0.25f);
    Log().clear();
    m_pxA->m_iRequestInExit = c.m_iRequestInExit;
    m_pxB->m_iRequestInEnter = c.m_iRequestInEnter;
    // Set to true so that only a refusal in this row can make it false.
    m_pxA->m_bLastRequest = true;
    m_pxB->m_bLastRequest = true;

    ASSERT_TRUE(m_xMachine.RequestState(c.m_iFirst));
    if (c.m_iSecond >= 0) {
      EXPECT_EQ(m_xMachine.RequestState(c.m_iSecond), c.m_bSecondAccepted);
    }
    m_xMachine.Update();
    EXPECT_EQ(Log(), c.m_asLog);
    EXPECT_EQ(m_xMachine.GetCurrentIndex(), c.m_iCurrentAfter);
    EXPECT_FLOAT_EQ(m_xMachine.GetTimeInState(), 0.0f) << "time in state starts again";
    // A row that asks for a request passes only if it was made and refused; one never made leaves
    // the flag true and fails.
    EXPECT_FALSE(m_pxA->m_bLastRequest && c.m_iRequestInExit >= 0);
    EXPECT_FALSE(m_pxB->m_bLastRequest && c.m_iRequestInEnter >= 0);
    EXPECT_FALSE(m_xMachine.IsChangePending()) << "the refused requests left nothing pending";
    m_pxA->m_iRequestInExit = -1;
    m_pxB->m_iRequestInEnter = -1;
    // Back to the empty entry 0, where the next row expects to start. What this logs is cleared
    // before that row's own frame.
    m_xMachine.RequestState(0);
    m_xMachine.Update();
  }
}

TEST_F(BH_StateMachineTest, AnEmptyCurrentEntryOnlyAdvancesTimeAndOutOfRangeIsRefused) {
  m_xMachine.Update();
  m_xMachine.Render();
  m_xMachine.Update();
  EXPECT_TRUE(Log().empty());
  // Two updates of 0.25 make 0.5; the Render between them adds nothing.
  EXPECT_FLOAT_EQ(m_xMachine.GetTimeInState(), 0.5f);
  EXPECT_EQ(m_xMachine.GetStateCount(), 10);
  EXPECT_FALSE(m_xMachine.RequestState(10));
  EXPECT_FALSE(m_xMachine.RequestState(-1));
  // 9 is the last index of ten, and it is accepted although no state was added there.
  EXPECT_TRUE(m_xMachine.RequestState(9));
  EXPECT_FALSE(m_xMachine.AddState(2, std::make_unique<RecordingState>("C"))) << "a taken index";
  EXPECT_FALSE(m_xMachine.AddState(10, std::make_unique<RecordingState>("C")));
}

TEST_F(BH_StateMachineTest, EveryChangeIsToldWithTheMachineAndBothNames) {
  // Static, so the lambda can reach it without a capture.
  static std::vector<std::string> changes;
  changes.clear();
  BH_StateMachine_SetChangeListener([](const char* machine, const char* from, const char* to) {
    changes.push_back(std::string(machine) + ", " + from + ", " + to);
  });
  // Each request gets its own update, since a second one in the same frame would be refused.
  m_xMachine.RequestState(1);
  m_xMachine.Update();
  m_xMachine.RequestState(2);
  m_xMachine.Update();
  m_xMachine.RequestState(0);
  m_xMachine.Update();
  EXPECT_EQ(changes, (std::vector<std::string>{"Test, (none), A", "Test, A, B", "Test, B, (none)"}));
}

}  // namespace
