// Gives arbitrary bytes to a client human's controller as the start message 161 of one of
// the AI's cover moves (a first byte picks the move), then runs a few frames. Any input
// must read within its bytes, move the character only somewhere finite, and leave a human
// that can be destroyed.
#include <cstddef>
#include <cstdint>

#include "game/characters/moves/BH_AiCoverMoves.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "tests/fuzz/Kovan_FuzzHumanMoves.h"

namespace {

constexpr uint32_t kGuid = 150032;
constexpr uint32_t kMoves[] = {kBHMoveEnterCover,     kBHMoveMountGamescene, kBHMoveIntoPeekEmerge, kBHMovePeekEmerge,
                               kBHMoveStepOutOfCover, kBHMoveBlindFire,      kBHMoveExitCover};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  Kovan_Fuzz_StartHumanMove(kGuid, kMoves[data[0] % (sizeof(kMoves) / sizeof(kMoves[0]))], data + 1, size - 1);
  Kovan_Fuzz_EndLevel();
  return 0;
}
