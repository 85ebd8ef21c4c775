#include "tools/sample/Kovan_SampleContent.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/files/Kovan_TempFileOutputStream.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/characters/Kovan_CoverWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_SentryRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/curves/Kovan_CurveWriter.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"
#include "tools/cutscene/Kovan_CutsceneWriter.h"
#include "tools/fonts/Kovan_FontBuilder.h"
#include "tools/fx/Kovan_BotanicalSample.h"
#include "tools/fx/Kovan_EnvironmentSample.h"
#include "tools/fx/Kovan_PFXSample.h"
#include "tools/fx/Kovan_SFXSample.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleAIVision.h"
#include "tools/sample/Kovan_SampleCamera.h"
#include "tools/sample/Kovan_SampleCharacter.h"
#include "tools/sample/Kovan_SampleCollision.h"
#include "tools/sample/Kovan_SampleCombat.h"
#include "tools/sample/Kovan_SampleFonts.h"
#include "tools/sample/Kovan_SampleFsfx.h"
#include "tools/sample/Kovan_SampleObjects.h"
#include "tools/sample/Kovan_SampleGameFiles.h"
#include "tools/sample/Kovan_SampleGamescene.h"
#include "tools/sample/Kovan_SampleHuman.h"
#include "tools/sample/Kovan_SampleSentry.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleItems.h"
#include "tools/sample/Kovan_SampleLevel.h"
#include "tools/sample/Kovan_SampleLamp.h"
#include "tools/sample/Kovan_SampleWeather.h"
#include "tools/sample/Kovan_SampleLevelText.h"
#include "tools/sample/Kovan_SampleLighting.h"
#include "tools/sample/Kovan_SampleLogic.h"
#include "tools/sample/Kovan_SampleMenus.h"
#include "tools/sample/Kovan_SampleModel.h"
#include "tools/sample/Kovan_SampleNav.h"
#include "tools/sample/Kovan_SampleMultiplayer.h"
#include "tools/sample/Kovan_SampleMultiplayerMap.h"
#include "tools/sample/Kovan_SampleOptions.h"
#include "tools/sample/Kovan_SamplePlacedEffects.h"
#include "tools/sample/Kovan_SamplePopulation.h"
#include "tools/sample/Kovan_SampleRoutes.h"
#include "tools/sample/Kovan_SampleShadows.h"
#include "tools/sample/Kovan_SampleSoldierVoice.h"
#include "tools/sample/Kovan_SampleWorldProps.h"
#include "tools/textures/Kovan_TextureWriter.h"
#include "tools/textures/Kovan_ToolImages.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// Layout B with named category values, so the sample also carries a curve.
constexpr uint32_t kPropertyBodyVersion = 2;
// Hashed text chunks that name their table.
constexpr int32_t kHashedTextVersion = 2;
constexpr uint32_t kCurveVersion = 10003;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetDesc Set(const char* name, const char* parent,
                          std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  set.m_uParentKey = parent != nullptr ? H(parent) : 0;
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

Kovan_PropertyEntryDesc Int(const char* key, int32_t value, int32_t modifier = kKovanPropertyStandsAlone) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromInt(value), modifier);
}

Kovan_PropertyEntryDesc Float(const char* key, float value, int32_t modifier = kKovanPropertyStandsAlone) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromFloat(value), modifier);
}

Kovan_PropertyEntryDesc Bool(const char* key, bool value) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromBool(value));
}

Kovan_PropertyCategoryDesc Category(const char* name, std::vector<Kovan_PropertySetDesc> sets) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = H(name);
  category.m_sName = name;
  category.m_axSets = std::move(sets);
  return category;
}

// Fall damage against the fraction of the lethal height fallen.
Kovan_PropertyValueDesc FallDamageCurve() {
  const float damage[] = {0.0f, 10.0f, 50.0f, 100.0f};
  Kovan_PropertyValueDesc value;
  value.m_uNameHash = H("FallDamage");
  value.m_iTypeCode = 1;
  value.m_xBody = Kovan_CurveWriter_SampleTable(damage, 4, 1, kCurveVersion, 0);
  return value;
}

// The squad's spawned soldier: a base soldier a little less accurate, armed and voiced as
// the placed soldiers are.
Kovan_PropertySetDesc GuardSet() {
  std::vector<Kovan_PropertyEntryDesc> entries = {Float("Accuracy", 0.2f, kKovanPropertyAdd)};
  for (Kovan_PropertyEntryDesc& entry : Kovan_SampleHuman_SoldierKit()) entries.push_back(std::move(entry));
  return Set("Guard", "BaseSoldier", std::move(entries));
}

// The tuning: the player, two weapons derived from a base weapon, and a guard derived
// from a base soldier, with modifiers that only resolve through the parent set.
std::vector<Kovan_PropertyCategoryDesc> Tuning() {
  Kovan_PropertyCategoryDesc players = Category(
      "Players",
      {Set("Player", nullptr, {Int("Health", 100), Float("RunSpeed", 5.5f), Bool("CanSprint", true)})});
  players.m_axValues = {FallDamageCurve()};
  Kovan_PropertyCategoryDesc weapons = Category(
      "InventoryItems",
      {Set("BaseWeapon", nullptr, {Float("Damage", 10.0f), Int("ClipSize", 12), Bool("Automatic", false)}),
       Set("Pistol", "BaseWeapon", {Float("Damage", 1.5f, kKovanPropertyMultiply)}),
       Set("Rifle", "BaseWeapon", {Int("ClipSize", 30), Bool("Automatic", true)})});
  Kovan_PropertyCategoryDesc ai =
      Category("AI", {Set("BaseSoldier", nullptr, {Float("SightRange", 30.0f), Float("Accuracy", 0.5f)}),
                      GuardSet()});
  std::vector<Kovan_PropertyCategoryDesc> categories = {players, weapons, ai, Kovan_SampleFsfx_LevelCategory(),
                                                        Kovan_SampleCombat_Explosions(), Kovan_SampleCombat_ThrownObjects(),
                                                        Kovan_SampleCharacter_Properties()};
  // The options' and effects' tuning.
  for (Kovan_PropertyCategoryDesc& category : Kovan_SampleOptions_Tuning())
    categories.push_back(std::move(category));
  Kovan_SampleHumanTables_AddProperties(categories);
  Kovan_SampleItems_AddProperties(categories);
  Kovan_SampleCharacter_AddArms(categories);
  Kovan_SampleHuman_AddProperties(categories);
  Kovan_SampleSentry_AddProperties(categories);
  Kovan_SampleCamera_AddProperties(categories);
  Kovan_SampleRoutes_AddScoreRows(categories);
  Kovan_SampleAIVision_AddTuning(categories);
  Kovan_SampleSoldierVoice_AddProperties(categories);
  categories.push_back(Kovan_SampleMenus_AutomatchTuning());
  Kovan_SampleMultiplayer_AddProperties(categories);  // into the automatch's category
  categories.push_back(Kovan_SampleLevel_PickupItems());
  return categories;
}

Kovan_HashedTextDesc Text(const char* key, const std::u16string& text) { return {H(key), text}; }

// Two tones in four blocks of 4 x 4 texels: tiles on the floor, a texture that shows its
// place on the walls.
Kovan_TextureImage Checker(uint32_t first, uint32_t second) {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(8, 8, first);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      if (((x / 4) ^ (y / 4)) != 0) image.m_auPixels[y * 8 + x] = second;
  return image;
}

// The grass blades' texture: dark green at the root to a lighter green at the tip, so the
// carpet reads as grass under the level's light and bloom.
Kovan_TextureImage GrassBlade() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(4, 8, 0);
  for (uint32_t y = 0; y < 8; ++y) {
    const uint32_t red = 0x28 + 8 * (7 - y), green = 0x50 + 12 * (7 - y), blue = 0x18 + 3 * (7 - y);
    for (uint32_t x = 0; x < 4; ++x) image.m_auPixels[y * 4 + x] = 0xFF000000u | red << 16 | green << 8 | blue;
  }
  return image;
}

Kovan_Bytes Dds(const Kovan_TextureImage& image) { return Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{image}}); }

void AddToolsFontChunks(Kovan_ChunkWriter& chunks) {
  Kovan_FontBuilder_AddChunks(chunks, Kovan_FontBuilder_Build(Kovan_SampleFonts_ToolsDesign()));
}

// The page of a font of one page, empty when the font could not be built.
Kovan_Bytes OnlyPage(const Kovan_FontBuild& build) {
  const std::vector<std::pair<std::string, Kovan_Bytes>> pages = Kovan_FontBuilder_PageFiles(build);
  return pages.empty() ? Kovan_Bytes{} : pages.front().second;
}

// The console's background: dark blue, lighter towards the bottom, which shows first
// while the console slides in.
Kovan_TextureImage ConsoleBackground() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(64, 64, 0);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) image.m_auPixels[y * 64 + x] = 0xE0000000u | (y << 9) | (0x40 + y);
  return image;
}

void AddCommonChunks(Kovan_ChunkWriter& chunks) {
  Kovan_PropertyChunk_Add(chunks, kPropertyBodyVersion, Tuning());
  // The default table, where subtitles find their texts.
  Kovan_TextChunk_AddHashed(chunks, kHashedTextVersion, kKovanDefaultTextTableHash,
                            {Text("Sample.Title", u"Brakenhollow"), Text("Sample.PressStart", u"Press Enter"),
                             Text("Sample.Line1", u"Hold the line."), Text("Sample.Line2", u"Move up!")});
  Kovan_TextChunk_AddSubtitles(chunks, {{0.5f, 2.5f, H("Sample.Line1")}, {3.0f, 4.5f, H("Sample.Line2")}});
  Kovan_FontBuilder_AddChunks(chunks, Kovan_FontBuilder_Build(Kovan_SampleFonts_SampleDesign()));
}

void AddFrontendChunks(Kovan_ChunkWriter& chunks) {
  Kovan_TextChunk_AddHashed(
      chunks, kHashedTextVersion, H("Frontend"),
      {Text("FE.NewGame", u"New game"), Text("FE.Options", u"Options"), Text("FE.Quit", u"Quit")});
}

struct SampleEntity {
  uint32_t m_uGuid;
  uint16_t m_uTypeId;
  float m_afPosition[3];
  float m_fYaw;
  int32_t m_iAllegiance;  // not 0: an actor, whose level record the actors read
};

// Level entities: each record is the server part every entity record begins with (the
// first one fires event 0 when it becomes active), then the placement the game's types
// read after it; the two actors (0x802C, 0x8032) are a combat and a basic human, whose
// records carry the actors' record with agents.
constexpr SampleEntity kLevelEntities[] = {
    {100000, 0x802C, {0.0f, 0.0f, 0.0f}, 0.0f, 1},
    {100001, 0x8032, {4.0f, 0.0f, 12.0f}, 3.14159f, 2},
    {100002, 0x8033, {2.5f, 0.0f, 8.5f}, 3.14159f, 0},
    {100003, 0x8033, {7.5f, 0.0f, 8.5f}, 3.14159f, 0},
};

// Event 0 of bank 0, fired when the first entity becomes active (it starts enabled, so
// never here) and when the level's objective is completed: enable the second at once and
// the fourth a second later, with the level's start sounds and the trigger of its
// playlist; the level logic's events follow it.
std::vector<Kovan_EventSlotDesc> LevelEvents() {
  constexpr uint16_t kEnable = 3;
  std::vector<Kovan_EventActionDesc> actions = {Kovan_EventActionDesc{kEnable, 100001, 0.0f, 1.0f, 0, {}},
                                                Kovan_EventActionDesc{kEnable, 100003, 1.0f, 1.0f, 0, {}}};
  for (Kovan_EventActionDesc& action : Kovan_AudioSample_LevelStartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleLevelText_StartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleCombat_StartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleLamp_StartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleObjects_StartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleWeather_StartActions()) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleCharacter_MoveActions(100001)) actions.push_back(std::move(action));
  for (Kovan_EventActionDesc& action : Kovan_SampleSentry_ManActions()) actions.push_back(std::move(action));
  std::vector<Kovan_EventSlotDesc> slots = {Kovan_EventSlotDesc{true, actions}};
  for (Kovan_EventSlotDesc& slot : Kovan_SampleLogic_Events()) slots.push_back(std::move(slot));
  return slots;
}

// The two soldiers of the player's type carry the human's level record (version 13): the
// sample rifle in their inventory and the sample equipment set, chosen by their resource,
// which names the human figure they are drawn as. They stand at the back of the hall.
constexpr uint16_t kSampleHumanType = 0x8033;
constexpr uint32_t kSampleActorCategory = 0x766161D2;

Kovan_Bytes SampleHumanRecord(const Kovan_EntityRecordDesc& server, const SampleEntity& entity,
                              bool playerControlled = false) {
  constexpr uint32_t kPlayerControlled = 0x10;
  Kovan_HumanRecordDesc human;
  // The player's soldier is on the player's side (1), the others on the AI's (2).
  human.m_xCharacter.m_xActor =
      Kovan_SampleLevel_Actor(server, entity.m_afPosition, entity.m_fYaw, playerControlled ? 1 : 2);
  Kovan_SampleLevel_GiveTypesAgent(human.m_xCharacter.m_xActor, entity.m_uTypeId);
  Kovan_EntityRecordDesc& bound = human.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xEntity;
  bound.m_uSetHash = H(kKovanSampleHumanSet);
  bound.m_uCategoryHash = kSampleActorCategory;
  if (playerControlled) human.m_xCharacter.m_xActor.m_uActorFlags |= kPlayerControlled;
  human.m_xCharacter.m_xActor.m_auInventory = {H(kKovanSampleWeapon)};
  for (float& health : human.m_xCharacter.m_afRegionHealths) health = 100.0f;
  human.m_uEquipmentSet = H(kKovanSampleEquipment);
  return Kovan_HumanRecord_Write(human);
}

// The player's own soldier, near the hall's open front and looking into the hall over the
// line of low covers: the local player takes it when the level starts.
constexpr SampleEntity kPlayerHuman = {101000, kSampleHumanType, {7.0f, 0.0f, 1.9f}, 0.0f, 0};

// A sentry gun at the hall's far end, looking back at the start, with a 30 m range and a
// human allowed to take it (gun flag bit 3); its resource gives it the mount markers and
// the rifle.
constexpr SampleEntity kSentryGun = {101250, 0x803C, {-4.0f, 0.0f, 20.0f}, 3.14159f, 1};

Kovan_Bytes SampleSentryRecord() {
  constexpr uint32_t kGunOnAndTakeable = 0x1 | 0x8;
  Kovan_SentryRecordDesc gun;
  Kovan_EntityRecordDesc bound;
  bound.m_uSetHash = H(kKovanSampleSentrySet);
  bound.m_uCategoryHash = kSampleActorCategory;
  gun.m_xActor = Kovan_SampleLevel_Actor(bound, kSentryGun.m_afPosition, kSentryGun.m_fYaw, kSentryGun.m_iAllegiance);
  Kovan_SampleLevel_GiveTypesAgent(gun.m_xActor, kSentryGun.m_uTypeId);
  gun.m_fRange = 30.0f;
  gun.m_uGunFlags = kGunOnAndTakeable;
  return Kovan_SentryRecord_Write(gun);
}

// The physics flag a record carries exactly while it names a model: its client draws the
// model animated rather than as a static shape.
constexpr uint32_t kPhysicsHasModel = 0x400;

// Three rigid bodies (engine type 7, in the game's record of its physics object): a dynamic crate, at rest until something moves it
// (on the level's ground), a static post, and the static figure
// that shows the two-bone model in the hall.
void AddRigidBodies(Kovan_ChunkWriter& chunks) {
  struct Body {
    uint32_t m_uGuid;
    uint32_t m_uMotion;
    float m_fElasticity;
    Kovan_Vector3 m_xPosition;
    const char* m_pszModel;
  };
  const Kovan_Vector3 figure{kKovanSampleFigurePosition[0], kKovanSampleFigurePosition[1],
                             kKovanSampleFigurePosition[2]};
  const Body kBodies[] = {{100010, 2, kKovanSamplePropElasticity, {2.0f, 0.0f, 6.0f}, nullptr},
                          {100011, 0, 1.0f, {-2.0f, 0.0f, 6.0f}, nullptr},
                          {100012, 0, 1.0f, figure, kKovanSampleTwoBonesModel}};
  for (const Body& entry : kBodies) {
    Kovan_BodyRecordDesc body;
    body.m_uMotion = entry.m_uMotion;
    body.m_fElasticity = entry.m_fElasticity;
    Kovan_PhysicsRecordDesc physics;
    physics.m_xPosition = entry.m_xPosition;
    if (entry.m_pszModel != nullptr) {
      physics.m_uModelId = H(entry.m_pszModel);
      physics.m_uPhysicsFlags = kPhysicsHasModel;
    }
    physics.m_fHealth = 50.0f;
    physics.m_fMaxHealth = 50.0f;
    physics.m_uObjectFlags = 1;
    Kovan_ServerObjectRecordDesc server;
    server.m_xPhysics = physics;
    // The figure's second bone carries a collision proxy, so shots meet the raised arm.
    if (entry.m_pszModel != nullptr) {
      server.m_uProxyCount = 1;
      server.m_aiProxyBones[0] = 1;
    }
    Kovan_EntityChunk_Add(chunks, 0, entry.m_uGuid, 7, Kovan_PhysicsObjectRecord_Write(body, server));
  }
}

// A capsule along +z with the flags every sample capsule has.
Kovan_ToolCapsule MantleCapsule(uint32_t kind, float radius, const Kovan_Vector3& endA, const Kovan_Vector3& endB,
                                uint32_t id) {
  Kovan_ToolCapsule capsule;
  capsule.m_uKind = kind;
  capsule.m_fRadius = radius;
  capsule.m_xEndA = endA;
  capsule.m_xEndB = endB;
  capsule.m_uId = id;
  capsule.m_xDirection = {0.0f, 0.0f, 1.0f};
  capsule.m_uFlags = 1;
  return capsule;
}

// The capsules characters use (two mantles, a ladder, two low covers, a ledge, a rope and
// the gamescene's marked spot placed, one carried by the crate), each with its flag word; the level's collision stands a
// block under each low cover and under the ledge.
Kovan_ToolAtrt LevelCapsules() {
  Kovan_ToolAtrt capsules;
  const uint32_t mantle = Kovan_Hash_NameNoCase("Mantle");
  capsules.m_axStatic = {MantleCapsule(mantle, 0.5f, {0.0f, 1.0f, 8.0f}, {2.0f, 1.0f, 8.0f}, 200),
                         MantleCapsule(mantle, 0.5f, {-4.0f, 1.0f, 8.0f}, {-2.0f, 1.0f, 8.0f}, 201)};
  // A ladder just ahead of the start point, 4 tall, facing it.
  capsules.m_axStatic.push_back(Kovan_ClimbVolume(kKovanLadderVolumeKind, 203, kKovanSampleLadderTop,
                                                  kKovanSampleLadderBottom, {0.0f, 0.0f, -1.0f}));
  // Low cover 4 m long across the hall beyond the ladder, facing the start point.
  Kovan_ToolCapsule cover = MantleCapsule(kKovanLowCoverKind, 0.3f, {0.5f, 0.0f, 3.0f}, {4.5f, 0.0f, 3.0f}, 101020);
  cover.m_xDirection = {0.0f, 0.0f, -1.0f};
  capsules.m_axStatic.push_back(cover);
  // A second low cover 4 m long beside it, just in front of the player's start, facing it,
  // within reach of the start (the run's scripted player takes it, peeks and leaves it).
  Kovan_ToolCapsule ahead = MantleCapsule(kKovanLowCoverKind, 0.3f, {5.5f, 0.0f, 3.0f}, {9.5f, 0.0f, 3.0f}, 102300);
  ahead.m_xDirection = {0.0f, 0.0f, -1.0f};
  capsules.m_axStatic.push_back(ahead);
  // A ledge 0.8 high in the hall's far corner by the store's end wall (which it runs
  // into), facing the start's side: the run's player strafes to the wall and mantles it.
  Kovan_ToolCapsule ledge = MantleCapsule(mantle, 0.3f, kKovanSampleLedgeStart, kKovanSampleLedgeEnd, 103700);
  ledge.m_xDirection = {0.0f, 0.0f, -1.0f};
  capsules.m_axStatic.push_back(ledge);
  // A fast rope beside the ladder.
  capsules.m_axStatic.push_back(Kovan_ClimbVolume(kKovanRopeVolumeKind, 105000, kKovanSampleRopeTop,
                                                  kKovanSampleRopeBottom, {0.0f, 0.0f, -1.0f}));
  capsules.m_axStatic.push_back(Kovan_SampleGamescene_MarkedSpot());
  Kovan_ToolCapsule carried = MantleCapsule(mantle, 0.25f, {}, {}, 202);
  carried.m_uEntityId = 100010;
  carried.m_xLocalEndB = {0.0f, 0.5f, 0.0f};
  capsules.m_axAttached = {carried};
  return capsules;
}

// What a checkpoint of the level saves beside the entities: a dialogue event of the kind
// whose state word is kept, and the capsules.
void AddLevelState(Kovan_ChunkWriter& chunks) {
  constexpr int32_t kDialogueEventVersion = 5;
  Kovan_DialogueEventDesc greeting;
  greeting.m_sName = "Sample.Greeting";
  greeting.m_iMode = 1;
  Kovan_AudioChunk_AddDialogueEvent(chunks, kDialogueEventVersion, greeting);
  Kovan_AtrtWriter_Add(chunks, LevelCapsules());
}

void AddLevelChunks(Kovan_ChunkWriter& chunks) {
  Kovan_EventBank_Add(chunks, 7, 0, LevelEvents());
  Kovan_RenderSample_AddLook(chunks);
  Kovan_SampleLevel_AddChunks(chunks);  // after the look: its modules take the start point
  Kovan_SampleCharacter_AddChunks(chunks);
  Kovan_SampleCharacter_AddModel(chunks);
  Kovan_SampleHuman_AddChunks(chunks);
  Kovan_SampleSoldierVoice_AddLines(chunks);
  Kovan_SampleSentry_AddChunks(chunks);
  Kovan_SampleLighting_AddChunks(chunks);
  Kovan_SampleRoutes_AddChunks(chunks);  // before the bodies, which block the links they stand on
  Kovan_PFXSample_AddEffects(chunks);  // after the look: particles take their textures from its list
  Kovan_SampleItems_AddEffects(chunks);
  Kovan_SFXSample_AddEffects(chunks);  // after the look: the corona's texture is in its list
  Kovan_SFXSample_AddBurstCase(chunks);
  Kovan_EnvSample_AddChunks(chunks);
  Kovan_BotanicalSample_AddChunks(chunks);
  Kovan_SampleFsfx_AddLevelChunks(chunks);
  AddRigidBodies(chunks);
  Kovan_SampleLevel_AddGameObjects(chunks);
  Kovan_SampleLogic_AddEntities(chunks, 1);  // its events follow the start event in bank 0
  Kovan_SampleLevelText_AddEntities(chunks);
  Kovan_SamplePopulation_AddEntities(chunks);
  Kovan_SampleNav_AddEntities(chunks);
  Kovan_SampleCombat_AddEntities(chunks);
  Kovan_SamplePlacedEffects_AddEntities(chunks);
  Kovan_SampleLamp_AddEntities(chunks);
  Kovan_SampleShadows_AddEntities(chunks);
  Kovan_SampleWorldProps_AddEntities(chunks);
  Kovan_SampleObjects_AddChunks(chunks);
  AddLevelState(chunks);
  Kovan_SampleCollision_Add(chunks, LevelCapsules().m_axStatic);
  Kovan_AudioSample_AddLevelChunks(chunks);
  Kovan_CutsceneWriter_Add(chunks, *Kovan_CutsceneSample_Intro());
  for (const SampleEntity& entity : kLevelEntities) {
    Kovan_EntityRecordDesc server;
    if (entity.m_uGuid == kLevelEntities[0].m_uGuid) server.m_axLinks = {{0, 0}};
    if (entity.m_iAllegiance != 0) {
      Kovan_ActorRecordDesc actor =
          Kovan_SampleLevel_Actor(server, entity.m_afPosition, entity.m_fYaw, entity.m_iAllegiance);
      Kovan_SampleLevel_GiveTypesAgent(actor, entity.m_uTypeId);
      Kovan_EntityChunk_Add(chunks, 0, entity.m_uGuid, entity.m_uTypeId,
                            entity.m_uTypeId == kKovanSampleCharacterType
                                ? Kovan_SampleCharacter_Record(actor)
                                : Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(actor)));
      continue;
    }
    if (entity.m_uTypeId == kSampleHumanType) {
      Kovan_EntityChunk_Add(chunks, 0, entity.m_uGuid, entity.m_uTypeId, SampleHumanRecord(server, entity));
      continue;
    }
    Kovan_ByteWriter record;
    record.Raw(Kovan_EntityRecord_Write(server));
    for (float coordinate : entity.m_afPosition) record.F32(coordinate);
    record.F32(entity.m_fYaw);
    Kovan_EntityChunk_Add(chunks, 0, entity.m_uGuid, entity.m_uTypeId, record.Bytes());
  }
  Kovan_EntityChunk_Add(chunks, 0, kPlayerHuman.m_uGuid, kPlayerHuman.m_uTypeId,
                        SampleHumanRecord(Kovan_EntityRecordDesc{}, kPlayerHuman, true));
  Kovan_SampleGamescene_AddEntities(chunks);
  Kovan_EntityChunk_Add(chunks, 0, kSentryGun.m_uGuid, kSentryGun.m_uTypeId, SampleSentryRecord());
}

// The plain container: a file-information chunk that states the container's own size
// (for the loading progress), then the chunks. Its size does not depend on the value,
// so one trial build measures it.
Kovan_Bytes PlainContainer(void (*addChunks)(Kovan_ChunkWriter&)) {
  auto build = [addChunks](uint32_t totalBytes) {
    Kovan_ChunkWriter chunks;
    Kovan_ChunkWriter_AddFileInfo(chunks, totalBytes, false);
    addChunks(chunks);
    return chunks.FinishContainer();
  };
  return build(static_cast<uint32_t>(build(0).size()));
}

bool WriteWholeFile(const std::string& path, const Kovan_Bytes& bytes) {
  Kovan_TempFileOutputStream out;
  if (!out.Open(path.c_str(), false)) return false;
  if (out.Write(bytes.size(), bytes.data()) != bytes.size()) {
    out.Discard();
    return false;
  }
  return out.Commit();
}

}  // namespace

std::vector<Kovan_SampleFile> Kovan_SampleContent_Build() {
  return {
      {"Misc\\Common.kvr", Kovan_ContainerWriter_MakeZlib(PlainContainer(AddCommonChunks))},
      {"Misc\\Frontend.kvr", Kovan_ContainerWriter_MakeHuffman(PlainContainer(AddFrontendChunks))},
      {"Envs\\Demo_SPS.pc", PlainContainer(AddLevelChunks)},
  };
}

Kovan_SampleFile Kovan_SampleContent_BuildModel() {
  return {kKovanSampleModelPath, PlainContainer(Kovan_SampleModel_AddChunks)};
}

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildSounds() {
  return {
      {"Sounds\\StreamingSounds.kvr", Kovan_AudioSample_StreamingSounds(Kovan_SampleSoldierVoice_Streams())},
      // The global sound bank the game loads at start.
      {"Sounds\\GmSnd.kvr", Kovan_AudioSample_SoundContainer()},
  };
}

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildTextures() {
  const Kovan_FontDesign tools = Kovan_SampleFonts_ToolsDesign();
  return {
      {"Graphics\\tools\\font.dds", tools.m_axPages.empty() ? Kovan_Bytes{} : Dds(Kovan_FontBuilder_ToolsGrid(tools))},
      {"Graphics\\graphicnovel\\shadow2.bmp", Kovan_BmpWriter_Write(Kovan_ToolImages_BlobShadow(), 24, true)},
      {"Graphics\\fonts\\sample_page0.dds", OnlyPage(Kovan_FontBuilder_Build(Kovan_SampleFonts_SampleDesign()))},
      // The sample level's three materials' textures and its grass.
      {"Graphics\\Textures\\stone.dds", Dds(Checker(0xFF807060, 0xFF5C4C40))},
      {"Graphics\\Textures\\glass.dds", Dds(Kovan_TextureImage_Solid(8, 8, 0x8090B0D0))},
      {"Graphics\\Textures\\plaster.dds", Dds(Checker(0xFFC8B89A, 0xFFB8A88A))},
      {"Graphics\\Textures\\grass.dds", Dds(GrassBlade())},
      {"Graphics\\Textures\\glow.dds", Dds(Kovan_SFXSample_GlowImage())},
      {"Graphics\\Textures\\rain.dds", Dds(Kovan_SampleWeather_RainImage())},
      {"Graphics\\fonts\\KovanTools_page0.dds", OnlyPage(Kovan_FontBuilder_Build(tools))},
      {"Graphics\\console\\consbk.dds", Dds(ConsoleBackground())},
  };
}

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildFonts() {
  return {{"Fonts\\Tools\\ToolsFont.kvr", PlainContainer(AddToolsFontChunks)}};
}

bool Kovan_SampleContent_Write(const std::string& folder, std::string* error) {
  if (!Kovan_SampleFonts_Check(error)) return false;
  std::vector<Kovan_SampleFile> files = Kovan_SampleContent_Build();
  // The campaign's first two missions play the sample level too.
  for (const char* mission : {"Envs\\M01_Snafu.pc", "Envs\\M02_Kiss.pc"})
    files.push_back({mission, PlainContainer(AddLevelChunks)});
  files.push_back({"Envs\\M01_A1.pc", PlainContainer(Kovan_SampleMultiplayerMap_AddChunks)});
  files.push_back(Kovan_SampleContent_BuildModel());
  for (Kovan_SampleFile& sound : Kovan_SampleContent_BuildSounds()) files.push_back(std::move(sound));
  for (Kovan_SampleFile& texture : Kovan_SampleContent_BuildTextures()) files.push_back(std::move(texture));
  for (Kovan_SampleFile& menu : Kovan_SampleContent_BuildMenus()) files.push_back(std::move(menu));
  for (Kovan_SampleFile& font : Kovan_SampleContent_BuildFonts()) files.push_back(std::move(font));
  for (Kovan_SampleFile& font : Kovan_SampleContent_BuildGameFonts()) files.push_back(std::move(font));
  files.push_back(Kovan_SampleContent_BuildLoadIcons());
  files.push_back(Kovan_SampleContent_BuildButtonIcons());
  files.push_back(Kovan_SampleContent_BuildFrontEndArt());
  for (Kovan_SampleFile& movie : Kovan_SampleContent_BuildMovies()) files.push_back(std::move(movie));
  for (const Kovan_SampleFile& file : files) {
    if (file.m_xBytes.empty()) {
      *error = "cannot build " + file.m_sPath;
      return false;
    }
    std::string path = folder + "/" + file.m_sPath;
    Kovan_Platform_ToNativeSeparators(&path);
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    if (failure || !WriteWholeFile(path, file.m_xBytes)) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
