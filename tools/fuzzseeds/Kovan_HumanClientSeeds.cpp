/*
 * Builds messages about human characters: state snapshots, cover moves, mantles, kill moves and
 * the cover starts of the AI. Descriptions are filled in and passed to the character writers, and
 * a selector byte goes in front wherever the target reads several kinds of payload; mantle starts
 * have a single kind and go without. Variants are often made by copying a description and changing
 * a few fields, so the copy has to come after the shared fields are set.
 */
#include "tools/fuzzseeds/Kovan_HumanClientSeeds.h"

#include <cstdint>

#include "tools/characters/Kovan_CoverMoveWriter.h"
#include "tools/characters/Kovan_CoverWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_KillMoveWriter.h"
#include "tools/characters/Kovan_MantleWriter.h"

namespace {

Kovan_Bytes Selected(uint8_t selector, const Kovan_Bytes& payload) {
  // Braces give one byte with the selector's value, not that many bytes.
  Kovan_Bytes bytes{selector};
  bytes.reserve(bytes.size() + payload.size());  // also spares GCC 12 a false -Warray-bounds
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Kovan_Bytes Record() {
  Kovan_HumanStateDesc state;
  state.m_uUseTarget = 100765;
  state.m_iEquipmentMode = 2;
  state.m_aiEquipmentSlots[7] = 1;
  // Sets bits 0, 1, 5, 7 and 8, so both bytes of the low half carry something.
  state.m_uStateBits = 0x1A3;
  state.m_uPostureMode = 3;
  state.m_uAllegiance = 2;
  return Kovan_HumanState_Write(state);
}

}  // namespace

Kovan_SeedFiles Kovan_HumanClientSeeds_Messages() {
  Kovan_LadderGrabDesc rope;
  rope.m_uState = 1;
  rope.m_afTop[1] = -6.0f;
  rope.m_bRope = true;
  // The first three seeds have the same state behind selectors 0, 1 and 2, so they differ in their
  // first byte alone.
  return {{"snapshot", Selected(0, Record())},
          {"announcement", Selected(1, Record())},
          {"other_type", Selected(2, Record())},
          {"rope_grab", Selected(3, Kovan_LadderGrab_Write(rope))},
          {"climb", Selected(4, Kovan_ClimbRecord_Write(6, 0.5f, 0.75f))},
          {"climb_frame", Selected(4, Kovan_ClimbRecord_Write(7, 0.25f, -1.0f, 48))},
          {"speech", Selected(5, {31, 0, 0, 0})}};
}

Kovan_SeedFiles Kovan_HumanClientSeeds_PlayerMoves() {
  Kovan_CoverMoveDesc entry;
  entry.m_uMove = 0xc0396fb5;
  entry.m_uWord = 0x6;  // cover pose, crouched
  entry.m_afPosition[0] = 3.6f;
  entry.m_afPosition[2] = 0.85f;
  entry.m_uVariant = 780686906;
  entry.m_uSegment = 150021;
  // A fresh description, not a copy of the entry, so position, variant and segment stay at their
  // defaults.
  Kovan_CoverMoveDesc exit;
  exit.m_uMove = 0x25c97f6b;
  exit.m_uWord = 0x2;
  Kovan_CoverMoveDesc run;
  run.m_uMove = 0xad43062c;
  run.m_uWord = 0x1;  // facing right
  Kovan_CoverMoveDesc peek;
  peek.m_uMove = 0xa341abe5;
  peek.m_uWord = 0x8;  // over the top
  // The selectors are the target's own numbers and not the order of this list. The writer's last
  // argument is true for entering and leaving cover and false for the moves in between.
  return {{"enter_cover", Selected(10, Kovan_CoverMove_Write(entry, true))},
          {"exit_cover", Selected(1, Kovan_CoverMove_Write(exit, true))},
          {"run_along", Selected(6, Kovan_CoverMove_Write(run, false))},
          {"peek_over", Selected(5, Kovan_CoverMove_Write(peek, false))},
          {"turn", Selected(20, {0x00, 0x00, 0x20, 0x40})}};
}

Kovan_SeedFiles Kovan_HumanClientSeeds_MantleStarts() {
  Kovan_MantleStartDesc facing;
  // Adds the bit to the default flags instead of replacing them.
  facing.m_uFlags |= 0x1;  // echoed, as the mantle control sends it
  // 0.70710677 squared is about 0.5, so these two components alone give the rotation a length of
  // 1.
  facing.m_afFacing[1] = facing.m_afFacing[3] = 0.70710677f;
  facing.m_uFirstPerson = 0x5bd2d0a5;
  facing.m_uThirdPerson = 0x9a9a1f6f;
  Kovan_MantleStartDesc keepsFacing = facing;
  // The facing values stay in the payload and only the flags are cleared, which isolates the
  // flags' effect.
  keepsFacing.m_uFlags = 0;
  Kovan_MantleStartDesc thirdOnly;
  thirdOnly.m_uThirdPerson = facing.m_uThirdPerson;
  return {{"facing", Kovan_MantleStart_Write(facing)},
          {"keeps_facing", Kovan_MantleStart_Write(keepsFacing)},
          {"third_person_only", Kovan_MantleStart_Write(thirdOnly)}};
}

// The fuzz target reads a first byte that picks the payload: 0 the victim's start, 1 the
// attacker's, 2 the request.
Kovan_SeedFiles Kovan_HumanClientSeeds_KillMovePayloads() {
  // Takes the bytes by value, so the tag is inserted into its own copy.
  auto tagged = [](uint8_t tag, Kovan_Bytes bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
  };
  Kovan_KillMoveStartDesc victim;
  victim.m_uFlags = 0x2;  // forced, as the server sends it
  victim.m_uAnimation = 0x1234;
  victim.m_uCameraPath = 0x5678;
  victim.m_afPosition[0] = 2.0f;
  victim.m_uAttacker = 101000;
  // Shares the animation, camera path, position and attacker with the victim's start; only the
  // move and flags differ.
  Kovan_KillMoveStartDesc attacker = victim;
  attacker.m_uMove = 0x6c9eac2a;
  attacker.m_uFlags = 0;
  Kovan_KillMoveRequestDesc request;
  request.m_uTarget = 100000;
  request.m_afPosition[2] = 2.0f;
  return {{"victim", tagged(0, Kovan_KillMoveStart_Write(victim))},
          {"attacker", tagged(1, Kovan_KillMoveStart_Write(attacker))},
          {"request", tagged(2, Kovan_KillMoveRequest_Write(request))}};
}

// The selectors follow the fuzz target's move order: enter cover, mount, into peek, peek,
// step out, blind fire, exit.
Kovan_SeedFiles Kovan_HumanClientSeeds_AiCoverStarts() {
  Kovan_EntryStartDesc cover;
  cover.m_uEntrySet = 0x45e0;
  Kovan_EntryStartDesc mount = cover;
  mount.m_uMove = kKovanMountGamesceneMove;
  mount.m_afPosition[0] = 2.0f;
  // The writer takes whole words, so the float is given by its bits: exponent 126 stands for one
  // half, times a fraction of about 1.41421.
  constexpr uint32_t kHalfTurnWord = 0x3f3504f3;  // 0.70710677
  // Selector 3, the peek itself, has no seed in this list. The exit's four words after 0x555
  // repeat the mantle's facing: 0, 0.7071, 0, 0.7071.
  return {{"enter_cover", Selected(0, Kovan_EntryStart_Write(cover))},
          {"mount_gamescene", Selected(1, Kovan_EntryStart_Write(mount))},
          {"into_peek", Selected(2, Kovan_CoverMoveStart_Write(kKovanIntoPeekEmergeMove, {0x111, 0x222}))},
          {"step_out", Selected(4, Kovan_CoverMoveStart_Write(kKovanStepOutOfCoverMove, {0x333}))},
          {"blind_fire", Selected(5, Kovan_CoverMoveStart_Write(kKovanBlindFireMove, {0x444}))},
          {"exit_cover", Selected(6, Kovan_CoverMoveStart_Write(kKovanExitCoverMove,
                                                                {0x555, 0, kHalfTurnWord, 0, kHalfTurnWord}))}};
}
