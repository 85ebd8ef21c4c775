#pragma once
// The seed corpora of the actor and agent record fuzz targets, from the writers.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// The first byte: 0 a level record, 1 a state record (123), 2 a snapshot (122), 3 a pose.
Kovan_SeedFiles Kovan_CharacterSeeds_ActorRecords();
// The first byte: 0 an agent record, 1 a behaviour tree record.
Kovan_SeedFiles Kovan_CharacterSeeds_AgentRecords();
// Messages split at 0xFF: byte 0 picks 161, 162, 0x80A9 or 164, byte 1 the machine, byte
// 2 the source; then the payload. A first byte 0xFE: a character's level record follows;
// 0xFD: a character's snapshot.
Kovan_SeedFiles Kovan_CharacterSeeds_CharacterRecords();
// The first byte: 0 a human's level record, 1 the 284-byte record, 2 the controller
// state 0x8074, 3 the ladder grab 0x80BB, 4 the climbing record 0x80BC.
Kovan_SeedFiles Kovan_CharacterSeeds_HumanRecords();
// The first byte: 0-2 a level record of the squad, basic or combat human, 3-5 a message 123
// to that type's client.
Kovan_SeedFiles Kovan_CharacterSeeds_HumanTypeRecords();
// The sentry gun's level records (0: versions 1 to 3) and its client's messages (1: 122,
// 2: 123, 3: 0x80AE).
Kovan_SeedFiles Kovan_CharacterSeeds_SentryRecords();
