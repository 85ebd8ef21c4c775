/*
 * Keeps a process-wide start-up count and the set of descriptors it opened, and guards the BSD
 * socket calls with them. The usual path is Refused, then IsOurs, then the system call, whose
 * errno is translated to a Winsock number and kept for Kovan_Wsa_GetLastError. Opened and accepted
 * sockets enter the set and leave it on close, so a start-up must come first and a closed socket
 * is refused. The address and host name helpers at the end use neither the count nor the set.
 */
#include "platform/net/Kovan_Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// One lock guards all the other fields. It is not recursive, so code that holds it must not call
// Refused or IsOurs.
struct SocketLayer {
  std::mutex lock;
  int startups = 0;
  std::set<int> open;
  // The error the next call of each kind fails with, 0 when none is pending. Count sizes the array
  // and so has no slot.
  int forced[static_cast<int>(Kovan_SocketCall::Count)] = {};
};

// Built on first use, so it is ready even for a call made while other statics are being
// initialised.
SocketLayer& Layer() {
  static SocketLayer layer;
  return layer;
}

// Per thread, so a failure on one thread does not disturb what another reads. A success leaves the
// old value in place: read it only after a call has reported failure.
thread_local int t_lastError = 0;

int Fail(int error) {
  t_lastError = error;
  return kKovanSocketError;
}

// Several errnos share an answer: EINPROGRESS from a starting connect and EAGAIN from an empty
// receive both become 10035. EWOULDBLOCK has no label because on Linux it equals EAGAIN and would
// be a duplicate case.
int WsaErrorOf(int error) {
  switch (error) {
    case EINTR: return kKovanWsaInterrupted;
    case EACCES:
    case EPERM: return kKovanWsaAccess;
    case EINVAL: return kKovanWsaInvalid;
    case EAGAIN:
    case EINPROGRESS:
    case EALREADY: return kKovanWsaWouldBlock;
    case EBADF:
    case ENOTSOCK: return kKovanWsaNotSocket;
    case EMSGSIZE: return kKovanWsaMessageSize;
    case EADDRINUSE: return kKovanWsaAddressInUse;
    case EADDRNOTAVAIL: return kKovanWsaAddressNotAvailable;
    case ENETUNREACH: return kKovanWsaNetworkUnreachable;
    case ECONNABORTED: return kKovanWsaConnectionAborted;
    case ECONNRESET:
    case EPIPE: return kKovanWsaConnectionReset;
    case ENOBUFS:
    case ENOMEM: return kKovanWsaNoBuffers;
    case EISCONN: return kKovanWsaIsConnected;
    case ENOTCONN: return kKovanWsaNotConnected;
    case ETIMEDOUT: return kKovanWsaTimedOut;
    case ECONNREFUSED: return kKovanWsaConnectionRefused;
    case EHOSTUNREACH: return kKovanWsaHostUnreachable;
    default: return kKovanWsaFailure;
  }
}

// Call this straight after the failing call, before another library call can overwrite errno.
int FailFromErrno() { return Fail(WsaErrorOf(errno)); }

// Outside start-up every call fails as Winsock does; a forced failure is taken once.
// Calls that tests cannot make fail pass Kovan_SocketCall::Count.
bool Refused(Kovan_SocketCall call) {
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  // Checked before the forced slot, so a call made outside start-up does not use up a failure set
  // for later.
  if (layer.startups == 0) {
    t_lastError = kKovanWsaNotInitialised;
    return true;
  }
  // Also keeps Count from indexing past the end of forced.
  if (call == Kovan_SocketCall::Count) return false;
  int& forced = layer.forced[static_cast<int>(call)];
  if (forced == 0) return false;
  t_lastError = forced;
  forced = 0;
  return true;
}

// True only for a descriptor that Open or Accept put in the set and that has not been closed
// since. The process's other descriptors, such as standard output, are refused instead of being
// touched.
bool IsOurs(Kovan_Socket socket) {
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  return layer.open.count(socket) != 0;
}

// The address is already in network order and is stored as given; only the port is converted.
sockaddr_in AddressOf(uint32_t address, uint16_t port) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = address;
  out.sin_port = htons(port);
  return out;
}

// Both readiness questions end here, so they share the Select failure slot.
int WaitFor(Kovan_Socket socket, short events) {
  if (Refused(Kovan_SocketCall::Select)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  pollfd entry{socket, events, 0};
  const int ready = ::poll(&entry, 1, 0);
  if (ready < 0) return FailFromErrno();
  // poll reports a bad descriptor in revents with a positive result, not with -1, so it needs its
  // own test.
  if ((entry.revents & POLLNVAL) != 0) return Fail(kKovanWsaNotSocket);
  // An error or hang-up counts as ready although it was not asked for: the next call on the socket
  // will not wait, and it or Kovan_Sock_PendingError tells the cause.
  return ready > 0 && (entry.revents & (events | POLLERR | POLLHUP)) != 0 ? 1 : 0;
}

}  // namespace

// The error is the return value itself, as with WSAStartup; the thread's last error is left alone.
int Kovan_Wsa_Startup(uint16_t version) {
  if (version != kKovanWinsockVersion11) return kKovanWsaInvalid;
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  ++layer.startups;
  return 0;
}

int Kovan_Wsa_Cleanup() {
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  if (layer.startups == 0) return kKovanWsaNotInitialised;
  // Each clean-up takes back one start-up: after two start-ups and one clean-up the count is 1 and
  // calls still work.
  --layer.startups;
  return 0;
}

int Kovan_Wsa_GetLastError() { return t_lastError; }

int Kovan_Wsa_StartupCount() {
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  return layer.startups;
}

// The new socket blocks until Kovan_Sock_SetNonBlocking changes it, unlike an accepted one.
// Close-on-exec keeps it out of programs this process starts.
Kovan_Socket Kovan_Sock_Open(Kovan_SocketKind kind) {
  if (Refused(Kovan_SocketCall::Open)) return kKovanInvalidSocket;
  const int socket = kind == Kovan_SocketKind::Udp ? ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)
                                                   : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (socket < 0) {
    FailFromErrno();
    return kKovanInvalidSocket;
  }
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  layer.open.insert(socket);
  return socket;
}

int Kovan_Sock_Close(Kovan_Socket socket) {
  {
    SocketLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    if (layer.startups == 0) return Fail(kKovanWsaNotInitialised);
    // Test and removal share one lock, so of two threads closing the same socket only one goes on
    // to ::close. The number must leave the set first: the system may reuse it as soon as it is
    // closed, and a later erase could drop the new socket's entry.
    if (layer.open.erase(socket) == 0) return Fail(kKovanWsaNotSocket);
  }
  ::close(socket);
  return 0;
}

// Port 0 lets the system choose a free port; Kovan_Sock_GetName then tells which.
int Kovan_Sock_Bind(Kovan_Socket socket, uint32_t address, uint16_t port) {
  if (Refused(Kovan_SocketCall::Bind)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  const sockaddr_in local = AddressOf(address, port);
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) return FailFromErrno();
  return 0;
}

int Kovan_Sock_GetName(Kovan_Socket socket, uint32_t* address, uint16_t* port) {
  if (Refused(Kovan_SocketCall::Count)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  sockaddr_in local{};
  socklen_t length = sizeof(local);
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return FailFromErrno();
  if (address != nullptr) *address = local.sin_addr.s_addr;
  if (port != nullptr) *port = ntohs(local.sin_port);
  return 0;
}

int Kovan_Sock_SetNonBlocking(Kovan_Socket socket, bool on) {
  if (Refused(Kovan_SocketCall::Count)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  // F_SETFL replaces the whole set of flags, so they are read first and only O_NONBLOCK is
  // changed.
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0 || ::fcntl(socket, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) return FailFromErrno();
  return 0;
}

namespace {

int SetSwitch(Kovan_Socket socket, int level, int option, bool on) {
  if (Refused(Kovan_SocketCall::Count)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  // The system reads these options as an int, so the bool is widened before its address is passed.
  const int value = on ? 1 : 0;
  if (::setsockopt(socket, level, option, &value, sizeof(value)) != 0) return FailFromErrno();
  return 0;
}

}  // namespace

// Without this option Linux refuses a datagram to a broadcast address with EACCES, which arrives
// as 10013.
int Kovan_Sock_SetBroadcast(Kovan_Socket socket, bool on) { return SetSwitch(socket, SOL_SOCKET, SO_BROADCAST, on); }

int Kovan_Sock_SetNoDelay(Kovan_Socket socket, bool on) { return SetSwitch(socket, IPPROTO_TCP, TCP_NODELAY, on); }


int Kovan_Sock_IsReadable(Kovan_Socket socket) { return WaitFor(socket, POLLIN); }

int Kovan_Sock_IsWritable(Kovan_Socket socket) { return WaitFor(socket, POLLOUT); }

int Kovan_Sock_SendTo(Kovan_Socket socket, const void* data, size_t size, uint32_t address, uint16_t port) {
  if (Refused(Kovan_SocketCall::SendTo)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  const sockaddr_in remote = AddressOf(address, port);
  const ssize_t sent =
      ::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote));
  if (sent < 0) return FailFromErrno();
  return static_cast<int>(sent);
}

int Kovan_Sock_ReceiveFrom(Kovan_Socket socket, void* buffer, size_t capacity, uint32_t* address, uint16_t* port) {
  if (Refused(Kovan_SocketCall::ReceiveFrom)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  sockaddr_in remote{};
  socklen_t length = sizeof(remote);
  // MSG_TRUNC answers the datagram's real size, so one too large is seen as such.
  const ssize_t received =
      ::recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&remote), &length);
  if (received < 0) return FailFromErrno();
  if (address != nullptr) *address = remote.sin_addr.s_addr;
  if (port != nullptr) *port = ntohs(remote.sin_port);
  // With capacity 512 and a datagram of 600 bytes, received is 600: the buffer holds the first
  // 512, the rest is gone and the call fails.
  if (static_cast<size_t>(received) > capacity) return Fail(kKovanWsaMessageSize);
  return static_cast<int>(received);
}

// Differs from Kovan_Sock_ReceiveFrom in two answers: an empty queue gives 0 instead of 10035, and
// an oversized datagram is flagged in its entry instead of failing the call, so the rest of the
// batch is kept.
int Kovan_Sock_ReceiveMany(Kovan_Socket socket, Kovan_SocketDatagram* datagrams, int count) {
  if (Refused(Kovan_SocketCall::ReceiveFrom)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  // Bounds the stack arrays: a count of 200 reads at most 64, and the caller asks again for the
  // rest.
  constexpr int kMostPerCall = 64;
  count = std::min(count, kMostPerCall);
  mmsghdr headers[kMostPerCall];
  iovec pieces[kMostPerCall];
  sockaddr_in remotes[kMostPerCall];
  for (int i = 0; i < count; ++i) {
    // The three arrays run in parallel: header i points at buffer i and address i, so result i
    // belongs to datagrams[i].
    pieces[i] = iovec{datagrams[i].buffer, datagrams[i].capacity};
    headers[i] = mmsghdr{};
    headers[i].msg_hdr.msg_name = &remotes[i];
    headers[i].msg_hdr.msg_namelen = sizeof(remotes[i]);
    headers[i].msg_hdr.msg_iov = &pieces[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  // MSG_TRUNC: each length is the datagram's real size, so one too large is seen as such.
  const int received = ::recvmmsg(socket, headers, static_cast<unsigned>(count), MSG_DONTWAIT | MSG_TRUNC, nullptr);
  // MSG_DONTWAIT applies even to a blocking socket, so EAGAIN here just means that nothing is
  // waiting.
  if (received < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : FailFromErrno();
  // Entries from received onwards keep what the caller left in them.
  for (int i = 0; i < received; ++i) {
    Kovan_SocketDatagram& datagram = datagrams[i];
    datagram.size = headers[i].msg_len;
    datagram.truncated = (headers[i].msg_hdr.msg_flags & MSG_TRUNC) != 0 || datagram.size > datagram.capacity;
    datagram.address = remotes[i].sin_addr.s_addr;
    datagram.port = ntohs(remotes[i].sin_port);
  }
  return received;
}

int Kovan_Sock_Listen(Kovan_Socket socket, int backlog) {
  if (Refused(Kovan_SocketCall::Count)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  if (::listen(socket, backlog) != 0) return FailFromErrno();
  return 0;
}

Kovan_Socket Kovan_Sock_Accept(Kovan_Socket socket, uint32_t* address, uint16_t* port) {
  if (Refused(Kovan_SocketCall::Accept)) return kKovanInvalidSocket;
  if (!IsOurs(socket)) {
    Fail(kKovanWsaNotSocket);
    return kKovanInvalidSocket;
  }
  sockaddr_in remote{};
  socklen_t length = sizeof(remote);
  // Winsock's accepted sockets inherit the listener's non-blocking mode; Linux's do not.
  const int accepted =
      ::accept4(socket, reinterpret_cast<sockaddr*>(&remote), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
  // A non-blocking listener with no connection waiting also ends here, with 10035 as the last
  // error.
  if (accepted < 0) {
    FailFromErrno();
    return kKovanInvalidSocket;
  }
  if (address != nullptr) *address = remote.sin_addr.s_addr;
  if (port != nullptr) *port = ntohs(remote.sin_port);
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  // The accepted socket has its own entry and must be closed apart from the listener.
  layer.open.insert(accepted);
  return accepted;
}

// For a non-blocking socket the order is: connect, take 10035 as started, ask
// Kovan_Sock_IsWritable until it gives 1, then read Kovan_Sock_PendingError.
int Kovan_Sock_Connect(Kovan_Socket socket, uint32_t address, uint16_t port) {
  if (Refused(Kovan_SocketCall::Connect)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  const sockaddr_in remote = AddressOf(address, port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) != 0) return FailFromErrno();
  return 0;
}

int Kovan_Sock_PendingError(Kovan_Socket socket) {
  // With Count no forced failure applies, so a refusal can only mean that no start-up is open.
  if (Refused(Kovan_SocketCall::Count)) return kKovanWsaNotInitialised;
  if (!IsOurs(socket)) return kKovanWsaNotSocket;
  int error = 0;
  socklen_t length = sizeof(error);
  // Reading SO_ERROR also clears it, so a second call can answer 0 for the same failed connect:
  // keep the first answer.
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return WsaErrorOf(errno);
  return error == 0 ? 0 : WsaErrorOf(error);
}

int Kovan_Sock_Send(Kovan_Socket socket, const void* data, size_t size) {
  if (Refused(Kovan_SocketCall::Send)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  // A stream may take only part: if 600 of 1000 bytes are sent, the caller must send the other
  // 400. Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which ends the
  // process by default; with it the call fails with EPIPE, given as 10054.
  const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
  if (sent < 0) return FailFromErrno();
  return static_cast<int>(sent);
}

int Kovan_Sock_Receive(Kovan_Socket socket, void* buffer, size_t capacity) {
  if (Refused(Kovan_SocketCall::Receive)) return kKovanSocketError;
  if (!IsOurs(socket)) return Fail(kKovanWsaNotSocket);
  // A stream has no message borders, so one receive may hold part of a send or several joined. A
  // capacity of 0 also gives 0, so that result means a closed peer only when there was room.
  const ssize_t received = ::recv(socket, buffer, capacity, 0);
  if (received < 0) return FailFromErrno();
  return static_cast<int>(received);
}

uint32_t Kovan_Net_InetAddr(const char* text) {
  in_addr parsed{};
  if (text == nullptr || ::inet_pton(AF_INET, text, &parsed) != 1) return kKovanBroadcastAddress;
  return parsed.s_addr;
}

const char* Kovan_Net_InetNtoa(uint32_t address) {
  // One buffer serves all threads, so copy the text before any other call can run.
  static char text[INET_ADDRSTRLEN];
  in_addr value{};
  value.s_addr = address;
  if (::inet_ntop(AF_INET, &value, text, sizeof(text)) == nullptr) text[0] = '\0';
  return text;
}

int Kovan_Net_GetHostName(char* out, size_t size) {
  if (out == nullptr || size == 0) return Fail(kKovanWsaInvalid);
  if (::gethostname(out, size) != 0) return FailFromErrno();
  // gethostname need not terminate a name it had to cut.
  out[size - 1] = '\0';
  return 0;
}

int Kovan_Net_GetHostAddresses(const char* name, uint32_t* out, int capacity) {
  if (name == nullptr || out == nullptr || capacity <= 0) return Fail(kKovanWsaInvalid);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type stops getaddrinfo from repeating each address for every type it knows.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // getaddrinfo answers with codes of its own, not errno, so every lookup failure becomes 10065.
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return Fail(kKovanWsaHostUnreachable);
  int count = 0;
  for (const addrinfo* each = found; each != nullptr && count < capacity; each = each->ai_next) {
    // The cast holds because hints asked for AF_INET alone.
    out[count++] = reinterpret_cast<const sockaddr_in*>(each->ai_addr)->sin_addr.s_addr;
  }
  ::freeaddrinfo(found);
  return count;
}

// A second call before the failure is used replaces it, and error 0 takes it back.
void Kovan_Sock_TestFailNext(Kovan_SocketCall call, int error) {
  if (call == Kovan_SocketCall::Count) return;
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  layer.forced[static_cast<int>(call)] = error;
}

void Kovan_Sock_TestReset() {
  SocketLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.lock);
  // Closed before the set is cleared, as the set is the only record of them here.
  for (const int socket : layer.open) ::close(socket);
  layer.open.clear();
  layer.startups = 0;
  for (int& forced : layer.forced) forced = 0;
}
