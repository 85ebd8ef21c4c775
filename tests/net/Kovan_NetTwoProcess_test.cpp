// Two processes: a child connects to this process's host through the seeded relay and
// sends reliable batches (message 124) of packed messages, then closes normally. Each
// message must arrive once and the host must see the close with reason 1, also while
// renumbered copies of the client's datagrams reach the host from its address. Both sides
// step their clocks by the real time that passed (two stepped clocks would drift apart
// as the processes are scheduled); time-outs are off, so no timing decides the result
// and real time only bounds the run.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

constexpr uint32_t kMessages = 3000;
constexpr uint32_t kPayloadBytes = 24;
constexpr size_t kBatchBytes = 1176;
constexpr auto kBound = std::chrono::seconds(120);

// Steps the engine clock by the real milliseconds since the last step.
class RealSteps {
 public:
  void Step() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
    if (elapsed <= 0) return;
    FakeClock::Advance(static_cast<uint32_t>(elapsed));
    last_ += std::chrono::milliseconds(elapsed);
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::vector<uint8_t> g_seen;

bool CountInner(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t bytes, void*) {
  if (header.id == 0x8001 && bytes >= 4) {
    const uint32_t counter = Kovan_LoadLittleEndian32(payload);
    if (counter < g_seen.size()) ++g_seen[counter];
  }
  return true;
}

// Packs messages first..first+n-1 behind a raw 124 header; answers how many fitted.
uint32_t Batch(uint32_t first, std::vector<uint8_t>* body) {
  body->assign(kKovanMessageHeaderBytes + kBatchBytes, 0);
  size_t used = 0;
  uint32_t packed = 0;
  std::vector<uint8_t> payload(kPayloadBytes, 0x42);
  while (first + packed < kMessages) {
    Kovan_StoreLittleEndian32(first + packed, payload.data());
    Kovan_MessageHeader inner;
    inner.id = 0x8001;
    inner.destination = 1000 + packed % 3;
    inner.length = kPayloadBytes;
    const size_t bytes = Kovan_Message_PackHeader(body->data() + kKovanMessageHeaderBytes + used,
                                                  kBatchBytes - used, inner, payload.data());
    if (bytes == 0) break;
    used += bytes;
    ++packed;
  }
  Kovan_MessageHeader outer;
  outer.id = 124;
  outer.length = static_cast<uint32_t>(used) | kKovanNetReliableBit;
  Kovan_MessageHeader_Write(outer, body->data());
  body->resize(kKovanMessageHeaderBytes + used);
  return packed;
}

// The child: connect, stream every message in reliable batches, wait for the last
// acknowledgement, close normally. Its exit code says how far it got.
[[noreturn]] void RunClient(uint16_t relayPort) {
  Kovan_Net_ResetModule();
  Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
  Kovan_Net_AllocateMachineStats(2);
  SessionDouble::Install();
  auto link = OpenLink(2);
  Kovan_NetConnection* connection = link->FindOrCreate(kLoopback, relayPort, true);
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  uint32_t sent = 0;
  std::vector<uint8_t> body;
  RealSteps clock;
  while (std::chrono::steady_clock::now() < deadline) {
    clock.Step();
    link->Update();
    if (connection->GetState() == Kovan_NetConnection::kClosed) _exit(3);
    if (SessionDouble::accepted.empty()) continue;
    while (sent < kMessages &&
           connection->ResendList().TotalBytes() + kKovanMessageHeaderBytes + kBatchBytes + 4 <=
               kKovanNetResendBytes) {
      const uint32_t packed = Batch(sent, &body);
      if (!connection->SendPacket(body.data(), static_cast<int32_t>(body.size()), true)) _exit(4);
      sent += packed;
    }
    if (sent == kMessages && connection->ResendList().Count() == 0) {
      connection->Close(0);
      link->UpdateConnections();
      _exit(0);
    }
    sched_yield();
  }
  _exit(SessionDouble::accepted.empty() ? 1 : 2);
}

class NetTwoProcesses : public NetFixture {
 protected:
  // The host's side of a run against the child, through the seeded relay; `forgeries`
  // renumbered copies of the client's latest engine datagram (a fixed seed) reach the host
  // from the client's address along the way. The child's exit status.
  int RunAgainstTheChild(uint32_t forgeries) {
    Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
    host = OpenLink(2);
    host->SetAccepting(true);
    Relay relay(host->LocalPort(), 11);
    relay.SetFaults({.dropPercent = 5, .duplicatePercent = 5, .maxDelayMs = 30});
    g_seen.assign(kMessages, 0);
    Kovan_Net_SessionLink session{};
    session.DeliverMessage = [](const Kovan_MessageHeader& header, const uint8_t* payload, int32_t) {
      if (header.id == 124)
        Kovan_Net_WalkBatch(payload, header.PayloadLength(), header.IsReliable(), CountInner, nullptr);
    };
    session.ExchangesMessages = [] { return true; };
    session.MachineCapacity = [] { return 2; };
    session.PlayerCapacity = [] { return 2; };
    session.AdmitMachine = [](Kovan_NetConnection* connection, const Kovan_NetConnectRequest&) {
      connection->AttachMachine(1, Kovan_Net_GetMachineStats(1));
    };
    session.MachineLost = [](Kovan_NetConnection* connection) {
      SessionDouble::lostReasons.push_back(connection->Reason());
    };
    Kovan_Net_InstallSessionLink(session);

    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) RunClient(relay.ClientFacingPort());

    int status = 0;
    bool childDone = false;
    const auto deadline = std::chrono::steady_clock::now() + kBound + std::chrono::seconds(5);
    RealSteps clock;
    std::mt19937 random(86);
    while (std::chrono::steady_clock::now() < deadline && SessionDouble::lostReasons.empty()) {
      clock.Step();
      relay.Pump(Now());
      Forge(relay, random, &forgeries);
      host->Update();
      if (!childDone && waitpid(child, &status, WNOHANG) == child) childDone = true;
      sched_yield();
    }
    for (int i = 0; i < 100 && SessionDouble::lostReasons.empty(); ++i) {  // the relay may still hold the close
      FakeClock::Advance(10);  // nobody answers any more: stepping on is safe
      relay.Pump(Now());
      host->Update();
    }
    if (!childDone) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    unsentForgeries = forgeries;
    return status;
  }

  // A few forgeries a pass, so that they mingle with the stream instead of filling the
  // socket at once.
  static void Forge(Relay& relay, std::mt19937& random, uint32_t* left) {
    if (relay.lastEngineToHost.empty()) return;
    std::vector<uint8_t> forged = relay.lastEngineToHost;
    for (int i = 0; i < 20 && *left != 0; ++i, --*left) {
      Kovan_Net_Store16(static_cast<uint16_t>(random()), forged.data());
      relay.SendToHostAsClient(forged);
    }
  }

  void ExpectEveryMessageOnceAndANormalClose(int status) {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << " lost "
                                   << (SessionDouble::lostReasons.empty() ? 0 : SessionDouble::lostReasons[0]);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 no acceptance, 2 out of time, 3 closed, 4 send failed";
    uint32_t once = 0;
    for (const uint8_t count : g_seen) once += count == 1 ? 1 : 0;
    EXPECT_EQ(once, kMessages);
    ASSERT_EQ(SessionDouble::lostReasons.size(), 1u);
    EXPECT_EQ(SessionDouble::lostReasons[0], kKovanNetCloseNormal);
  }

  uint32_t unsentForgeries = 0;
};

TEST_F(NetTwoProcesses, BatchesThroughTheRelayArriveOnceAndTheCloseIsNormal) {
  ExpectEveryMessageOnceAndANormalClose(RunAgainstTheChild(0));
}

// A client in another process streams on while 10,000 renumbered copies of its own
// datagrams reach the host from its address: it keeps its connection, and every message
// arrives once.
TEST_F(NetTwoProcesses, TenThousandRenumberedCopiesFromTheClientsAddressLeaveItsStreamWhole) {
  const uint32_t badBefore = Kovan_Net_BadChecksumCount();
  ExpectEveryMessageOnceAndANormalClose(RunAgainstTheChild(10000));
  EXPECT_EQ(unsentForgeries, 0u) << "the stream ended before every forgery was sent";
  EXPECT_GE(Kovan_Net_BadChecksumCount() - badBefore, 9000u) << "most reached the host (the socket may drop some)";
}

}  // namespace
