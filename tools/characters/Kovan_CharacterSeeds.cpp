/*
 * Builds named seed inputs by filling record descriptions, passing them to the record writers and
 * putting a selector byte in front. That byte tells the fuzz target which reader gets the rest, so
 * it must agree with the list beside each declaration in the header. The move messages are the
 * exception: they carry their own leading fields and are joined with a separator byte. Most
 * descriptions keep their defaults and set only a few fields, and several are copied or reused
 * from one seed to the next, so the order of the assignments matters.
 */
#include "tools/characters/Kovan_CharacterSeeds.h"

#include <string>

#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_SentryRecordWriter.h"

namespace {

// The selector takes exactly one byte and the record follows unchanged, so offsets in the seed are
// the record's offsets plus one.
Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_ByteWriter bytes;
  bytes.U8(first).Raw(rest);
  return bytes.Bytes();
}

// Four nodes on three levels: 100 holds 101 and 102, and 102 holds 103. The third value is each
// node's own record version, so this one tree covers versions 3, 2 and 1 and mixes them between
// parent and child.
const Kovan_BehaviourTreeDesc kTree{100, 1, 3, {{101, 1, 2, {}}, {102, 3, 1, {{103, 1, 3, {}}}}}};

}  // namespace

Kovan_SeedFiles Kovan_CharacterSeeds_ActorRecords() {
  Kovan_SeedFiles seeds;
  for (uint32_t version : {3u, 5u, 7u, 9u, 10u}) {
    Kovan_ActorRecordDesc record;
    record.m_uVersion = version;
    record.m_xServer.m_xPhysics.m_fHealth = 100.0f;
    record.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
    record.m_xServer.m_xPhysics.m_uObjectFlags = 1;
    record.m_auInventory = {0x11, 0x22};
    seeds.push_back({"level" + std::to_string(version), Prefixed(0, Kovan_ActorRecord_Write(record))});
  }
  Kovan_ActorRecordDesc withAgent;
  // Bit 0x8 is set in this seed alone, the one whose physics part also carries an agent block; the
  // two belong together when either is changed.
  withAgent.m_xServer.m_xPhysics.m_uObjectFlags = 1 | 0x8;
  withAgent.m_xServer.m_xPhysics.m_xAgentBlock = Kovan_AgentRecord_Write({6, 0xC, {kTree}});
  seeds.push_back({"level_agent", Prefixed(0, Kovan_ActorRecord_Write(withAgent))});
  Kovan_ActorNetDesc player;
  player.m_uPlayer = 1001;
  // The same description goes through two writers, giving a state and a snapshot of one player
  // under different selectors.
  seeds.push_back({"state", Prefixed(1, Kovan_ActorNetState_Write(player))});
  seeds.push_back({"snapshot", Prefixed(2, Kovan_ActorSnapshot_Write(player))});
  Kovan_ActorPoseDesc pose;
  pose.m_afVelocity[2] = 2.0f;
  pose.m_auFlags[2] = 1;
  pose.m_fMotionSpeed = 1.5f;
  seeds.push_back({"pose", Prefixed(3, Kovan_ActorPose_Write(pose))});
  // A copy, so player id 1001 stays while the flag word, weapon and mount are filled in; the
  // earlier snapshot has these at their defaults.
  Kovan_ActorNetDesc controlled = player;
  controlled.m_uFlagWord = 0x2011;  // controlled, team 2
  controlled.m_uWeaponKey = 7;
  controlled.m_uMounted = 100500;
  seeds.push_back({"record_controlled", Prefixed(2, Kovan_ActorSnapshot_Write(controlled))});
  seeds.push_back({"drop", Prefixed(4, Kovan_ActorDropRequest_Write({{1, 2, 3}, {0, 0, 1}, {}, 0xCAFE, 3}))});
  // The parentheses make 92 zero bytes; braces would list two bytes instead. With the selector the
  // seed is 93 bytes long.
  seeds.push_back({"damage_event", Prefixed(5, Kovan_Bytes(92, 0))});
  return seeds;
}

Kovan_SeedFiles Kovan_CharacterSeeds_AgentRecords() {
  Kovan_SeedFiles seeds;
  for (uint32_t version : {4u, 5u, 6u}) {
    // The same tree is given twice as a root, so a reader must get past the first root correctly
    // to find the second.
    seeds.push_back({"agent" + std::to_string(version),
                     Prefixed(0, Kovan_AgentRecord_Write({version, 0xC, {kTree, kTree}}))});
  }
  seeds.push_back({"tree", Prefixed(1, Kovan_BehaviourTree_Write(kTree))});
  return seeds;
}

namespace {

// One fuzz message: the id's pick, the machine, the source flag, the move message and
// the words after it.
Kovan_Bytes MoveMessage(uint8_t pick, uint32_t move, uint16_t flags, std::initializer_list<uint32_t> words,
                        uint8_t source = 1) {
  // The fixed part is 11 bytes: pick, machine (0 here) and source at 0 to 2, the move at 3, the
  // flags at 7 and a zero half-word at 9. Words start at 11, so a message with two words has 19
  // bytes.
  Kovan_ByteWriter bytes;
  bytes.U8(pick).U8(0).U8(source).U32(move).U16(flags).U16(0);
  for (uint32_t word : words) bytes.U32(word);
  return bytes.Bytes();
}

// Puts 0xFF between messages, never before the first or after the last. Nothing escapes that byte
// inside a message, so a move, flag or word containing 0xFF would be split there; the values used
// below contain none.
Kovan_Bytes Joined(std::initializer_list<Kovan_Bytes> messages) {
  Kovan_ByteWriter bytes;
  bool first = true;
  for (const Kovan_Bytes& message : messages) {
    if (!first) bytes.U8(0xFF);
    bytes.Raw(message);
    first = false;
  }
  return bytes.Bytes();
}

constexpr uint32_t kLanding = 0xaf2a668d, kHeld = 0x56d90ada, kAttached = 0x686b8afe;

}  // namespace

Kovan_SeedFiles Kovan_CharacterSeeds_CharacterRecords() {
  Kovan_SeedFiles seeds;
  seeds.push_back({"landing", Joined({MoveMessage(0, kLanding, 0, {0x1111, 0x2222})})});
  // A start with three words, then a second message with another pick that names the same move and
  // has no words: 23 bytes, the separator and 11 bytes, 35 in all.
  seeds.push_back({"held_then_stop",
                   Joined({MoveMessage(0, kHeld, 2, {0x1111, 0x2222, 1}), MoveMessage(1, kHeld, 0, {})})});
  // After the first start, pick 2 is sent once with the move already started and once with a
  // different one, so both outcomes of a comparison with the current move can be reached.
  seeds.push_back(
      {"unless_current", Joined({MoveMessage(0, kHeld, 0, {1, 2, 0}), MoveMessage(2, kHeld, 0, {1, 2, 0}),
                                 MoveMessage(2, kLanding, 1, {3, 4})})});
  // Both messages use source 3 instead of the default 1, and the second carries the move's own
  // hash as its only word.
  seeds.push_back({"graph_move", Joined({MoveMessage(3, kHeld, 0x0200, {5, 6, 0}, 3),
                                         MoveMessage(3, kHeld, 0, {kHeld}, 3)})});
  // The attachment's entity (none here), offset and turn.
  seeds.push_back(
      {"attached", Joined({MoveMessage(0, kAttached, 0, {150001, 0, 0, 0, 0, 0, 0, 0x3f800000})})});
  Kovan_CharacterRecordDesc character;
  character.m_xActor.m_xServer.m_xPhysics.m_fHealth = 100.0f;
  character.m_xActor.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
  character.m_xActor.m_xServer.m_xPhysics.m_uObjectFlags = 1;
  character.m_afRegionHealths[14] = -1.0f;
  // 0xFE and 0xFD replace the pick byte, whose values here are 0 to 3, so these two records can't
  // be taken for messages. They bypass Joined because they are single records, not message lists.
  seeds.push_back({"character_level", Prefixed(0xFE, Kovan_CharacterRecord_Write(character))});
  seeds.push_back(
      {"character_snapshot", Prefixed(0xFD, Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, 0x4011))});
  return seeds;
}

Kovan_SeedFiles Kovan_CharacterSeeds_HumanRecords() {
  Kovan_HumanRecordDesc human;
  human.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_fHealth = 100.0f;
  human.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
  human.m_uLadderState = 6;
  human.m_iEquipmentMode = 2;
  // Copied after the common fields are set. The ladder state and equipment mode come along but
  // version 8 doesn't write them; its last field is the incapacitated byte set here.
  Kovan_HumanRecordDesc eighth = human;
  eighth.m_uVersion = 8;
  eighth.m_bIncapacitated = true;
  Kovan_HumanStateDesc state;
  state.m_uStateBits = 0x1FF;
  Kovan_LadderGrabDesc grab;
  grab.m_uState = 2;
  grab.m_afTop[1] = -4.0f;
  Kovan_SeedFiles seeds;
  seeds.push_back({"level_v13", Prefixed(0, Kovan_HumanRecord_Write(human))});
  seeds.push_back({"level_v8", Prefixed(0, Kovan_HumanRecord_Write(eighth))});
  seeds.push_back({"state_record", Prefixed(1, Kovan_HumanState_Write(state))});
  seeds.push_back(
      {"controller_state", Prefixed(2, Kovan_HumanControllerState_Write(Kovan_ActorPoseDesc{}, 0x3F))});
  seeds.push_back({"ladder_grab", Prefixed(3, Kovan_LadderGrab_Write(grab))});
  seeds.push_back({"climb_up", Prefixed(4, Kovan_ClimbRecord_Write(6, 0.5f, 0.8f))});
  // The explicit length of 48 adds 36 zero bytes after the three values, while the seed above uses
  // the default 12.
  seeds.push_back({"slide", Prefixed(4, Kovan_ClimbRecord_Write(8, 0.5f, -1.0f, 48))});
  return seeds;
}

Kovan_SeedFiles Kovan_CharacterSeeds_HumanTypeRecords() {
  Kovan_HumanRecordDesc human;
  human.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_fHealth = 100.0f;
  human.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
  Kovan_Bytes basicState = Kovan_HumanState_Write(Kovan_HumanStateDesc{});
  // The basic human's state is the plain human state plus four more bytes, the first of them 1.
  // The combat state below goes without them.
  for (uint8_t byte : {1, 0, 0, 0}) basicState.push_back(byte);
  Kovan_SeedFiles seeds;
  seeds.push_back({"squad_plain", Prefixed(0, Kovan_HumanRecord_Write(human))});
  // Version 1001 ends with the variant, here 1. The next seed passes version 1000, where the
  // variant argument is ignored and nothing follows the human record.
  seeds.push_back({"basic_1001", Prefixed(1, Kovan_BasicHumanRecord_Write(human, 1))});
  seeds.push_back({"basic_1000", Prefixed(1, Kovan_BasicHumanRecord_Write(human, 0, 1000))});
  seeds.push_back({"combat_1000", Prefixed(2, Kovan_CombatHumanRecord_Write(human))});
  seeds.push_back({"basic_state", Prefixed(4, basicState)});
  seeds.push_back({"combat_state", Prefixed(5, Kovan_HumanState_Write(Kovan_HumanStateDesc{}))});
  return seeds;
}

Kovan_SeedFiles Kovan_CharacterSeeds_SentryRecords() {
  Kovan_SentryRecordDesc gun;
  gun.m_xActor.m_xServer.m_xPhysics.m_fHealth = 100.0f;
  gun.m_xActor.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
  Kovan_SeedFiles seeds;
  // One description is reused and only its version changes, so the three records differ by version
  // alone.
  for (uint32_t version = 1; version <= 3; ++version) {
    gun.m_uVersion = version;
    seeds.push_back({"level" + std::to_string(version), Prefixed(0, Kovan_SentryRecord_Write(gun))});
  }
  Kovan_Bytes snapshot = Kovan_ActorSnapshot_Write(Kovan_ActorNetDesc{});
  for (uint8_t byte : {0x05, 0x8b, 0x01, 0x00}) snapshot.push_back(byte);
  seeds.push_back({"client_122", Prefixed(1, snapshot)});
  seeds.push_back({"client_123", Prefixed(2, Kovan_ActorNetState_Write(Kovan_ActorNetDesc{}))});
  seeds.push_back({"client_sound", Prefixed(3, {2, 0, 0, 0})});
  return seeds;
}
