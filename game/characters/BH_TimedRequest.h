#pragma once
// The timed animation request an actor's server side holds and sends (message 61, and
// bytes 92 to 127 of its network record and stream state): 0 the start time, 4 the
// sequence index, 8 a position, 20 a rotation quaternion (x, y, z, w). Until the server
// queues a sequence the actor holds the empty request (start time -1e30, index -1):
// zeroed bytes would read as sequence 0 starting at time 0.

#include <cstdint>

#include "game/characters/BH_CharacterSkin.h"

inline constexpr uint32_t kBHTimedRequestBytes = 36;

// Writes the empty request.
void BH_TimedRequest_WriteNone(uint8_t* bytes);
void BH_CopyTimedRequest(uint8_t* destination, const uint8_t* source);
// The request as the skin plays it.
BH_SequenceRef BH_TimedRequest_Decode(const uint8_t* bytes);
