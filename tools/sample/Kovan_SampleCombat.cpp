#include "tools/sample/Kovan_SampleCombat.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/fx/Kovan_FXCompositeRecordWriter.h"
#include "tools/fx/Kovan_SFXSample.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleRoutes.h"

namespace {

constexpr uint16_t kTypeDestructible = 0x8018;
constexpr uint16_t kTypeStrike = 0x8046;
constexpr uint16_t kTypeSwitch = 0x801F;
constexpr uint32_t kSwitchSingleUseWithBox = 0x1 | 0x2 | 0x100;
constexpr uint16_t kTypeDoor = 0x8041;
constexpr uint16_t kTypeDispenser = 0x804F;
constexpr uint16_t kMsgTrigger = 5;
constexpr uint16_t kMsgDoorCommand = 0x803E;
constexpr uint32_t kDoorOpen = 0;
constexpr const char* kTemplate = "Sample.Blast";
constexpr const char* kDebris = "Sample.BlastChips";
// How far the two-bone figure's quads, and its box with them, reach below its origin (y
// grows downward).
constexpr float FigureDepthBelowOrigin() {
  float deepest = 0.0f;
  for (const float* corner : kKovanSampleTwoBonesCorners) deepest = corner[1] > deepest ? corner[1] : deepest;
  return deepest;
}
// Beside the hall's post, clear of the other bodies. The broken form's body is the figure's
// box, which its origin halves, so the prop stands that far above the ground: placed on
// it, the broken body would start half under the one-sided ground and fall through it.
constexpr float kPropPosition[3] = {-4.0f, -FigureDepthBelowOrigin(), 6.0f};
constexpr float kGround = 0.0f;
constexpr int32_t kFaceMinusX = 3;
// The detonation is half a unit below the strike (y points down): level with the centre of
// the prop's whole body, so its blast meets the prop square on its -X face.
constexpr float kStrikeHeight = kPropPosition[1] - 1.4f;

}  // namespace

Kovan_PropertyCategoryDesc Kovan_SampleCombat_Explosions() {
  // The blast throws four to six chips of the prop's two-bone model, which fly for a
  // second or two.
  Kovan_DebrisTemplateDesc chips;
  chips.m_pszName = kDebris;
  chips.m_uSkin = Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel);
  chips.m_iCountMin = 4;
  chips.m_iCountMax = 6;
  chips.m_afSpeed[0] = 3.0f;
  chips.m_afSpeed[1] = 6.0f;
  chips.m_afLifetime[0] = 1.0f;
  chips.m_afLifetime[1] = 2.0f;
  return Kovan_GameProperties_Explosions({{kTemplate, 30.0f, 2.0f, 1.0f, 4.0f, kDebris}}, {chips});
}

// The grenade the player throws: at 6 units a second, trailing smoke, bursting 1.5 s
// later in a blast of its own.
Kovan_PropertyCategoryDesc Kovan_SampleCombat_ThrownObjects() {
  using Variant = Kovan_PropertyVariant;
  constexpr uint32_t kLaunchSpeedKey = 0xDA28923E, kFuseKey = 0x06940745, kTrailKey = 0x599CBA04;
  constexpr uint32_t kBlastKeys[5] = {0xDE875A88, 0x3E470834, 0x66D5678C, 0xEAE512D6, 0x5C3EDFA5};
  constexpr uint32_t kExplosive = 0x78D37F94;
  Kovan_PropertySetDesc grenade;
  grenade.m_uSetHash = Kovan_Hash_NameNoCase(kKovanSampleGrenadeTemplate);
  grenade.m_sName = kKovanSampleGrenadeTemplate;
  grenade.m_axEntries = {Kovan_PropertyEntry_Make(kLaunchSpeedKey, Variant::FromFloat(6.0f)),
                         Kovan_PropertyEntry_Make(kFuseKey, Variant::FromFloat(1.5f)),
                         Kovan_PropertyEntry_Make(kTrailKey, Variant::FromHash(Kovan_Hash_NameNoCase("Sample.Smoke"))),
                         Kovan_PropertyEntry_Make(kBlastKeys[0], Variant::FromHash(kExplosive)),
                         Kovan_PropertyEntry_Make(kBlastKeys[1], Variant::FromFloat(25.0f)),
                         Kovan_PropertyEntry_Make(kBlastKeys[2], Variant::FromFloat(2.0f)),
                         Kovan_PropertyEntry_Make(kBlastKeys[3], Variant::FromFloat(1.0f)),
                         Kovan_PropertyEntry_Make(kBlastKeys[4], Variant::FromFloat(3.0f))};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = 0xC80473AA;
  category.m_sName = "ThrownObjects";
  category.m_axSets = {grenade};
  return category;
}

namespace {

// A stray rifle shot into the floor beside the player's start, passing 1.55 from its
// eyes: the player hears it whizz by.
Kovan_Bytes StrayShot() {
  constexpr uint32_t kBullet = 0x3EB9A6F1, kNoAttacker = 999;
  Kovan_ShotPayloadDesc shot;
  shot.m_xAttack.m_uType = kBullet;
  shot.m_xAttack.m_uAttacker = kNoAttacker;
  shot.m_xAttack.m_fAmount = 0.0f;
  // The shot starts at its origin less its aim: (4.2, -1.5, 0.7), down towards
  // (11.2, 0, 0.7), across the front of the player's start at (7, 0, 1.9).
  shot.m_afAim[0] = 0.978f;
  shot.m_afAim[1] = 0.209f;
  shot.m_afAim[2] = 0.0f;
  shot.m_afOrigin[0] = 4.2f + shot.m_afAim[0];
  shot.m_afOrigin[1] = -1.5f + shot.m_afAim[1];
  shot.m_afOrigin[2] = 0.7f;
  shot.m_fRange = 10.0f;
  shot.m_uWeaponRecord = Kovan_Hash_NameNoCase(kKovanSampleWeapon);
  return Kovan_ShotPayload_Write(shot);
}

}  // namespace

std::vector<Kovan_EventActionDesc> Kovan_SampleCombat_StartActions() {
  constexpr uint16_t kMsgShot = 0x8088;
  constexpr float kStrayShotDelay = 1.5f;
  Kovan_ByteWriter open;
  open.U32(kDoorOpen);
  return {Kovan_EventActionDesc{kMsgTrigger, kKovanSampleStrikeGuid, 0.0f, 1.0f, 0, {}},
          Kovan_EventActionDesc{kMsgDoorCommand, kKovanSampleDoorGuid, 0.5f, 1.0f, 0, open.Bytes()},
          Kovan_EventActionDesc{kMsgTrigger, kKovanSampleDispenserGuid, 1.0f, 1.0f, 0, {}},
          Kovan_EventActionDesc{kMsgShot, kKovanSampleDestructibleGuid, kStrayShotDelay, 1.0f, 0, StrayShot()}};
}

namespace {

// Out of the blast's reach; it swings with the figure's idle animation.
void AddDoor(Kovan_ChunkWriter& chunks) {
  Kovan_DoorRecordDesc door;
  const uint32_t swing = Kovan_Hash_NameNoCase(kKovanSampleIdleAnimation);
  door.m_axAnimations = {{swing, 1}, {swing, 1}, {swing, 1}};
  door.m_xBody.m_uMotion = 0;
  door.m_xServer.m_xPhysics.m_xPosition = {kPropPosition[0], kGround, kPropPosition[2] + 5.0f};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDoorGuid, kTypeDoor, Kovan_DoorRecord_Write(door));
}

// Up by the door, throwing along the wall.
void AddDispenser(Kovan_ChunkWriter& chunks) {
  Kovan_PlacedTransformDesc place;
  place.m_xPosition = {kPropPosition[0], kGround - 1.5f, kPropPosition[2] + 4.0f};
  constexpr float kSpeed = 2.0f, kFuse = 0.3f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDispenserGuid, kTypeDispenser,
                        Kovan_GrenadeDispenserRecord_Write(place, kSpeed, kFuse, 0));
}

// A unit pane standing across the hall's x axis, a unit and a half beyond the detonation
// on the side away from the prop: the blast reaches it at about five sixths of its
// damage, more than the pane's strength.
void AddGlassPane(Kovan_ChunkWriter& chunks) {
  constexpr uint16_t kTypeComposite = 83;
  constexpr uint32_t kGlassRecordMarker = 1000, kEveryVariant = 3551;
  Kovan_FXCompositeRecordDesc pane;
  pane.m_uKey = Kovan_Hash_NameNoCase(kKovanSFXSampleGlassPane);
  pane.m_afPosition[0] = kPropPosition[0] - 3.0f;
  pane.m_afPosition[1] = kStrikeHeight + 0.5f;
  pane.m_afPosition[2] = kPropPosition[2];
  pane.m_auParameters = {kEveryVariant};
  Kovan_ByteWriter record;
  record.U32(kGlassRecordMarker);
  const Kovan_Bytes composite = Kovan_FXCompositeRecord_Write(pane);
  Kovan_Bytes bytes = record.Bytes();
  bytes.insert(bytes.end(), composite.begin(), composite.end());
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleGlassPaneGuid, kTypeComposite, bytes);
}

}  // namespace

void Kovan_SampleCombat_AddEntities(Kovan_ChunkWriter& chunks) {
  Kovan_DestructibleRecordDesc prop;
  prop.m_bBeginsStatic = true;
  prop.m_xBody.m_uMotion = 0;
  // Thrown about by the blast, it settles.
  prop.m_xBody.m_fElasticity = kKovanSamplePropElasticity;
  Kovan_PhysicsRecordDesc& physics = prop.m_xServer.m_xPhysics;
  physics.m_xPosition = {kPropPosition[0], kPropPosition[1], kPropPosition[2]};
  physics.m_fHealth = 100.0f;
  physics.m_fMaxHealth = 100.0f;
  physics.m_uObjectFlags = 1;
  // The strike comes from the prop's -X side: that face shows the figure when broken.
  prop.m_auForms[kFaceMinusX][1] = Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel);
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDestructibleGuid, kTypeDestructible,
                        Kovan_DestructibleRecord_Write(prop));
  Kovan_ExplosionStrikeRecordDesc strike;
  strike.m_afPosition[0] = kPropPosition[0] - 1.5f;
  strike.m_afPosition[1] = kStrikeHeight;
  strike.m_afPosition[2] = kPropPosition[2];
  strike.m_uTemplate = Kovan_Hash_NameNoCase(kTemplate);
  strike.m_iShots = 1;
  strike.m_bWarning = true;
  // A short warning: the sample's runs leave the level soon after its start event.
  strike.m_fLeadTime = 0.3f;
  strike.m_fWarningLead = 0.1f;
  strike.m_fEffectLead = 0.2f;
  strike.m_fEffectSpeed = 4.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleStrikeGuid, kTypeStrike,
                        Kovan_ExplosionStrikeRecord_Write(strike));
  Kovan_SwitchRecordDesc lever;
  lever.m_xServer.m_xPhysics.m_xPosition = {-6.0f, 0.0f, -2.0f};
  lever.m_uFlags = kSwitchSingleUseWithBox;
  // The box in front of it (two corners) and no turn.
  const float box[10] = {-6.5f, -2.0f, -1.5f, -5.5f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 10; ++k) lever.m_aafVolumes[0][k] = box[k];
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleSwitchGuid, kTypeSwitch, Kovan_SwitchRecord_Write(lever));
  AddDoor(chunks);
  AddDispenser(chunks);
  AddGlassPane(chunks);
}
