// The game objects' records: the game server object record of every version it reads,
// the proxies it writes, the 92-byte network record, the state-model record of both
// versions, and what a killed physics object leaves on both sides.
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/objects/BH_StateModelObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/Kovan_ShapeTestSupport.h"

namespace {

// Builds game objects from generated records and checks what they hold, what they write back, and
// what a kill leaves on the server and client sides. The record tests pass a record writer's bytes
// to Make, so Read runs without a level, and compare getters or the bytes from Written and the
// Fill methods. The killed-prop tests take a longer path: a chunk is loaded, frames run until the
// client object exists, then damage is applied and one more frame carries the result. Effect
// groups, the shape finder and the fragment list are shared state, set up before the prop is
// loaded.
constexpr uint32_t kGuid = 260000;
constexpr uint32_t kModel = 0x11110001, kDestroyedModel = 0x11110002;

// One row of the version table: the words put in the record, then what the object must report
// after reading them. The two differ where a version lacks a field or drops a bit, so mask 3
// written at version 9 reads back as 15.
struct VersionCase {
  uint32_t m_uVersion;
  uint32_t m_uFlagsWritten;
  uint32_t m_uMaskWritten;
  uint32_t m_uFlagsRead;
  uint32_t m_uMaskRead;
  int m_iProxiesEnabled;
  size_t m_uMultipliers;
};

class ObjectRecordTest : public BH_ObjectsTest {
 protected:
  // Copies up to Tell, the end of what Write put out, so two results can be compared byte for byte
  // and the last words can be found by counting back from the end.
  static Kovan_Bytes Written(const Kovan_Entity& object) {
    Kovan_BufferStream out;
    object.Write(out);
    return Kovan_Bytes(out.GetData(), out.GetData() + out.Tell());
  }
  static int EnabledProxies(const BH_ServerObject& object) {
    int enabled = 0;
    for (int32_t slot = 0; slot < kBHProxyCount; ++slot) enabled += object.IsProxyEnabled(slot) ? 1 : 0;
    return enabled;
  }
};

class ServerRecordVersions : public ObjectRecordTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ServerRecordVersions, ReadWhatTheirVersionHolds) {
  const VersionCase& version = GetParam();
  Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(0.0f, 10.0f);
  server.m_uVersion = version.m_uVersion;
  server.m_uObjectFlags = version.m_uFlagsWritten;
  server.m_uProxyCount = 2;
  server.m_aiProxyBones[0] = 3;
  server.m_aiProxyBones[1] = 7;
  server.m_axMultipliers = {{0xAAAA, 2.0f}};
  server.m_uAcceptedMask = version.m_uMaskWritten;
  // Make allocates the object and the tests never delete it; the fixture's TearDown calls
  // Kovan_Entity_DestroyAll.
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write({}, server));
  EXPECT_EQ(object->GetGameFlags(), version.m_uFlagsRead);
  EXPECT_EQ(object->GetAcceptedDamageMask(), version.m_uMaskRead);
  EXPECT_EQ(EnabledProxies(*object), version.m_iProxiesEnabled);
  EXPECT_EQ(object->GetRecordedMultipliers().size(), version.m_uMultipliers);
  EXPECT_FLOAT_EQ(object->GetHealth(), 10.0f);
}

// Version 6 has the multiplier but no proxies and no mask, so the proxies stay off and the mask is
// 15. Versions 7 and 8 bring the two proxies but lose flag bit 0x4, so 0x7 reads as 0x3. Version 9
// keeps that bit, and from version 10 the written mask 3 is read.
INSTANTIATE_TEST_SUITE_P(Versions, ServerRecordVersions,
                         ::testing::Values(VersionCase{6, 0x7, 3, 0x7, 15, 0, 1}, VersionCase{7, 0x7, 3, 0x3, 15, 2, 1},
                                           VersionCase{8, 0x7, 3, 0x3, 15, 2, 1}, VersionCase{9, 0x7, 3, 0x7, 15, 2, 1},
                                           VersionCase{10, 0x7, 3, 0x7, 3, 2, 1}, VersionCase{11, 0x7, 3, 0x7, 3, 2, 1}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.m_uVersion); });

TEST_F(ObjectRecordTest, TheEnabledProxiesAreWrittenFirstAndReadBackAsTheFirstSlots) {
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(0, 5)));
  const int32_t bones[4] = {10, 11, 12, 13};
  // Slots 0 and 2 are enabled, so their bones 10 and 12 move ahead of 11 and 13 in the record. The
  // record has a count instead of a flag per slot, so this order is what tells the enabled proxies
  // from the others.
  for (int32_t slot = 0; slot < 4; ++slot) object->SetProxy(slot, bones[slot], slot == 0 || slot == 2);
  const Kovan_Bytes written = Written(*object);
  // The record's end: count, the four bones, flags, no multipliers, the mask.
  constexpr size_t kTailWords = 8;
  ASSERT_GE(written.size(), kTailWords * 4);
  std::vector<uint32_t> tail;
  // Eight words are 32 bytes, taken from the end so that the length of the physics part in front
  // does not matter.
  for (size_t i = written.size() - kTailWords * 4; i < written.size(); i += 4)
    tail.push_back(Kovan_LoadLittleEndian32(&written[i]));
  EXPECT_EQ(tail, (std::vector<uint32_t>{2, 10, 12, 11, 13, 0, 0, 15}));
  // A count of 2 enables the first two slots, so bone 12, written from slot 2, comes back in slot
  // 1. Slot numbers therefore do not survive a save when there is a gap between enabled proxies.
  BH_PhysicsObject* again = Make<BH_PhysicsObject>(kGuid + 1, written);
  EXPECT_TRUE(again->IsProxyEnabled(0) && again->IsProxyEnabled(1));
  EXPECT_FALSE(again->IsProxyEnabled(2) || again->IsProxyEnabled(3));
  EXPECT_EQ(again->GetProxyBones()[1], 12);
}

TEST_F(ObjectRecordTest, AProxyCountAboveFourIsClamped) {
  Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(0.0f, 5.0f);
  // One more than the four slots. The count is limited but exactly four bones are still consumed;
  // taking a fifth would shift the flags, the multipliers and the mask by one word.
  server.m_uProxyCount = 5;
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write({}, server));
  EXPECT_EQ(EnabledProxies(*object), 4);
  EXPECT_EQ(object->GetAcceptedDamageMask(), 15u);  // the rest of the record read in step
}

// With no entries behind it, a count of 0x40000000 must leave the list empty instead of sizing it.
// In 32 bits that count times 4 or 8 wraps to 0, so a check on such a product would let it
// through.
TEST_F(ObjectRecordTest, ARecordedMultiplierCountBeyondTheRecordIsRefused) {
  Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(0.0f, 5.0f);
  server.m_uVersion = 6;
  Kovan_Bytes record = Kovan_PhysicsObjectRecord_Write({}, server);
  Kovan_StoreLittleEndian32(0x40000000, &record[record.size() - 4]);  // the count, the last word of version 6
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kGuid, record);
  EXPECT_TRUE(object->GetRecordedMultipliers().empty());
}

TEST_F(ObjectRecordTest, TheNetworkRecordIsThePhysicsRecordThenTheBonesAndTheRayFlag) {
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(2, 5)));
  // Bones 1, 4, 7 and 10 differ from slot to slot, so a swapped or repeated slot shows in the
  // comparison.
  for (int32_t slot = 0; slot < 4; ++slot) object->SetProxy(slot, slot * 3 + 1, true);
  object->SetGameFlags(kBHObjIgnoreFlaggedRays);
  uint8_t physics[kKovanNetRecordBytes];
  object->FillNetRecord(physics);
  // The comparison covers the length too: 72 bytes of physics record, four bones of 4 bytes and
  // the 4-byte flag make 92.
  Kovan_Bytes expected(physics, physics + sizeof(physics));
  for (uint32_t bone : {1u, 4u, 7u, 10u}) {
    // Low byte first: bone 10 becomes 0A 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) expected.push_back(static_cast<uint8_t>(bone >> shift));
  }
  expected.insert(expected.end(), {1, 0, 0, 0});
  Kovan_Bytes record(kBHNetRecordBytes);
  object->FillNetworkRecord(record.data());
  EXPECT_EQ(record, expected);
}

TEST_F(ObjectRecordTest, StateModelRecordsOfBothVersionsReadBack) {
  Kovan_StateModelRecordDesc desc;
  desc.m_xServer = BH_Test_ServerRecord(1.0f, 5.0f);
  // States count from 1 and the model array from 0: state 2 shows m_auModels[1], which is 0x202,
  // and state 1 shows m_auModels[0], which is 0x101.
  desc.m_iState = 2;
  desc.m_uSwitch = 1;
  desc.m_auModels[0] = 0x101;
  desc.m_auModels[1] = 0x202;
  BH_StateModelObject* first = Make<BH_StateModelObject>(kGuid, Kovan_StateModelRecord_Write(desc));
  EXPECT_EQ(first->GetShownModel(), 0x202u);
  EXPECT_TRUE(first->IsSwitchSet());
  // What the object writes reads back (it ends with the three texts it reads).
  BH_StateModelObject* second = Make<BH_StateModelObject>(kGuid + 1, Written(*first));
  // The two objects have different guids, so equal bytes also show that the guid is not part of
  // the record.
  EXPECT_EQ(Written(*second), Written(*first));
  EXPECT_EQ(second->GetShownModel(), 0x202u);
  // Version 0: the state follows the version word; without texts nothing past the end is read.
  desc.m_uVersion = 0;
  desc.m_iState = 1;
  desc.m_iTexts = 0;
  BH_StateModelObject* old = Make<BH_StateModelObject>(kGuid + 2, Kovan_StateModelRecord_Write(desc));
  EXPECT_EQ(old->GetShownModel(), 0x101u);
}

TEST_F(ObjectRecordTest, StateMessagesSwitchTheShownModelAndStateZeroShowsNone) {
  Kovan_StateModelRecordDesc desc;
  desc.m_auModels[0] = 0x101;
  desc.m_auModels[1] = 0x202;
  BH_StateModelObject* object = Make<BH_StateModelObject>(kGuid, Kovan_StateModelRecord_Write(desc));
  uint8_t record[kBHStateModelRecordBytes];
  object->FillStateRecord(record);
  // The shown model is the word right behind the shared network record, and it is 0 while no state
  // has been set.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + kBHNetRecordBytes), 0u);
  // Two is sent before One, so ending in state 1 shows that a message replaces a state already
  // set, not just the initial 0.
  Send(kBHMsgStateTwo, kGuid, kKovanRouteServer, 0, {});
  Send(kBHMsgStateOne, kGuid, kKovanRouteServer, 0, {});
  EXPECT_EQ(object->GetState(), 1);
  object->FillStateRecord(record);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + kBHNetRecordBytes), 0x101u);
}

// A level prop with a model, killed once its client exists.
class KilledPropTest : public ObjectRecordTest {
 protected:
  // Upper limit on the frames spent waiting for the client object; the loop in LoadProp stops as
  // soon as it is found.
  static constexpr int kSliceRound = 4;
  // Loads one destructible prop of health 10 and kills it. A failed ASSERT leaves this method but
  // not the calling test, which goes on to its own checks.
  void LoadProp(uint32_t model = kModel, uint32_t shape = 0) {
    Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(0.0f, 10.0f);
    server.m_xPhysics.m_uModelId = model;
    server.m_xPhysics.m_uShapeId = shape;
    server.m_xPhysics.m_uPhysicsFlags = model != 0 ? kKovanPhysHasModel : 0;
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kGuid, kKovanTypeRigidBody, Kovan_PhysicsObjectRecord_Write({}, server));
    Load(chunks.Finish());
    // The record goes out when the sliced server update reaches the object, which may be
    // a frame later when an earlier level left the walk part-way through its chains.
    for (int frame = 0; frame < kSliceRound && BH_GameClientObject_Find(kGuid) == nullptr; ++frame) Frames(1);
    ASSERT_NE(BH_GameClientObject_Find(kGuid), nullptr);
    // 50 against a health of 10 kills in one blow, and health stops at 0 instead of -40. The
    // client object has to exist by now, or there would be no client side to change or delete.
    BH_PhysicsObject_Find(kGuid)->ApplyDamageAmount(50.0f);
    Frames(1);
  }
};

// The model's break-effect group: two fragments of value 7, and the destroyed form.
void RegisterBreakEffect(bool withDestroyedForm) {
  bool created = false;
  Kovan_FXGroup& group = Kovan_FXGroup_Register(kModel, &created);
  // Assigning the list drops the entries the group had, so a repeated call does not pile them up.
  // The last number is a count: this single entry stands for two fragments.
  group.m_axEntries = {{7, {}, 0, 2}};
  if (withDestroyedForm) group.m_axEntries.push_back({kDestroyedModel, {}, kKovanFXGroupEntryFlagged, 1});
}

// Filled by the spawn callback, whose lambda captures nothing and so needs a variable of static
// storage. It outlives a test, so it has to be cleared before each use.
std::vector<Kovan_Vector3> g_axFragments;

TEST_F(KilledPropTest, WithADestroyedFormBothSidesStayAndTheClientShowsTheForm) {
  RegisterBreakEffect(true);
  LoadProp();
  ASSERT_NE(BH_PhysicsObject_Find(kGuid), nullptr);
  EXPECT_FLOAT_EQ(BH_PhysicsObject_Find(kGuid)->GetHealth(), 0.0f);
  ASSERT_NE(BH_GameClientObject_Find(kGuid), nullptr);
  EXPECT_EQ(BH_GameClientObject_Find(kGuid)->GetRenderObject().m_uModel, kDestroyedModel);
}

// A prop without a model takes the destroyed form its shape's group names (the program
// installs the effect groups as the physics entities' shape finder).
TEST_F(KilledPropTest, AShapePropStaysInTheDestroyedShapeItsGroupNamesOnBothSides) {
  constexpr uint32_t kShape = 0x22220001, kBrokenShape = 0x22220002;
  bool created = false;
  Kovan_FXGroup_Register(kShape, &created).m_axEntries = {{kBrokenShape, {}, kKovanFXGroupEntryFlagged, 1}};
  Kovan_Physics_SetEffectGroupShapeFinder(Kovan_FXGroup_FindFlagged);
  LoadProp(0, kShape);
  // The finder must be in place throughout LoadProp, where both the load and the kill happen. It
  // is taken out before the checks, since a failed ASSERT would end the test and leave it set for
  // later ones.
  Kovan_Physics_SetEffectGroupShapeFinder(nullptr);
  ASSERT_NE(BH_PhysicsObject_Find(kGuid), nullptr);
  EXPECT_EQ(BH_PhysicsObject_Find(kGuid)->GetShapeId(), kBrokenShape);
  ASSERT_NE(BH_GameClientObject_Find(kGuid), nullptr);
  EXPECT_EQ(BH_GameClientObject_Find(kGuid)->GetRenderObject().m_uShape, kBrokenShape);
  Kovan_FXGroup_Reset();
}

// No group is registered for kModel, so nothing names a destroyed form, and the same kill removes
// the prop from both lookups within the one frame that follows the damage.
TEST_F(KilledPropTest, WithoutOneItIsDeletedOnBothSides) {
  LoadProp();
  EXPECT_EQ(BH_PhysicsObject_Find(kGuid), nullptr);
  EXPECT_EQ(BH_GameClientObject_Find(kGuid), nullptr);
}

TEST_F(KilledPropTest, ItsModelsBreakEffectScattersItsFragmentsWhereItStood) {
  for (const bool withDestroyedForm : {false, true}) {
    SCOPED_TRACE(withDestroyedForm);
    RegisterBreakEffect(withDestroyedForm);
    g_axFragments.clear();
    Kovan_FXGroup_SpawnLink link;
    link.spawnEntry = [](uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33&, const Kovan_Vector3&) {
      // Keeps value 7 alone, so both rounds expect two positions, from one entry with a count of
      // 2.
      if (value == 7) g_axFragments.push_back(position);
    };
    Kovan_FXGroup_SetSpawnLink(link);
    LoadProp();
    ASSERT_EQ(g_axFragments.size(), 2u) << "the flagged destroyed form is never spawned";
    for (const Kovan_Vector3& at : g_axFragments) EXPECT_LT(at.Length(), 0.4f) << "about the prop at the origin";
    EXPECT_EQ(BH_PhysicsObject_Find(kGuid) != nullptr, withDestroyedForm);
    // Both rounds use the same guid and model id. The prop that may still stand goes before kGuid
    // is loaded again, and the reset gives the next round a fresh group.
    Kovan_Entity_DestroyAll();
    Kovan_FXGroup_Reset();
  }
}

// The props' lines of the world objects' resource table, which the effect groups look up:
// a model prop's group is its model's break effect and its shape the default box (no box);
// a prop of a registered shape has no group and its shape's bounds as the box.
TEST_F(ObjectRecordTest, APropsEffectResourceIsItsModelsGroupWithinItsShapesBox) {
  constexpr uint32_t kShape = 0x22220001, kShapeGuid = kGuid + 1;
  ASSERT_TRUE(Kovan_Test_AddBoundsShape(kShape, {-1.5f, 1.5f, -0.5f, 0.5f, -0.1f, 0.1f}));
  Kovan_ChunkWriter chunks;
  Kovan_ServerObjectRecordDesc modelProp = BH_Test_ServerRecord(2.0f, 10.0f);
  modelProp.m_xPhysics.m_uModelId = kModel;
  modelProp.m_xPhysics.m_uPhysicsFlags = kKovanPhysHasModel;
  Kovan_EntityChunk_Add(chunks, 0, kGuid, kKovanTypeRigidBody, Kovan_PhysicsObjectRecord_Write({}, modelProp));
  Kovan_ServerObjectRecordDesc shapeProp = BH_Test_ServerRecord(4.0f, 10.0f);
  shapeProp.m_xPhysics.m_uShapeId = kShape;
  Kovan_EntityChunk_Add(chunks, 0, kShapeGuid, kKovanTypeRigidBody, Kovan_PhysicsObjectRecord_Write({}, shapeProp));
  Load(chunks.Finish());
  // The positions 2 and 4 tell the props apart, so a lookup that returned the wrong one would
  // fail.
  const struct {
    uint32_t guid;
    uint32_t group;
    bool hasBox;
    float x;
  } kCases[] = {{kGuid, kModel, false, 2.0f}, {kShapeGuid, 0, true, 4.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.guid);
    Kovan_FXGroup_EntityResource resource;
    ASSERT_TRUE(BH_PhysicsObject_FindEffectResource(c.guid, &resource));
    EXPECT_EQ(resource.m_uGroupId, c.group);
    EXPECT_EQ(resource.m_bHasBox, c.hasBox);
    EXPECT_FLOAT_EQ(resource.m_xPosition.x, c.x);
    // Only the shape prop has a box to compare. Checking the first and the last of the six bounds
    // catches fields that are shifted or reversed.
    if (c.hasBox) {
      EXPECT_FLOAT_EQ(resource.m_xBox.m_fMinX, -1.5f);
      EXPECT_FLOAT_EQ(resource.m_xBox.m_fMaxZ, 0.1f);
    }
  }
  Kovan_FXGroup_EntityResource resource;
  EXPECT_FALSE(BH_PhysicsObject_FindEffectResource(kGuid + 2, &resource)) << "no prop of that guid";
  // The props go first, because one of them uses the shape that the clear removes.
  Kovan_Entity_DestroyAll();
  Kovan_ShapeRegistry_Clear();
}

}  // namespace
