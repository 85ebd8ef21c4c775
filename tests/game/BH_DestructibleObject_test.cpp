// The destructible prop (0x8018): the two thresholds as a table of hits, the face a hit's
// surface vector chooses, the record at every version it reads (version 1 copies the skin
// threshold to the dynamic one), its record written back byte for byte, the damaged forms
// from its tuning set, and a blast from the explosion code breaking it through the level
// entity factory's object.
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_DestructibleObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

// Places a breakable prop and checks how hits, its saved record and its tuning set change its
// model, health and body motion. Record builds a description, Place serialises it and makes the
// object under kGuid, and Hit builds damage aimed at that same id; the tests then read the outcome
// from the object's getters. The last test goes through a level chunk and a blast instead of
// calling the object directly. Thresholds of 5 and 20 are also the object's defaults, so the tests
// about reading versions use 7 and 30 to tell a value that was read from one that was kept.
constexpr uint32_t kGuid = 310000;
// Entry i is 0xF0 + i, so the model id an object ends up with tells which face's form was applied.
constexpr uint32_t kFormModels[kBHDestructibleFaces] = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5};

// Each form is four words. Word 1 reads back as the form's model and word 3 as its animation, so
// face 5 gives model 0xF5 and animation 0x205.
Kovan_DestructibleRecordDesc Record(bool beginsStatic, float skin, float dynamic) {
  Kovan_DestructibleRecordDesc desc;
  desc.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  desc.m_bBeginsStatic = beginsStatic;
  desc.m_xBody.m_uMotion = beginsStatic ? kKovanMotionStatic : kKovanMotionDynamic;
  desc.m_fSkinThreshold = skin;
  desc.m_fDynamicThreshold = dynamic;
  for (int32_t face = 0; face < kBHDestructibleFaces; ++face) {
    desc.m_auForms[face][0] = 0;
    desc.m_auForms[face][1] = kFormModels[face];
    desc.m_auForms[face][2] = 0x100u + static_cast<uint32_t>(face);
    desc.m_auForms[face][3] = 0x200u + static_cast<uint32_t>(face);
  }
  return desc;
}

BH_DamageRecord Hit(float amount, const Kovan_Vector3& surface) {
  BH_DamageRecord request;
  request.m_uType = kBHDamageExplosive;
  request.m_uTarget = kGuid;
  request.m_fAmount = amount;
  request.m_xSecond = surface;
  return request;
}

class DestructibleTest : public BH_ObjectsTest {
 protected:
  static BH_DestructibleObject* Place(const Kovan_DestructibleRecordDesc& desc) {
    return Make<BH_DestructibleObject>(kGuid, Kovan_DestructibleRecord_Write(desc));
  }
  static bool IsStatic(const BH_DestructibleObject& object) {
    return object.GetBody()->GetMotionType() == kKovanMotionStatic;
  }
};

struct HitCase {
  const char* m_pszName;
  bool m_bBeginsStatic;
  float m_fDynamicThreshold;
  std::vector<float> m_afAmounts;
  // False also means that the model id is still 0, the id of the undamaged prop here.
  bool m_bDamaged;
  bool m_bStaticAfter;
};

class DestructibleHits : public DestructibleTest, public ::testing::WithParamInterface<HitCase> {};

// The skin threshold is fixed at 5 and is inclusive: a hit of 4 leaves the prop whole, a hit of 5
// damages it. The dynamic threshold is separate, so 5 swaps the model but leaves a static body
// static, while 25 passes 20 and frees it.
TEST_P(DestructibleHits, TheThresholdsDecide) {
  const HitCase& c = GetParam();
  BH_DestructibleObject* object = Place(Record(c.m_bBeginsStatic, 5.0f, c.m_fDynamicThreshold));
  // A surface vector along -Y selects face 1, which is why the damaged model expected below is
  // kFormModels[1].
  for (float amount : c.m_afAmounts) object->ApplyDamage(Hit(amount, {0.0f, -1.0f, 0.0f}), false);
  EXPECT_EQ(object->IsDamaged(), c.m_bDamaged);
  EXPECT_EQ(object->GetModelId(), c.m_bDamaged ? kFormModels[1] : 0u);
  EXPECT_EQ(IsStatic(*object), c.m_bStaticAfter);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Hits, DestructibleHits,
    ::testing::Values(HitCase{"FourChangesNothing", true, 20.0f, {4.0f}, false, true},
                      HitCase{"FiveAppliesTheDamagedForm", true, 20.0f, {5.0f}, true, true},
                      HitCase{"TwentyFiveMakesAStaticPropDynamic", true, 20.0f, {25.0f}, true, false},
                      HitCase{
                          "ANegativeDynamicThresholdNeverDoes", true, -1.0f, {25.0f, 1000.0f}, true, true},
                      HitCase{"ADynamicPropStaysDynamic", false, 20.0f, {25.0f}, true, false}),
    [](const auto& info) { return info.param.m_pszName; });

// Both hits cost health, 100 - 5 - 9 = 86, but only the first picks a form. The second hit would
// select face 4, so a model of 0xF4 would mean the form had been replaced.
TEST_F(DestructibleTest, TheDamagedFormIsAppliedOnceByTheFirstFaceHit) {
  BH_DestructibleObject* object = Place(Record(true, 5.0f, 20.0f));
  object->ApplyDamage(Hit(5.0f, {1.0f, 0.0f, 0.0f}), false);
  object->ApplyDamage(Hit(9.0f, {0.0f, 1.0f, 0.0f}), false);
  EXPECT_EQ(object->GetModelId(), kFormModels[0]);
  EXPECT_FLOAT_EQ(object->GetHealth(), 86.0f);
}

struct FaceCase {
  Kovan_Vector3 m_xSurface;
  int32_t m_iFace;
};

// The positive and negative directions of one axis are three faces apart: +X is 0 and -X is 3, -Y
// is 1 and +Y is 4, -Z is 2 and +Z is 5. The last case ties x and y at 0.6, and x wins with face
// 0.
TEST_F(DestructibleTest, TheSurfaceVectorChoosesTheFace) {
  const BH_DestructibleObject* object = Place(Record(true, 5.0f, 20.0f));
  for (const FaceCase& c :
       {FaceCase{{0, -1, 0}, 1}, FaceCase{{0, 1, 0}, 4}, FaceCase{{1, 0, 0}, 0}, FaceCase{{-1, 0, 0}, 3},
        FaceCase{{0, 0, -1}, 2}, FaceCase{{0, 0, 1}, 5}, FaceCase{{0.6f, 0.6f, 0.5f}, 0}}) {
    EXPECT_EQ(object->FaceHitFrom(c.m_xSurface), c.m_iFace)
        << c.m_xSurface.x << c.m_xSurface.y << c.m_xSurface.z;
  }
}

struct VersionCase {
  uint32_t m_uVersion;
  bool m_bBeginsStatic;
  float m_fSkin;
  float m_fDynamic;
  uint32_t m_uFirstFormModel;
};

// The description is the same on each pass, so the differences come from the version alone.
// Version 0 keeps the defaults, version 1 takes the skin threshold and the forms, version 2 adds
// the begins-static flag, and version 3 adds a dynamic threshold of its own, 30 instead of the
// copied 7.
TEST_F(DestructibleTest, EveryVersionReadsItsFields) {
  for (const VersionCase& c :
       {VersionCase{0, false, 5.0f, 20.0f, 0}, VersionCase{1, false, 7.0f, 7.0f, 0xF0},
        VersionCase{2, true, 7.0f, 7.0f, 0xF0}, VersionCase{3, true, 7.0f, 30.0f, 0xF0}}) {
    Kovan_DestructibleRecordDesc desc = Record(true, 7.0f, 30.0f);
    desc.m_uVersion = c.m_uVersion;
    const BH_DestructibleObject* object = Place(desc);
    EXPECT_EQ(object->BeginsStatic(), c.m_bBeginsStatic) << c.m_uVersion;
    // The description asks for a static body on each pass, yet versions 0 and 1 expect one that is
    // not static: the motion must follow the begins-static flag, not the motion in the body's part
    // of the record.
    EXPECT_EQ(IsStatic(*object), c.m_bBeginsStatic) << c.m_uVersion;
    EXPECT_FLOAT_EQ(object->GetSkinThreshold(), c.m_fSkin) << c.m_uVersion;
    EXPECT_FLOAT_EQ(object->GetDynamicThreshold(), c.m_fDynamic) << c.m_uVersion;
    EXPECT_EQ(object->GetForm(0).m_uModel, c.m_uFirstFormModel) << c.m_uVersion;
    EXPECT_EQ(object->GetForm(5).m_uAnimation, c.m_uFirstFormModel == 0 ? 0u : 0x205u) << c.m_uVersion;
    // The next pass places its object under the same id, so this one has to go first.
    Kovan_Entity_DestroyAll();
  }
}

// One past the newest version read above. The record holds 7, 30 and true, so getting 5, 20 and
// false shows that none of them was taken.
TEST_F(DestructibleTest, ALaterVersionKeepsTheDefaults) {
  Kovan_DestructibleRecordDesc desc = Record(true, 7.0f, 30.0f);
  desc.m_uVersion = 4;
  const BH_DestructibleObject* object = Place(desc);
  EXPECT_FLOAT_EQ(object->GetSkinThreshold(), 5.0f);
  EXPECT_FLOAT_EQ(object->GetDynamicThreshold(), 20.0f);
  EXPECT_FALSE(object->BeginsStatic());
}

TEST_F(DestructibleTest, TheRecordIsWrittenBackByteForByte) {
  Kovan_DestructibleRecordDesc desc = Record(true, 6.0f, 25.0f);
  // Dampings the body keeps exactly (it stores what is left of the velocity).
  desc.m_xBody.m_fLinearDamping = 0.5f;
  // 0.5 and 0.25, and what they leave of 1 (0.5 and 0.75), are exact in binary. A value such as
  // 0.1 is not, and could come back with different bits.
  desc.m_xBody.m_fAngularDamping = 0.25f;
  const Kovan_Bytes record = Kovan_DestructibleRecord_Write(desc);
  const BH_DestructibleObject* object = Make<BH_DestructibleObject>(kGuid, record);
  Kovan_BufferStream out;
  object->Write(out);
  const Kovan_Bytes written(out.GetData(), out.GetData() + out.Tell());
  // Must stop the test on a mismatch, because the loop indexes both buffers by the record's size.
  ASSERT_EQ(written.size(), record.size());
  for (size_t i = 0; i < record.size(); ++i) ASSERT_EQ(written[i], record[i]) << "byte " << i;
}

// The +X entries change face 0 only, and face 1 keeps the model from its record. The prop is
// placed dynamic, so the last check also shows that applying BeginsStatic changes the motion of a
// body that already exists.
TEST_F(DestructibleTest, TheTuningSetNamesAFacesModelAndAnimation) {
  BH_DestructibleObject* object = Place(Record(false, 5.0f, 20.0f));
  const auto h = Kovan_Hash_NameNoCase;
  BH_Test_LoadProperties({Kovan_GameProperties_Object(
      0x5E7, {Kovan_PropertyEntry_Make(h("DamagedSkin+X"), Kovan_PropertyVariant::FromHash(0xAB)),
              Kovan_PropertyEntry_Make(h("DamagedAnim+X"), Kovan_PropertyVariant::FromHash(0xCD)),
              Kovan_PropertyEntry_Make(h("DamageThresholdSkin"), Kovan_PropertyVariant::FromFloat(2.0f)),
              Kovan_PropertyEntry_Make(h("BeginsStatic"), Kovan_PropertyVariant::FromBool(true))})});
  object->ApplyProperties(*Kovan_PropertySet_Find(kBHObjectCategory, 0x5E7));
  EXPECT_EQ(object->GetForm(0).m_uModel, 0xABu);
  EXPECT_EQ(object->GetForm(0).m_uAnimation, 0xCDu);
  EXPECT_EQ(object->GetForm(1).m_uModel, kFormModels[1]);
  EXPECT_FLOAT_EQ(object->GetSkinThreshold(), 2.0f);
  EXPECT_TRUE(IsStatic(*object));
}

TEST_F(DestructibleTest, ALevelsDestructibleIsBrokenByABlast) {
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypeDestructible,
                        Kovan_DestructibleRecord_Write(Record(true, 5.0f, 20.0f)));
  Load(chunks.Finish());
  BH_DestructibleObject* object = BH_DestructibleObject_Find(kGuid);
  ASSERT_NE(object, nullptr);
  BH_BlastRecord blast;
  blast.m_xHeader.m_uType = kBHDamageExplosive;
  // 30 is above both thresholds, and the blast lies about 2.24 from the origin, within the inner
  // radius of 3. One blast is therefore enough to swap the form and free the body.
  blast.m_fDamage = 30.0f;
  blast.m_fInnerRadius = 3.0f;
  blast.m_fOuterRadius = 6.0f;
  // Object at the origin; the blast is on its -X side, so the hit's surface vector
  // points back along -X.
  blast.ApplyAt(nullptr, {-2.0f, -1.0f, 0.0f});
  EXPECT_TRUE(object->IsDamaged());
  EXPECT_EQ(object->GetModelId(), kFormModels[3]);
  EXPECT_FALSE(IsStatic(*object));
}

}  // namespace
