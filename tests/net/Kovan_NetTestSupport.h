#pragma once
// Shared pieces of the network tests: a clock that moves only when told, a recording
// stand-in for the session, links on 127.0.0.1, and a small seeded relay that drops,
// duplicates, reorders and delays datagrams between a client and a host.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkUdp.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetSim.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/support/Kovan_FakeClock.h"
#include "platform/net/Kovan_Sockets.h"

namespace net_test {

inline const uint32_t kLoopback = Kovan_Net_InetAddr("127.0.0.1");

using FakeClock = Kovan_FakeClock;

struct Delivered {
  uint16_t id;
  uint32_t payloadWord;  // the first payload word, 0 without one
  bool reliable;
  int32_t machine;
};

// The session as the network library sees it, recording what it is told. Admitted
// machines take slot 1 up; the server connection of a client is machine 0.
struct SessionDouble {
  static inline std::vector<Delivered> delivered;
  static inline std::vector<Kovan_NetConnection*> accepted, admitted, lost, gone;
  static inline std::vector<uint32_t> rejected;
  // The reasons of lost machines and gone server connections, which outlive the links.
  static inline std::vector<uint32_t> lostReasons, goneReasons;
  static inline int32_t machinesInUse = 1, machineCapacity = 4, players = 1, playerCapacity = 8;
  static inline bool exchanges = true, host = false;

  static void Install() {
    delivered.clear();
    accepted.clear();
    admitted.clear();
    lost.clear();
    gone.clear();
    rejected.clear();
    lostReasons.clear();
    goneReasons.clear();
    machinesInUse = 1;
    machineCapacity = 4;
    players = 1;
    playerCapacity = 8;
    exchanges = true;
    host = false;
    Kovan_Net_SessionLink link{};
    link.DeliverMessage = [](const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine) {
      const uint32_t word = header.PayloadLength() >= 4 ? Kovan_LoadLittleEndian32(payload) : 0;
      delivered.push_back({header.id, word, header.IsReliable(), machine});
    };
    link.ExchangesMessages = [] { return exchanges; };
    link.IsHost = [] { return host; };
    link.MachinesInUse = [] { return machinesInUse; };
    link.MachineCapacity = [] { return machineCapacity; };
    link.PlayerCount = [] { return players; };
    link.PlayerCapacity = [] { return playerCapacity; };
    link.AdmitMachine = [](Kovan_NetConnection* connection, const Kovan_NetConnectRequest&) {
      admitted.push_back(connection);
      const int32_t slot = static_cast<int32_t>(admitted.size());
      connection->AttachMachine(slot, Kovan_Net_GetMachineStats(slot));
    };
    link.ConnectAccepted = [](Kovan_NetConnection* connection) {
      accepted.push_back(connection);
      connection->AttachMachine(0, Kovan_Net_GetMachineStats(0));
    };
    link.ConnectRejected = [](Kovan_NetConnection*, uint32_t reason) { rejected.push_back(reason); };
    link.MachineLost = [](Kovan_NetConnection* connection) {
      lost.push_back(connection);
      lostReasons.push_back(connection->Reason());
    };
    link.ServerConnectionGone = [](Kovan_NetConnection* connection) {
      gone.push_back(connection);
      goneReasons.push_back(connection->Reason());
    };
    Kovan_Net_InstallSessionLink(link);
  }
};

// A port nobody holds right now on 127.0.0.1.
inline uint16_t FreePort() {
  const Kovan_Socket probe = Kovan_Sock_Open(Kovan_SocketKind::Udp);
  uint16_t port = 0;
  Kovan_Sock_Bind(probe, kLoopback, 0);
  Kovan_Sock_GetName(probe, nullptr, &port);
  Kovan_Sock_Close(probe);
  return port;
}

inline std::unique_ptr<Kovan_NetLink_UDP> OpenLink(int32_t slots) {
  auto link = std::make_unique<Kovan_NetLink_UDP>();
  uint16_t port = FreePort();
  EXPECT_TRUE(link->Open(kLoopback, &port));
  EXPECT_TRUE(link->AllocateConnections(slots));
  return link;
}

// A raw engine message body: the 20-byte header, then a 4-byte counter and filler.
inline std::vector<uint8_t> EngineBody(uint16_t id, uint32_t counter, uint32_t payloadBytes, bool reliable) {
  Kovan_MessageHeader header;
  header.id = id;
  header.length = payloadBytes | (reliable ? kKovanNetReliableBit : 0);
  std::vector<uint8_t> body(kKovanMessageHeaderBytes + payloadBytes, 0x5A);
  Kovan_MessageHeader_Write(header, body.data());
  if (payloadBytes >= 4) Kovan_StoreLittleEndian32(counter, body.data() + kKovanMessageHeaderBytes);
  return body;
}

inline bool SendEngine(Kovan_NetConnection* connection, uint32_t counter, bool reliable,
                       uint32_t payload = 16) {
  const std::vector<uint8_t> body = EngineBody(0x8001, counter, payload, reliable);
  return connection->SendPacket(body.data(), static_cast<int32_t>(body.size()), reliable);
}

// Two sockets between a client and a host: the client talks to the client-facing one,
// the host sees the host-facing one as its peer. Faults are drawn from a seeded engine.
class Relay {
 public:
  struct Faults {
    uint32_t dropPercent = 0;
    uint32_t duplicatePercent = 0;
    uint32_t maxDelayMs = 0;  // each datagram waits 0..max, so later ones may overtake
  };

  Relay(uint16_t hostPort, uint32_t seed) : hostPort_(hostPort), random_(seed) {
    toClient_ = Bound(&clientFacingPort_);
    toHost_ = Bound(&hostFacingPort_);
  }
  ~Relay() {
    Kovan_Sock_Close(toClient_);
    Kovan_Sock_Close(toHost_);
  }
  void SetFaults(const Faults& faults) { faults_ = faults; }
  uint16_t ClientFacingPort() const { return clientFacingPort_; }
  uint16_t HostFacingPort() const { return hostFacingPort_; }

  // Reads both sides, then sends what is due at `now`.
  void Pump(uint32_t now) {
    Drain(toClient_, true, now);
    Drain(toHost_, false, now);
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (static_cast<int32_t>(it->due - now) > 0) {
        ++it;
        continue;
      }
      const Kovan_Socket out = it->toHost ? toHost_ : toClient_;
      const uint16_t port = it->toHost ? hostPort_ : clientPort_;
      Kovan_Sock_SendTo(out, it->bytes.data(), it->bytes.size(), kLoopback, port);
      it = pending_.erase(it);
    }
  }

  // A datagram to the host from the relay's host-facing socket: the host takes it as the
  // client's own, as it would a forgery of the client's address.
  void SendToHostAsClient(const std::vector<uint8_t>& datagram) {
    Kovan_Sock_SendTo(toHost_, datagram.data(), datagram.size(), kLoopback, hostPort_);
  }

  std::vector<uint16_t> idsToHost, idsToClient;
  // The last engine message the client sent the host, whole, as a forger would capture it.
  std::vector<uint8_t> lastEngineToHost;

 private:
  struct Pending {
    uint32_t due;
    bool toHost;
    std::vector<uint8_t> bytes;
  };

  static Kovan_Socket Bound(uint16_t* port) {
    const Kovan_Socket socket = Kovan_Sock_Open(Kovan_SocketKind::Udp);
    Kovan_Sock_Bind(socket, kLoopback, 0);
    Kovan_Sock_SetNonBlocking(socket, true);
    Kovan_Sock_GetName(socket, nullptr, port);
    return socket;
  }

  uint32_t Draw(uint32_t range) { return range == 0 ? 0 : static_cast<uint32_t>(random_() % range); }

  void Drain(Kovan_Socket socket, bool fromClient, uint32_t now) {
    uint8_t buffer[8192];
    while (Kovan_Sock_IsReadable(socket) == 1) {
      uint32_t address = 0;
      uint16_t port = 0;
      const int size = Kovan_Sock_ReceiveFrom(socket, buffer, sizeof(buffer), &address, &port);
      if (size < 0) continue;
      if (fromClient) clientPort_ = port;
      const uint16_t id = Kovan_Net_DatagramId(buffer, static_cast<size_t>(size));
      (fromClient ? idsToHost : idsToClient).push_back(id);
      if (fromClient && id != 0 && id < kKovanNetFirstSystemId) lastEngineToHost.assign(buffer, buffer + size);
      if (Draw(100) < faults_.dropPercent) continue;
      const int copies = Draw(100) < faults_.duplicatePercent ? 2 : 1;
      for (int i = 0; i < copies; ++i)
        pending_.push_back(
            {now + Draw(faults_.maxDelayMs + 1), fromClient, std::vector<uint8_t>(buffer, buffer + size)});
    }
  }

  uint16_t hostPort_;
  uint16_t clientPort_ = 0;
  uint16_t clientFacingPort_ = 0;
  uint16_t hostFacingPort_ = 0;
  Kovan_Socket toClient_ = kKovanInvalidSocket;
  Kovan_Socket toHost_ = kKovanInvalidSocket;
  std::mt19937 random_;
  Faults faults_;
  std::deque<Pending> pending_;
};

// Real sockets, the fake clock, a fresh module and the session double.
class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Sock_TestReset();
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
    FakeClock::Install();
    Kovan_Net_ResetModule();
    Kovan_Net_InstallGameLink({});
    SessionDouble::Install();
    Kovan_Random_Global().Seed(1234);
    // Machine statistics come from the module's table, as in a session.
    ASSERT_TRUE(Kovan_Net_AllocateMachineStats(4));
    Kovan_Net_RenewChallenges();
    Kovan_Net_RenewChallenges();
  }
  void TearDown() override {
    host.reset();
    client.reset();
    Kovan_NetConnection_SetLogHook(nullptr);
    Kovan_Net_InstallSessionLink({});
    Kovan_Net_ResetModule();
    Kovan_Sock_TestReset();
    FakeClock::Remove();
  }

  static uint32_t Now() { return Kovan_Time_GetMilliseconds(); }

  void OpenPair() {
    host = OpenLink(4);
    client = OpenLink(4);
    host->SetAccepting(true);
  }

  // One frame: the relay (when there is one) on both sides of each link's update.
  void Frame(uint32_t milliseconds = 10, Relay* relay = nullptr) {
    FakeClock::Advance(milliseconds);
    if (relay) relay->Pump(Now());
    if (host) host->Update();
    if (relay) relay->Pump(Now());
    if (client) client->Update();
  }

  // The client's connection to the host, directly or through the relay's client side;
  // frames run until the host accepted it.
  Kovan_NetConnection* Connect(Relay* relay = nullptr) {
    const uint16_t port = relay != nullptr ? relay->ClientFacingPort() : host->LocalPort();
    Kovan_NetConnection* connection = client->FindOrCreate(kLoopback, port, true);
    for (int frame = 0; frame < 200 && SessionDouble::accepted.empty(); ++frame) Frame(10, relay);
    return connection;
  }

  std::unique_ptr<Kovan_NetLink_UDP> host, client;
};

}  // namespace net_test
