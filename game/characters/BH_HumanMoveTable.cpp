/*
 * Builds the set of moves a human's motion controller holds. One constant table pairs each move id
 * with a maker function, and a second pairs a move with the id of a move linked to it.
 * BH_HumanMoves_Create walks the first table in order and calls the makers; partway through, once
 * the cover moves have had their turn, it applies the second table through the controller's own
 * lookup. Nothing is remembered here between calls: both tables are constant, and the moves live
 * on the controller.
 */
#include "game/characters/BH_HumanMoveTable.h"

#include <new>

#include "engine/anim/moves/Kovan_Move.h"
#include "game/characters/BH_PlayerCoverMoves.h"
#include "game/characters/moves/BH_AiCoverMoves.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_LadderMoves.h"
#include "game/characters/moves/BH_MantleMove.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"

namespace {

// The id is a template argument because a row stores a plain function pointer that takes only the
// controller. Each id thus gets its own small function, which hands the id on to the family's
// shared factory. A row must therefore carry the same id twice, once as data and once in its
// maker; if the two differ, the table lists one id and makes another move.
template <uint32_t Id>
Kovan_Move* MakeLadderMove(BH_MotionController* controller) {
  return BH_LadderMoves_Make(controller, Id);
}

// Same scheme for the incapacitated family, rows 29 to 35 of the table. These come after the links
// are added, so a link that starts from one of them would not find its move.
template <uint32_t Id>
Kovan_Move* MakeIncapacitatedMove(BH_MotionController* controller) {
  return BH_IncapacitatedMoves_Make(controller, Id);
}

// Serves rows 1 to 6 and row 8; the mantle between them has a class of its own and goes through
// MakeMove.
template <uint32_t Id>
Kovan_Move* MakeAiCoverMove(BH_MotionController* controller) {
  return BH_AiCoverMoves_Make(controller, Id);
}

// Serves rows 9 to 28, which hold every move named in the link table, both as the source and as
// the target.
template <uint32_t Id>
Kovan_Move* MakeCoverMove(BH_MotionController* controller) {
  return BH_PlayerCoverMoves_Make(controller, Id);
}

// The controller owns and frees the moves it registers.
template <typename Move>
Kovan_Move* MakeMove(BH_MotionController* controller) {
  // The nothrow form gives null when memory runs out, so BH_HumanMoves_Create sees a failed
  // allocation as a move not made and carries on with the next row.
  return new (std::nothrow) Move(controller);
}

// Each move class fills its maker here as it lands.
constexpr BH_HumanMoveRow kRows[kBHHumanMoveCount] = {
    {"BH_Move_Human_EnterCover", 0x5405b27b, MakeAiCoverMove<0x5405b27b>},
    {"BH_Move_Human_PeekEmerge", 0xae52baaa, MakeAiCoverMove<0xae52baaa>},
    {"BH_Move_Human_IntoPeekEmerge", 0xe036fb0a, MakeAiCoverMove<0xe036fb0a>},
    {"BH_Move_Human_StepOutOfCover", 0xa663999a, MakeAiCoverMove<0xa663999a>},
    {"BH_Move_Human_ExitCover", 0xb2e40e13, MakeAiCoverMove<0xb2e40e13>},
    {"BH_Move_Human_MountGamescene", 0x8d47f47d, MakeAiCoverMove<0x8d47f47d>},
    {"BH_Move_Human_Mantle", 0x09b171ef, MakeMove<BH_Move_Human_Mantle>},
    {"BH_Move_Human_BlindFire", 0x0d5563c5, MakeAiCoverMove<0x0d5563c5>},
    {"BH_Move_Human_ExitPeekInCover_Player", 0x10739e94, MakeCoverMove<0x10739e94>},
    {"BH_Move_Human_ExitCover_Player", 0x25c97f6b, MakeCoverMove<0x25c97f6b>},
    {"BH_Move_Human_BlindFireInCover_Player", 0x14289efa, MakeCoverMove<0x14289efa>},
    {"BH_Move_Human_EnterBlindFireInCover_Player", 0xa2b36f9d, MakeCoverMove<0xa2b36f9d>},
    {"BH_Move_Human_PeekInCover_Player", 0x0b956ec5, MakeCoverMove<0x0b956ec5>},
    {"BH_Move_Human_EnterPeekInCover_Player", 0xa341abe5, MakeCoverMove<0xa341abe5>},
    {"BH_Move_Human_MovingInCover_RUN_Player", 0xad43062c, MakeCoverMove<0xad43062c>},
    {"BH_Move_Human_MovingInCover_WALK_Player", 0x07f779e0, MakeCoverMove<0x07f779e0>},
    {"BH_Move_Human_MovingInCover_STEP_Player", 0xcf5eeb7d, MakeCoverMove<0xcf5eeb7d>},
    {"BH_Move_Human_IdleInCover_Player", 0x6ac6f57e, MakeCoverMove<0x6ac6f57e>},
    {"BH_Move_Human_EnterCover_Player", 0xc0396fb5, MakeCoverMove<0xc0396fb5>},
    {"BH_Move_Human_ThrowGrenadeBlindInCover_Player", 0xdbeb1edf, MakeCoverMove<0xdbeb1edf>},
    {"BH_Move_Human_ThrowGrenadeInCover_Player", 0xe3700e52, MakeCoverMove<0xe3700e52>},
    {"BH_Move_Human_UseDetonatorInCover_Player", 0x6616beb5, MakeCoverMove<0x6616beb5>},
    {"BH_Move_Human_UseDetonatorEmergedInCover_Player", 0xd0763598, MakeCoverMove<0xd0763598>},
    {"BH_Move_Human_ReloadInCover_Player", 0x02236eed, MakeCoverMove<0x02236eed>},
    {"BH_Move_Human_ExitBlindFireInCover_Player", 0xf3fb1535, MakeCoverMove<0xf3fb1535>},
    {"BH_Move_Human_NightVisionOnInCover_Player", 0x074c15e7, MakeCoverMove<0x074c15e7>},
    {"BH_Move_Human_SwapWeapon_Out_Cover_Player", 0x5e076cc4, MakeCoverMove<0x5e076cc4>},
    {"BH_Move_Human_SwapWeapon_In_Cover_Player", 0xb03024f9, MakeCoverMove<0xb03024f9>},
    {"BH_Move_Human_IncapacitatedDeath", 0x50601c8e, MakeIncapacitatedMove<0x50601c8e>},
    {"BH_Move_Human_IncapacitatedFireLeft", 0x202892e3, MakeIncapacitatedMove<0x202892e3>},
    {"BH_Move_Human_IncapacitatedFireForward", 0x9897eace, MakeIncapacitatedMove<0x9897eace>},
    {"BH_Move_Human_IncapacitatedFireRight", 0x262d35a2, MakeIncapacitatedMove<0x262d35a2>},
    {"BH_Move_Human_IncapacitatedLoop", 0x86bc914a, MakeIncapacitatedMove<0x86bc914a>},
    {"BH_Move_Human_EnterIncapacitated", 0x27c4229a, MakeIncapacitatedMove<0x27c4229a>},
    {"BH_Move_Human_LeaveIncapacitated", 0x7343dd1b, MakeIncapacitatedMove<0x7343dd1b>},
    {"TP_Ladder_TopOn", 0x3f29187a, MakeLadderMove<0x3f29187a>},
    {"BH_Move_Human_MountLadderBottom", 0x810db220, MakeLadderMove<0x810db220>},
    {"BH_Move_Human_DismountLadderTop", 0x5ddc4cc2, MakeLadderMove<0x5ddc4cc2>},
    {"BH_Move_Human_DismountLadderBottom", 0x88d4bb9e, MakeLadderMove<0x88d4bb9e>},
    {"BH_Move_Human_ClimbLadderUp", 0x5ac797ac, MakeLadderMove<0x5ac797ac>},
    {"BH_Move_Human_ClimbLadderDown", 0xc738ad73, MakeLadderMove<0xc738ad73>},
    {"BH_Move_Human_SlideDownLadder", 0x2987f8ef, MakeLadderMove<0x2987f8ef>},
    {"BH_Move_Human_LadderStill", 0xb51f0d00, MakeLadderMove<0xb51f0d00>},
    {"BH_Move_Human_ClimbRopeDown", 0xc32da203, MakeLadderMove<0xc32da203>},
    {"BH_Move_Human_MountRopeTop", 0x2da705f0, MakeLadderMove<0x2da705f0>},
    {"BH_Move_Human_DismountRopeBottom", 0x414f9cae, MakeLadderMove<0x414f9cae>},
    {"BH_Move_ClimbLadder", 0xa322de63, MakeLadderMove<0xa322de63>},
    {"BH_Move_Human_OccasionalIdle", 0x3fb513ac, MakeMove<BH_Move_Human_OccasionalIdle>},
    {"BH_Move_Human_InvestigateCorpse", 0x4456f0d5, MakeMove<BH_Move_Human_InvestigateCorpse>},
    {"BH_Move_Human_GenericInvestigate", 0x9ba87c2e, MakeMove<BH_Move_Human_GenericInvestigate>},
    {"BH_Move_Human_FinishingInvestigate", 0xfff1cf16, MakeMove<BH_Move_Human_FinishingInvestigate>},
    {"BH_Move_Human_Panic", 0xfa20e831, MakeMove<BH_Move_Human_Panic>},
    {"BH_Move_Human_ShockIdle", 0x71601230, MakeMove<BH_Move_Human_ShockIdle>},
};

// The array bound is fixed by the constant in the header, so a new link needs that count raised
// too. A source must sit in the first 28 rows, since the links are added right after them.
constexpr BH_HumanMoveLink kLinks[kBHHumanMoveLinkCount] = {
    {0xdbeb1edf, kBHMoveIdleInCoverPlayer},  // the blind throw goes back to idling in cover
    {0xe3700e52, kBHMovePeekInCoverPlayer},  // the exposed throw to peeking
    {0x6616beb5, kBHMoveIdleInCoverPlayer}, {0xd0763598, kBHMovePeekInCoverPlayer},
    {0x10739e94, kBHMoveIdleInCoverPlayer},
};

// Runs once in each pass over the move table. It asks the controller for the moves by id instead
// of using the makers' results, so it depends on those moves being registered there already.
void AddLinks(BH_MotionController* controller) {
  for (const BH_HumanMoveLink& link : kLinks) {
    // Only the source move has to exist; a source that was not made is skipped. The target is
    // handed over as an id and is not looked up here.
    if (Kovan_Move* move = controller->FindMove(link.m_uMove)) move->AddLinkedMove(link.m_uLinked);
  }
}

}  // namespace

// Both accessors return a bare pointer to the first element, so callers must bound their loops
// with kBHHumanMoveCount and kBHHumanMoveLinkCount. The arrays are static and stay valid for the
// whole run.
const BH_HumanMoveRow* BH_HumanMoves_Rows() { return kRows; }
const BH_HumanMoveLink* BH_HumanMoves_Links() { return kLinks; }

int32_t BH_HumanMoves_Create(BH_MotionController* controller) {
  if (controller == nullptr) return 0;
  int32_t made = 0;
  // Table order is creation order, so moving a row changes when its move is made and possibly
  // which side of the link step it falls on.
  for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
    // The maker is tested before it is called, because a row left without one holds null. A failed
    // row does not stop the loop: with 53 rows and two makers returning null, the result is 51.
    if (kRows[i].m_pfnMake != nullptr && kRows[i].m_pfnMake(controller) != nullptr) ++made;
    // This stands apart from the test above so the links are added even if row 28 itself fails.
    // With the constant at 28 it fires at i = 27, just after the second swap move. Lowering the
    // constant below 23 would run it before the last link source, 0xd0763598, is made, and that
    // link would be dropped silently.
    if (i + 1 == kBHHumanMoveLinksAfterRow) AddLinks(controller);
  }
  return made;
}
