#include "tools/sample/Kovan_SampleHuman.h"

#include <cmath>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/characters/Kovan_KillMoveWriter.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleCombat.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleSoldierVoice.h"

namespace {

constexpr uint32_t kActorCategory = 0x766161D2;
// The hierarchy keys of a human of no numbered type: body, second and third hierarchy.
constexpr uint32_t kHumanModelKey = 0xbe7967bf;
constexpr uint32_t kCollisionBoxKey = 0xFCEAB767;
constexpr uint32_t kIdleKey = 0x6fdadae3;
// An actor's health (of one not under a single player's control), health segments, tag
// and range bonus.
constexpr uint32_t kHealthKey = 0xB735025C;
constexpr uint32_t kSegmentsKey = 0x8C764F7A;
constexpr uint32_t kTagKey = 0xE20D5188;
constexpr uint32_t kRangeBonusKey = 0xCDFBAAF5;

// A soldier's hit chance in percent against the distance to his target in metres (the
// values past the first distance scaled by his aim, which climbs while he is engaged):
// at the hall's few metres a soldier hits under one round in ten as he starts and about
// one in three once his aim has settled, so a player caught in the open takes several
// bursts before he falls.
constexpr uint32_t kHitChanceKeys[4] = {0xc10979b5, 0x554de8b6, 0xe99257b7, 0x7dd6c6b8};
constexpr uint32_t kHitDistanceKeys[4] = {0xe61480aa, 0x36be5eab, 0x87683cac, 0xd8121aad};
constexpr float kHitChances[4] = {kKovanSampleCloseHitChance, 30.0f, 15.0f, 5.0f};
constexpr float kHitDistances[4] = {3.0f, 10.0f, 25.0f, 40.0f};
// Short bursts and longer pauses in seconds, each as base near, base far, random part
// near, random part far (near is within 10 m, far 200 m).
constexpr uint32_t kBurstKeys[4] = {0x9372f48e, 0xc7d9d5fc, 0xb4228c89, 0xdb4a4adb};
constexpr float kBurstLengths[4] = {0.5f, 0.3f, 0.4f, 0.3f};
constexpr uint32_t kPauseKeys[4] = {0xdd36a935, 0xc1368fd6, 0xbf18754e, 0x409ec72d};
constexpr float kPauseLengths[4] = {1.0f, 1.5f, 0.5f, 1.0f};

// Hips, chest, head, left arm, right arm, left leg, right leg.
constexpr int32_t kParents[kKovanSampleHumanBones] = {-1, 0, 1, 1, 1, 0, 0};
// Each bone's joint in model space; the bind pose holds them relative to the parent.
constexpr float kJoints[kKovanSampleHumanBones][3] = {
    {0.0f, -0.95f, 0.0f},  {0.0f, -1.05f, 0.0f},   {0.0f, -1.5f, 0.0f},  {-0.26f, -1.45f, 0.0f},
    {0.26f, -1.45f, 0.0f}, {-0.11f, -0.85f, 0.0f}, {0.11f, -0.85f, 0.0f}};
constexpr Kovan_SampleHumanBox kBoxes[kKovanSampleHumanBones] = {
    {{-0.18f, 0.18f, -1.05f, -0.85f, -0.11f, 0.11f}}, {{-0.21f, 0.21f, -1.45f, -1.05f, -0.12f, 0.12f}},
    {{-0.11f, 0.11f, -1.78f, -1.5f, -0.11f, 0.11f}},  {{-0.33f, -0.23f, -1.45f, -0.85f, -0.05f, 0.05f}},
    {{0.23f, 0.33f, -1.45f, -0.85f, -0.05f, 0.05f}},  {{-0.17f, -0.05f, -0.85f, 0.0f, -0.07f, 0.07f}},
    {{0.05f, 0.17f, -0.85f, 0.0f, -0.07f, 0.07f}}};
constexpr int32_t kHead = 2, kRightArm = 4;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_Vector3 Joint(int32_t bone) { return {kJoints[bone][0], kJoints[bone][1], kJoints[bone][2]}; }

Kovan_Vector3 FromParent(int32_t bone) {
  return kParents[bone] < 0 ? Joint(bone) : Joint(bone) - Joint(kParents[bone]);
}

// The bone's box about its joint, as the bone boxes are kept.
Kovan_Bounds BoneSpaceBox(int32_t bone) {
  const float* b = kBoxes[bone].m_afBounds;
  const Kovan_Vector3 j = Joint(bone);
  return {b[0] - j.x, b[1] - j.x, b[2] - j.y, b[3] - j.y, b[4] - j.z, b[5] - j.z};
}

// The skinned draw applies no inverse bind: a vertex is kept about its bone's joint.
void AddBox(Kovan_PcModelDesc& model, int32_t bone) {
  const Kovan_Bounds b = BoneSpaceBox(bone);
  const float box[6] = {b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ};
  Kovan_PcRender_AddBoneBox(model, bone, box, kKovanSampleStoneMaterial);
}

constexpr Kovan_Vector3 kAcross{1.0f, 0.0f, 0.0f};
constexpr Kovan_Vector3 kUpright{0.0f, 1.0f, 0.0f};

// One second of the figure at its bind pose, each bone turned about the axis by `bend`
// of its bone and the time (a fraction of the second). An additive one only turns: it is
// laid over the pose below it. Packed for the file, unless a caller adds to it first.
template <typename Bend>
Kovan_Animation_Template UnpackedPose(const char* name, Bend&& bend, const Kovan_Vector3& axis, bool additive,
                                      float seconds) {
  constexpr int32_t kKeys = 5;
  Kovan_Animation_Template posed;
  posed.m_xName.Assign(name);
  posed.m_iTrackCount = kKovanSampleHumanBones;
  posed.m_fLength = seconds;
  posed.m_bHasRootTrack = true;
  if (additive) posed.m_uFlags |= kKovanTemplateAdditive;
  posed.m_axTracks.resize(kKovanSampleHumanBones + 1);
  for (int32_t track = 0; track <= kKovanSampleHumanBones; ++track) {
    Kovan_Animation_Track& keys = posed.m_axTracks[static_cast<size_t>(track)];
    keys.m_bSinglePosition = true;
    const bool placed = track < kKovanSampleHumanBones && !additive;
    keys.m_axPositions.push_back(placed ? FromParent(track) : Kovan_Vector3{});
    for (int32_t k = 0; k < kKeys; ++k) {
      const float t = static_cast<float>(k) / (kKeys - 1);
      Kovan_Quaternion turn;
      turn.SetAxisAngle(bend(track, t), axis);
      keys.m_axKeys.push_back({turn, t * seconds});
    }
  }
  return posed;
}

template <typename Bend>
Kovan_Animation_Template Posed(const char* name, Bend&& bend, const Kovan_Vector3& axis = kAcross,
                               bool additive = false, float seconds = 1.0f) {
  Kovan_Animation_Template posed = UnpackedPose(name, std::forward<Bend>(bend), axis, additive, seconds);
  posed.PackTracks();
  return posed;
}

// The figure standing still at its bind pose: the skin's action layer plays it as the
// human's idle.
Kovan_Animation_Template Stand() {
  return Posed(kKovanSampleHumanStand, [](int32_t, float) { return 0.0f; });
}

// One stride a second at the gait's pace: the legs swing against each other and the arms
// against the legs, and the root track carries the figure forward (+z) at the pace, the
// motion a walking soldier's body takes from the pose.
Kovan_Animation_Template Stride(const Kovan_SampleGait& gait) {
  constexpr int32_t kLeftArm = 3, kLeftLeg = 5, kRightLeg = 6;
  const float swing = 0.25f + 0.1f * gait.m_fSpeed;
  Kovan_Animation_Template stride = UnpackedPose(
      gait.m_pszAnimation,
      [swing](int32_t bone, float t) {
        const float phase = std::sin(2.0f * 3.1415927f * t) * swing;
        if (bone == kLeftLeg || bone == kRightArm) return phase;
        if (bone == kRightLeg || bone == kLeftArm) return -phase;
        return 0.0f;
      },
      kAcross, false, 1.0f);
  Kovan_Animation_Track& root = stride.m_axTracks[kKovanSampleHumanBones];
  root.m_bSinglePosition = false;
  root.m_axPositions.clear();
  for (const Kovan_Animation_Key& key : root.m_axKeys)
    root.m_axPositions.push_back({0.0f, 0.0f, gait.m_fSpeed * key.m_fTime});
  stride.PackTracks();
  return stride;
}

// The vault over a ledge: the chest leans over it and the legs tuck up behind, and the
// figure stands again as it lands.
Kovan_Animation_Template Vault() {
  constexpr int32_t kChest = 1, kLeftLeg = 5, kRightLeg = 6;
  return Posed(kKovanSampleMantleAnimation, [](int32_t bone, float t) {
    const float swing = std::sin(3.1415927f * t);
    if (bone == kChest) return 0.6f * swing;
    return bone == kLeftLeg || bone == kRightLeg ? -0.9f * swing : 0.0f;
  });
}

// A finishing move's camera path on the one-bone "KillCam" rig, whose "cam" marker is the
// camera: over the move's second it rises behind the attacker's right shoulder (the move's
// place is the attacker's) and swings in, looking forward past him at the pair.
Kovan_Animation_Template KillCameraPath(const char* name, float swing) {
  constexpr int32_t kKeys = 5;
  Kovan_Animation_Template path;
  path.m_xName.Assign(name);
  path.m_iTrackCount = 1;
  path.m_fLength = 1.0f;
  path.m_axTracks.resize(1);
  Kovan_Animation_Track& keys = path.m_axTracks[0];
  for (int32_t k = 0; k < kKeys; ++k) {
    const float t = static_cast<float>(k) / (kKeys - 1);
    Kovan_Quaternion turn;
    turn.SetAxisAngle(-swing * t, {0.0f, 1.0f, 0.0f});
    keys.m_axKeys.push_back({turn, t});
    keys.m_axPositions.push_back({0.9f + swing * t, -1.7f - 0.3f * t, -1.6f + 0.4f * t});
  }
  path.PackTracks();
  return path;
}

constexpr float kKillMoveSeconds = 0.6f;

// The knife's blood spurt on the one-bone "KillBlood" rig, whose "blood" marker is the
// spurt: at the victim's neck, a metre in front of the attacker's place, its spray event
// over the animation's middle (a third to nine tenths of it).
Kovan_Animation_Template BloodSpurt(const char* name) {
  constexpr uint32_t kSprayEvent = 1u << 26;
  Kovan_Animation_Template spurt;
  spurt.m_xName.Assign(name);
  spurt.m_iTrackCount = 1;
  spurt.m_fLength = kKillMoveSeconds;
  spurt.m_axTracks.resize(1);
  Kovan_Animation_Track& keys = spurt.m_axTracks[0];
  keys.m_bSinglePosition = true;
  keys.m_axPositions.push_back({0.0f, -1.5f, 1.0f});
  keys.m_axKeys.push_back({Kovan_Quaternion{}, 0.0f});
  keys.m_axKeys.push_back({Kovan_Quaternion{}, kKillMoveSeconds});
  spurt.m_axFlagRanges = {{kSprayEvent, 0.33f, 0.9f}};
  spurt.PackTracks();
  return spurt;
}

// The finishing moves' pairs, each 0.6 s: the attacker's right arm strikes forward and
// back; the victim's chest falls back and its knees give, and it dies (event bit 31) as
// it goes down, three quarters of the way in.
Kovan_Animation_Template KillMoveAttacker(const char* name) {
  return Posed(
      name, [](int32_t bone, float t) { return bone == kRightArm ? -1.4f * std::sin(3.1415927f * t) : 0.0f; },
      kAcross, false, kKillMoveSeconds);
}
Kovan_Animation_Template KillMoveVictim(const char* name) {
  constexpr int32_t kChest = 1, kLeftLeg = 5, kRightLeg = 6;
  constexpr uint32_t kKillEvent = 1u << 31;
  Kovan_Animation_Template victim = Posed(
      name,
      [](int32_t bone, float t) {
        if (bone == kChest) return -0.5f * t;
        return bone == kLeftLeg || bone == kRightLeg ? 0.7f * t : 0.0f;
      },
      kAcross, false, kKillMoveSeconds);
  victim.m_axFlagRanges = {{kKillEvent, 0.75f, 0.8f}};
  return victim;
}

// The rifle held up to the shoulder: the right arm raised level in front.
Kovan_Animation_Template RifleAim() {
  return Posed(kKovanSampleRifleAim,
               [](int32_t bone, float) { return bone == kKovanSampleRifleAimBone ? kKovanSampleRifleAimTurn : 0.0f; });
}

// The head's look from its lowest to its highest (tilt) or from right to left (turn),
// half way through straight ahead.
Kovan_Animation_Template Look(const char* name, const Kovan_Vector3& axis) {
  return Posed(
      name, [](int32_t bone, float t) { return bone == kHead ? 1.2f * (t - 0.5f) : 0.0f; }, axis, true);
}

}  // namespace

const Kovan_SampleHumanBox& Kovan_SampleHuman_Box(int32_t bone) { return kBoxes[bone]; }

void Kovan_SampleHuman_AddSkeleton(Kovan_ChunkWriter& chunks) {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = kKovanSampleHumanModel;
  std::vector<Kovan_Animation_BoneBox> boxes;
  for (int32_t bone = 0; bone < kKovanSampleHumanBones; ++bone) {
    skeleton.m_aiParents.push_back(kParents[bone]);
    skeleton.m_axBindPose.push_back({FromParent(bone), {}});
    boxes.push_back({BoneSpaceBox(bone), kKovanBoneBoxValid});
  }
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  Kovan_AnimWriter_AddHsbb(chunks, kKovanSampleHumanModel, boxes);
  // The eyes at the front of the head, the hand at the end of the right arm, and above
  // the head the point a player's name tag is shown at (the marker is known by its
  // hash alone; this name is one that hashes to it).
  Kovan_AnimWriter_AddHmpt(chunks, kKovanSampleHumanModel,
                           {{"eyes", {0.0f, -0.14f, 0.11f}, {}, kHead},
                            {"RightHand", {0.02f, 0.6f, 0.0f}, {}, kRightArm},
                            {"tag_tea1r2k", {0.0f, -0.35f, 0.0f}, {}, kHead}});
  Kovan_AnimWriter_AddHcan(chunks, Stand());
  Kovan_AnimWriter_AddHcan(chunks, Vault());
  for (const Kovan_SampleGait& gait : kKovanSampleGaits) Kovan_AnimWriter_AddHcan(chunks, Stride(gait));
  for (const char* attacker : {kKovanSampleKillMoveAnimations[0], kKovanSampleKillMoveAnimations[2]})
    Kovan_AnimWriter_AddHcan(chunks, KillMoveAttacker(attacker));
  for (const char* victim : {kKovanSampleKillMoveAnimations[1], kKovanSampleKillMoveAnimations[3]})
    Kovan_AnimWriter_AddHcan(chunks, KillMoveVictim(victim));
  Kovan_AnimWriter_AddHcan(chunks, RifleAim());
  Kovan_AnimWriter_AddHcan(chunks, Look(kKovanSampleLookTilt, kAcross));
  Kovan_AnimWriter_AddHcan(chunks, Look(kKovanSampleLookTurn, kUpright));
}

void Kovan_SampleHuman_AddModel(Kovan_ChunkWriter& chunks) {
  Kovan_PcModelDesc model;
  model.m_bFlag = true;  // triangle lists
  model.m_aauBoneLists = {{0, 1, 2, 3, 4, 5, 6}};
  for (int32_t bone = 0; bone < kKovanSampleHumanBones; ++bone) AddBox(model, bone);
  Kovan_PcRender_Add(chunks, 1, 0, 15, kKovanSampleHumanModel, Kovan_PcRender_Model(model));
}

void Kovan_SampleHuman_AddKillCamera(Kovan_ChunkWriter& chunks) {
  Kovan_ToolSkeleton rig;
  rig.m_sName = kKovanSampleKillCamera;
  rig.m_aiParents = {-1};
  rig.m_axBindPose = {Kovan_Transform{}};
  Kovan_AnimWriter_AddHskn(chunks, rig);
  Kovan_AnimWriter_AddHmpt(chunks, kKovanSampleKillCamera, {{"cam", {}, {}, 0}});
  Kovan_AnimWriter_AddHcan(chunks, KillCameraPath(kKovanSampleKillCameraPaths[0], 0.3f));
  Kovan_AnimWriter_AddHcan(chunks, KillCameraPath(kKovanSampleKillCameraPaths[1], 0.5f));
  Kovan_AnimWriter_AddHcan(chunks, KillCameraPath(kKovanSampleKillCameraPaths[2], 0.4f));
  Kovan_ToolSkeleton blood = rig;
  blood.m_sName = kKovanSampleKillBlood;
  Kovan_AnimWriter_AddHskn(chunks, blood);
  Kovan_AnimWriter_AddHmpt(chunks, kKovanSampleKillBlood, {{"blood", {}, {}, 0}});
  Kovan_AnimWriter_AddHcan(chunks, BloodSpurt(kKovanSampleBloodSpurt));
}

void Kovan_SampleHuman_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_SampleHuman_AddSkeleton(chunks);
  Kovan_SampleHuman_AddModel(chunks);
  Kovan_SampleHuman_AddKillCamera(chunks);
}

namespace {

// Two finishing moves from behind, the second preferred while neither has been used.
Kovan_PropertyCategoryDesc KillMoves() {
  Kovan_KillMoveDesc neck;
  neck.m_sName = "Sample.KillMove.NeckBreak";
  neck.m_uMoveType = 2;
  neck.m_uAttackerAnimation = H(kKovanSampleKillMoveAnimations[0]);
  neck.m_uTargetAnimation = H(kKovanSampleKillMoveAnimations[1]);
  neck.m_auCameraPaths = {H(kKovanSampleKillCameraPaths[0])};
  Kovan_KillMoveDesc knife = neck;
  knife.m_sName = "Sample.KillMove.Knife";
  knife.m_uAttackerAnimation = H(kKovanSampleKillMoveAnimations[2]);
  knife.m_uTargetAnimation = H(kKovanSampleKillMoveAnimations[3]);
  knife.m_auCameraPaths = {H(kKovanSampleKillCameraPaths[1]), H(kKovanSampleKillCameraPaths[2])};
  knife.m_uBloodAnimation = H(kKovanSampleBloodSpurt);
  knife.m_uBloodEffect = H(kKovanSampleBloodEffect);
  knife.m_iPriority = 2;
  knife.m_bHasPriority = true;
  return Kovan_KillMoveWriter_Category({neck, knife});
}

}  // namespace

std::vector<Kovan_PropertyEntryDesc> Kovan_SampleHuman_SoldierKit() {
  std::vector<Kovan_PropertyEntryDesc> kit = {
      Kovan_PropertyEntry_Make(H("Weapon01"), Kovan_PropertyVariant::FromHash(H(kKovanSampleWeapon))),
      Kovan_PropertyEntry_Make(H("Explosive01"), Kovan_PropertyVariant::FromHash(H(kKovanSampleGrenadeTemplate))),
      Kovan_SampleSoldierVoice_Entry()};
  for (int i = 0; i < 4; ++i)
    for (const auto& [key, value] : {std::pair{kHitChanceKeys[i], kHitChances[i]},
                                     std::pair{kHitDistanceKeys[i], kHitDistances[i]},
                                     std::pair{kBurstKeys[i], kBurstLengths[i]},
                                     std::pair{kPauseKeys[i], kPauseLengths[i]}})
      kit.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value)));
  return kit;
}

void Kovan_SampleHuman_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(kKovanSampleHumanSet);
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kHumanModelKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleHumanModel))));
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kIdleKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleHumanStand))));
  // Each human carries the soldier's kit, a torch, a detonator and night-vision goggles.
  for (Kovan_PropertyEntryDesc& entry : Kovan_SampleHuman_SoldierKit()) set.m_axEntries.push_back(std::move(entry));
  for (const char* item : {"Torch", "Detonator"})
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(H(item), Kovan_PropertyVariant::FromInt(1)));
  for (const uint32_t goggles : kKovanSampleGoggleKeys)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(goggles, Kovan_PropertyVariant::FromInt(1)));
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kHealthKey, Kovan_PropertyVariant::FromFloat(kKovanSampleHumanHealth)));
  for (const auto& [key, value] :
       {std::pair{kSegmentsKey, kKovanSampleHumanSegments}, std::pair{kTagKey, kKovanSampleHumanTag},
        std::pair{kRangeBonusKey, kKovanSampleHumanRangeBonus}})
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value)));
  // The body a machine that joins the session makes for a human it shows: the standing
  // figure's box, 0.6 wide and 1.8 tall from the feet.
  const uint32_t box = H(kKovanSampleHumanCollisionBox);
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kCollisionBoxKey, Kovan_PropertyVariant::FromHash(box)));
  Kovan_PropertyCategories_Add(categories, kActorCategory, set);
  // The players' characters are made from their team's character set: each is the sample
  // human, but without the soldiers' voice (a player's own calls are not the AI's).
  for (const uint32_t characterSet : kKovanSampleCharacterSets) {
    Kovan_PropertySetDesc player;
    player.m_uSetHash = characterSet;
    player.m_uParentKey = set.m_uSetHash;
    player.m_axEntries = {Kovan_PropertyEntry_Make(H("DialogueSet"), Kovan_PropertyVariant::FromHash(0))};
    Kovan_PropertyCategories_Add(categories, kActorCategory, player);
  }
  categories.push_back(Kovan_CharacterProperties_CollisionBox(box, {{-0.3f, -1.8f, -0.3f}, {0.3f, 0.0f, 0.3f}, 2}));
  categories.push_back(KillMoves());
}
