/*
 * Answers the online layer's questions from the host system and a few file-level variables, and
 * hands connection choices on to the network module. The statistics flags and the connect step are
 * returned by reference, so callers change the stored values directly. A member identity is built
 * from process and computer data, then stored, read and compared as four 32-bit words. Address
 * text ends up as the module's remote port and connect target, while the party port is only parsed
 * and returned.
 */
#include "engine/net/Kovan_NetOnline.h"

#include <cctype>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetModule.h"
#include "platform/net/Kovan_HostIdentity.h"

namespace {

constexpr int32_t kPlayerNameChars = 32;
constexpr char kPartyPortKey[] = "partyport=";

Kovan_OnlineStatsFlags g_stats;
int32_t g_connectStep = 0;
uint32_t g_partyLeaderAddress = 0;
uint16_t g_partyLeaderPort = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number rule of "partyport=": false when the text is no number.
bool ParseNumber(const char* text, int32_t* out) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int32_t base = 10;
  // Runs after the sign, so "-0x10" is accepted and gives -16. A lone "0" falls through to
  // decimal, while "08" is refused.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  } else if (text[0] == '0' && std::isdigit(static_cast<unsigned char>(text[1]))) {
    return false;
  }
  uint32_t value = 0;
  const char* start = text;
  for (;; ++text) {
    const auto c = static_cast<unsigned char>(*text);
    const int digit =
        std::isdigit(c) ? c - '0' : (base == 16 && std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1);
    if (digit < 0) break;
    // Masking at each digit gives the same low 16 bits as masking once at the end, and the product
    // cannot overflow however long the text is: 70000 becomes 4464.
    value = (value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit)) & 0xFFFF;
  }
  // Refuses text without digits, such as "0x" alone, and digits with a tail, such as "12ab". The
  // output is written only after this test.
  if (text == start || (*text != 0 && !IsBlank(*text))) return false;
  *out = negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
  return true;
}

}  // namespace

Kovan_OnlineStatsFlags& Kovan_Online_StatsFlags() { return g_stats; }

void Kovan_Online_RequestStatisticsLoad() {
  if (g_stats.loadRequested) return;
  g_stats.loadRequested = true;
  g_stats.dirty = false;
}

// Asking also withdraws the request; until then a further RequestStatisticsLoad returns early and
// leaves the dirty flag as it is.
bool Kovan_Online_IsStatisticsLoadDone() {
  g_stats.loadRequested = false;
  return true;
}

int32_t& Kovan_Online_ConnectStep() { return g_connectStep; }

void Kovan_Online_GetLocalPlayerName(char16_t out[kPlayerNameChars + 1]) {
  char name[256];
  if (!Kovan_Host_UserName(name, sizeof(name))) std::strcpy(name, "unknown");
  int32_t i = 0;
  // Each byte becomes one char16_t. The cast through unsigned char keeps bytes above 0x7F from
  // being sign-extended.
  for (; i < kPlayerNameChars && name[i] != 0; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
  out[i] = 0;
}

Kovan_PlatformMemberId Kovan_Online_GetMemberId() {
  // The process id and the name hash are easily guessed by another machine; random bits
  // drawn once per process make the identity this machine's own.
  static const uint32_t secret[2] = {Kovan_Host_Random32(), Kovan_Host_Random32()};
  Kovan_PlatformMemberId id;
  id.words[0] = secret[0];
  id.words[1] = secret[1];
  id.words[2] = Kovan_Host_ProcessId();
  char name[64];
  id.words[3] = Kovan_Host_ComputerName(name, sizeof(name)) ? Kovan_Hash_NameNoCase(name) : 0;
  return id;
}

void Kovan_Online_ClearMemberId(Kovan_PlatformMemberId* id) { *id = Kovan_PlatformMemberId(); }

bool Kovan_Online_SameMember(const Kovan_PlatformMemberId& a, const Kovan_PlatformMemberId& b) {
  return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
         a.words[3] == b.words[3];
}

void Kovan_Online_WriteMemberId(const Kovan_PlatformMemberId& id, uint8_t out[16]) {
  for (int32_t i = 0; i < 4; ++i) Kovan_StoreLittleEndian32(id.words[i], out + 4 * i);
}

Kovan_PlatformMemberId Kovan_Online_ReadMemberId(const uint8_t in[16]) {
  Kovan_PlatformMemberId id;
  for (int32_t i = 0; i < 4; ++i) id.words[i] = Kovan_LoadLittleEndian32(in + 4 * i);
  return id;
}

bool Kovan_Online_StartHostSearch() {
  if (!Kovan_Net_OpenLink()) return false;
  Kovan_NetDiscovery_StartHostSearch(false);
  return true;
}

// Gives up the link user that the start counted, so each successful start needs exactly one stop.
void Kovan_Online_StopHostSearch() {
  Kovan_Net_ReleaseLink();
  Kovan_NetDiscovery_StopHostSearch();
}

void Kovan_Online_ConnectToHost(const char* addressText) {
  uint32_t address = 0;
  uint16_t port = 0;
  Kovan_Net_ParseAddress(addressText, &address, &port);
  if (port != 0) Kovan_Net_SetRemotePort(port);
  Kovan_Net_SetConnectTarget(address);
}

uint16_t Kovan_Online_ReadPartyPort(const char* commandLine) {
  if (commandLine == nullptr) return 0;
  const char* found = std::strstr(commandLine, kPartyPortKey);
  int32_t value = 0;
  // The size of the key includes its terminating zero, hence the minus one. Only the first
  // occurrence is tried, in lower case. A negative number wraps in the cast: "partyport=-1" gives
  // 65535.
  if (found == nullptr || !ParseNumber(found + sizeof(kPartyPortKey) - 1, &value)) return 0;
  return static_cast<uint16_t>(value);
}

void Kovan_Online_GetPartyLeaderAddress(uint32_t* address, uint16_t* port) {
  *address = g_partyLeaderAddress;
  *port = g_partyLeaderPort;
}

void Kovan_Online_SetPartyLeaderAddress(uint32_t address, uint16_t port) {
  g_partyLeaderAddress = address;
  g_partyLeaderPort = port;
}
