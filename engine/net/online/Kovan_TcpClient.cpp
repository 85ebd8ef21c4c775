/*
 * Wraps one framed connection for a single owner: static callbacks recover the client from the
 * owner pointer, drop the connection id and pass closes and messages on. Close reasons are
 * translated in both directions on the way through.
 */
#include "engine/net/online/Kovan_TcpClient.h"

Kovan_TcpClient::Kovan_TcpClient() {
  Kovan_TcpConnectionEvents events;
  // Copying the connection is deleted, which rules out copying the client too, so this pointer
  // holds for the client's whole life.
  events.owner = this;
  events.closed = OnClosed;
  events.message = OnMessage;
  connection_.SetEvents(events);
}

bool Kovan_TcpClient::Connect(uint32_t address, uint16_t port, const uint8_t* helloData, size_t helloLength) {
  address_ = address;
  port_ = port;
  return connection_.Connect(address, port, helloData, helloLength);
}

void Kovan_TcpClient::Disconnect(uint32_t ownerReason) {
  connection_.CloseGracefully(Kovan_Tcp_ConnectionReasonOf(ownerReason));
}

int32_t Kovan_TcpClient::GetState() const {
  switch (connection_.State()) {
    case kKovanTcpClosed: return kKovanTcpClientDisconnected;
    case kKovanTcpEstablished: return kKovanTcpClientConnected;
    // A closing connection lands here as well, so after Disconnect the client can read as
    // connecting until the stream is really closed.
    default: return kKovanTcpClientConnecting;
  }
}

void Kovan_TcpClient::GetAddress(uint32_t* address, uint16_t* port) const {
  *address = address_;
  *port = port_;
}

void Kovan_TcpClient::OnClosed(void* self, uint32_t, uint32_t reason) {
  const Kovan_TcpClientEvents& events = static_cast<Kovan_TcpClient*>(self)->events_;
  if (events.closed != nullptr) events.closed(events.owner, Kovan_Tcp_OwnerReasonOf(reason));
}

void Kovan_TcpClient::OnMessage(void* self, uint32_t, uint16_t id, uint16_t length, const uint8_t* payload) {
  const Kovan_TcpClientEvents& events = static_cast<Kovan_TcpClient*>(self)->events_;
  if (events.message != nullptr) events.message(events.owner, id, length, payload);
}

uint32_t Kovan_Net_LoopbackAddress() { return Kovan_Net_InetAddr("127.0.0.1"); }
