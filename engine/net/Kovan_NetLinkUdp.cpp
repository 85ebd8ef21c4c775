/*
 * Carries the link's datagrams over one UDP socket. Open binds a port and makes the socket
 * non-blocking; Poll first lets the simulator release what it held, then reads batches until one
 * comes back short. Each datagram passes the simulator and then goes to the base class's
 * ReceiveDatagram. Handling a datagram may close the link, so the reading loops check open_ again
 * as they go.
 */
#include "engine/net/Kovan_NetLinkUdp.h"

#include "engine/net/Kovan_NetSim.h"

namespace {

// Goes straight to ReceiveDatagram, not through Dispatch, so a released datagram is not offered to
// the simulator a second time.
bool DeliverHeld(Kovan_NetLink* link, const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  return link->ReceiveDatagram(datagram, size, address, port);
}

}  // namespace

Kovan_NetLink_UDP::Kovan_NetLink_UDP() {
  // Each entry gets its own 8192-byte slice of the one allocation; entry 3, for example, starts at
  // byte 24576.
  for (int i = 0; i < kKovanNetReceiveBatch; ++i) {
    batch_[i].buffer = buffers_.get() + static_cast<size_t>(i) * kKovanNetReceiveBufferBytes;
    batch_[i].capacity = kKovanNetReceiveBufferBytes;
  }
}

Kovan_NetLink_UDP::~Kovan_NetLink_UDP() { Close(); }

int Kovan_NetLink_UDP::GetLastError() const { return Kovan_Wsa_GetLastError(); }

// On failure socket_ is invalid again, so Open can call this repeatedly without leaking a socket.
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
    // With port 0 and every port taken, the tries run 3658, 27015, 27016 and so on to 27023, ten
    // in all, before Open gives up. A port named by the caller is tried once.
    if (!automatic || Kovan_Wsa_GetLastError() != kKovanWsaAddressInUse || tried == kKovanNetLastFallbackPort)
      return false;
    tried = tried == kKovanNetDefaultPort ? kKovanNetFirstFallbackPort : static_cast<uint16_t>(tried + 1);
  }
  // Reads back the address and port actually bound, which the caller gets through port.
  Kovan_Sock_GetName(socket_, &localAddress_, &localPort_);
  *port = localPort_;
  open_ = true;
  accepting_ = false;
  count_ = 0;
  Kovan_Sock_SetNonBlocking(socket_, true);
  return true;
}

void Kovan_NetLink_UDP::Close() {
  // Makes a second Close harmless, which Open and the destructor rely on.
  if (!open_ && socket_ == kKovanInvalidSocket) return;
  Kovan_Sock_Close(socket_);
  socket_ = kKovanInvalidSocket;
  open_ = false;
}

// A closed link counts as success, as there is nothing to read.
bool Kovan_NetLink_UDP::Poll() {
  if (!open_) return true;
  Kovan_NetSim_Deliver(this, DeliverHeld);
  int received = kKovanNetReceiveBatch;
  // A batch that came back short emptied the socket.
  while (open_ && received == kKovanNetReceiveBatch) {
    if (!ReceiveBatch(&received)) return false;
  }
  return true;
}

// The read fills in size, sender and truncation of every datagram it returns.
bool Kovan_NetLink_UDP::ReceiveBatch(int* received) {
  *received = Kovan_Sock_ReceiveMany(socket_, batch_, kKovanNetReceiveBatch);
  if (*received < 0) {
    const int error = Kovan_Wsa_GetLastError();
    // Skipped errors leave the rest waiting for the next batch.
    *received = kKovanNetReceiveBatch;
    // The count set to a full batch above keeps Poll's loop going, so one reset or oversized
    // datagram does not end reading for this frame.
    if (error == kKovanWsaConnectionReset || error == kKovanWsaMessageSize) return true;
    Fail();
    return false;
  }
  // A datagram that would stop reading is dropped alone: the rest of the batch is read
  // already, good datagrams among them.
  for (int i = 0; i < *received && open_; ++i) Dispatch(batch_[i]);
  return open_;
}

// The result of ReceiveDatagram is ignored on purpose; only a closed link ends the batch.
void Kovan_NetLink_UDP::Dispatch(const Kovan_SocketDatagram& datagram) {
  if (datagram.truncated) return;
  if (Kovan_NetSim_Intercept(this, datagram.buffer, datagram.size, datagram.address, datagram.port)) return;
  ReceiveDatagram(datagram.buffer, datagram.size, datagram.address, datagram.port);
}

bool Kovan_NetLink_UDP::Send(const Kovan_NetSendRecord& record) {
  if (!open_) return false;
  return Kovan_Sock_SendTo(socket_, record.datagram, record.size, record.address, record.port) >= 0;
}

bool Kovan_NetLink_UDP::SetBroadcast(bool on) { return open_ && Kovan_Sock_SetBroadcast(socket_, on) == 0; }
