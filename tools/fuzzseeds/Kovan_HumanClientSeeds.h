#pragma once
// Seeds of the client human's message target: a selector byte (122 or 123 from a human,
// 122 from the character type, the ladder grab, the climbing record after a grab, a
// speech line), then the message's payload from the humans' writers.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_HumanClientSeeds_Messages();

// Seeds of the player-moves target: a selector byte (a cover move by its place in the
// human move table's cover rows, or the rig's turn request after the last), then the
// start message from the cover writer (or the turn angle).
Kovan_SeedFiles Kovan_HumanClientSeeds_PlayerMoves();

// Seeds of the mantle-start target: vaults with and without their facing, and one with
// the third-person animation only.
Kovan_SeedFiles Kovan_HumanClientSeeds_MantleStarts();
// The finishing move's start as each side takes it, and its request.
Kovan_SeedFiles Kovan_HumanClientSeeds_KillMovePayloads();
// Seeds of the AI cover moves' target: a selector byte (the move, 0 to 6 in the fuzz
// target's order), then its start message from the cover move writer.
Kovan_SeedFiles Kovan_HumanClientSeeds_AiCoverStarts();
