#pragma once
// The paired finishing moves: the attacker's and the victim's animations are authored
// around one shared origin, so each of the two characters plays its own animation at the
// start message's place (the kill-move transform) plus its own animation's root offset.
// Both start from the same 64-byte start message (the server sends one to each of the
// two machines' characters), both are marked on the character while they run, and the
// victim's animation event bit 31 is the moment it dies: it kills itself by telling the
// server (0x80B2 naming the attacker), and so it does when its move ends without one. Either may be interrupted by anything and both
// start at any time, also in a cutscene.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveKillMoveAttacker = 0x6c9eac2a;
inline constexpr uint32_t kBHMoveKillMoveVictim = 0xd8fdaafd;
inline constexpr uint32_t kBHKillMoveStartBytes = 64;
// The victim animation's event that is the kill.
inline constexpr uint32_t kBHKillMoveEventKill = 1u << 31;

class BH_KillBlood;
class BH_MotionController;
class BH_HumanClient;

// The start message (its first two words are the engine's move message).
struct BH_KillMoveStart {
  uint32_t m_uMove = 0;
  uint16_t m_uFlags = 0;  // the engine's move flags (force)
  uint32_t m_uAnimation = 0;
  uint32_t m_uCameraPath = 0;
  uint32_t m_uBloodAnimation = 0;
  uint32_t m_uBloodEffect = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  uint32_t m_uAttacker = 0;
  uint32_t m_uExtraHash = 0;
  uint32_t m_uExtraInteger = 0;
};

// Only an exact 64-byte message with a finite place and a turn of some length is read;
// the orientation comes back normalised.
bool BH_KillMoveStart_Read(const uint8_t* payload, uint32_t size, BH_KillMoveStart* out);
void BH_KillMoveStart_Write(const BH_KillMoveStart& start, uint8_t (&payload)[kBHKillMoveStartBytes]);

// A place in a finishing move's messages: three floats of position, then a quaternion
// (x, y, z, w). Read only when every word is finite and the turn has some length; the
// orientation comes back normalised.
bool BH_KillMoves_ReadPlace(const uint8_t* bytes, Kovan_Vector3* position, Kovan_Quaternion* orientation);
void BH_KillMoves_WritePlace(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, uint8_t* bytes);

// Registers both moves with a character's controller (every client actor has them).
void BH_KillMoves_Create(BH_MotionController* controller);

class BH_Move_Human_KillMove : public BH_Move_Human {
 public:
  BH_Move_Human_KillMove(BH_MotionController* controller, uint32_t moveId, const char* name, uint32_t role);
  const char* GetName() const override { return m_pszName; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void Finish() override;
  void End() override;

  const BH_KillMoveStart& GetStart() const { return m_xStart; }

 protected:
  // The animation's root offset at its current time (zero without a player).
  Kovan_Vector3 RootOffset() const;
  BH_HumanClient* Human() const;
  // The character's mark (attacker or victim) on or off; the local player's HUD is off
  // while he is marked.
  void Mark(bool on) const;

 private:
  const char* m_pszName;
  uint32_t m_uRole;
  BH_KillMoveStart m_xStart;
};

class BH_Move_Human_KillMoveAttacker : public BH_Move_Human_KillMove {
 public:
  explicit BH_Move_Human_KillMoveAttacker(BH_MotionController* controller);
  ~BH_Move_Human_KillMoveAttacker() override;
  // The character's place follows the animation, turned by the kill-move orientation; the
  // move's blood spurt plays beside it.
  Kovan_Move* Update(float dt) override;
  void Finish() override;
  void End() override;

  const BH_KillBlood& GetBlood() const { return *m_pxBlood; }

 private:
  void ShowBlood(float dt);
  void StopBlood();

  std::unique_ptr<BH_KillBlood> m_pxBlood;
  bool m_bBloodShown = false;
};

class BH_Move_Human_KillMoveVictim : public BH_Move_Human_KillMove {
 public:
  explicit BH_Move_Human_KillMoveVictim(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void End() override;
  void Finish() override;

 private:
  // Once: the server is told the victim is dead, and the mark comes off.
  void KillSelf();
  bool m_bKilled = true;
};
