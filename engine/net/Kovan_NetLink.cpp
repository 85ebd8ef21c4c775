/*
 * Owns the connections of one link and decides what happens to each datagram that arrives. A
 * datagram goes to the connection with its address and port if there is one; otherwise its id
 * picks the answer, such as discovery, a challenge for a hello, or a new connection for a connect
 * request with a valid challenge response. Update polls and then steps the connections, and that
 * second step also reports and removes closed ones. The live connections are the first count_
 * entries of table_, which point into slots_.
 */
#include "engine/net/Kovan_NetLink.h"

#include <cstdio>
#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/net/Kovan_NetPacket.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr size_t kRawCloseBytes = 10;
constexpr size_t kRawRejectBytes = 12;
constexpr size_t kChallengeBytes = 16;
constexpr size_t kHelloBytes = 16;
// The challenge response sits at offset 12 of the record, which starts at offset 8.
constexpr size_t kChallengeResponseAt = 8 + 12;
constexpr size_t kMaxAddressText = 31;

}  // namespace

Kovan_NetLink::~Kovan_NetLink() { FreeConnections(); }

// Earlier connections are dropped first, without a close or a callback, so pointers to them go
// stale even when this returns false.
bool Kovan_NetLink::AllocateConnections(int32_t count) {
  FreeConnections();
  if (count <= 0) return false;
  slots_.reset(new (std::nothrow) Kovan_NetConnection[count]);
  table_.reset(new (std::nothrow) Kovan_NetConnection*[count]);
  if (!slots_ || !table_) {
    FreeConnections();
    return false;
  }
  for (int32_t i = 0; i < count; ++i) table_[i] = &slots_[i];
  capacity_ = count;
  count_ = 0;
  return true;
}

void Kovan_NetLink::FreeConnections() {
  table_.reset();
  slots_.reset();
  capacity_ = 0;
  count_ = 0;
}

Kovan_NetConnection* Kovan_NetLink::Find(uint32_t address, uint16_t port) {
  for (int32_t i = 0; i < count_; ++i)
    if (table_[i]->Address() == address && table_[i]->Port() == port) return table_[i];
  return nullptr;
}

// The initiator flag counts only for a new connection. Null means that the table is full or that
// no connections were allocated, as the capacity is then 0.
Kovan_NetConnection* Kovan_NetLink::FindOrCreate(uint32_t address, uint16_t port, bool initiator) {
  if (Kovan_NetConnection* found = Find(address, port)) return found;
  if (count_ >= capacity_) return nullptr;
  Kovan_NetConnection* connection = table_[count_++];
  connection->Init(this, address, port, initiator);
  return connection;
}

bool Kovan_NetLink::SendTo(uint32_t address, uint16_t port, const uint8_t* datagram, size_t size) {
  // A null or tiny datagram is skipped and reported as success, so true does not prove that
  // something was sent.
  if (datagram == nullptr || size <= 2) return true;
  Kovan_NetSendRecord record;
  record.address = address;
  record.port = port;
  record.datagram = datagram;
  record.size = size;
  return Send(record);
}

bool Kovan_NetLink::SendRawClose(uint32_t address, uint16_t port, uint16_t reason) {
  uint8_t data[2];
  Kovan_Net_Store16(reason, data);
  uint8_t datagram[kRawCloseBytes];
  Kovan_Net_BuildSystemDatagram(datagram, sizeof(datagram), kKovanNetClose, data, sizeof(data));
  Kovan_Net_AddOutsideSent(kRawCloseBytes + kKovanNetReceivedOverhead);
  return Send({address, port, datagram, sizeof(datagram), 1});
}

bool Kovan_NetLink::SendRawReject(uint32_t address, uint16_t port, uint32_t reason) {
  uint8_t data[4];
  Kovan_StoreLittleEndian32(reason, data);
  uint8_t datagram[kRawRejectBytes];
  Kovan_Net_BuildSystemDatagram(datagram, sizeof(datagram), kKovanNetReject, data, sizeof(data));
  Kovan_Net_AddOutsideSent(kRawRejectBytes + kKovanNetReceivedOverhead);
  return Send({address, port, datagram, sizeof(datagram), 1});
}

// Swaps instead of overwriting, so the removed object stays in the table for reuse. Removing index
// 0 of [A, B, C] gives [C, B, A] with a count of 2, and the next new connection is A. The order of
// the live connections changes.
void Kovan_NetLink::RemoveAt(int32_t index) {
  Kovan_NetConnection* removed = table_[index];
  table_[index] = table_[count_ - 1];
  table_[count_ - 1] = removed;
  --count_;
}

void Kovan_NetLink::UpdateConnections() {
  const Kovan_Net_SessionLink& session = Kovan_Net_Session();
  // The index moves on only when the connection stays. After a removal the former last one sits at
  // i and still needs its update.
  for (int32_t i = 0; i < count_;) {
    Kovan_NetConnection* connection = table_[i];
    connection->Update();
    if (connection->GetState() != Kovan_NetConnection::kClosed) {
      ++i;
      continue;
    }
    // A refused request never became a machine, so no machine is lost with it.
    const bool wasMachine = connection->IsInitiator() || connection->Machine() >= 0;
    const auto tell = connection->IsInitiator() ? session.ServerConnectionGone : session.MachineLost;
    // Told before Reset, while the connection still holds the state the callback may ask for.
    if (tell != nullptr && wasMachine) tell(connection);
    connection->Reset();
    RemoveAt(i);
  }
}

void Kovan_NetLink::CloseAll(uint32_t reason) {
  for (int32_t i = 0; i < count_; ++i) table_[i]->Close(reason);
  UpdateConnections();
}

void Kovan_NetLink::Fail() {
  if (failed_) return;
  // Set before the connections are closed, so a second Fail during that work returns at once.
  failed_ = true;
  CloseAll(kKovanNetCloseFailure);
  if (Kovan_Net_GetLink() == this) Kovan_Net_ForgetLink();
  Close();
}

void Kovan_NetLink::Update() {
  // Polling first lets a connection that closes during the poll leave the table in the same call.
  Poll();
  UpdateConnections();
}

void Kovan_NetLink::Shutdown() {
  for (int32_t i = 0; i < count_; ++i) table_[i]->Close(kKovanNetCloseLocal);
  UpdateConnections();
  Close();
}

bool Kovan_NetLink::ReceiveDatagram(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  if (datagram == nullptr) return false;
  Kovan_NetConnection* connection = Find(address, port);
  const auto counted = static_cast<uint32_t>(size) + kKovanNetReceivedOverhead;
  if (connection != nullptr && connection->Stats() != nullptr)
    connection->Stats()->bytesReceived += counted;
  else
    Kovan_Net_AddOutsideReceived(counted);
  // Too short to carry an id: no packet at all, whoever sent it.
  if (size < 6) return true;
  const uint16_t id = Kovan_Net_DatagramId(datagram, size);
  if (id == kKovanNetIgnored) return true;
  if (connection != nullptr) return ReceiveOnConnection(connection, datagram, size);
  return ReceiveWithoutConnection(id, datagram, size, address, port);
}

bool Kovan_NetLink::ReceiveOnConnection(Kovan_NetConnection* connection, const uint8_t* datagram,
                                        size_t size) {
  // Anyone can forge a datagram from a peer's address: a bad one is dropped, and the
  // connection stays as it was.
  if (!Kovan_Net_ChecksumMatches(datagram, size)) {
    Kovan_Net_CountDrop(Kovan_NetDrop::kBadChecksum);
    return true;
  }
  if (connection->GetState() == Kovan_NetConnection::kClosed) {
    // A close is not answered with a close, or two closed ends could go on answering each other.
    if (Kovan_Net_DatagramId(datagram, size) == kKovanNetClose) return true;
    return connection->SendClose(kKovanNetCloseTimeout);
  }
  return connection->Receive(datagram, size);
}

bool Kovan_NetLink::ReceiveWithoutConnection(uint16_t id, const uint8_t* datagram, size_t size,
                                             uint32_t address, uint16_t port) {
  switch (id) {
    case kKovanNetEnumerateHosts:
      // A machine that hosts nothing ignores a search (its own broadcast among them),
      // so the datagrams read with it are still handled.
      if (!Kovan_Net_AnswersEnumeration()) return true;
      Kovan_NetDiscovery_HandleEnumeration(address, port, datagram, size);
      return true;
    case kKovanNetHostReply:
      Kovan_NetDiscovery_HandleHostReply(address, port, datagram, size);
      return true;
    case kKovanNetConnectRequest:
      return ReceiveConnectRequest(datagram, size, address, port);
    case kKovanNetClose:
    case kKovanNetKeepAlive:
      return true;
    case kKovanNetHello:
      return ReceiveHello(datagram, size, address, port);
    default:
      // Nothing here takes it (the platform's system message hook is empty); a stranger's
      // junk never stops the reading of what came with it.
      Kovan_Net_CountDrop(Kovan_NetDrop::kNothingTakes);
      return true;
  }
}

bool Kovan_NetLink::ReceiveConnectRequest(const uint8_t* datagram, size_t size, uint32_t address,
                                          uint16_t port) {
  if (!accepting_ || !Kovan_Net_ChecksumMatches(datagram, size)) return true;
  // Without a challenge answer there is nothing to check: such a request cannot come
  // from a machine that heard our challenge.
  if (size < kChallengeResponseAt + 4 ||
      !Kovan_Net_IsValidChallengeResponse(Kovan_LoadLittleEndian32(datagram + kChallengeResponseAt))) {
    SendRawReject(address, port, KOVAN_NDR_WRONG_CHALLENGE_RESPONSE);
    return true;
  }
  // Reached only after the challenge response has passed, so a request without a valid one takes
  // up no slot.
  Kovan_NetConnection* connection = FindOrCreate(address, port, false);
  if (connection == nullptr) {
    SendRawReject(address, port, KOVAN_NDR_SERVERFULL);
    return true;
  }
  // Handled like any other datagram from here on, so Init must leave a state other than kClosed,
  // or the request would be answered with a close.
  return ReceiveOnConnection(connection, datagram, size);
}

bool Kovan_NetLink::ReceiveHello(const uint8_t* datagram, size_t size, uint32_t address, uint16_t port) {
  if (size < kHelloBytes) return true;
  if (Kovan_Net_Load16(datagram + 6) != Kovan_Net_NetworkVersion()) {
    SendRawClose(address, port, kKovanNetCloseVersion);
    return true;
  }
  // Only the first 4 of the 8 data bytes carry the challenge; the rest stay 0. No connection is
  // created yet: the sender has to come back with a connect request.
  uint8_t data[8] = {};
  Kovan_StoreLittleEndian32(Kovan_Net_CurrentChallenge(), data);
  uint8_t challenge[kChallengeBytes];
  Kovan_Net_BuildSystemDatagram(challenge, sizeof(challenge), kKovanNetChallenge, data, sizeof(data));
  Kovan_Net_AddOutsideSent(kChallengeBytes + kKovanNetReceivedOverhead);
  Kovan_Net_NoteChallengeSent(address, port);
  SendTo(address, port, challenge, sizeof(challenge));
  return true;
}

void Kovan_Net_ParseAddress(const char* text, uint32_t* address, uint16_t* port) {
  *address = 0;
  *port = 0;
  // Text over 31 characters, like null or empty text, leaves address and port at 0; anything
  // shorter fits the 32-byte copy with its terminator.
  if (text == nullptr || text[0] == 0 || std::strlen(text) > kMaxAddressText) return;
  char host[kMaxAddressText + 1];
  std::snprintf(host, sizeof(host), "%s", text);
  if (char* colon = std::strchr(host, ':')) {
    *colon = 0;
    uint32_t value = 0;
    // Stops once the value passes 65535, so a long row of digits cannot overflow: 70000 gives port
    // 0. Any other character ends the number, so 80x gives 80.
    for (const char* digit = colon + 1; *digit >= '0' && *digit <= '9' && value <= 65535; ++digit)
      value = value * 10 + static_cast<uint32_t>(*digit - '0');
    *port = value > 65535 ? 0 : static_cast<uint16_t>(value);
  }
  // The broadcast address is turned into 0, so a caller cannot get it from text; 0 stands for no
  // usable address.
  const uint32_t parsed = Kovan_Net_InetAddr(host);
  *address = parsed == kKovanBroadcastAddress ? 0 : parsed;
}

const char* Kovan_Net_FormatAddress(uint32_t address, uint16_t port) {
  static char text[22];
  std::snprintf(text, sizeof(text), "%s:%u", Kovan_Net_InetNtoa(address), port);
  return text;
}

uint32_t Kovan_Net_GetHostAddress(int32_t n) {
  char name[80];
  if (Kovan_Net_GetHostName(name, sizeof(name)) != 0) return 0;
  uint32_t addresses[16];
  const int count = Kovan_Net_GetHostAddresses(name, addresses, 16);
  // At most 16 addresses are looked at. An index out of range, or a lookup that finds none, gives
  // 0.
  return n >= 0 && n < count ? addresses[n] : 0;
}
