// Breakable panes as the game makes them: the composite's factories give the glass
// classes, a damage request advances the pane's counter by what the surface and damage
// type say, shots and blasts reach a pane through the damage delivery, the outcome reaches
// the pane's client object on this machine and a broken pane falls as shards from its own
// rectangle; the level record's marker word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/fx/Kovan_SFXSample.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_FXCompositeRecordWriter.h"

namespace {

constexpr uint32_t kPaneGuid = 2470;
constexpr uint32_t kPaneKey = 9100, kPaneCounter = 9101;
constexpr float kFull = 100.0f;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

class PenetrableGlass : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The engine's element kinds are this program's registrations before main.
    Kovan_FXCompositeEntity_Register();
    BH_PenetrableGlass_Install();
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kKovanFXCounter, kPaneCounter)));
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kPaneKey));
    group->m_auChildren = {kPaneCounter};
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
    Kovan_RenderMaterial_Clear(true);
    Kovan_RenderMaterial_Create(H("Window"))->m_uSurfaceSet = H("PenetrableGlass");
    Kovan_RenderMaterial_Create(H("Tile"))->m_uSurfaceSet = H("Stone");
    Kovan_Shard_Init();
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Shard_Shutdown();
    BH_PenetrableGlass_Remove();
    Kovan_FXCompositeEntity_Unregister();
    Kovan_FXComposite_ClearDefinitions();
    Kovan_RenderMaterial_Clear(true);
    BH_ObjectsTest::TearDown();
  }

  static Kovan_FXCompositeRecordDesc PaneRecord(float x = 0.0f) {
    Kovan_FXCompositeRecordDesc record;
    record.m_uKey = kPaneKey;
    record.m_afPosition[0] = x;
    record.m_afPosition[2] = 4.0f;
    record.m_auParameters = {kKovanFXParamEvery};
    // The counter's saved value (full), as the pane writes it back.
    uint8_t full[4];
    std::memcpy(full, &kFull, sizeof(full));
    record.m_bControllerState = true;
    record.m_axStateRecords = {{0, 1, kPaneCounter, kKovanFXCounter, {full, full + 4}}};
    return record;
  }
  static Kovan_Bytes Marked(const Kovan_Bytes& composite, uint32_t marker = kBHGlassRecordMarker) {
    Kovan_Bytes bytes(4);
    Kovan_StoreLittleEndian32(marker, bytes.data());
    bytes.insert(bytes.end(), composite.begin(), composite.end());
    return bytes;
  }
  // A pane made by the level's creator of type 83, announced to this machine's client.
  static BH_PenetrableGlass* MakePane(uint32_t guid = kPaneGuid, float x = 0.0f) {
    const Kovan_Bytes record = Marked(Kovan_FXCompositeRecord_Write(PaneRecord(x)));
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    Kovan_FXCompositeEntity_Create(guid, stream);
    auto* pane = BH_PenetrableGlass_Find(guid);
    if (pane != nullptr) pane->SendToMachine(kKovanGuidNone, true);
    return pane;
  }
  // What is left of the pane's counter; -1 without one.
  static float Left(const BH_PenetrableGlass& pane) {
    float value = -1.0f;
    if (pane.GetControllers() == nullptr) return value;
    pane.GetControllers()->Visit([&](Kovan_FXComposite_ServerController& controller) {
      if (controller.GetKind() == kKovanFXCounter)
        value = static_cast<Kovan_FXComposite_CounterController&>(controller).Value();
    });
    return value;
  }
  static Kovan_Bytes Written(const Kovan_Entity& entity) {
    Kovan_Bytes written(1024);
    uint8_t* cursor = written.data();
    Kovan_MemoryReadStream stream(&cursor, written.size());
    entity.Write(stream);
    written.resize(static_cast<size_t>(stream.Tell()));
    return written;
  }
  static BH_DamageRecord Hit(uint32_t type, float amount, uint32_t material) {
    BH_DamageRecord request;
    request.m_uType = type;
    request.m_uTarget = kPaneGuid;
    request.m_fAmount = amount;
    request.m_xPosition = {0.25f, 0.1f, 4.0f};
    request.m_xDirection = {0.0f, 0.0f, 2.0f};
    request.m_iSurface = material != 0 ? 0 : -1;
    request.m_uMaterial = material;
    return request;
  }
};

TEST_F(PenetrableGlass, TheStartUpsFactoriesMakeGlassAndTheEnginesComeBackOnRemoval) {
  auto* server = static_cast<Kovan_FXCompositeEntity*>(Kovan_FXComposite_CreateServerEntity(kPaneGuid));
  EXPECT_NE(dynamic_cast<BH_PenetrableGlass*>(server), nullptr);
  auto* client = static_cast<Kovan_FXComposite_ClientEntity*>(Kovan_FXComposite_CreateClientEntity());
  EXPECT_NE(dynamic_cast<BH_PenetrableGlassClient*>(client), nullptr);
  delete client;
  Kovan_Entity_DestroyAll();
  BH_PenetrableGlass_Remove();
  server = static_cast<Kovan_FXCompositeEntity*>(Kovan_FXComposite_CreateServerEntity(kPaneGuid));
  EXPECT_EQ(dynamic_cast<BH_PenetrableGlass*>(server), nullptr);
}

TEST_F(PenetrableGlass, TheSurfaceAndDamageTypeChooseHowFarAHitAdvancesThePane) {
  const struct {
    const char* what;
    uint32_t type;
    float amount;
    uint32_t material;
    bool forced;
    bool enabled;
    float left;  // -1: the hit is not taken
  } cases[] = {
      {"a glass breaker on a glass surface breaks it whatever its amount", kBHDamageGlassBreaker, 5.0f, H("Window"),
       false, true, 0.0f},
      {"a bullet on glass takes its amount", kBHDamageBullet, 30.0f, H("Window"), false, true, 70.0f},
      {"a glass breaker on stone takes its amount", kBHDamageGlassBreaker, 30.0f, H("Tile"), false, true, 70.0f},
      {"a glass breaker on an unknown material takes its amount", kBHDamageGlassBreaker, 30.0f, H("Nothing"),
       false, true, 70.0f},
      {"a forced break breaks it", kBHDamageBullet, 1.0f, 0, true, true, 0.0f},
      {"a disabled pane ignores damage", kBHDamageGlassBreaker, 50.0f, H("Window"), true, false, -1.0f},
  };
  for (const auto& c : cases) {
    BH_PenetrableGlass* pane = MakePane();
    ASSERT_NE(pane, nullptr) << c.what;
    if (!c.enabled) pane->SetEnabled(false);
    EXPECT_EQ(pane->Shatter(Hit(c.type, c.amount, c.material), c.forced), c.left >= 0.0f) << c.what;
    EXPECT_FLOAT_EQ(Left(*pane), c.left >= 0.0f ? c.left : kFull) << c.what;
    Kovan_Entity_DestroyAll();
    Kovan_Shard_Reset();
  }
}

TEST_F(PenetrableGlass, ABreakingShotFallsAsShardsWithinThePaneAndACrackDoesNot) {
  BH_PenetrableGlass* pane = MakePane();
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(dynamic_cast<BH_PenetrableGlassClient*>(Kovan_Entity_FindClient(kPaneGuid, true)), nullptr);
  EXPECT_TRUE(BH_DamageRecord_Deliver(Hit(kBHDamageBullet, 40.0f, H("Window"))));
  EXPECT_FLOAT_EQ(Left(*pane), 60.0f);
  EXPECT_TRUE(Kovan_Shard_GetSets().empty()) << "a cracked pane stays whole";

  EXPECT_TRUE(BH_DamageRecord_Deliver(Hit(kBHDamageGlassBreaker, 1.0f, H("Window"))));
  EXPECT_FLOAT_EQ(Left(*pane), 0.0f);
  ASSERT_EQ(Kovan_Shard_GetSets().size(), 1u);
  // The unit pane centred on the entity: 3 x 3 cells.
  EXPECT_EQ(Kovan_Shard_LiveShards(), 18);
  for (const Kovan_Shard& shard : Kovan_Shard_GetSets().front().m_axShards) {
    for (const Kovan_Vector3& corner : shard.m_axPosition) {
      EXPECT_GE(corner.x, -0.5f);
      EXPECT_LE(corner.x, 0.5f);
      EXPECT_GE(corner.y, -0.5f);
      EXPECT_LE(corner.y, 0.5f);
      EXPECT_FLOAT_EQ(corner.z, 4.0f);
    }
  }

  EXPECT_TRUE(BH_DamageRecord_Deliver(Hit(kBHDamageGlassBreaker, 1.0f, H("Window"))));
  EXPECT_EQ(Kovan_Shard_GetSets().size(), 1u) << "a broken pane breaks once";
}

// A broken pane scatters the effect group of its composite's key: every copy on the pane's
// rectangle, flying on along the break; a pane whose key names no group scatters nothing.
TEST_F(PenetrableGlass, ABrokenPaneScattersTheEffectGroupOfItsKeyOverItsRectangle) {
  struct Copy {
    uint32_t value;
    Kovan_Vector3 position, velocity;
  };
  static std::vector<Copy> copies;
  copies.clear();
  Kovan_FXGroup_Init();
  Kovan_FXGroup_SpawnLink link;
  link.spawnEntry = [](uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33&,
                       const Kovan_Vector3& velocity) { copies.push_back({value, position, velocity}); };
  Kovan_FXGroup_SetSpawnLink(link);
  for (const bool withGroup : {false, true}) {
    if (withGroup) {
      bool created = false;
      Kovan_FXGroup_Register(kPaneKey, &created).m_axEntries = {{77, {}, 0, 4}};
    }
    ASSERT_NE(MakePane(), nullptr);
    EXPECT_TRUE(BH_DamageRecord_Deliver(Hit(kBHDamageGlassBreaker, 1.0f, H("Window"))));
    ASSERT_EQ(copies.size(), withGroup ? 4u : 0u);
    Kovan_Entity_DestroyAll();
  }
  for (const Copy& copy : copies) {
    EXPECT_EQ(copy.value, 77u);
    EXPECT_GE(copy.position.x, -0.5f);
    EXPECT_LE(copy.position.x, 0.5f);
    EXPECT_GE(copy.position.y, -0.5f);
    EXPECT_LE(copy.position.y, 0.5f);
    EXPECT_FLOAT_EQ(copy.position.z, 4.0f);
    // The hit's direction (0, 0, 2) as a unit, plus half a unit any way.
    EXPECT_NEAR((copy.velocity - Kovan_Vector3{0.0f, 0.0f, 1.0f}).Length(), 0.5f, 1e-5f);
  }
  EXPECT_NE(copies[0].position.x, copies[1].position.x);
  Kovan_FXGroup_SetSpawnLink({});
  Kovan_FXGroup_Shutdown();
}

// An outcome whose hit or direction is not a number still breaks the pane, from its
// centre along its normal, into shards that are all in the world.
TEST_F(PenetrableGlass, AnOutcomeAtNoNumberBreaksThePaneFromItsCentre) {
  ASSERT_NE(MakePane(), nullptr);
  auto* client = dynamic_cast<BH_PenetrableGlassClient*>(Kovan_Entity_FindClient(kPaneGuid, true));
  ASSERT_NE(client, nullptr);
  BH_DamageEvent broken;
  broken.m_fAmount = kFull;
  broken.m_fHealth = 0.0f;
  broken.m_xPosition = {NAN, 0.0f, 4.0f};
  broken.m_xDirection = {0.0f, NAN, 1.0f};
  client->ShowHit(broken);
  ASSERT_EQ(Kovan_Shard_LiveShards(), 18);
  for (const Kovan_Shard& shard : Kovan_Shard_GetSets().front().m_axShards) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(std::isfinite(shard.m_axPosition[c].x) && std::isfinite(shard.m_axPosition[c].y));
      EXPECT_TRUE(std::isfinite(shard.m_axVelocity[c].x) && std::isfinite(shard.m_axVelocity[c].z));
    }
  }
}

TEST_F(PenetrableGlass, ABlastReachesPanesByTheirDistanceFromItsCentre) {
  const struct {
    float x;
    float left;
  } cases[] = {{1.0f, 60.0f}, {4.0f, 80.0f}, {7.0f, kFull}};
  for (const auto& c : cases) {
    BH_PenetrableGlass* pane = MakePane(kPaneGuid, c.x);
    ASSERT_NE(pane, nullptr);
    BH_BlastRecord blast;
    blast.m_xHeader.m_uType = kBHDamageExplosive;
    blast.m_fDamage = 40.0f;
    blast.m_fInnerRadius = 2.0f;
    blast.m_fOuterRadius = 6.0f;
    EXPECT_EQ(blast.ApplyAt(nullptr, {0.0f, 0.0f, 4.0f}), c.left < kFull) << c.x;
    EXPECT_FLOAT_EQ(Left(*pane), c.left) << c.x;
    Kovan_Entity_DestroyAll();
  }
}

// A composite's elements are found by its guid and the element's id.
TEST_F(PenetrableGlass, ElementsAreFoundByTheCompositesGuidAndTheirId) {
  ASSERT_NE(MakePane(), nullptr);
  const int32_t counter = Kovan_FXComposite_ChildPath(0, 0);
  const Kovan_FXComposite_Element* found = BH_FindElement(kPaneGuid, counter);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetKind(), static_cast<uint32_t>(kKovanFXCounter));
  EXPECT_EQ(BH_FindElement(kPaneGuid, Kovan_FXComposite_ChildPath(0, 5)), nullptr);
  EXPECT_EQ(BH_FindElement(kPaneGuid + 1, counter), nullptr);
}

// A shot whose known hit names a pane damages the pane (a composite is a target of its
// own, whatever part the hit names); one naming nothing on this machine damages nothing.
TEST_F(PenetrableGlass, AShotWhoseKnownHitIsAPaneAdvancesIt) {
  BH_PenetrableGlass* pane = MakePane();
  ASSERT_NE(pane, nullptr);
  for (const auto& [target, left] : {std::pair{kPaneGuid, 70.0f}, std::pair{kPaneGuid + 1, 70.0f}}) {
    BH_ShotRecord shot;
    shot.m_xHeader.m_uType = kBHDamageBullet;
    shot.m_xHeader.m_uAttacker = 5;
    shot.m_fAmount = 30.0f;
    shot.m_fRange = 10.0f;
    shot.m_xAim = {0.0f, 0.0f, 1.0f};
    shot.m_xOrigin = {0.0f, 0.0f, -1.0f};  // one unit in front of the target
    shot.m_xKnownHit.m_uEntityId = target;
    shot.m_xKnownHit.m_fDistance = 1.0f;
    shot.m_xKnownHit.m_iPartIndex = -1;
    EXPECT_EQ(shot.Apply(nullptr), target == kPaneGuid) << target;
    EXPECT_FLOAT_EQ(Left(*pane), left) << target;
  }
}

// A pane whose tree holds, beside its counter, the burst case's model with a body of its
// own (of unit mass), dynamic on this host.
class PaneWithAPiece : public PenetrableGlass {
 protected:
  static constexpr uint32_t kPieceKey = 9102, kWeightKey = 9103;
  static constexpr int32_t kModelHashWord = 0, kRenderFlagsWord = 3, kElementFlagsWord = 4, kInverseMassWord = 6;
  static constexpr uint32_t kReplicated = 1u << 6;
  void SetUp() override {
    PenetrableGlass::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_ToolSkeleton skeleton;
    skeleton.m_sName = kKovanSFXSampleBurstCaseModel;
    skeleton.m_aiParents = {-1};
    skeleton.m_axBindPose = {Kovan_Transform{}};
    Kovan_AnimWriter_AddHskn(chunks, skeleton);
    const float* b = kKovanSFXSampleBurstCaseBox;
    Kovan_AnimWriter_AddHsbb(chunks, kKovanSFXSampleBurstCaseModel,
                             {{{b[0], b[1], b[2], b[3], b[4], b[5]}, kKovanBoneBoxValid}});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    Kovan_FXComposite_ClearDefinitions();
    auto* piece = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kPieceKey));
    piece->SetWord(kModelHashWord, H(kKovanSFXSampleBurstCaseModel));
    piece->SetWord(kElementFlagsWord, kReplicated);
    piece->SetWord(kRenderFlagsWord, 0x40000000);
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(piece));
    auto* weight = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXPhysicsParams, kWeightKey));
    weight->SetFloat(kInverseMassWord, 0, 1.0f);
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(weight));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kKovanFXCounter, kPaneCounter)));
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kPaneKey));
    group->m_auChildren = {kPaneCounter, kPieceKey, kWeightKey};
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  }
  void TearDown() override {
    PenetrableGlass::TearDown();
    Kovan_Animation_GetRegistry().Clear();
  }
  static Kovan_FXComposite_ModelElement* Piece() {
    return dynamic_cast<Kovan_FXComposite_ModelElement*>(BH_FindElement(kPaneGuid, kPiecePath));
  }
  static inline const int32_t kPiecePath = Kovan_FXComposite_ChildPath(0, 1);
};

// A shot is dealt to the element its ray meets and a blast to the element owning the body it
// reached, once (a pane met by its body is not struck again as a pane); on the host the
// struck piece is pushed along the hit's direction.
TEST_F(PaneWithAPiece, AShotOrABlastStrikesThePieceItMeetsAndPushesIt) {
  BH_ShotRecord shot;
  shot.m_xHeader.m_uType = kBHDamageBullet;
  shot.m_fAmount = 30.0f;
  shot.m_fPush = 5.0f;
  shot.m_fRange = 10.0f;
  shot.m_xAim = {0.0f, 0.0f, 1.0f};
  shot.m_xOrigin = {0.0f, 0.0f, -2.0f};  // from three units before the pane
  shot.m_xKnownHit.m_uEntityId = kPaneGuid;
  shot.m_xKnownHit.m_fDistance = 2.88f;
  BH_BlastRecord blast;
  blast.m_xHeader.m_uType = kBHDamageExplosive;
  blast.m_fDamage = 40.0f;
  blast.m_fPush = 5.0f;
  blast.m_fInnerRadius = 2.0f;
  blast.m_fOuterRadius = 6.0f;
  const struct {
    const char* what;
    std::function<bool()> strike;
    float left;
  } cases[] = {{"a shot", [&] { return shot.Apply(nullptr); }, 70.0f},
               {"a blast a unit before it", [&] { return blast.ApplyAt(nullptr, {0.0f, 0.0f, 3.0f}); }, 60.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BH_PenetrableGlass* pane = MakePane();
    ASSERT_NE(pane, nullptr);
    Kovan_FXComposite_ModelElement* piece = Piece();
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece->GetPhysics(), nullptr);
    ASSERT_EQ(piece->GetPhysics()->GetMotionType(), kKovanMotionDynamic);
    EXPECT_TRUE(c.strike());
    EXPECT_FLOAT_EQ(Left(*pane), c.left);
    Kovan_Vector3 linear, angular;
    piece->GetPhysics()->GetVelocities(&linear, &angular);
    EXPECT_GT(linear.z, 0.0f) << "the piece is pushed away";
    EXPECT_NEAR(linear.x, 0.0f, 1e-6f);
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PenetrableGlass, TheRecordsMarkerWordDecidesWhatIsRead) {
  const Kovan_Bytes composite = Kovan_FXCompositeRecord_Write(PaneRecord());
  const struct {
    const char* what;
    Kovan_Bytes record;
    bool read;
  } cases[] = {
      {"the marked record", Marked(composite), true},
      {"an old record without the word", composite, true},
      {"a newer marker", Marked(composite, kBHGlassRecordMarker + 1), false},
  };
  for (const auto& c : cases) {
    auto* pane = Make<BH_PenetrableGlass>(kPaneGuid, c.record);
    EXPECT_EQ(pane->IsRecordValid(), c.read) << c.what;
    EXPECT_EQ(pane->GetKey(), c.read ? kPaneKey : 0u) << c.what;
    if (c.read) {
      EXPECT_EQ(Written(*pane), Marked(composite)) << c.what;
    }
    Kovan_Entity_DestroyAll();
  }
}

}  // namespace
