#pragma once
// The start of the held-animation move as message 161 carries it: the move's head (no
// flags), its two animations and the hold word.

#include <cstdint>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

inline Kovan_Bytes BH_Test_HeldAnimationStart(uint32_t animation) {
  Kovan_MoveMessage head;
  head.m_uMove = kBHMovePlayAnimationHeld;
  uint8_t bytes[kKovanMovePayloadBytes];
  head.Encode(bytes);
  Kovan_ByteWriter out;
  out.U32(animation).U32(animation).U32(0);
  Kovan_Bytes payload(bytes, bytes + sizeof(bytes));
  payload.insert(payload.end(), out.Bytes().begin(), out.Bytes().end());
  return payload;
}
