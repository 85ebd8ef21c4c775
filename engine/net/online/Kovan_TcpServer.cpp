/*
 * Runs one non-blocking listening socket and a fixed pool of connection objects that are made once
 * and reused. Update drives it: waiting sockets are adopted into free slots, live connections do
 * their work, and closed ones leave the live range. Events come back from a connection through the
 * static On functions to the owner's callbacks, with reason codes translated between owner and
 * transport numbering on the way. Nothing is accepted unless Update is called.
 */
#include "engine/net/online/Kovan_TcpServer.h"

#include <utility>

namespace {

constexpr int kBacklog = 32;
// Shared by every server in the process. It is incremented before use, so ids start at 1 and 0 can
// stand for no connection.
uint32_t g_lastConnectionId = 0;

}  // namespace

Kovan_TcpServer::Kovan_TcpServer() {
  Kovan_TcpConnectionEvents events;
  // The connections keep this raw pointer, which stays valid because the server cannot be copied
  // and owns them.
  events.owner = this;
  events.hello = OnHello;
  events.connected = OnConnected;
  events.closed = OnClosed;
  events.message = OnMessage;
  for (auto& slot : slots_) {
    slot = std::make_unique<Kovan_TcpConnection>();
    slot->SetEvents(events);
  }
}

Kovan_TcpServer::~Kovan_TcpServer() {
  // The callbacks are dropped first, so the closes made by CloseAll no longer reach an owner that
  // may itself be going away.
  events_ = Kovan_TcpServerEvents{};
  CloseAll();
}

bool Kovan_TcpServer::Listen(uint32_t address, uint16_t port) {
  // Listening again replaces only the socket; connections already adopted stay in their slots.
  if (listen_ != kKovanInvalidSocket) Kovan_Sock_Close(listen_);
  listening_ = false;
  listen_ = Kovan_Sock_Open(Kovan_SocketKind::Tcp);
  if (listen_ == kKovanInvalidSocket) return false;
  Kovan_Sock_SetNonBlocking(listen_, true);
  if (Kovan_Sock_Bind(listen_, address, port) != 0 || Kovan_Sock_Listen(listen_, kBacklog) != 0) {
    Kovan_Sock_Close(listen_);
    listen_ = kKovanInvalidSocket;
    return false;
  }
  listening_ = true;
  return true;
}

void Kovan_TcpServer::CloseAll() {
  while (count_ > 0) {
    // The count drops before the close, so a callback that calls Find no longer sees this
    // connection.
    --count_;
    slots_[count_]->CloseNow(kKovanTcpReasonReset);
  }
  if (listen_ != kKovanInvalidSocket) Kovan_Sock_Close(listen_);
  listen_ = kKovanInvalidSocket;
  listening_ = false;
}

void Kovan_TcpServer::Disconnect(uint32_t connectionId, uint32_t ownerReason) {
  if (Kovan_TcpConnection* connection = Find(connectionId))
    connection->CloseGracefully(Kovan_Tcp_ConnectionReasonOf(ownerReason));
}

void Kovan_TcpServer::AcceptWaiting() {
  while (listen_ != kKovanInvalidSocket && Kovan_Sock_IsReadable(listen_) > 0) {
    const Kovan_Socket accepted = Kovan_Sock_Accept(listen_, nullptr, nullptr);
    if (accepted == kKovanInvalidSocket) return;
    const uint32_t id = ++g_lastConnectionId;
    // The socket is accepted before the room check, so a full server takes the newcomer off the
    // queue and closes it instead of leaving it waiting.
    if (count_ == kKovanTcpServerSlots) {
      Kovan_Sock_Close(accepted);
      continue;
    }
    slots_[count_]->Adopt(accepted, id);
    ++count_;
  }
}

void Kovan_TcpServer::Update() {
  AcceptWaiting();
  // Runs backwards because the slot swapped in from the end has then already had its turn. With 3
  // live and slot 0 closed, slot 2 moves to 0 and the closed object waits at index 2 for the next
  // Adopt.
  for (int32_t i = count_ - 1; i >= 0; --i) {
    slots_[i]->Update();
    if (slots_[i]->State() != kKovanTcpClosed) continue;
    --count_;
    std::swap(slots_[i], slots_[count_]);
  }
}

Kovan_TcpConnection* Kovan_TcpServer::Find(uint32_t connectionId) {
  for (int32_t i = 0; i < count_; ++i)
    if (slots_[i]->Id() == connectionId) return slots_[i].get();
  return nullptr;
}

bool Kovan_TcpServer::SendTo(uint32_t connectionId, uint16_t id, size_t length, const uint8_t* payload) {
  Kovan_TcpConnection* connection = Find(connectionId);
  return connection != nullptr && connection->Send(id, length, payload);
}

bool Kovan_TcpServer::SendToAll(uint16_t id, size_t length, const uint8_t* payload) {
  return SendToAllExcept(0, id, length, payload);
}

bool Kovan_TcpServer::SendToAllExcept(uint32_t connectionId, uint16_t id, size_t length, const uint8_t* payload) {
  bool all = true;
  for (int32_t i = 0; i < count_; ++i) {
    Kovan_TcpConnection& connection = *slots_[i];
    if (connection.Id() == connectionId || connection.State() != kKovanTcpEstablished) continue;
    // Send stands left of the && so that one failed send does not keep the rest from getting the
    // message.
    all = connection.Send(id, length, payload) && all;
  }
  return all;
}

uint16_t Kovan_TcpServer::GetPort() const {
  uint32_t address = 0;
  uint16_t port = 0;
  if (listen_ == kKovanInvalidSocket || Kovan_Sock_GetName(listen_, &address, &port) != 0) return 0;
  return port;
}

uint32_t Kovan_TcpServer::OnHello(void* self, uint32_t connectionId, uint16_t length, const uint8_t* data) {
  const Kovan_TcpServerEvents& events = static_cast<Kovan_TcpServer*>(self)->events_;
  // With no hello handler a fixed transport reason is the answer; otherwise the owner's answer is
  // translated.
  if (events.hello == nullptr) return kKovanTcpReasonSendFailed;
  return Kovan_Tcp_ConnectionReasonOf(events.hello(events.owner, connectionId, length, data));
}

void Kovan_TcpServer::OnConnected(void* self, uint32_t connectionId) {
  const Kovan_TcpServerEvents& events = static_cast<Kovan_TcpServer*>(self)->events_;
  if (events.connected != nullptr) events.connected(events.owner, connectionId);
}

void Kovan_TcpServer::OnClosed(void* self, uint32_t connectionId, uint32_t reason) {
  const Kovan_TcpServerEvents& events = static_cast<Kovan_TcpServer*>(self)->events_;
  if (events.closed != nullptr) events.closed(events.owner, connectionId, Kovan_Tcp_OwnerReasonOf(reason));
}

void Kovan_TcpServer::OnMessage(void* self, uint32_t connectionId, uint16_t id, uint16_t length,
                                const uint8_t* payload) {
  const Kovan_TcpServerEvents& events = static_cast<Kovan_TcpServer*>(self)->events_;
  if (events.message != nullptr) events.message(events.owner, connectionId, id, length, payload);
}
