/*
 * Keeps one process-wide voice state and tells the lobby session when a shared part of it changes.
 * Channel edits compare the old and new mask, and Update recomputes the mute mask from the current
 * lobby members; either marks the lobby status dirty only on a real change. Update does nothing
 * until Init has run.
 */
#include "engine/net/online/Kovan_VoiceChat.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySession.h"

namespace {

Kovan_VoiceState g_voice;

bool ChangeChannelBit(int32_t byteIndex, int32_t bit, bool on) {
  // Only byte 0 with bits 0 to 7 exists. Setting bit 1 on mask 5 gives 7 and returns true; setting
  // it again changes nothing and returns false.
  if (byteIndex != 0 || bit < 0 || bit > 7) return false;
  const auto before = g_voice.channelMask;
  const auto mask = static_cast<uint8_t>(1u << bit);
  g_voice.channelMask = on ? before | mask : before & ~mask;
  if (g_voice.channelMask == before) return false;
  Kovan_LobbySession_MarkStatusDirty();
  return true;
}

}  // namespace

const Kovan_VoiceState& Kovan_Voice_State() { return g_voice; }

void Kovan_Voice_Init() {
  // A second Init keeps the current settings; after Shutdown, which only lowers the flag, Init
  // starts from defaults.
  if (g_voice.initialised) return;
  g_voice = Kovan_VoiceState();
  g_voice.initialised = true;
}

void Kovan_Voice_Shutdown() { g_voice.initialised = false; }

bool Kovan_Voice_SetChannelBit(int32_t byteIndex, int32_t bit) { return ChangeChannelBit(byteIndex, bit, true); }
bool Kovan_Voice_ClearChannelBit(int32_t byteIndex, int32_t bit) { return ChangeChannelBit(byteIndex, bit, false); }

void Kovan_Voice_SetCurrentChannel(int32_t byteIndex, uint8_t value) {
  if (byteIndex == 0) g_voice.currentChannel = value;
}

uint32_t Kovan_Voice_ComputeMuteMask() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  // Refreshed as a side effect; it stays -1 without a lobby or when the local member is not among
  // the first 32.
  g_voice.localPosition = -1;
  if (lobby == nullptr) return 0;
  std::vector<std::pair<int32_t, int32_t>> order;  // member id (signed), index
  for (int32_t i = 0; i < lobby->MemberCount(); ++i)
    order.emplace_back(static_cast<int32_t>(lobby->Member(i)->memberId), i);
  // Ids compare as signed, so 0xFFFFFFFF sorts as -1: members 5, 0xFFFFFFFF and 9 take positions
  // 1, 0 and 2, and muting 9 gives mask 4.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  uint32_t mask = 0;
  for (size_t position = 0; position < order.size() && position < 32; ++position) {
    const Kovan_LobbyMember* member = lobby->Member(order[position].second);
    if (member->Has(kKovanLobbyMemberMuted)) mask |= 1u << position;
    if (member->Has(kKovanLobbyMemberLocal)) g_voice.localPosition = static_cast<int32_t>(position);
  }
  return mask;
}

void Kovan_Voice_UpdateMuteMask() {
  const uint32_t mask = Kovan_Voice_ComputeMuteMask();
  if (mask == g_voice.muteMask) return;
  g_voice.muteMask = mask;
  Kovan_LobbySession_MarkStatusDirty();
}

void Kovan_Voice_Update() {
  if (!g_voice.initialised) return;
  Kovan_Voice_UpdateMuteMask();
}
