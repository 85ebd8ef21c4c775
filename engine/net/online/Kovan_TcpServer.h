#pragma once
// The listening end of the framed TCP transport: up to 32 connections, each with an id
// from a counter that grows with every accepted socket (a refused 33rd one included).
// Connections in use are slots 0..count-1; a closed one is swapped with the last.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/net/online/Kovan_TcpConnection.h"

inline constexpr int32_t kKovanTcpServerSlots = 32;

struct Kovan_TcpServerEvents {
  void* owner = nullptr;
  // An owner reason, 0 to accept.
  uint32_t (*hello)(void* owner, uint32_t connectionId, uint16_t length, const uint8_t* data) = nullptr;
  void (*connected)(void* owner, uint32_t connectionId) = nullptr;
  void (*closed)(void* owner, uint32_t connectionId, uint32_t ownerReason) = nullptr;
  void (*message)(void* owner, uint32_t connectionId, uint16_t id, uint16_t length, const uint8_t* payload) = nullptr;
};

class Kovan_TcpServer {
 public:
  Kovan_TcpServer();
  ~Kovan_TcpServer();
  Kovan_TcpServer(const Kovan_TcpServer&) = delete;
  Kovan_TcpServer& operator=(const Kovan_TcpServer&) = delete;

  bool Listen(uint32_t address, uint16_t port);
  bool ListenAny(uint16_t port) { return Listen(kKovanAnyAddress, port); }
  void CloseAll();
  void Disconnect(uint32_t connectionId, uint32_t ownerReason);
  void Update();
  bool SendTo(uint32_t connectionId, uint16_t id, size_t length, const uint8_t* payload);
  bool SendToAll(uint16_t id, size_t length, const uint8_t* payload);
  bool SendToAllExcept(uint32_t connectionId, uint16_t id, size_t length, const uint8_t* payload);
  uint16_t GetPort() const;
  int32_t GetCount() const { return count_; }
  bool IsListening() const { return listening_; }

  void SetEvents(const Kovan_TcpServerEvents& events) { events_ = events; }
  // The connection with that id, or null.
  Kovan_TcpConnection* Find(uint32_t connectionId);

 private:
  void AcceptWaiting();
  static uint32_t OnHello(void* self, uint32_t connectionId, uint16_t length, const uint8_t* data);
  static void OnConnected(void* self, uint32_t connectionId);
  static void OnClosed(void* self, uint32_t connectionId, uint32_t reason);
  static void OnMessage(void* self, uint32_t connectionId, uint16_t id, uint16_t length, const uint8_t* payload);

  Kovan_Socket listen_ = kKovanInvalidSocket;
  bool listening_ = false;
  std::unique_ptr<Kovan_TcpConnection> slots_[kKovanTcpServerSlots];
  int32_t count_ = 0;
  Kovan_TcpServerEvents events_;
};
