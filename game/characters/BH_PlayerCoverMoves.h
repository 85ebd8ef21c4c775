#pragma once
// The cover moves of the controlled human: stepping into cover, idling, moving along it
// at three speeds, peeking, blind fire, grenades, the detonator, reloading, night vision,
// swapping weapons and stepping out. Each is one BH_Move_PlayerCover described by a row
// (its id, flags, linked move, what may interrupt it, its camera mode and what it sets on
// the human's cover state when it starts and when it lets go); stepping in and out,
// idling and moving along the cover add their own starts. A move reads the owner's
// BH_HumanClient; an owner that is not a human starts none of them.

#include <cstdint>

#include "game/characters/moves/BH_MoveHuman.h"

class BH_HumanClient;

inline constexpr uint32_t kBHMoveExitPeekInCoverPlayer = 0x10739e94;
inline constexpr uint32_t kBHMoveBlindFireInCoverPlayer = 0x14289efa;
inline constexpr uint32_t kBHMoveEnterBlindFireInCoverPlayer = 0xa2b36f9d;
inline constexpr uint32_t kBHMoveEnterPeekInCoverPlayer = 0xa341abe5;
inline constexpr uint32_t kBHMoveMovingInCoverRun = 0xad43062c;
inline constexpr uint32_t kBHMoveMovingInCoverWalk = 0x07f779e0;
inline constexpr uint32_t kBHMoveMovingInCoverStep = 0xcf5eeb7d;
inline constexpr uint32_t kBHMoveThrowGrenadeBlindInCover = 0xdbeb1edf;
inline constexpr uint32_t kBHMoveThrowGrenadeInCover = 0xe3700e52;
inline constexpr uint32_t kBHMoveUseDetonatorInCover = 0x6616beb5;
inline constexpr uint32_t kBHMoveUseDetonatorEmergedInCover = 0xd0763598;
inline constexpr uint32_t kBHMoveReloadInCover = 0x02236eed;
inline constexpr uint32_t kBHMoveExitBlindFireInCover = 0xf3fb1535;
inline constexpr uint32_t kBHMoveNightVisionOnInCover = 0x074c15e7;
inline constexpr uint32_t kBHMoveSwapWeaponOutCover = 0x5e076cc4;
inline constexpr uint32_t kBHMoveSwapWeaponInCover = 0xb03024f9;

// Seconds per unit of distance along the cover, by speed (step, walk, run).
inline constexpr float kBHCoverSecondsPerUnit[3] = {1.5f, 1.0f, 0.5f};
// The entry's blend time.
inline constexpr float kBHCoverEntrySeconds = 0.25f;

enum class BH_CoverInterrupt : uint8_t { Anything, NotSelfOrIdle, NotIdle, Nothing };

struct BH_CoverMoveRow {
  const char* m_pszName;
  uint32_t m_uId;
  uint32_t m_uMoveFlags;    // added to BH_MoveFlags
  uint32_t m_uEngineFlags;  // added to the engine's move flags
  uint32_t m_uLinked;       // made by the move itself; 0 none
  BH_CoverInterrupt m_eInterrupt;
  int32_t m_iCameraMode;
  // The cover state the move sets as it starts and as it lets its animation go.
  void (*m_pfnOnStart)(BH_HumanClient& human);
  void (*m_pfnOnRelease)(BH_HumanClient& human);
  bool m_bStartsInCutscene;
};

class BH_Move_PlayerCover : public BH_Move_Human {
 public:
  BH_Move_PlayerCover(BH_MotionController* controller, const BH_CoverMoveRow& row);

  const char* GetName() const override { return m_xRow.m_pszName; }
  bool CanBeInterruptedBy(uint32_t id) const override;
  bool CanAutoStart() const override;
  bool Start(const Kovan_ReceivedMessage* message) override;
  void End() override;
  void Finish() override;
  int32_t GetCameraMode() const override { return m_xRow.m_iCameraMode; }

 protected:
  BH_HumanClient* Human() const;
  // The second word of the start message (0 without one).
  uint16_t Word(const Kovan_ReceivedMessage* message) const;
  // The move's own start between the row's start effect and the base start; false refuses.
  virtual bool Begin(BH_HumanClient& human, const Kovan_ReceivedMessage* message);
  // Where the move starts from: the controller's place when the move before it placed
  // the character, the owner's otherwise.
  Kovan_Vector3 StartPosition() const;
  Kovan_Quaternion StartOrientation() const;
  // Turns at once to face along the cover normal, staying where it is.
  void FaceTheCover(BH_HumanClient& human);
  // Blends to a place over `seconds`.
  void BlendTo(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, float seconds);

  Kovan_MovePositionBlend m_xPosition;
  Kovan_MoveOrientationBlend m_xOrientation;

 private:
  void Release();
  void ReportStart(const BH_HumanClient& human) const;

  const BH_CoverMoveRow& m_xRow;
};

// Made for the human move table (each registers with the controller, which owns it).
Kovan_Move* BH_PlayerCoverMoves_Make(BH_MotionController* controller, uint32_t id);
// The rows of the table's cover moves, in the table's order.
int32_t BH_PlayerCoverMoves_Count();
const BH_CoverMoveRow& BH_PlayerCoverMoves_Row(int32_t index);
