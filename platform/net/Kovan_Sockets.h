#pragma once
// The socket layer standing in for Windows Sockets 1.1: real non-blocking BSD sockets
// (IPv4 UDP and TCP) behind calls of the same shape, answering with the documented
// Winsock error numbers so the network code tests the errors it was written against.
// Readiness is asked with a zero time-out, so nothing here blocks. Start-up and
// clean-up are counted: every call but start-up fails with 10093 outside them.
//
// Addresses are IPv4 in network byte order (as `inet_addr` gives them); ports are in
// host byte order.
//
// Test control: a chosen call can be made to fail once with a chosen error.

#include <cstddef>
#include <cstdint>

using Kovan_Socket = int;
inline constexpr Kovan_Socket kKovanInvalidSocket = -1;
inline constexpr int kKovanSocketError = -1;

// Winsock error numbers.
inline constexpr int kKovanWsaInterrupted = 10004;
inline constexpr int kKovanWsaAccess = 10013;
inline constexpr int kKovanWsaInvalid = 10022;
inline constexpr int kKovanWsaWouldBlock = 10035;
inline constexpr int kKovanWsaNotSocket = 10038;
inline constexpr int kKovanWsaMessageSize = 10040;
inline constexpr int kKovanWsaAddressInUse = 10048;
inline constexpr int kKovanWsaAddressNotAvailable = 10049;
inline constexpr int kKovanWsaNetworkUnreachable = 10051;
inline constexpr int kKovanWsaConnectionAborted = 10053;
inline constexpr int kKovanWsaConnectionReset = 10054;
inline constexpr int kKovanWsaNoBuffers = 10055;
inline constexpr int kKovanWsaIsConnected = 10056;
inline constexpr int kKovanWsaNotConnected = 10057;
inline constexpr int kKovanWsaTimedOut = 10060;
inline constexpr int kKovanWsaConnectionRefused = 10061;
inline constexpr int kKovanWsaHostUnreachable = 10065;
inline constexpr int kKovanWsaNotInitialised = 10093;
inline constexpr int kKovanWsaFailure = 10101;  // anything the table does not name

inline constexpr uint16_t kKovanWinsockVersion11 = 0x0101;
inline constexpr uint32_t kKovanAnyAddress = 0;
inline constexpr uint32_t kKovanBroadcastAddress = 0xFFFFFFFFu;

enum class Kovan_SocketKind { Udp, Tcp };

// 0 on success (the count goes up); 10022 for a version other than 1.1.
int Kovan_Wsa_Startup(uint16_t version);
// 0, or 10093 when no start-up is open.
int Kovan_Wsa_Cleanup();
int Kovan_Wsa_GetLastError();
int Kovan_Wsa_StartupCount();

Kovan_Socket Kovan_Sock_Open(Kovan_SocketKind kind);
int Kovan_Sock_Close(Kovan_Socket socket);
int Kovan_Sock_Bind(Kovan_Socket socket, uint32_t address, uint16_t port);
int Kovan_Sock_GetName(Kovan_Socket socket, uint32_t* address, uint16_t* port);
int Kovan_Sock_SetNonBlocking(Kovan_Socket socket, bool on);
int Kovan_Sock_SetBroadcast(Kovan_Socket socket, bool on);
// A stream socket that sends each write at once instead of holding a small one back until
// the last is acknowledged (Nagle's rule).
int Kovan_Sock_SetNoDelay(Kovan_Socket socket, bool on);
// Whether the socket can be read / written now (zero time-out): 1 yes, 0 no,
// kKovanSocketError on failure.
int Kovan_Sock_IsReadable(Kovan_Socket socket);
int Kovan_Sock_IsWritable(Kovan_Socket socket);

// UDP. Bytes sent, or kKovanSocketError.
int Kovan_Sock_SendTo(Kovan_Socket socket, const void* data, size_t size, uint32_t address, uint16_t port);
// Bytes received, or kKovanSocketError; a datagram larger than `capacity` is dropped
// with 10040, its sender still given.
int Kovan_Sock_ReceiveFrom(Kovan_Socket socket, void* buffer, size_t capacity, uint32_t* address, uint16_t* port);

// One datagram of a batch read: the caller's buffer, and what the read put in it.
struct Kovan_SocketDatagram {
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t size = 0;
  uint32_t address = 0;
  uint16_t port = 0;
  // Larger than `capacity`: `size` is its real size and the buffer holds only the start.
  bool truncated = false;
};
// Reads up to `count` waiting datagrams in one system call, never waiting: how many were
// read (0 when none waits), or kKovanSocketError. Forced ReceiveFrom failures apply.
int Kovan_Sock_ReceiveMany(Kovan_Socket socket, Kovan_SocketDatagram* datagrams, int count);

// TCP.
int Kovan_Sock_Listen(Kovan_Socket socket, int backlog);
Kovan_Socket Kovan_Sock_Accept(Kovan_Socket socket, uint32_t* address, uint16_t* port);
// Non-blocking: 10035 while the connection is being made.
int Kovan_Sock_Connect(Kovan_Socket socket, uint32_t address, uint16_t port);
// The error a socket holds (SO_ERROR) as a Winsock number, 0 for none: a failed
// non-blocking connect turns writable on Linux, and only this tells it from a success.
int Kovan_Sock_PendingError(Kovan_Socket socket);
int Kovan_Sock_Send(Kovan_Socket socket, const void* data, size_t size);
// 0 when the peer closed the connection.
int Kovan_Sock_Receive(Kovan_Socket socket, void* buffer, size_t capacity);

// Dotted text to an address; kKovanBroadcastAddress (the documented INADDR_NONE) for
// text that is not one.
uint32_t Kovan_Net_InetAddr(const char* text);
// The dotted text of an address, in a buffer overwritten by the next call.
const char* Kovan_Net_InetNtoa(uint32_t address);
int Kovan_Net_GetHostName(char* out, size_t size);
// The IPv4 addresses of a host name, at most `capacity` into out; the count, or
// kKovanSocketError.
int Kovan_Net_GetHostAddresses(const char* name, uint32_t* out, int capacity);

// Test control.
enum class Kovan_SocketCall { Open, Bind, SendTo, ReceiveFrom, Select, Connect, Send, Receive, Accept, Count };
// The next `call` fails with `error` (once).
void Kovan_Sock_TestFailNext(Kovan_SocketCall call, int error);
// Clears every forced failure and the start-up count (open sockets are closed).
void Kovan_Sock_TestReset();
