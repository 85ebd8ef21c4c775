#pragma once
// The moves the AI's behaviours give a human for its reactions: investigating a corpse
// (whose animation's events, on the host, set off the grenade the human may hold),
// investigating anything else, finishing an investigation, panicking, a shock idle and the
// occasional idle. Each plays its own animation (the drawn ones take the shared
// generator's next outputs; panic and shock idle draw from the character's animation set's
// lists), locks
// the aim forward, can start at any time (also in a cutscene) and lets anything
// interrupt it.

#include <cstdint>
#include <vector>

#include "game/characters/moves/BH_MoveHuman.h"

class Kovan_Random;

inline constexpr uint32_t kBHMoveInvestigateCorpse = 0x4456f0d5;
inline constexpr uint32_t kBHMoveGenericInvestigate = 0x9ba87c2e;
inline constexpr uint32_t kBHMoveFinishingInvestigate = 0xfff1cf16;
inline constexpr uint32_t kBHMoveOccasionalIdle = 0x3fb513ac;
inline constexpr uint32_t kBHMovePanic = 0xfa20e831;
inline constexpr uint32_t kBHMoveShockIdle = 0x71601230;
// What a character without a panic list plays.
inline constexpr uint32_t kBHDefaultPanicAnimation = 0xaf68230b;

// The animation each draw of the generator gives: the finishing investigation's by the
// output's parity, the occasional idle's by its low three bits.
uint32_t BH_ReactionMoves_FinishingAnimation(Kovan_Random& random);
uint32_t BH_ReactionMoves_OccasionalIdleAnimation(Kovan_Random& random);
// The panic animation from the character's list (by the global generator): the default
// for an empty list; any entry when the start came by message or the list has one entry;
// otherwise one that differs from the animation playing now, or, when every entry equals
// it, that animation again (drawing on could never end).
uint32_t BH_ReactionMoves_PanicAnimation(const std::vector<uint32_t>& list, bool byMessage, uint32_t playing);

class BH_Move_Human_Reaction : public BH_Move_Human {
 public:
  BH_Move_Human_Reaction(BH_MotionController* controller, uint32_t moveId, const char* name);
  const char* GetName() const override { return m_pszName; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;

 protected:
  // The animation of this start and its fades; false when there is none to play.
  virtual bool ChooseAnimation(const Kovan_ReceivedMessage* message) = 0;
  void Play(uint32_t animation, uint32_t options, float fadeIn, float fadeOut);

 private:
  const char* m_pszName;
  Kovan_MoveOrientationBlend m_xOrientation;
  Kovan_MovePositionBlend m_xPosition;
};

class BH_Move_Human_InvestigateCorpse : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_InvestigateCorpse(BH_MotionController* controller);
  Kovan_Move* Update(float dt) override;

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};

class BH_Move_Human_GenericInvestigate : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_GenericInvestigate(BH_MotionController* controller);

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};

class BH_Move_Human_FinishingInvestigate : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_FinishingInvestigate(BH_MotionController* controller);

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};

class BH_Move_Human_OccasionalIdle : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_OccasionalIdle(BH_MotionController* controller);

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};

class BH_Move_Human_Panic : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_Panic(BH_MotionController* controller);

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};

// Without a shock idle list the move never starts.
class BH_Move_Human_ShockIdle : public BH_Move_Human_Reaction {
 public:
  explicit BH_Move_Human_ShockIdle(BH_MotionController* controller);

 protected:
  bool ChooseAnimation(const Kovan_ReceivedMessage* message) override;
};
