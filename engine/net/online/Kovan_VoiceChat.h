#pragma once
// The player's voice settings as the lobby carries them: the chosen channels, the mask of
// members this player does not want to hear, and whether a microphone is attached. No
// voice flows on this platform; the settings still travel with every lobby status.

#include <cstdint>

struct Kovan_VoiceState {
  bool initialised = false;
  uint8_t currentChannel = 0;
  uint8_t channelMask = 0;
  uint32_t muteMask = 0;
  bool microphone = false;
  int32_t localPosition = -1;
};

const Kovan_VoiceState& Kovan_Voice_State();
void Kovan_Voice_Init();
void Kovan_Voice_Shutdown();
// Whether the channel mask changed (the lobby status then goes out again).
bool Kovan_Voice_SetChannelBit(int32_t byteIndex, int32_t bit);
bool Kovan_Voice_ClearChannelBit(int32_t byteIndex, int32_t bit);
void Kovan_Voice_SetCurrentChannel(int32_t byteIndex, uint8_t value);
// Bit i: the member at position i of the lobby's member ids in ascending order is muted.
uint32_t Kovan_Voice_ComputeMuteMask();
void Kovan_Voice_UpdateMuteMask();
void Kovan_Voice_Update();
