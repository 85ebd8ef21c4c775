#include "tools/sample/Kovan_SampleCharacter.h"

#include <cmath>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleLevel.h"

namespace {

constexpr uint32_t kActorCategory = 0x766161D2;
constexpr uint16_t kMsgStartMove = 161;
constexpr uint32_t kLandingMove = 0xaf2a668d;
constexpr uint32_t kHeldAnimationMove = 0x56d90ada;
// The first move starts shortly after the character is enabled; the swing lasts a second.
constexpr float kFirstMoveDelay = 0.5f;
constexpr float kSecondMoveDelay = 2.5f;
// Once both moves are over, a shot from the front kills it, strong enough for a strong
// reaction (the reaction sets' threshold is 2.5 by default); it strikes the arm (hit part
// 5, the human's region 6) with the damage that throws severed regions off as gibs.
constexpr float kShotDelay = 5.0f;
constexpr uint16_t kMsgDamage = 0x8087;
constexpr uint32_t kDamageGib = 0x5f6fa987;
constexpr int32_t kShotHitPart = 5;
// The arm's region (6): the resource's key naming its set, and the set's health, gib
// marker and gib model keys.
constexpr uint32_t kArmRegionKey = 0x4c42e0a4;
constexpr uint32_t kRegionHealthKey = 0x19e0d6a0, kGibMarkerKey = 0x0e875596, kGibModelKey = 0x0169953d;
// The effect and the sound the arm's severing leaves at its marker.
constexpr uint32_t kSeverEffectKey = 0xd9d713ba, kSeverSoundKey = 0x882b423b;
constexpr const char* kSeverEffect = "Sample_ArmSevered";
constexpr const char* kSeverSound = "GUI_Toggle";
constexpr float kArmHealth = 5.0f;
constexpr float kShotAmount = 1000.0f, kShotImpact = 3.0f;
// The weapon's key naming its reaction set, and the reaction names a shot can build.
constexpr uint32_t kWeaponReactionsKey = 0x8fc05488;
constexpr const char* kStrongReactions[] = {"ForwardLeftStrong01", "ForwardRightStrong01",
                                            "BackwardLeftStrong01", "BackwardRightStrong01"};

// The resource's keys naming its cries of pain and death: the sample has one sound bank,
// the front end's tones, loaded for the whole game.
constexpr uint32_t kPainSoundKey = 0x003462d6, kDeathSoundKey = 0x05b09274;
constexpr const char* kPainSound = "GUI_Refuse";
constexpr const char* kDeathSound = "GUI_Back";

constexpr int32_t kBones = 2;
constexpr int kKeys = 5;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// One second of the second bone swinging a quarter turn about z and back, the root
// standing still: the moves end with it.
Kovan_Animation_Template Swing() {
  Kovan_Animation_Template swing;
  swing.m_xName.Assign(kKovanSampleCharacterSwing);
  swing.m_iTrackCount = kBones;
  swing.m_fLength = 1.0f;
  swing.m_bHasRootTrack = true;
  swing.m_axTracks.resize(kBones + 1);
  for (int32_t track = 0; track <= kBones; ++track) {
    Kovan_Animation_Track& keys = swing.m_axTracks[static_cast<size_t>(track)];
    keys.m_bSinglePosition = true;
    keys.m_axPositions.push_back({0.0f, 0.0f, 0.0f});
    for (int k = 0; k < kKeys; ++k) {
      const float t = static_cast<float>(k) / (kKeys - 1);
      Kovan_Quaternion turn;
      turn.SetAxisAngle(track == 1 ? 0.7853982f * std::sin(3.1415927f * t) : 0.0f, {0.0f, 0.0f, 1.0f});
      keys.m_axKeys.push_back({turn, t});
    }
  }
  swing.PackTracks();
  return swing;
}

// The move's start: its name and no flags, then both animations; `hold` adds the held
// animation's hold word.
Kovan_Bytes MoveStart(uint32_t move, uint32_t animation, bool hold) {
  Kovan_ByteWriter out;
  out.U32(move).U32(0).U32(animation).U32(animation);
  if (hold) out.U32(0);
  return out.Bytes();
}

// The shot's damage record as the damage message carries it (92 bytes): the type, no
// attacker, the amount, where it strikes and along what, its impact, no hit part.
Kovan_Bytes Shot(uint32_t guid) {
  Kovan_ByteWriter out;
  out.U32(0).U32(kDamageGib).U32(999).U32(999).U32(999).U32(0).U32(0).U32(guid).F32(kShotAmount);
  out.F32(4.0f).F32(-1.0f).F32(12.5f).F32(0.0f).F32(0.0f).F32(-1.0f).Zeros(12).F32(kShotImpact);
  out.I32(kShotHitPart).I32(-1).U32(0).Zeros(4);
  return out.Bytes();
}

// The character's own model: the two-bone model's quads as the parts its regions show
// (the body on bone 0 as section 0, the arm on bone 1 as the arm region's part) and the
// arm's stump, a stub at the shoulder on bone 0 that shows once the arm is severed.
constexpr int32_t kArmRegion = 6;
struct BodyQuad {
  float m_afCorners[4][3];
  uint8_t m_uBone;
  uint32_t m_uSection;
};
constexpr BodyQuad kBodyQuads[] = {
    {{{-1.6f, -0.8f, 0}, {-0.2f, -0.8f, 0}, {-0.2f, 0.8f, 0}, {-1.6f, 0.8f, 0}}, 0, 0},
    {{{0.2f, -0.6f, 0}, {1.4f, -0.6f, 0}, {1.4f, 0.7f, 0}, {0.2f, 0.7f, 0}}, 1, 2 * kArmRegion + 2},
    {{{-0.2f, -0.3f, 0}, {0.1f, -0.3f, 0}, {0.1f, 0.3f, 0}, {-0.2f, 0.3f, 0}}, 0, 2 * kArmRegion + 1}};
constexpr uint32_t kBodyParts = sizeof(kBodyQuads) / sizeof(kBodyQuads[0]);

// Each quad faces -z, wound as the two-bone model's, at one texel of the stone material.
void AddQuad(Kovan_PcModelDesc& model, const BodyQuad& quad) {
  constexpr float kFacing[3] = {0.0f, 0.0f, -1.0f};
  const uint16_t first = static_cast<uint16_t>(model.m_auVertices.size() / 60);
  for (const auto& corner : quad.m_afCorners) Kovan_PcRender_AddSkinnedVertex(model, corner, quad.m_uBone, kFacing);
  for (int k : {0, 3, 2, 0, 2, 1}) model.m_auIndices.push_back(static_cast<uint16_t>(first + k));
  const uint32_t record[6] = {kKovanSampleStoneMaterial, 0, 6, quad.m_uSection, 0, 0};
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  model.m_auParts.insert(model.m_auParts.end(), bytes, bytes + sizeof(record));
}

}  // namespace

void Kovan_SampleCharacter_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_AnimWriter_AddHcan(chunks, Swing());
  Kovan_SampleLevel_AddTwoBoneSkeleton(chunks, kKovanSampleCharacterModel, kBodyParts);
}

void Kovan_SampleCharacter_AddModel(Kovan_ChunkWriter& chunks) {
  Kovan_PcModelDesc model;
  model.m_bFlag = true;  // triangle lists
  for (const BodyQuad& quad : kBodyQuads) AddQuad(model, quad);
  model.m_aauBoneLists = {{0, 1}};
  Kovan_PcRender_Add(chunks, 1, 0, 15, kKovanSampleCharacterModel, Kovan_PcRender_Model(model));
}

Kovan_PropertyCategoryDesc Kovan_SampleCharacter_Properties() {
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = H(kKovanSampleCharacterModel);
  Kovan_PropertyCategoryDesc category = Kovan_CharacterProperties_Skin(H(kKovanSampleCharacterSet), skin);
  category.m_axSets.front().m_axEntries.push_back(Kovan_PropertyEntry_Make(
      H("Weapon01"), Kovan_PropertyVariant::FromHash(H(kKovanSampleCharacterSidearm))));
  category.m_axSets.front().m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kArmRegionKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleCharacterArm))));
  for (auto [key, sound] : {std::pair{kPainSoundKey, kPainSound}, std::pair{kDeathSoundKey, kDeathSound}})
    category.m_axSets.front().m_axEntries.push_back(
        Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(H(sound))));
  Kovan_PropertySetDesc arm;
  arm.m_uSetHash = H(kKovanSampleCharacterArm);
  arm.m_axEntries = {
      Kovan_PropertyEntry_Make(kRegionHealthKey, Kovan_PropertyVariant::FromFloat(kArmHealth)),
      Kovan_PropertyEntry_Make(kGibMarkerKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleTwoBonesTip))),
      Kovan_PropertyEntry_Make(kGibModelKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleTwoBonesModel))),
      Kovan_PropertyEntry_Make(kSeverEffectKey, Kovan_PropertyVariant::FromHash(H(kSeverEffect))),
      Kovan_PropertyEntry_Make(kSeverSoundKey, Kovan_PropertyVariant::FromHash(H(kSeverSound)))};
  category.m_axSets.push_back(arm);
  return category;
}

void Kovan_SampleCharacter_AddArms(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  Kovan_PropertySetDesc sidearm;
  sidearm.m_uSetHash = H(kKovanSampleCharacterSidearm);
  sidearm.m_axEntries = {Kovan_PropertyEntry_Make(
      kWeaponReactionsKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleCharacterReactions)))};
  Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, sidearm);
  Kovan_PropertySetDesc reactions;
  reactions.m_uSetHash = H(kKovanSampleCharacterReactions);
  for (const char* name : kStrongReactions)
    reactions.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(H(name), Kovan_PropertyVariant::FromHash(H(kKovanSampleCharacterSwing))));
  Kovan_PropertyCategories_Add(categories, kActorCategory, reactions);
}

Kovan_Bytes Kovan_SampleCharacter_Record(Kovan_ActorRecordDesc actor) {
  Kovan_EntityRecordDesc& entity = actor.m_xServer.m_xPhysics.m_xEntity;
  entity.m_uSetHash = H(kKovanSampleCharacterSet);
  entity.m_uCategoryHash = kActorCategory;
  Kovan_HumanRecordDesc human;
  human.m_xCharacter.m_xActor = actor;
  return Kovan_BasicHumanRecord_Write(human, 0);
}

std::vector<Kovan_EventActionDesc> Kovan_SampleCharacter_MoveActions(uint32_t guid) {
  const uint32_t swing = H(kKovanSampleCharacterSwing);
  return {Kovan_EventActionDesc{kMsgStartMove, guid, kFirstMoveDelay, 1.0f, 0,
                                MoveStart(kLandingMove, swing, false)},
          Kovan_EventActionDesc{kMsgStartMove, guid, kSecondMoveDelay, 1.0f, 0,
                                MoveStart(kHeldAnimationMove, swing, true)},
          Kovan_EventActionDesc{kMsgDamage, guid, kShotDelay, 1.0f, 0, Shot(guid)}};
}
