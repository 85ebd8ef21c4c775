#pragma once
// Shared pieces of the online tests: the socket layer and a clock that moves only when
// told, and a raw TCP peer on 127.0.0.1 that writes and reads exact bytes, so the
// transport's framing can be scripted a byte at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpConnection.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/support/Kovan_FakeClock.h"

namespace online_test {

inline const uint32_t kLoopback = Kovan_Net_InetAddr("127.0.0.1");

// Socket layer and fake clock for one case.
class OnlineCase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
    Kovan_FakeClock::Install();
  }
  void TearDown() override {
    Kovan_FakeClock::Remove();
    Kovan_Sock_TestReset();
  }
};

// Online services on a LAN link that is up, stopped after the case.
class OnlineServicesCase : public OnlineCase {
 protected:
  void SetUp() override {
    OnlineCase::SetUp();
    Kovan_NetLink_ResetState();
    ASSERT_TRUE(Kovan_NetLink_Connect(1));
    for (int i = 0; i < 10 && !Kovan_NetLink_IsConnected(); ++i) Kovan_NetLink_Step();
    ASSERT_TRUE(Kovan_Online_Start());
  }
  void TearDown() override {
    Kovan_Online_Stop();
    Kovan_NetLink_ResetState();
    OnlineCase::TearDown();
  }
};

// One frame on the stream.
inline std::vector<uint8_t> Frame(uint16_t id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes(kKovanTcpHeaderBytes);
  Kovan_Tcp_WriteHeader(Kovan_Tcp_HeaderFor(id, static_cast<uint16_t>(payload.size()), payload.data()), bytes.data());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

inline std::vector<uint8_t> Word(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  Kovan_StoreLittleEndian32(value, bytes.data());
  return bytes;
}

// A blocking TCP socket that the test drives by hand.
class RawPeer {
 public:
  ~RawPeer() {
    if (socket_ != kKovanInvalidSocket) Kovan_Sock_Close(socket_);
  }
  bool ConnectTo(uint16_t port) {
    socket_ = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
    return Kovan_Sock_Connect(socket_, kLoopback, port) == 0;
  }
  void Adopt(Kovan_Socket socket) { socket_ = socket; }
  void Send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(Kovan_Sock_Send(socket_, bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
  }
  // Everything waiting now.
  std::vector<uint8_t> ReadWaiting() {
    std::vector<uint8_t> all;
    uint8_t buffer[4096];
    while (Kovan_Sock_IsReadable(socket_) > 0) {
      const int got = Kovan_Sock_Receive(socket_, buffer, sizeof(buffer));
      if (got <= 0) break;
      all.insert(all.end(), buffer, buffer + got);
    }
    return all;
  }
  void Close() {
    Kovan_Sock_Close(socket_);
    socket_ = kKovanInvalidSocket;
  }

 private:
  Kovan_Socket socket_ = kKovanInvalidSocket;
};

// A blocking listener on 127.0.0.1 for a client under test.
class RawListener {
 public:
  RawListener() {
    socket_ = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
    Kovan_Sock_Bind(socket_, kLoopback, 0);
    Kovan_Sock_Listen(socket_, 4);
    Kovan_Sock_GetName(socket_, nullptr, &port_);
  }
  ~RawListener() { Kovan_Sock_Close(socket_); }
  uint16_t Port() const { return port_; }
  Kovan_Socket Accept() { return Kovan_Sock_Accept(socket_, nullptr, nullptr); }

 private:
  Kovan_Socket socket_ = kKovanInvalidSocket;
  uint16_t port_ = 0;
};

// Another machine's link client (lobby or party): what it heard, by type, and the
// reasons it was closed with.
class RawLinkClient {
 public:
  RawLinkClient() {
    Kovan_TcpClientEvents events;
    events.owner = this;
    events.closed = [](void* self, uint32_t reason) {
      static_cast<RawLinkClient*>(self)->closedReasons.push_back(reason);
    };
    events.message = [](void* self, uint16_t type, uint16_t length, const uint8_t* payload) {
      static_cast<RawLinkClient*>(self)->heard.push_back(
          {type, std::vector<uint8_t>(payload, payload + length)});
    };
    client.SetEvents(events);
  }
  RawLinkClient(const RawLinkClient&) = delete;
  RawLinkClient& operator=(const RawLinkClient&) = delete;
  std::vector<uint16_t> Types() const {
    std::vector<uint16_t> types;
    for (const auto& message : heard) types.push_back(message.first);
    return types;
  }

  Kovan_TcpClient client;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> heard;
  std::vector<uint32_t> closedReasons;
};

// A member's machine as the host sees it: its own TCP client speaking the lobby protocol.
class RawMember : public RawLinkClient {
 public:
  explicit RawMember(uint32_t secret) {
    Kovan_Lobby_BuildJoinRequest(0, request_);
    Kovan_StoreLittleEndian32(secret, request_);  // another machine's random words
  }
  // The host rating this machine claims in its join request.
  void RateAs(uint8_t rating) { request_[88] = rating; }
  void Join() { client.Connect(kLoopback, Kovan_Lobby_GetServerPort(), request_, sizeof(request_)); }
  void JoinWith(const uint8_t* payload, size_t length) {
    client.Connect(kLoopback, Kovan_Lobby_GetServerPort(), payload, length);
  }
  // Back to a lobby that changed host, known by the platform id alone.
  void Rejoin() {
    uint8_t payload[kKovanLobbyRejoinBytes] = {};
    std::memcpy(payload, request_, 16);
    JoinWith(payload, sizeof(payload));
  }
  uint32_t LastRecordMemberId() const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (it->first == kKovanLobbyMessageRecord) return Kovan_LoadLittleEndian32(it->second.data() + 120);
    return 0;
  }
  Kovan_PlatformMemberId Id() const { return Kovan_Online_ReadMemberId(request_); }

 private:
  uint8_t request_[kKovanLobbyJoinRequestBytes];
};

// Online services with other machines' raw clients, all pumped once a frame.
template <typename Member>
class RawMembersCase : public OnlineServicesCase {
 protected:
  void TearDown() override {
    members.clear();
    OnlineServicesCase::TearDown();
  }
  void Frames(int count, uint32_t ms = 100) {
    for (int i = 0; i < count; ++i) {
      Kovan_FakeClock::Advance(ms);
      Kovan_Lobby_Update();
      for (auto& member : members) member->client.Update();
    }
  }
  // The links pumped with the clock held until the condition holds: a small segment may
  // wait in the system for an acknowledgement. Bounded only against a hang.
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition() && std::chrono::steady_clock::now() < limit) {
      Kovan_FakeClock::Advance(0);  // no time passes for the timers either
      Kovan_Lobby_Update();
      for (auto& member : members) member->client.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  std::vector<std::unique_ptr<Member>> members;
};

}  // namespace online_test
