/*
 * Builds the corpora for entity, logic, navigation, physics, ragdoll, IK, shape and particle data,
 * one function for each corpus. Each function fills descriptions, runs them through the matching
 * tool writer and returns the bytes under a file name. Where a target reads several forms,
 * Prefixed or TemplateSeed puts the selecting bytes in front. The Sample helpers supply event
 * slots, delayed records and physics state, so seeds in different corpora share the same values.
 * Many functions write the same content in several format versions, to reach the readers' older
 * branches as well.
 */
#include "tools/fuzzseeds/Kovan_WorldSeeds.h"

#include "tools/anim/Kovan_IktmWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelStateWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"
#include "tools/worldtypes/Kovan_ShapeVolumeRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// A target's input that leads with a byte choosing the form, then the body.
Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& body) {
  Kovan_ByteWriter bytes;
  bytes.U8(first).Raw(body);
  return bytes.Bytes();
}

// The chunks of a level file without its container header, which the target adds.
Kovan_Bytes Body(const Kovan_ChunkWriter& chunks) { return chunks.Finish(); }

// Gives three slots: one with two actions, one left at its defaults and one with a single action.
// The default slot sits in the middle, so a reader has to get past it correctly to find the third.
std::vector<Kovan_EventSlotDesc> SampleSlots() {
  Kovan_EventActionDesc now{50, 0, 0.0f, 1.0f, 0, {1, 2, 3}};
  Kovan_EventActionDesc later{51, 150000, 0.5f, 0.25f, 7, {}};
  return {Kovan_EventSlotDesc{true, {now, later}}, Kovan_EventSlotDesc{}, Kovan_EventSlotDesc{true, {now}}};
}

// Two delayed records, the first with three trailing values and the second with none. The
// delayed-chunk corpus and the level restore corpus both use them.
std::vector<Kovan_DelayedRecordDesc> SampleDelayed() {
  return {Kovan_DelayedRecordDesc{{50, 0, 1.0f, 1.0f, 0, {9, 8, 7}}, 0.5f, 150000},
          Kovan_DelayedRecordDesc{{51, 2, 2.0f, 0.5f, 3, {}}, 1.5f, 150001}};
}

// The version is the caller's choice and the rest is fixed: a body in motion with half its health,
// 40 of 80, and two blocked links. The lists and flags are filled so that they differ from an
// empty record.
Kovan_PhysicsRecordDesc SamplePhysics(uint32_t version) {
  Kovan_PhysicsRecordDesc physics;
  physics.m_uVersion = version;
  physics.m_xPosition = {1.0f, -2.0f, 3.0f};
  physics.m_bAtRest = false;
  physics.m_fHealth = 40.0f;
  physics.m_fMaxHealth = 80.0f;
  physics.m_uObjectFlags = 1;
  physics.m_axBlockedLinks = {{1, 0}, {2, 1}};
  return physics;
}

// The particle template target reads a kind byte (0 particle, 1 emitter, 2 effect), a
// version byte and the body.
Kovan_Bytes TemplateSeed(uint8_t kind, int32_t version, const Kovan_Bytes& body) {
  // The version byte is only a label for the reader. The caller must have written the body in that
  // same version, or the layout would not match what the byte says. The versions used here run
  // from 2 to 15, so the cast to one byte loses nothing.
  Kovan_ByteWriter seed;
  seed.U8(kind).U8(static_cast<uint8_t>(version)).Raw(body);
  return seed.Bytes();
}

}  // namespace

// Writes one description three times, lowering its version in between. Each call returns its own
// bytes, so later changes do not touch seeds already in the list. The first seed relies on the
// description's default version, which its name gives as 3.
Kovan_SeedFiles Kovan_WorldSeeds_EntityRecord() {
  Kovan_SeedFiles seeds;
  Kovan_EntityRecordDesc record;
  record.m_uGameModeMask = 4;
  record.m_bEnabled = false;
  record.m_axLinks = {{0, 3}, {1, 4}};
  seeds.push_back({"version3", Kovan_EntityRecord_Write(record)});
  record.m_uVersion = 2;
  seeds.push_back({"version2", Kovan_EntityRecord_Write(record)});
  record.m_uVersion = 1;
  seeds.push_back({"version1", Kovan_EntityRecord_Write(record)});
  return seeds;
}

// Fills one description for each logic record class, and a second one where an older version is
// read differently. The list at the end pairs each with its selector byte, 0 to 14; versions of a
// class share a selector, since the version is part of the record itself.
Kovan_SeedFiles Kovan_WorldSeeds_LogicRecords() {
  Kovan_CounterRecordDesc counter;
  counter.m_axThresholds = {{1, 2, 0, 1}, {2, 4, 1, 3}};
  Kovan_CounterRecordDesc oldCounter;
  oldCounter.m_iVersion = 1;
  oldCounter.m_axThresholds = {{0, 3}};
  Kovan_GateRecordDesc gate;
  gate.m_uMode = 2;
  gate.m_axInputs = {{1, 1}, {2, 0}};
  Kovan_TimerRecordDesc timer;
  timer.m_uFlags = 1;
  Kovan_TimerRecordDesc oldTimer;
  oldTimer.m_iVersion = 3;
  Kovan_TimelineRecordDesc timeline;
  timeline.m_uFlags = 1;
  timeline.m_axEntries = {{1, 0.1f, 0}, {2, 0.3f, 1}};
  Kovan_SelectorRecordDesc selector;
  // Sets bits 2 and 3, which is 0x0C.
  selector.m_uFlags = (1u << 2) | (1u << 3);
  selector.m_fMaximumDelay = 0.5f;
  selector.m_axEntries = {{0, 1, 1, 0.1f}, {1, 1, 2, 0.0f}};
  Kovan_GroupRecordDesc group;
  group.m_axMapA = {{1, 0}};
  group.m_auMembers = {150000};
  group.m_auStartValues = {1};
  // Unlike the old route blocker and camera volume, this one is not a copy. It starts from
  // defaults and fills only the second map, where the newer group fills the first.
  Kovan_GroupRecordDesc oldGroup;
  oldGroup.m_iVersion = 7;
  oldGroup.m_axMapB = {{2, 1}};
  Kovan_RelayRecordDesc relay;
  relay.m_auMembers = {150001};
  // This writer appends to a byte writer passed to it and returns no bytes, so the buffer is made
  // here and its bytes are taken in the list below.
  Kovan_ByteWriter objective;
  Kovan_ObjectiveRecord_Write(objective, Kovan_ObjectiveRecordDesc{});
  Kovan_TeleporterRecordDesc teleporter;
  teleporter.m_uFlags = 3;
  teleporter.m_auDestinations = {150001, 150002};
  Kovan_ClockRecordDesc clock;
  clock.m_uFlags = 0x1F;
  clock.m_bStrikeHours = true;
  clock.m_fChimeInterval = 0.1f;
  clock.m_uMinuteHand = 150001;
  Kovan_RouteBlockerRecordDesc blocker;
  blocker.m_iBoxes = 1;
  blocker.m_axLinks = {{1, 0}, {2, 1}};
  // A copy, so both versions carry the same box count and links and only the version differs.
  Kovan_RouteBlockerRecordDesc oldBlocker = blocker;
  oldBlocker.m_iVersion = 1;
  Kovan_BoxTriggerRecordDesc camera;
  camera.m_bCameraWord = true;
  // Two boxes: one from 0 to 1 on each axis with the identity rotation (0, 0, 0, 1), and one left
  // at its defaults.
  camera.m_axBoxes = {{{0, 1, 0, 1, 0, 1}, {0, 0, 0, 1}}, {}};
  Kovan_BoxTriggerRecordDesc oldCamera = camera;
  oldCamera.m_iVersion = 0;
  Kovan_CountVolumeRecordDesc count;
  count.m_uRiseStep = 2;
  count.m_uTarget = 4;
  count.m_axBoxes = {{}};
  Kovan_ViewTriggerRecordDesc view;
  view.m_fHoldTime = 0.3f;
  view.m_uViewFlags = 0x3F;
  return {{"counter", Prefixed(0, Kovan_CounterRecord_Write(counter))},
          {"counter_version1", Prefixed(0, Kovan_CounterRecord_Write(oldCounter))},
          {"gate", Prefixed(1, Kovan_GateRecord_Write(gate))},
          {"timer", Prefixed(2, Kovan_TimerRecord_Write(timer))},
          {"timer_version3", Prefixed(2, Kovan_TimerRecord_Write(oldTimer))},
          {"timeline", Prefixed(3, Kovan_TimelineRecord_Write(timeline))},
          {"selector", Prefixed(4, Kovan_SelectorRecord_Write(selector))},
          {"group", Prefixed(5, Kovan_GroupRecord_Write(group))},
          {"group_version7", Prefixed(5, Kovan_GroupRecord_Write(oldGroup))},
          {"relay", Prefixed(6, Kovan_RelayRecord_Write(relay))},
          {"objective", Prefixed(7, objective.Bytes())},
          {"teleporter", Prefixed(8, Kovan_TeleporterRecord_Write(teleporter))},
          {"teleport_target", Prefixed(9, Kovan_TeleportTargetRecord_Write({}))},
          {"clock", Prefixed(10, Kovan_ClockRecord_Write(clock))},
          {"route_blocker", Prefixed(11, Kovan_RouteBlockerRecord_Write(blocker))},
          {"route_blocker_version1", Prefixed(11, Kovan_RouteBlockerRecord_Write(oldBlocker))},
          {"camera_volume", Prefixed(12, Kovan_BoxTriggerRecord_Write(camera))},
          {"camera_volume_version0", Prefixed(12, Kovan_BoxTriggerRecord_Write(oldCamera))},
          {"count_volume", Prefixed(13, Kovan_CountVolumeRecord_Write(count))},
          {"view_trigger", Prefixed(14, Kovan_ViewTriggerRecord_Write(view))}};
}

// The records nest, so the descriptions are built from the inside out: the node goes into the path
// and the gamescene node, and the path goes into the timed path and the gamescene link. Each is
// copied when assigned, so a node or path must be complete before it is put into another.
Kovan_SeedFiles Kovan_WorldSeeds_NavRecords() {
  Kovan_NodeRecordDesc node;
  node.m_auLinks = {150001, 150002};
  Kovan_NodeRecordDesc oldNode = node;
  oldNode.m_iVersion = 0;
  Kovan_SelectorNodeRecordDesc selector;
  selector.m_auCandidates = {150001};
  selector.m_bBoxList = true;
  // One box made of ten floats, all 1. The parentheses matter: braces would make a list of two
  // floats, 10 and 1.
  selector.m_axBoxes = {std::vector<float>(10, 1.0f)};
  Kovan_PathRecordDesc path;
  path.m_xNode = node;
  // Three points with a right-angled corner: 3 units along x, then 4 along z.
  path.m_axPoints = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}};
  path.m_axMarkers = {{1.0f, 0xFFFF, 0}, {4.0f, 0xFFFF, 1}};
  Kovan_PathRecordDesc oldPath = path;
  oldPath.m_iVersion = 4;
  Kovan_TimedPathRecordDesc timed;
  timed.m_xPath = path;
  timed.m_xTiming.m_fDuration = 2.0f;
  Kovan_GamesceneLinkRecordDesc link;
  link.m_xPath = path;
  link.m_auActors = {150003};
  Kovan_FacingPointRecordDesc facing;
  // Puts the value 3 in the bits from bit 1 up, which makes the word 6. Three extra entries are
  // given with it on the next line.
  facing.m_uFacingFlags = 3u << 1;
  facing.m_axExtra = {{1, {1, 0, 0}, {0, 1, 0}}, {1, {2, 0, 0}, {0, 1, 0}}, {1, {3, 0, 0}, {0, 1, 0}}};
  Kovan_GamesceneNodeRecordDesc gamescene;
  gamescene.m_xOriented.m_xNode = node;
  gamescene.m_afWeights = {0.5f, 2.0f};
  return {{"node", Prefixed(0, Kovan_NodeRecord_Bytes(node))},
          {"node_version0", Prefixed(0, Kovan_NodeRecord_Bytes(oldNode))},
          {"oriented", Prefixed(1, Kovan_OrientedNodeRecord_Bytes({}))},
          {"selector", Prefixed(2, Kovan_SelectorNodeRecord_Bytes(selector))},
          {"switch", Prefixed(3, Kovan_SwitchNodeRecord_Bytes({}))},
          {"path", Prefixed(4, Kovan_PathRecord_Bytes(path))},
          {"path_version4", Prefixed(4, Kovan_PathRecord_Bytes(oldPath))},
          {"timed_path", Prefixed(5, Kovan_TimedPathRecord_Bytes(timed))},
          {"gamescene_link", Prefixed(6, Kovan_GamesceneLinkRecord_Bytes(link))},
          {"facing_point", Prefixed(7, Kovan_FacingPointRecord_Bytes(facing))},
          {"gamescene_node", Prefixed(8, Kovan_GamesceneNodeRecord_Bytes(gamescene))}};
}

// Five versions, each with flags 0 and 1, give ten seeds from v1_f0 to v7_f1. Each gets a new
// chunk writer, so a seed holds one event bank and not those of earlier rounds as well.
Kovan_SeedFiles Kovan_WorldSeeds_Smsg() {
  Kovan_SeedFiles seeds;
  for (int32_t version : {1, 3, 5, 6, 7}) {
    for (uint32_t flags : {0u, 1u}) {
      Kovan_ChunkWriter chunks;
      // The last argument is 0 for version 1 and 1 for the other four versions.
      Kovan_EventBank_Add(chunks, version, flags, SampleSlots(), version >= 2 ? 1 : 0);
      seeds.push_back({"v" + std::to_string(version) + "_f" + std::to_string(flags), Body(chunks)});
    }
  }
  return seeds;
}

Kovan_SeedFiles Kovan_WorldSeeds_Smgm() {
  Kovan_SeedFiles seeds;
  Kovan_ChunkWriter chunks;
  Kovan_DelayedChunk_Add(chunks, SampleDelayed());
  // Kept in a variable because the slice below needs both ends of the same buffer. It cuts 20
  // bytes in all, so the chunk must be at least that long; with two records in it there is a body
  // left between the cuts.
  Kovan_Bytes chunk = chunks.Finish();
  // The target reads the body: the chunk without its 16-byte header and closing word.
  seeds.push_back({"two_records", Kovan_Bytes(chunk.begin() + 16, chunk.end() - 4)});
  return seeds;
}

// Puts each kind of level-state chunk into one writer, in the order of the calls, and closes it as
// a single file. The two entity chunks carry the same record and differ in their first number and
// their id, 150000 and 150001.
Kovan_SeedFiles Kovan_WorldSeeds_LevelRestore() {
  Kovan_SeedFiles seeds;
  Kovan_ChunkWriter chunks;
  Kovan_DelayedChunk_Add(chunks, SampleDelayed());
  Kovan_EntityRecordDesc record;
  Kovan_EntityChunk_Add(chunks, 2, 150000, 0x8001, Kovan_EntityRecord_Write(record));
  Kovan_EntityChunk_Add(chunks, 0, 150001, 0x8001, Kovan_EntityRecord_Write(record));
  Kovan_LevelStateChunk_AddMusic(chunks, {1, 0, 0, 0});
  Kovan_LevelStateChunk_AddZones(chunks, {5, 6});
  Kovan_LevelStateChunk_AddDialogue(chunks, {{77, 9}});
  Kovan_LevelStateChunk_AddPoints(chunks, {1, 2}, {3});
  Kovan_LevelStateChunk_AddBotanical(chunks, 1, {Kovan_BotanicalTypeDesc{1, 2, {{{4}, {5, 6}}}}});
  seeds.push_back({"full", Kovan_LevelState_Finish(chunks)});
  // Finishes a writer that no chunk was added to, which gives the smallest level state the tool
  // can write.
  seeds.push_back({"empty", Kovan_LevelState_Finish(Kovan_ChunkWriter{})});
  return seeds;
}

// The ragdoll target reads a version byte, then the body.
Kovan_SeedFiles Kovan_WorldSeeds_Ragd() {
  Kovan_SeedFiles seeds;
  for (int32_t version = 9; version <= 15; ++version) {
    // Makes a new chain for each version, as the next two lines change it. They write to bone 1
    // and part 0 directly, so the chain must have at least two bones and one part.
    Kovan_ToolRagdoll ragdoll = Kovan_RagdWriter_Chain(3, version);
    ragdoll.m_axBones[1].m_uPartIndex = 0x7FFFFFFE;
    ragdoll.m_axParts[0].m_iShapeKind = 0;
    // The target's version byte counts from 9, so version 9 is written as 0 and version 15 as 6.
    // The name keeps the real version.
    seeds.push_back({"v" + std::to_string(version),
                     Prefixed(static_cast<uint8_t>(version - 9), Kovan_RagdWriter_Body(ragdoll))});
  }
  return seeds;
}

// The IK target reads a version byte (1 for chunk version 0), then the body.
Kovan_SeedFiles Kovan_WorldSeeds_Iktm() {
  Kovan_SeedFiles seeds;
  Kovan_ToolIkTemplate ik;
  Kovan_ToolIkDef hand;
  hand.m_iKind = 1;
  hand.m_aiBones = {1, 2, 3};
  hand.m_aiSecondBones = {-1, 0, -1};
  hand.m_uFlags = 1u << 3;
  // The order matters, because the loop below shortens this list from the end: the seed with one
  // definition holds only the leg, the other holds the leg and the hand.
  ik.m_axDefs = {Kovan_IktmWriter_Leg(1, 2, 3), hand};
  for (size_t count : {size_t{1}, size_t{2}}) {
    // Works on a copy, since shortening the template itself in the first round would lose the
    // hand, and the second round would put a default definition in its place.
    Kovan_ToolIkTemplate seed = ik;
    seed.m_axDefs.resize(count);
    seeds.push_back({"definitions" + std::to_string(count), Prefixed(1, Kovan_IktmWriter_Body(seed))});
  }
  return seeds;
}

Kovan_SeedFiles Kovan_WorldSeeds_ShapeList() {
  Kovan_SeedFiles seeds;
  Kovan_ShapeDesc box;
  // The sine and cosine of 22.5 degrees, so the box is turned 45 degrees about the y axis.
  box.m_xOrientation = {0.0f, 0.38268343f, 0.0f, 0.9238795f};
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = 2;
  sphere.m_xPosition = {3.0f, 0.0f, 0.0f};
  Kovan_ShapeDesc cylinder;
  cylinder.m_uKind = 3;
  cylinder.m_xPosition = {0.0f, 5.0f, 0.0f};
  cylinder.m_fHeight = 2.0f;
  Kovan_ShapeDesc empty;
  empty.m_uKind = 0;
  // The tree seed places the kind 0 shape between the sphere and the cylinder, so the cylinder's
  // place in the list is one higher than if the empty shape were left out. The plain list of the
  // same version has no such shape, and the version 0 list has only sphere and box.
  seeds.push_back({"tree", Kovan_ShapeList_Write({box, sphere, empty, cylinder}, 1, true)});
  seeds.push_back({"plain", Kovan_ShapeList_Write({box, sphere, cylinder}, 1, false)});
  seeds.push_back({"version0", Kovan_ShapeList_Write({sphere, box}, 0, false)});
  return seeds;
}

// Shape triggers go under selector 0 and shape volumes under 1, each in its current version and in
// version 0. The current trigger and volume hold the same two shapes in opposite order, so neither
// shape is read only in first place.
Kovan_SeedFiles Kovan_WorldSeeds_ShapeVolumes() {
  Kovan_ShapeDesc box;
  box.m_xBox = {0, 2, 0, 2, 0, 2};
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = 2;
  Kovan_ShapeTriggerRecordDesc trigger;
  trigger.m_uSubjectGuid = 150001;
  trigger.m_axShapes = {sphere, box};
  // Copies the subject and both shapes, then sets the four low shape flags, which the newer
  // trigger leaves at their default.
  Kovan_ShapeTriggerRecordDesc oldTrigger = trigger;
  oldTrigger.m_iVersion = 0;
  oldTrigger.m_uShapeFlags = 0xF;
  Kovan_ShapeVolumeRecordDesc volume;
  volume.m_axShapes = {box, sphere};
  // Starts from defaults and holds two boxes, so this version 0 seed has no sphere, unlike the
  // version 0 trigger.
  Kovan_ShapeVolumeRecordDesc oldVolume;
  oldVolume.m_iVersion = 0;
  oldVolume.m_axShapes = {box, box};
  return {{"shape_trigger", Prefixed(0, Kovan_ShapeTriggerRecord_Write(trigger))},
          {"shape_trigger_version0", Prefixed(0, Kovan_ShapeTriggerRecord_Write(oldTrigger))},
          {"shape_volume", Prefixed(1, Kovan_ShapeVolumeRecord_Write(volume))},
          {"shape_volume_version0", Prefixed(1, Kovan_ShapeVolumeRecord_Write(oldVolume))}};
}

// A rigid body record joins two parts with versions of their own. The first loop changes the
// physics version and keeps the default body; the second changes the body version and keeps
// physics at 20. The result is five seeds, not each pairing of the two.
Kovan_SeedFiles Kovan_WorldSeeds_RigidBodyRecord() {
  Kovan_SeedFiles seeds;
  for (uint32_t version : {16u, 18u, 20u}) {
    Kovan_BodyRecordDesc body;
    seeds.push_back(
        {"physics" + std::to_string(version), Kovan_RigidBodyRecord_Write(body, SamplePhysics(version))});
  }
  for (uint32_t version : {0u, 3u}) {
    Kovan_BodyRecordDesc body;
    body.m_uVersion = version;
    seeds.push_back({"body" + std::to_string(version), Kovan_RigidBodyRecord_Write(body, SamplePhysics(20))});
  }
  return seeds;
}

// Movers on the fuzz target's line of paths 150020 and 150021: moving, bouncing back,
// an old record with the enabled bit, and the oldest read.
Kovan_SeedFiles Kovan_WorldSeeds_PathMoverRecord() {
  // The rows below fill these fields by position, so the order here must match theirs. Flag 0x80
  // is set in all four rows; the others add bits to it, so the bouncing mover has 0x86, the
  // version 3 mover 0x81 and the version 2 mover 0x880.
  struct Mover {
    const char* m_pcName;
    uint32_t m_uVersion;
    uint32_t m_uFlags;
    uint32_t m_uPath;
    float m_fPosition;
  } movers[] = {{"moving", 4, 0x80, 150020, 0.0f},
                {"bouncing_back", 4, 0x80 | 0x4 | 0x2, 150021, 0.5f},
                {"version3", 3, 0x1 | 0x80, 150020, 0.25f},
                {"version2", 2, 0x80 | 0x800, 150021, 1.0f}};
  Kovan_SeedFiles seeds;
  for (const Mover& mover : movers) {
    // Made new for each row, so fields the table does not set keep their defaults.
    Kovan_PathMoverRecordDesc desc;
    desc.m_uVersion = mover.m_uVersion;
    desc.m_uFlags = mover.m_uFlags;
    desc.m_uPath = mover.m_uPath;
    desc.m_fPosition = mover.m_fPosition;
    desc.m_uStartSound = 0x1234;
    Kovan_Bytes record = Kovan_PathMoverRecord_Bytes(desc);
    // The physics record follows the mover's fields in the same buffer, and its writer is told how
    // many bytes come before it. The mover part must therefore be complete before this call;
    // adding to it afterwards would make that size wrong.
    const Kovan_Bytes physics = Kovan_PhysicsRecord_Write(SamplePhysics(20), static_cast<uint32_t>(record.size()));
    record.insert(record.end(), physics.begin(), physics.end());
    seeds.push_back({mover.m_pcName, record});
  }
  return seeds;
}

// The selectors 1, 11, 12 and 16 are places in the target's table, not the message numbers. Three
// payloads are written field by field, so the order of the calls is their layout; the record
// payload comes from its own writer.
Kovan_SeedFiles Kovan_WorldSeeds_WorldPayloads() {
  Kovan_SeedFiles seeds;
  // The first byte picks the message (the target's table): 8, 116, 122, 156.
  Kovan_ByteWriter play;
  play.U32(0x42).U32(0).U32(0xC0000001u).F32(0.2f).F32(0.0f).F32(0.5f);
  seeds.push_back({"play", Prefixed(1, play.Bytes())});
  Kovan_ByteWriter push;
  push.U32(0).F32(0.0f).F32(0.5f).F32(0.0f).U32(150001).U32(0x1234);
  seeds.push_back({"push", Prefixed(11, push.Bytes())});
  Kovan_NetRecordDesc record;
  record.m_fHealth = 10.0f;
  record.m_uCarrier = 150001;
  seeds.push_back({"record", Prefixed(12, Kovan_NetRecord_Write(record))});
  Kovan_ByteWriter offset;
  // Two words and seven floats, 36 bytes. The floats are (0, 1, 0) followed by (0, 0, 0, 1), the
  // form of an identity quaternion.
  offset.U32(150001).U32(3).F32(0.0f).F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  seeds.push_back({"offset", Prefixed(16, offset.Bytes())});
  return seeds;
}

// Fills one particle, one emitter and one effect, then writes each in several versions: three, two
// and seven, for 12 seeds. The same version goes to the body writer and to TemplateSeed, which
// keeps the layout and the version byte in step.
Kovan_SeedFiles Kovan_WorldSeeds_PfxTemplates() {
  Kovan_SeedFiles seeds;
  Kovan_PFXParticleDesc particle;
  particle.m_axFrames.resize(2);
  particle.m_sTexture = "Graphics\\spark.tga";
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {10.0f, 20.0f};
  Kovan_PFXEffectDesc effect;
  // The entries must exist before they are indexed below. Entry 0 is left alone and keeps its
  // default volume, while entries 1 to 3 get volume kinds 1 to 3, so one effect has a box, a
  // sphere and an ellipsoid.
  effect.m_axEntries.resize(4);
  effect.m_axEntries[1].m_xVolume = {1, 0, {-1, 1, -1, 1, -1, 1}};
  effect.m_axEntries[2].m_xVolume = {2, 1, {0.5f}};
  effect.m_axEntries[3].m_xVolume = {3, 2, {1, 2, 3}};
  effect.m_asLegacyTexts = {"legacy"};
  effect.m_uPairCount = 1;
  for (int32_t version : {13, 14, 15}) {
    seeds.push_back({"fxpt_v" + std::to_string(version),
                     TemplateSeed(0, version, Kovan_PFXChunk_ParticleBody(version, particle))});
  }
  for (int32_t version : {4, 5}) {
    seeds.push_back({"fxst_v" + std::to_string(version),
                     TemplateSeed(1, version, Kovan_PFXChunk_EmitterBody(version, emitter))});
  }
  for (int32_t version : {2, 8, 10, 11, 12, 14, 15}) {
    seeds.push_back({"fxet_v" + std::to_string(version),
                     TemplateSeed(2, version, Kovan_PFXChunk_EffectBody(version, effect))});
  }
  return seeds;
}

// One seed for each volume kind, 0 to 3, written with no selector in front. The count of sizes
// depends on the kind: none for a point, six for a box, one for a sphere and three for an
// ellipsoid.
Kovan_SeedFiles Kovan_WorldSeeds_PfxSpawnVolume() {
  Kovan_SeedFiles seeds;
  seeds.push_back({"point", Kovan_PFXChunk_SpawnVolume({0, 0, {}})});
  seeds.push_back({"box", Kovan_PFXChunk_SpawnVolume({1, 1, {-1, 1, -2, 2, -3, 3}})});
  seeds.push_back({"sphere", Kovan_PFXChunk_SpawnVolume({2, 1, {2.0f}})});
  seeds.push_back({"ellipsoid", Kovan_PFXChunk_SpawnVolume({3, 2, {1, 2, 3}})});
  return seeds;
}
