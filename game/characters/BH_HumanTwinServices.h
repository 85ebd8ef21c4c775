#pragma once
// The client-twin half of the server human's services, over the client humans: whether
// a human's twin lives on this machine, whether it is a finishing move's victim, its
// current move, and the weapon model in its hand. The space test, hit reactions and climb offset come with the cover,
// ladder and hit-reaction operations and answer as the defaults until then.

#include "game/characters/BH_HumanServices.h"

class BH_HumanTwinServices : public BH_HumanServices {
 public:
  bool HasClientTwin(uint32_t guid) override;
  bool IsKillMoveVictim(uint32_t guid) override;
  bool IsInKillMove(uint32_t guid) override;
  uint32_t CurrentClientMove(uint32_t guid) override;
  void ShowWeaponOnTwin(uint32_t guid, bool shown) override;
};

// The services the program installs.
BH_HumanTwinServices& BH_HumanTwinServices_Get();
