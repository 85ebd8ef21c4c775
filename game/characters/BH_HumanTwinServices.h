#pragma once
// The server human's services the program installs: its speech through the AI's speech
// components, and the client-twin half over the client humans: whether
// a human's twin lives on this machine, whether it is a finishing move's victim, its
// current move, and the weapon model in its hand. The space test, hit reactions and climb offset come with the cover,
// ladder and hit-reaction operations and answer as the defaults until then.

#include "game/characters/BH_HumanServices.h"

class BH_HumanTwinServices : public BH_HumanServices {
 public:
  // The AI's speech components (BH_AISpeakers) play the line.
  void SayLine(uint32_t speaker, int32_t category) override;
  bool HasClientTwin(uint32_t guid) override;
  bool IsKillMoveVictim(uint32_t guid) override;
  bool IsInKillMove(uint32_t guid) override;
  uint32_t CurrentClientMove(uint32_t guid) override;
  void ShowWeaponOnTwin(uint32_t guid, bool shown) override;
};

// The services the program installs.
BH_HumanTwinServices& BH_HumanTwinServices_Get();
