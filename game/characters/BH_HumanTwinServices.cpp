/*
 * Answers the server human's questions about its client twin by finding the twin by guid on each
 * call. No twin pointer is kept between calls, and a missing twin gives false, 0 or no action.
 * Speech takes no twin at all and goes straight to the AI's speech components.
 */
#include "game/characters/BH_HumanTwinServices.h"

#include "engine/anim/moves/Kovan_Move.h"
#include "game/ai/BH_AISpeakers.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/moves/BH_MotionController.h"

void BH_HumanTwinServices::SayLine(uint32_t speaker, int32_t category) {
  BH_AISpeakers_Say(speaker, category, false);
}

bool BH_HumanTwinServices::HasClientTwin(uint32_t guid) { return BH_ClientHuman_Find(guid) != nullptr; }

bool BH_HumanTwinServices::IsKillMoveVictim(uint32_t guid) {
  const BH_HumanClient* twin = BH_ClientHuman_Find(guid);
  return twin != nullptr && twin->IsKillMoveVictim();
}

bool BH_HumanTwinServices::IsInKillMove(uint32_t guid) {
  const BH_HumanClient* twin = BH_ClientHuman_Find(guid);
  return twin != nullptr && twin->IsInKillMove();
}

// 0 covers three cases alike: no twin, a twin without moves, and no move playing.
uint32_t BH_HumanTwinServices::CurrentClientMove(uint32_t guid) {
  const BH_HumanClient* twin = BH_ClientHuman_Find(guid);
  if (twin == nullptr || twin->GetMoves() == nullptr) return 0;
  const Kovan_Move* move = twin->GetMoves()->GetController().GetCurrentMove();
  return move != nullptr ? move->GetNameHash() : 0;
}

void BH_HumanTwinServices::ShowWeaponOnTwin(uint32_t guid, bool shown) {
  BH_HumanClient* twin = BH_ClientHuman_Find(guid);
  // The model is touched only on a change, so repeating the same value does nothing.
  if (twin == nullptr || twin->IsWeaponAttached() == shown) return;
  if (shown) {
    twin->AttachWeaponModel();
  } else {
    twin->DetachWeaponModel();
  }
}

// Built on the first call; every caller shares the one instance.
BH_HumanTwinServices& BH_HumanTwinServices_Get() {
  static BH_HumanTwinServices services;
  return services;
}
