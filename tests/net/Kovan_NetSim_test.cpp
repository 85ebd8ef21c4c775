// The packet simulator, the link state with its console commands, and the party port.
#include "engine/net/Kovan_NetSim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetOnline.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// Runs the packet simulator on the fake clock, then the link's console commands with their printed
// lines captured, then the party port and member ids. In the simulator tests Offer hands in a
// datagram and answers true when the simulator took it, either to drop or to hold it;
// Kovan_NetSim_Deliver later passes held ones to Record. Datagrams are told apart by their first
// byte, which Record keeps with the size. The simulator, console and link state live outside the
// fixtures, so each fixture resets what it touched in TearDown.
struct Held {
  uint32_t first;
  size_t size;
};
// Record gets no context argument, so deliveries collect in this global, which SetUp clears.
std::vector<Held> g_delivered;

bool Record(Kovan_NetLink*, const uint8_t* datagram, size_t size, uint32_t, uint16_t) {
  g_delivered.push_back({datagram[0], size});
  return true;
}

class NetSim : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::Install();
    Kovan_NetSim_Start();
    Kovan_Random_Global().Seed(99);
    g_delivered.clear();
  }
  void TearDown() override {
    Kovan_NetSim_Reset();
    FakeClock::Remove();
  }
  // Only an identity: the fixture's own address cast to a link pointer. There is no link behind
  // it, so it must never be dereferenced, and Record ignores that argument.
  Kovan_NetLink* const link_ = reinterpret_cast<Kovan_NetLink*>(this);
  bool Offer(uint8_t first, size_t size = 8) {
    std::vector<uint8_t> datagram(size, 0);
    datagram[0] = first;
    return Kovan_NetSim_Intercept(link_, datagram.data(), datagram.size(), kLoopback, 1);
  }
};

TEST_F(NetSim, LossTable) {
  // The two ends give exact counts whatever the random draws are; a rate in between would need a
  // tolerance.
  const struct {
    float loss;
    int dropped;
  } rows[] = {{0.0f, 0}, {100.0f, 1000}};
  Kovan_NetSim_SetEnabled(true);
  Kovan_NetSim_SetLatency(0);
  Kovan_NetSim_SetDeviation(0);
  for (const auto& row : rows) {
    Kovan_NetSim_SetLoss(row.loss);
    int dropped = 0;
    // With latency and deviation at 0 nothing is held, so a true from Offer can only mean a drop.
    for (int i = 0; i < 1000; ++i) dropped += Offer(1) ? 1 : 0;
    EXPECT_EQ(dropped, row.dropped) << row.loss;
  }
  EXPECT_EQ(Kovan_NetSim_HeldCount(), 0) << "latency 0 passes straight through";
}

TEST_F(NetSim, HeldDatagramsComeOutInDueOrderAndEqualTimesInArrivalOrder) {
  Kovan_NetSim_SetEnabled(true);
  Kovan_NetSim_SetLoss(0.0f);
  Kovan_NetSim_SetLatency(50);
  Kovan_NetSim_SetDeviation(0);
  EXPECT_TRUE(Offer(1));
  EXPECT_TRUE(Offer(2));
  // Both datagrams were offered at the same time t and fall due at t + 50. At t + 49 nothing may
  // come out; at t + 50 both do, and their arrival order breaks the tie.
  FakeClock::Advance(49);
  Kovan_NetSim_Deliver(link_, Record);
  EXPECT_TRUE(g_delivered.empty());
  FakeClock::Advance(1);
  Kovan_NetSim_Deliver(link_, Record);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].first, 1u);
  EXPECT_EQ(g_delivered[1].first, 2u);
}

TEST_F(NetSim, SwitchedOffItStillDeliversWhatItHolds) {
  Kovan_NetSim_SetEnabled(true);
  Kovan_NetSim_SetLoss(0.0f);
  Kovan_NetSim_SetLatency(500);
  ASSERT_TRUE(Offer(7));
  Kovan_NetSim_SetEnabled(false);
  EXPECT_FALSE(Offer(8)) << "off: nothing is taken";
  // The clock has not moved since the offer, so the 500 ms are not up; being switched off is what
  // releases the datagram.
  Kovan_NetSim_Deliver(link_, Record);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].first, 7u);
  EXPECT_EQ(Kovan_NetSim_HeldCount(), 0);
}

TEST_F(NetSim, AFullBlockLetsDatagramsPassUndelayed) {
  Kovan_NetSim_SetEnabled(true);
  Kovan_NetSim_SetLoss(0.0f);
  Kovan_NetSim_SetLatency(500);
  // The cap of 100 ends the loop even if the block never fills.
  int held = 0;
  while (Offer(1, 8000) && held < 100) ++held;
  EXPECT_GT(held, 10);
  // 128 KB is 131072 bytes, and 131072 / 8000 is 16.4, so 16 is the most that can fit even with no
  // bookkeeping per datagram.
  EXPECT_LT(held, 17) << "the 128 KB block holds about sixteen of these";
  EXPECT_TRUE(Offer(2, 16)) << "small ones still fit";
}

TEST_F(NetSim, DelaysFollowTheMeanAndDeviation) {
  Kovan_NetSim_SetLatency(100);
  Kovan_NetSim_SetDeviation(20);
  double sum = 0.0;
  uint32_t low = 1000, high = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t delay = Kovan_NetSim_DrawDelay();
    sum += delay;
    low = std::min(low, delay);
    high = std::max(high, delay);
  }
  // The mean of 2000 draws with deviation 20 has a standard error of about 20 / 44.7 = 0.45, well
  // within 2. The limits 20 and 180 below lie four deviations from the mean.
  EXPECT_NEAR(sum / 2000.0, 100.0, 2.0);
  EXPECT_GT(low, 20u);
  EXPECT_LT(high, 180u);
  Kovan_NetSim_SetDeviation(0);
  EXPECT_EQ(Kovan_NetSim_DrawDelay(), 100u);
}

// A console whose printed lines are captured.
std::vector<std::string> g_printed;
class NetConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Sock_TestReset();
    // Shut down before Init, so the console starts afresh whatever ran before this test.
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect([](const char16_t* text) {
      std::string narrow;
      // Keeps only the low byte of each character, which is enough for the ASCII lines the tests
      // expect.
      for (; *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
      g_printed.push_back(narrow);
    });
    Kovan_NetLink_ResetState();
    Kovan_NetLink_RegisterConsole();
    Kovan_NetSim_Reset();
    Kovan_Console_RegisterLateCommands();
  }
  void TearDown() override {
    Kovan_NetLink_ResetState();
    Kovan_NetSim_Reset();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Sock_TestReset();
  }
  // Returns just the lines this command printed, since g_printed is emptied first. The text is
  // widened character by character, so pass ASCII only.
  std::vector<std::string> Run(const std::string& line, bool* result = nullptr) {
    g_printed.clear();
    const std::u16string wide(line.begin(), line.end());
    Kovan_Console_ExecuteLine(wide.c_str(), false, false, result, nullptr);
    return g_printed;
  }
  // Reads the status through the console variable, so the tests check what the console shows.
  static int32_t Status() { return Kovan_Console_GetVarIntA("NetLink.Status"); }
};

TEST_F(NetConsole, ConnectTable) {
  // Starts as true, so the first EXPECT_FALSE passes only if the command really wrote its result.
  bool result = true;
  EXPECT_EQ(Run("NetLink.Connect 2", &result), std::vector<std::string>{"invalid netlink type"});
  EXPECT_FALSE(result);
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(Run("NetLink.Connect", &result),
            std::vector<std::string>{"initiate network startup with type (0 = internet, 1 = LAN)"});
  EXPECT_TRUE(result);
  Run("NetLink.Connect 0", &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(Kovan_Wsa_StartupCount(), 1);
  std::vector<int32_t> statuses;
  // Connecting spans frames: the status reads 1 after the first two steps and 2, connected, after
  // the third.
  for (int frame = 0; frame < 3; ++frame) {
    Kovan_NetLink_Step();
    statuses.push_back(Status());
  }
  EXPECT_EQ(statuses, (std::vector<int32_t>{1, 1, 2}));
  Run("NetLink.Connect 1", &result);
  EXPECT_FALSE(result) << "connected does not allow connecting";
  Run("NetLink.Disconnect", &result);
  EXPECT_TRUE(result);
  // Disconnecting also needs a step: the status stays 4 until the next one brings it to 0, and by
  // then the socket startup count is back at 0 too.
  EXPECT_EQ(Status(), 4);
  Kovan_NetLink_Step();
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(Kovan_Wsa_StartupCount(), 0);
  Run("NetLink.Disconnect", &result);
  EXPECT_FALSE(result) << "nothing to disconnect";
}

TEST_F(NetConsole, DroppedStatusesResetToDisconnected) {
  bool result = false;
  Run("NetLink.ResetDroppedStatus", &result);
  EXPECT_FALSE(result);
  // Each pass ends at status 0, so the next dropped status starts from the same state.
  for (const int32_t dropped : {6, 12, 13, 14}) {
    Kovan_NetLink_SetResult(false, dropped);
    Run("NetLink.ResetDroppedStatus", &result);
    EXPECT_TRUE(result) << dropped;
    EXPECT_EQ(Status(), 0) << dropped;
  }
  bool set = true;
  EXPECT_FALSE(Kovan_Console_SetVarFromTextA("NetLink.Status", u"2", &set)) << "read-only";
}

TEST_F(NetConsole, NetSimCommands) {
  EXPECT_EQ(Run("NetSim"), std::vector<std::string>{"NetSim currently: off"});
  // The values printed here are the ones in force before any command set them. Later 120 and 12.5
  // are read back, while the deviation, never set, still answers 3.
  EXPECT_EQ(Run("NetSim 1"), (std::vector<std::string>{
                                 "NetSim now: on", "  PacketLoss: 5.0%, Latency Mean 30, Latency StdDev 3"}));
  Run("NetSim_Latency 120");
  Run("NetSim_PacketLoss 12.5");
  EXPECT_EQ(Run("NetSim_Latency"), std::vector<std::string>{"Mean Latency currently: 120"});
  EXPECT_EQ(Run("NetSim_PacketLoss"), std::vector<std::string>{"Packet loss currently: 12.5%"});
  EXPECT_EQ(Run("NetSim_LatencyStdDev"), std::vector<std::string>{"Latency standard deviation currently: 3"});
  EXPECT_EQ(Run("NetSim 0"), std::vector<std::string>{"NetSim now: off"});
}

TEST(NetOnline, PartyPortTable) {
  // 0 is the answer for no usable port: no key, a null line, or trailing characters as in 8080x.
  // 0x1F90 is 4096 + 3840 + 144 = 8080. The 08080 row fits C's octal prefix, where 8 is not a
  // digit, and -1 comes out as its low 16 bits, 0xFFFF.
  const struct {
    const char* commandLine;
    uint16_t port;
  } rows[] = {
      {"game.exe partyport=0x1F90", 8080},
      {"game.exe -x partyport=8080 -y", 8080},
      {"partyport=08080", 0},
      {"partyport=8080x", 0},
      {"game.exe", 0},
      {"partyport=-1", 0xFFFF},
      {"partyport=0", 0},
      {"partyport= 77", 77},
      {nullptr, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Kovan_Online_ReadPartyPort(row.commandLine), row.port)
        << (row.commandLine ? row.commandLine : "null");
}

TEST(NetOnline, MemberIdsCompareTheirSecretWordsToo) {
  Kovan_PlatformMemberId a = Kovan_Online_GetMemberId();
  EXPECT_TRUE(Kovan_Online_SameMember(a, Kovan_Online_GetMemberId()));
  // Another machine can guess the process id and the name hash, not the random words.
  Kovan_PlatformMemberId guessed = a;
  // Flipping one bit guarantees a difference whatever value the word holds.
  guessed.words[0] ^= 1;
  EXPECT_FALSE(Kovan_Online_SameMember(a, guessed));
  Kovan_PlatformMemberId b = a;
  b.words[2] ^= 1;
  EXPECT_FALSE(Kovan_Online_SameMember(a, b));
  uint8_t wire[16];
  Kovan_Online_WriteMemberId(a, wire);
  EXPECT_TRUE(Kovan_Online_SameMember(a, Kovan_Online_ReadMemberId(wire)));
  // Clearing wipes a itself, so it has to come after the comparisons that use it.
  Kovan_Online_ClearMemberId(&a);
  EXPECT_EQ(a.words[2], 0u);
  char16_t name[33];
  Kovan_Online_GetLocalPlayerName(name);
  // The name depends on the machine running the test, so only its not being empty is checked.
  EXPECT_NE(name[0], 0);
}

}  // namespace
