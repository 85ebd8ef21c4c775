#pragma once
// What a server human asks of the parts that are still to come: the AI speech that plays
// its lines, its client twin (the room to fall, the hit reaction, the finishing move, the
// current move, the climb offset and the weapon in its hand), its selected weapon item, and the game's choice of
// whether a hit may kill a player. Each part overrides its operations in an installed
// object; the defaults answer as if none of them exists yet: no speech, no client twin,
// no weapon.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_HumanServices {
 public:
  virtual ~BH_HumanServices() = default;

  // Speech: a line of the category (0..30) from the speaker's bank, not forced; the
  // speech object's own clock.
  virtual void SayLine(uint32_t speaker, int32_t category) {
    (void)speaker;
    (void)category;
  }
  virtual void AdvanceSpeech(uint32_t speaker, float seconds) {
    (void)speaker;
    (void)seconds;
  }

  // The client twin.
  virtual bool HasClientTwin(uint32_t guid) {
    (void)guid;
    return false;
  }
  // Whether the twin's space test finds room from the position along the direction.
  virtual bool HasRoomToFall(uint32_t guid, const Kovan_Vector3& position, const Kovan_Vector3& direction,
                             float distance) {
    (void)guid;
    (void)position;
    (void)direction;
    (void)distance;
    return false;
  }
  virtual bool IsPlayingHitReaction(uint32_t guid) {
    (void)guid;
    return false;
  }
  // Whether a hit may make the twin flinch (a walking soldier's first steps hold them off).
  virtual void AllowHitReactions(uint32_t guid, bool allowed) {
    (void)guid;
    (void)allowed;
  }
  virtual bool IsKillMoveVictim(uint32_t guid) {
    (void)guid;
    return false;
  }
  // Whether the twin plays a finishing move, on either side of it.
  virtual bool IsInKillMove(uint32_t guid) {
    (void)guid;
    return false;
  }
  // The name hash of the twin's current move, 0 with none.
  virtual uint32_t CurrentClientMove(uint32_t guid) {
    (void)guid;
    return 0;
  }
  // The twin shows the selected weapon in its hand, or takes it out.
  virtual void ShowWeaponOnTwin(uint32_t guid, bool shown) {
    (void)guid;
    (void)shown;
  }
  // How far the twin has climbed in its climbing move (it only grows within one move).
  virtual float ClimbOffset(uint32_t guid) {
    (void)guid;
    return 0.0f;
  }

  // The selected weapon item: whether it is busy (firing, reloading, switching), and its
  // action request.
  virtual bool IsWeaponBusy(uint32_t guid) {
    (void)guid;
    return false;
  }
  virtual void RequestWeaponAction(uint32_t guid, int32_t action) {
    (void)guid;
    (void)action;
  }
};

// The installed services, or the defaults; null installs the defaults.
void BH_HumanServices_Install(BH_HumanServices* services);
BH_HumanServices& BH_HumanServices_Get();
