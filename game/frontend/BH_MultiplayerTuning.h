#pragma once
// The automatch tuning the game's data gives: one property set with a revision, the
// player range and seven values handed to automatch's setters (which refuse what makes no
// sense). An older revision than the one applied changes nothing, and once a revision was
// applied a set without one changes nothing either.

#include <cstdint>

inline constexpr uint32_t kBHMultiplayerTuningCategory = 0x602EEF55u;
inline constexpr uint32_t kBHMultiplayerTuningSet = 0x002EEFAAu;

enum BH_MultiplayerTuningKey : uint32_t {
  kBHTuningRevision = 0x14F51CD8u,
  kBHTuningMaximumPlayers = 0x5136C60Eu,
  kBHTuningMinimumPlayers = 0x5E509FFCu,
  kBHTuningInitialQuality = 0x9AC259CCu,
  kBHTuningQualityStep = 0x55CDDA49u,
  kBHTuningSearchParameter = 0x964445F8u,
  kBHTuningSettleSeconds = 0x6E7DAA88u,
  kBHTuningHostingSeconds = 0xF37245B0u,
  kBHTuningJoinSeconds = 0x07641AC4u,
  kBHTuningRetryMilliseconds = 0x1BAA3F3Cu,
};

// From "BH.Multiplayer.Init". Whether the set was applied.
bool BH_Multiplayer_LoadTuning();
// No revision applied yet (tests, shutdown).
void BH_Multiplayer_ResetTuningRevision();
