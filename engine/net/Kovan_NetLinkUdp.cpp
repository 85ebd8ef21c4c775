#include "engine/net/Kovan_NetLinkUdp.h"

#include "engine/net/Kovan_NetSim.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

bool DeliverHeld(Kovan_NetLink* link, const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  return link->ReceiveDatagram(datagram, size, address, port);
}

}  // namespace

Kovan_NetLink_UDP::~Kovan_NetLink_UDP() { Close(); }

int Kovan_NetLink_UDP::GetLastError() const { return Kovan_Wsa_GetLastError(); }

bool Kovan_NetLink_UDP::BindPort(uint32_t address, uint16_t port) {
  socket_ = Kovan_Sock_Open(Kovan_SocketKind::Udp);
  if (socket_ == kKovanInvalidSocket) return false;
  if (Kovan_Sock_Bind(socket_, address, port) == 0) return true;
  Kovan_Sock_Close(socket_);  // keeps the bind's error for the caller
  socket_ = kKovanInvalidSocket;
  return false;
}

bool Kovan_NetLink_UDP::Open(uint32_t address, uint16_t* port) {
  Close();
  const bool automatic = *port == 0;
  uint16_t tried = automatic ? kKovanNetDefaultPort : *port;
  while (!BindPort(address, tried)) {
    if (!automatic || Kovan_Wsa_GetLastError() != kKovanWsaAddressInUse || tried == kKovanNetLastFallbackPort)
      return false;
    tried = tried == kKovanNetDefaultPort ? kKovanNetFirstFallbackPort : static_cast<uint16_t>(tried + 1);
  }
  Kovan_Sock_GetName(socket_, &localAddress_, &localPort_);
  *port = localPort_;
  open_ = true;
  accepting_ = false;
  count_ = 0;
  Kovan_Sock_SetNonBlocking(socket_, true);
  return true;
}

void Kovan_NetLink_UDP::Close() {
  if (!open_ && socket_ == kKovanInvalidSocket) return;
  Kovan_Sock_Close(socket_);
  socket_ = kKovanInvalidSocket;
  open_ = false;
}

bool Kovan_NetLink_UDP::Poll() {
  if (!open_) return true;
  Kovan_NetSim_Deliver(this, DeliverHeld);
  while (open_) {
    const int readable = Kovan_Sock_IsReadable(socket_);
    if (readable == 0) return true;
    uint32_t address = 0;
    uint16_t port = 0;
    const int received = readable < 0
                             ? kKovanSocketError
                             : Kovan_Sock_ReceiveFrom(socket_, buffer_, sizeof(buffer_), &address, &port);
    if (received < 0) {
      const int error = Kovan_Wsa_GetLastError();
      if (error == kKovanWsaConnectionReset || error == kKovanWsaMessageSize) continue;
      Fail();
      return false;
    }
    const auto size = static_cast<size_t>(received);
    if (Kovan_NetSim_Intercept(this, buffer_, size, address, port)) continue;
    if (!ReceiveDatagram(buffer_, size, address, port)) return false;
  }
  return true;
}

bool Kovan_NetLink_UDP::Send(const Kovan_NetSendRecord& record) {
  if (!open_ || Kovan_Sock_IsWritable(socket_) != 1) return false;
  return Kovan_Sock_SendTo(socket_, record.datagram, record.size, record.address, record.port) >= 0;
}

bool Kovan_NetLink_UDP::SetBroadcast(bool on) { return open_ && Kovan_Sock_SetBroadcast(socket_, on) == 0; }
