#pragma once
// What the human moves need of the character whose moves they run, beyond the engine's
// mover: the skeleton test that picks a move's primary or alternative animation, the
// stick of the controller steering it, whether a cutscene holds the world, and the body
// a move that places the character itself takes over.

#include "engine/anim/moves/Kovan_MotionController.h"

class BH_CharacterAnimSet;
class BH_CharacterBody;

class BH_MoveOwner : public Kovan_MoveOwner {
 public:
  // True for the two skeletons the primary animations are made for.
  virtual bool HasPrimarySkeleton() const { return false; }
  // The controller's move stick (zero without a controller).
  virtual void GetMoveStick(float* x, float* y) const {
    *x = 0.0f;
    *y = 0.0f;
  }
  virtual bool IsCutscenePlaying() const { return false; }
  // Whether a server actor with an AI agent runs on this machine for this mover.
  virtual bool HasLocalAgent() const { return false; }
  // The physics body the character's moves hold kinematic while they place it: the
  // server actor's where it runs here with an agent; null for none.
  virtual BH_CharacterBody* GetMoveBody() const { return nullptr; }
  // The animation set the character plays now (its skin's current one): the panic and
  // shock idle moves draw from its lists. Null without one.
  virtual const BH_CharacterAnimSet* GetAnimSet() const { return nullptr; }
};

// The skeletons whose name hashes make the primary animation the one played.
inline constexpr uint32_t kBHPrimarySkeletons[] = {0x4013f03b, 0x465c50e7};
