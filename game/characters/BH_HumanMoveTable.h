#pragma once
// The human's move table: the moves a client human's motion controller holds, in the
// order they are made, each under its fixed id, and the moves that follow the cover
// throws, detonator uses and the peek's exit. A row whose class is not built yet has no
// maker; the table makes what exists and links only moves that were made.

#include <cstdint>

class BH_MotionController;
class Kovan_Move;

struct BH_HumanMoveRow {
  const char* m_pszName;
  uint32_t m_uId;
  // Makes the move on the controller, which registers and owns it; null: not built yet.
  Kovan_Move* (*m_pfnMake)(BH_MotionController* controller);
};

struct BH_HumanMoveLink {
  uint32_t m_uMove;
  uint32_t m_uLinked;
};

inline constexpr int32_t kBHHumanMoveCount = 53;
inline constexpr int32_t kBHHumanMoveLinkCount = 5;
// The links are added once the rows up to this one (the swap moves) are made.
inline constexpr int32_t kBHHumanMoveLinksAfterRow = 28;

// Ids the client human starts by itself.
inline constexpr uint32_t kBHMoveLadderTopOn = 0x3f29187a;
inline constexpr uint32_t kBHMoveMountLadderBottom = 0x810db220;
inline constexpr uint32_t kBHMoveMountRopeTop = 0x2da705f0;
inline constexpr uint32_t kBHMoveEnterCoverPlayer = 0xc0396fb5;
inline constexpr uint32_t kBHMoveIdleInCoverPlayer = 0x6ac6f57e;
inline constexpr uint32_t kBHMovePeekInCoverPlayer = 0x0b956ec5;

const BH_HumanMoveRow* BH_HumanMoves_Rows();
const BH_HumanMoveLink* BH_HumanMoves_Links();

// Makes the table's moves on the controller; how many were made.
int32_t BH_HumanMoves_Create(BH_MotionController* controller);
