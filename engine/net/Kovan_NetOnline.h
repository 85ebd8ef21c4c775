#pragma once
// The platform online layer as far as it stands without the lobby: the statistics
// load and save flags the link state drives, the player's name and member identity,
// and the party port read from the command line. Every online service a console would
// offer answers with a constant on this platform.

#include <cstddef>
#include <cstdint>

// The statistics record's flags (the online work owns the record itself).
struct Kovan_OnlineStatsFlags {
  bool loadRequested = false;
  bool saveRequested = false;
  bool dirty = false;
};
Kovan_OnlineStatsFlags& Kovan_Online_StatsFlags();
// Unless a load is requested: load requested, dirty cleared.
void Kovan_Online_RequestStatisticsLoad();
// Nothing is stored on this platform: the load is done at the first look.
bool Kovan_Online_IsStatisticsLoadDone();

// The connecting sub-step of the link state: 0 idle, 1 started, 2 load to request,
// 3 waiting for the load.
int32_t& Kovan_Online_ConnectStep();

// The user's name as wide text of at most 32 characters ("unknown" when the system
// gives none).
void Kovan_Online_GetLocalPlayerName(char16_t out[33]);

// 16 bytes: two words of random bits drawn once per process, the process id, the name
// hash of the computer's name. All four words are compared: the random ones keep another
// machine from passing itself off as this one.
struct Kovan_PlatformMemberId {
  uint32_t words[4] = {};
};
Kovan_PlatformMemberId Kovan_Online_GetMemberId();
void Kovan_Online_ClearMemberId(Kovan_PlatformMemberId* id);
bool Kovan_Online_SameMember(const Kovan_PlatformMemberId& a, const Kovan_PlatformMemberId& b);
// The 16 little-endian bytes on the wire.
void Kovan_Online_WriteMemberId(const Kovan_PlatformMemberId& id, uint8_t out[16]);
Kovan_PlatformMemberId Kovan_Online_ReadMemberId(const uint8_t in[16]);

// A host search holds the link open for its caller; stopping releases it and frees the
// discovered hosts.
bool Kovan_Online_StartHostSearch();
void Kovan_Online_StopHostSearch();
// "a.b.c.d" or "a.b.c.d:port": a non-zero port becomes the remote port, the address the
// connect target (the session connects at its next update).
void Kovan_Online_ConnectToHost(const char* addressText);

// "partyport=" anywhere in the command line: the number after it (optional sign, "0x"
// hexadecimal, no leading 0 before a digit, ending at white space or the end) kept in
// 16 bits; 0 when there is none or it is no number.
uint16_t Kovan_Online_ReadPartyPort(const char* commandLine);

// The address and port of the party leader whose invitation the player accepted, as the
// platform's invitation service holds them. Nothing on this platform fills them, so both
// read 0 unless a test stands in for that service.
void Kovan_Online_GetPartyLeaderAddress(uint32_t* address, uint16_t* port);
void Kovan_Online_SetPartyLeaderAddress(uint32_t address, uint16_t port);
