// Gives arbitrary bytes to the finishing move's readers: after a first byte that picks
// the payload, a client human's controller takes them as the victim's or the attacker's
// start (the move's id replaces the first four bytes, so every length is tried) and runs
// a few frames, or the server's request reader takes them. Any input must read within its
// bytes, place the character only somewhere finite, and leave a human that can be
// destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "tests/fuzz/Kovan_FuzzHumanMoves.h"

namespace {

constexpr uint32_t kGuid = 150031;

void ReadRequest(const uint8_t* data, size_t size) {
  BH_KillMoveRequest request;
  if (BH_KillMoveRequest_Read(data, static_cast<uint32_t>(size), &request) && !Kovan_Fuzz_IsFinite(request.m_xPosition))
    std::abort();
}

void StartMove(uint32_t move, const uint8_t* data, size_t size) { Kovan_Fuzz_StartHumanMove(kGuid, move, data, size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  switch (data[0] % 3) {
    case 0:
      StartMove(kBHMoveKillMoveVictim, data + 1, size - 1);
      break;
    case 1:
      StartMove(kBHMoveKillMoveAttacker, data + 1, size - 1);
      break;
    default:
      ReadRequest(data + 1, size - 1);
      break;
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
