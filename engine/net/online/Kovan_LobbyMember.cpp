/*
 * Packs a lobby member into fixed byte layouts and unpacks it again. The full record has a writer
 * and a reader here whose offsets must stay identical, while the shorter update has only a writer
 * and a lookup of the member it names, so its other offsets are matched by the code that applies
 * it. Names pass through one copy routine that bounds and zero-fills them. Both writers clear
 * their buffer first, so gaps between fields go out as zeros.
 */
#include "engine/net/online/Kovan_LobbyMember.h"

#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetPacket.h"

// A null source gives an empty name. The second loop zeroes the whole tail, so the last element is
// always zero: a 40-character source leaves 31 characters and one zero.
void Kovan_Lobby_CopyName(const char16_t* from, char16_t out[kKovanLobbyNameChars]) {
  int32_t i = 0;
  for (; from != nullptr && i < kKovanLobbyNameChars - 1 && from[i] != 0; ++i) out[i] = from[i];
  for (; i < kKovanLobbyNameChars; ++i) out[i] = 0;
}

void Kovan_Lobby_WriteName(const char16_t name[kKovanLobbyNameChars], uint8_t* out) {
  for (int32_t i = 0; i < kKovanLobbyNameChars; ++i) Kovan_Net_Store16(name[i], out + 2 * i);
}

void Kovan_Lobby_ReadName(const uint8_t* in, char16_t out[kKovanLobbyNameChars]) {
  char16_t raw[kKovanLobbyNameChars];
  for (int32_t i = 0; i < kKovanLobbyNameChars; ++i) raw[i] = Kovan_Net_Load16(in + 2 * i);
  // Terminated before the copy so that CopyName stops inside raw; the copy then also clears
  // whatever followed the first zero.
  raw[kKovanLobbyNameChars - 1] = 0;
  Kovan_Lobby_CopyName(raw, out);
}

void Kovan_LobbyMember_WriteRecord(const Kovan_LobbyMember& m, uint8_t out[kKovanLobbyMemberRecordBytes]) {
  std::memset(out, 0, kKovanLobbyMemberRecordBytes);
  Kovan_Online_WriteMemberId(m.platformId, out);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(m.slotKind), out + 16);
  Kovan_StoreLittleEndian32(m.playerGuid, out + 24);
  // The name fills 64 bytes, 28 to 91, so byte 92 stays zero and ready starts at 93.
  Kovan_Lobby_WriteName(m.name, out + 28);
  out[93] = m.ready;
  out[94] = m.loaded;
  out[95] = m.team;
  Kovan_StoreLittleEndian32(m.optionWord, out + 96);
  out[100] = m.optionByte;
  out[104] = m.voiceChannels;
  Kovan_StoreLittleEndian32(m.muteMask, out + 108);
  Kovan_StoreLittleEndian32(m.microphone, out + 112);
  out[116] = static_cast<uint8_t>(m.hostRating);
  out[117] = m.guests;
  out[118] = m.partySize;
  Kovan_StoreLittleEndian32(m.memberId, out + 120);
  Kovan_Online_WriteMemberId(m.partyLeader, out + 128);
  Kovan_StoreLittleEndian32(m.wantsPrivateSlot, out + 144);
}

void Kovan_LobbyMember_ReadRecord(const uint8_t in[kKovanLobbyMemberRecordBytes], Kovan_LobbyMember* m) {
  m->platformId = Kovan_Online_ReadMemberId(in);
  m->slotKind = static_cast<int32_t>(Kovan_LoadLittleEndian32(in + 16));
  m->playerGuid = Kovan_LoadLittleEndian32(in + 24);
  Kovan_Lobby_ReadName(in + 28, m->name);
  m->ready = in[93];
  m->loaded = in[94];
  m->team = in[95];
  m->optionWord = Kovan_LoadLittleEndian32(in + 96);
  m->optionByte = in[100];
  m->voiceChannels = in[104];
  m->muteMask = Kovan_LoadLittleEndian32(in + 108);
  m->microphone = Kovan_LoadLittleEndian32(in + 112);
  m->hostRating = static_cast<int8_t>(in[116]);
  m->guests = in[117];
  m->partySize = in[118];
  m->memberId = Kovan_LoadLittleEndian32(in + 120);
  m->partyLeader = Kovan_Online_ReadMemberId(in + 128);
  m->wantsPrivateSlot = Kovan_LoadLittleEndian32(in + 144);
}

void Kovan_LobbyMember_WriteUpdate(const Kovan_LobbyMember& m, uint8_t out[kKovanLobbyMemberUpdateBytes]) {
  std::memset(out, 0, kKovanLobbyMemberUpdateBytes);
  Kovan_StoreLittleEndian32(m.playerGuid, out);
  out[4] = m.ready;
  out[5] = m.loaded;
  out[6] = m.team;
  // The word takes bytes 7 to 10, so it is not aligned, and optionByte follows directly at 11.
  Kovan_StoreLittleEndian32(m.optionWord, out + 7);
  out[11] = m.optionByte;
  out[12] = m.voiceChannels;
  Kovan_StoreLittleEndian32(m.muteMask, out + 16);
  Kovan_StoreLittleEndian32(m.microphone, out + 20);
  Kovan_StoreLittleEndian32(m.memberId, out + 24);
  out[28] = static_cast<uint8_t>(m.hostRating);
  out[29] = m.guests;
  out[30] = static_cast<uint8_t>(m.guests + 1);
  Kovan_Online_WriteMemberId(m.partyLeader, out + 32);
}

uint32_t Kovan_LobbyMember_UpdateTarget(const uint8_t in[kKovanLobbyMemberUpdateBytes]) {
  return Kovan_LoadLittleEndian32(in + 24);
}
