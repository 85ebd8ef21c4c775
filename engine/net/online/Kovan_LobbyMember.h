#pragma once
// One member of the online lobby as the host keeps it and copies it to every client:
// the 152-byte member record, the 48-byte update that carries what changes during the
// pre-game, and the local bookkeeping that never travels.

#include <cstddef>
#include <cstdint>

#include "engine/net/Kovan_NetOnline.h"

inline constexpr size_t kKovanLobbyMemberRecordBytes = 152;
inline constexpr size_t kKovanLobbyMemberUpdateBytes = 48;
inline constexpr int32_t kKovanLobbyNameChars = 32;
inline constexpr uint32_t kKovanLobbyNoGuid = 999;
inline constexpr uint32_t kKovanLobbyHostGuid = 1000;
inline constexpr uint8_t kKovanLobbyNoTeam = 2;

enum Kovan_LobbyMemberFlag : uint32_t {
  kKovanLobbyMemberLocal = 1u << 0,
  kKovanLobbyMemberChanged = 1u << 1,
  kKovanLobbyMemberNew = 1u << 2,
  kKovanLobbyMemberMuted = 1u << 3,
};

struct Kovan_LobbyMember {
  Kovan_PlatformMemberId platformId;
  int32_t slotKind = -1;  // -1 none, 0 private, 1 public
  uint32_t playerGuid = kKovanLobbyNoGuid;
  char16_t name[kKovanLobbyNameChars] = {};
  uint8_t ready = 0;
  uint8_t loaded = 0;
  uint8_t team = 0;
  uint32_t optionWord = 0;
  uint8_t optionByte = 0;
  uint8_t voiceChannels = 0;
  uint32_t muteMask = 0;
  uint32_t microphone = 0;
  int8_t hostRating = 0;
  uint8_t guests = 0;
  uint8_t partySize = 0;
  uint32_t memberId = 0;
  Kovan_PlatformMemberId partyLeader;
  uint32_t wantsPrivateSlot = 0xFFFFFFFFu;
  // Not sent.
  float arrivalTimer = 0.0f;
  uint32_t joinTimeMs = 0;
  uint32_t flags = 0;

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
  void Set(uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }
};

void Kovan_LobbyMember_WriteRecord(const Kovan_LobbyMember& member, uint8_t out[kKovanLobbyMemberRecordBytes]);
// The record's fields into the member (local bookkeeping untouched). The name is cut to
// 31 characters and terminated whatever the bytes hold.
void Kovan_LobbyMember_ReadRecord(const uint8_t in[kKovanLobbyMemberRecordBytes], Kovan_LobbyMember* member);
void Kovan_LobbyMember_WriteUpdate(const Kovan_LobbyMember& member, uint8_t out[kKovanLobbyMemberUpdateBytes]);
// The member id an update names.
uint32_t Kovan_LobbyMember_UpdateTarget(const uint8_t in[kKovanLobbyMemberUpdateBytes]);

// Wide names of at most 31 characters, terminated.
void Kovan_Lobby_CopyName(const char16_t* from, char16_t out[kKovanLobbyNameChars]);
void Kovan_Lobby_WriteName(const char16_t name[kKovanLobbyNameChars], uint8_t* out);
void Kovan_Lobby_ReadName(const uint8_t* in, char16_t out[kKovanLobbyNameChars]);
