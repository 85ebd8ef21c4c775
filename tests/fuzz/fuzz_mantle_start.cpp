// Gives arbitrary bytes to a client human's controller as the start message 161 of its
// mantle (the move's id replaces the first four bytes, so every length is tried), then
// runs a few frames of the vault. Any input must read within its bytes, start a vault
// only to a finite place, and leave a human that can be destroyed.
#include <cstddef>
#include <cstdint>

#include "game/characters/moves/BH_MantleMove.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "tests/fuzz/Kovan_FuzzHumanMoves.h"

namespace {

constexpr uint32_t kGuid = 150030;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  Kovan_Fuzz_StartHumanMove(kGuid, kBHMoveMantle, data, size);
  Kovan_Fuzz_EndLevel();
  return 0;
}
