#pragma once
// The connecting end of the framed TCP transport: one connection to one server. The
// owner speaks its own reason numbers; the client translates them both ways.

#include <cstddef>
#include <cstdint>

#include "engine/net/online/Kovan_TcpConnection.h"

// GetState's answers.
enum Kovan_TcpClientState : int32_t { kKovanTcpClientDisconnected = 0, kKovanTcpClientConnecting = 1, kKovanTcpClientConnected = 2 };

struct Kovan_TcpClientEvents {
  void* owner = nullptr;
  void (*closed)(void* owner, uint32_t ownerReason) = nullptr;
  void (*message)(void* owner, uint16_t id, uint16_t length, const uint8_t* payload) = nullptr;
};

class Kovan_TcpClient {
 public:
  Kovan_TcpClient();

  bool Connect(uint32_t address, uint16_t port, const uint8_t* helloData, size_t helloLength);
  void Disconnect(uint32_t ownerReason);
  void Update() { connection_.Update(); }
  bool Send(uint16_t id, size_t length, const uint8_t* payload) { return connection_.Send(id, length, payload); }
  int32_t GetState() const;
  void GetAddress(uint32_t* address, uint16_t* port) const;

  void SetEvents(const Kovan_TcpClientEvents& events) { events_ = events; }
  Kovan_TcpConnection& Connection() { return connection_; }

 private:
  static void OnClosed(void* self, uint32_t connectionId, uint32_t reason);
  static void OnMessage(void* self, uint32_t connectionId, uint16_t id, uint16_t length, const uint8_t* payload);

  Kovan_TcpConnection connection_;
  uint32_t address_ = 0;
  uint16_t port_ = 0;
  Kovan_TcpClientEvents events_;
};

// 127.0.0.1, where a host reaches its own service.
uint32_t Kovan_Net_LoopbackAddress();
