// Characters as the level makes them: region damage on the server, its masks on every
// machine (with the damage outcome, in the 224-byte snapshot no more than once a second),
// the level record with the region healths, the dead body that waits for the ragdoll,
// the landing's fall damage to the character itself, the body's resting pose as the
// character's state, the aim locks of its moves and the push of its ragdoll.
#include "game/characters/BH_Character.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorHitEffects.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_BodySections.h"
#include "game/objects/BH_Gib.h"
#include "game/options/BH_SurfaceEffects.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_GameFlowLink.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_MoveTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/characters/Kovan_KillMoveWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

constexpr uint32_t kGuid = 100600;
constexpr uint16_t kCharacterKind = 0x8032;
constexpr uint32_t kResource = 0x6161;
// Region 14 and everything that hangs from it.
constexpr uint32_t kBelowFourteen = (1u << 14) | (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) |
                                    (1u << 9) | (1u << 10) | (1u << 11);

// A character whose hit parts are its regions, as the human types map theirs.
class PartsAreRegions : public BH_Character {
 public:
  // The class that is actually constructed has to initialise the virtual base Kovan_ServerEntity
  // itself; the initialiser inside BH_Character is ignored for it.
  explicit PartsAreRegions(uint32_t guid) : Kovan_ServerEntity(guid), BH_Character(guid, kCharacterKind) {}
  // With the identity mapping a test names a region directly by the hit part it puts in a damage
  // record. A part of -1 stays -1, which means that no region was struck.
  int32_t GetRegionIndex(int32_t hitPart) const override { return hitPart; }
};

// A skin that has turned into a ragdoll.
class RagdollSkin : public BH_CharacterSkin {
 public:
  using BH_CharacterSkin::BH_CharacterSkin;
  // Answers so from its construction on, without any physics ragdoll behind it, which lets a test
  // present a dead character with a finished ragdoll.
  bool IsRagdoll() const override { return true; }
};

// A skin that counts the calls to become a ragdoll (and always becomes one).
class CountingRagdollSkin : public BH_CharacterSkin {
 public:
  using BH_CharacterSkin::BH_CharacterSkin;
  // Only counts the request. IsRagdoll is not overridden here, so a test has to read m_iRagdolls
  // to learn whether a death asked for a ragdoll.
  bool BecomeRagdoll(const Kovan_Vector3&, const Kovan_Matrix33&) override {
    ++m_iRagdolls;
    return true;
  }
  int m_iRagdolls = 0;
};

// Places one character as a server entity and finds the client character that answers to the same
// guid. Server-side tests call ApplyDamage with a record from Hit; client-side tests call OnHit or
// OnKilled with an event from Struck. Place gives a character with region healths and no weapon,
// PlaceArmed one with a rig, a rifle and hit reactions. Tests that place a character more than
// once either destroy all entities in between or move on to another guid.
class CharacterTest : public BH_ObjectsTest {
 protected:
  // A character with 100 health whose record names the property set kResource in the actor
  // category. A test has to load a set under that hash before it calls BindResource.
  static Kovan_CharacterRecordDesc Record() {
    Kovan_CharacterRecordDesc record;
    record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kResource;
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
    return record;
  }
  // The character with regions 14 (10 health) and 4 (5 health), and its client.
  static PartsAreRegions* Place() {
    // Region 14 multiplies damage by 2 and region 4 by 1. The other regions get no properties
    // here, so GetRegionProperties answers null for them.
    BH_Test_LoadProperties({Kovan_CharacterProperties_Regions(
        kResource, {{14, 0x140, 10.0f, false, 2.0f}, {4, 0x40, 5.0f, false, 1.0f}})});
    PartsAreRegions* character = Make<PartsAreRegions>(kGuid, Kovan_CharacterRecord_Write(Record()));
    // The order matters: the properties are loaded, the entity is made from its record, the
    // resource is bound, the post-load runs, and then two frames pass, after which the tests look
    // the client character up by its guid.
    character->BindResource();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    return character;
  }
  // A character on the rig that carries a rifle whose reaction set has a strong reaction
  // from the front left ("Swing", an animation of the rig), a weak one from the back right
  // and one for a character without its head; a damage type that makes no reactions.
  // Its struck bone carries an effect, and its hits leave decals on the ground below.
  static constexpr uint32_t kRifle = 0x7171, kReactions = 0x7272, kCalmDamage = 0x7373;
  static constexpr uint32_t kBoneEffect = 0x7474, kDecals = 0x75;
  // Kind lets a test place its own subclass of the character. The facing goes into the level
  // record, and moreResource is appended to the character's property set. The answer is null when
  // the client or its inventory is missing, so callers assert on it before they go on.
  template <typename Kind = PartsAreRegions>
  static BH_CharacterClient* PlaceArmed(const Kovan_Quaternion& facing = {},
                                        const std::vector<Kovan_PropertyEntryDesc>& moreResource = {}) {
    // The animation registry is shared by the whole program, so the rig and motions of an earlier
    // case are dropped before they are fed in again.
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Swing")});
    auto entry = [](uint32_t key, uint32_t value) {
      return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
    };
    // For keys given by their names, which are hashed without regard to case; the entry helper
    // above takes keys that are hashes already.
    auto named = [&](const char* key, uint32_t value) { return entry(Kovan_Hash_NameNoCase(key), value); };
    Kovan_PropertySetDesc resource, reactions, rifle, calm;
    resource.m_uSetHash = kResource;
    // The reactions are reached over three sets: "Weapon01" here names the rifle in the items
    // category, and the rifle's reactions key names the reaction set, which lies in the actor
    // category again beside this resource.
    resource.m_axEntries = {entry(kBHSkinModelKey, Kovan_Hash_NameNoCase("Rig")), named("Weapon01", kRifle),
                            entry(kBHBoneHitEffectKey, kBoneEffect), entry(kBHImpactDecalKey, kDecals)};
    resource.m_axEntries.insert(resource.m_axEntries.end(), moreResource.begin(), moreResource.end());
    reactions.m_uSetHash = kReactions;
    // Of the three values only "Swing" is a loaded animation. 0xC1 and 0xB1 are plain numbers to
    // compare a choice with, so a test that wants a reaction to play has to strike from the front
    // left with strength.
    reactions.m_axEntries = {named("ForwardLeftStrong01", Kovan_Hash_NameNoCase("Swing")),
                             named("BackwardRightWeak01", 0xC1), named("HeadRemoved01", 0xB1)};
    rifle.m_uSetHash = kRifle;
    rifle.m_axEntries = {entry(kBHWeaponReactionsKey, kReactions)};
    calm.m_uSetHash = kCalmDamage;
    // The flag sits in the set of a damage type, so a test switches reactions off by passing
    // kCalmDamage as the type of its event.
    calm.m_axEntries = {
        Kovan_PropertyEntry_Make(kBHDamageNoHitReactionKey, Kovan_PropertyVariant::FromBool(true))};
    auto category = [](uint32_t hash, std::vector<Kovan_PropertySetDesc> sets) {
      Kovan_PropertyCategoryDesc desc;
      desc.m_uHash = hash;
      desc.m_axSets = std::move(sets);
      return desc;
    };
    BH_Test_LoadProperties({category(kBHActorCategory, {resource, reactions}),
                            category(kBHItemsCategory, {rifle}),
                            category(Kovan_Hash_NameNoCase("Damage"), {calm})});
    Kovan_CharacterRecordDesc record = Record();
    // The rotation is part of the record and not set afterwards, so the character starts out
    // already turned.
    record.m_xActor.m_xServer.m_xPhysics.m_xRotation = facing;
    Kind* character = Make<Kind>(kGuid, Kovan_CharacterRecord_Write(record));
    character->BindResource();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
    if (client == nullptr || client->GetInventory() == nullptr) return nullptr;
    BH_ActorItemGroup& weapons = client->GetInventory()->Weapons();
    // Hit reactions come from the selected weapon, so carrying the rifle is not enough. An empty
    // weapon list is no error here: the client is returned with nothing selected.
    if (!weapons.GetItems().empty()) weapons.Select(weapons.GetItems().front().m_uId, true, 0);
    return client;
  }
  // An event as the client receives it. Output 0 carries the mask of destroyed regions, and the
  // impact becomes the push. The amount is left at its default, so a test that needs real harm
  // sets m_fAmount itself.
  static BH_DamageEvent Struck(uint32_t type, const Kovan_Vector3& direction, float impact,
                               uint32_t destroyed = 0) {
    BH_DamageEvent event;
    event.m_uType = type;
    event.m_xDirection = direction;
    event.m_fPush = impact;
    event.m_afOutputs[0] = BH_Character_MaskToOutput(destroyed);
    return event;
  }
  // A record as the server takes it in ApplyDamage. The attacker 999 is not a character placed by
  // these tests, and the part goes through GetRegionIndex, which PartsAreRegions leaves unchanged.
  static BH_DamageRecord Hit(int32_t part, float amount) {
    BH_DamageRecord hit;
    hit.m_uType = kBHDamageBullet;
    hit.m_uAttacker = 999;
    hit.m_fAmount = amount;
    hit.m_iPassThrough = part;
    return hit;
  }
};

TEST_F(CharacterTest, ARegionsDestructionReachesTheClientWithItsDescendants) {
  PartsAreRegions* character = Place();
  BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
  ASSERT_NE(client, nullptr) << "the announcement of a character kind makes a client character";
  struct Case {
    const char* what;
    int32_t part;
    float amount;
    float health;     // the character's afterwards
    uint32_t removed;  // on the client
  };
  // The cases follow one another on the same character, so each health starts from the last: 100 -
  // 4 = 96, then 96 - 4 * 2 = 88, then 88 - 7 * 2 = 74, then 74 - 1 = 73. The first hit on region
  // 14 leaves it standing and the second uses up its 10 health.
  const Case cases[] = {{"no region: the plain amount", -1, 4.0f, 96.0f, 0},
                        {"a region's health left: the multiplier", 14, 4.0f, 88.0f, 0},
                        {"destroyed: it and what hangs from it", 14, 7.0f, 74.0f, kBelowFourteen},
                        {"a region without health only scales", 7, 1.0f, 73.0f, kBelowFourteen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character->ApplyDamage(Hit(c.part, c.amount), false);
    // The damage is applied on the server at once; the frame carries its outcome to the client,
    // whose removed mask is compared below.
    Frames(1);
    EXPECT_FLOAT_EQ(character->GetHealth(), c.health);
    EXPECT_EQ(client->GetRegions().GetRemovedMask(), c.removed);
  }
  EXPECT_EQ(character->GetRegions().GetDestroyedMask(), kBelowFourteen);
  // Region 10 was never struck itself: it went because it hangs from 14. Region 4 does not hang
  // from 14 and stays.
  EXPECT_FALSE(character->IsRegionAttached(10));
  EXPECT_TRUE(character->IsRegionAttached(4));
  ASSERT_NE(character->GetRegionProperties(4), nullptr);
  EXPECT_EQ(character->GetRegionProperties(5), nullptr);
}

TEST_F(CharacterTest, TheSnapshotsMaskIsTakenAtMostOnceASecond) {
  // This client has no server entity behind it. The snapshots are handed to it directly, so the
  // times in the messages are the only clock that counts.
  BH_CharacterClient client(kCharacterKind);
  struct Step {
    const char* what;
    uint32_t mask;
    float time;
    uint32_t removed;
    float lastRemoval;
  };
  // One client takes the steps in turn. Mask 4 removes 5 as well. At 5.5 only half a second has
  // passed and a different mask is ignored. At 5.8 the mask equals what is already gone, so only
  // the time moves. At 6.8 a full second has passed since then, and 4 with 6 gives regions 4 to 7,
  // which is 0xF0.
  const Step steps[] = {{"a first mask", 1u << 4, 5.0f, (1u << 4) | (1u << 5), 5.0f},
                        {"another mask 0.5 s later: nothing", (1u << 4) | (1u << 6), 5.5f, (1u << 4) | (1u << 5), 5.0f},
                        {"the same mask moves the time on", (1u << 4) | (1u << 5), 5.8f, (1u << 4) | (1u << 5), 5.8f},
                        {"a second later it is taken, 7 with 6", (1u << 4) | (1u << 6), 6.8f, 0xF0, 6.8f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const Kovan_Bytes record = Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, s.mask);
    ASSERT_EQ(record.size(), kBHCharacterSnapshotBytes);
    Kovan_Message message{};
    message.m_uId = kKovanMsgNetRecord;
    // The message field is not const, hence the cast. The message only points at the record, which
    // has to live until HandleMessage returns.
    message.m_pPayload = const_cast<uint8_t*>(record.data());
    message.m_uLength = static_cast<uint32_t>(record.size());
    message.m_fTime = s.time;
    client.HandleMessage(&message);
    EXPECT_EQ(client.GetRegions().GetRemovedMask(), s.removed);
    EXPECT_FLOAT_EQ(client.GetRegions().GetLastRemovalTime(), s.lastRemoval);
  }
}

TEST_F(CharacterTest, ASeveredRegionGoesWithItsDescendantsAndANegativeHealthKills) {
  struct Case {
    const char* what;
    uint32_t bytes;
    int32_t region;
    float health;
    uint32_t removed;
    float clientHealth;
  };
  // Region 6 takes 7 with it and 13 takes 12. A positive health in the message does not replace
  // the client's own: after the 5 it still has 100. A negative one leaves it at 0.
  const Case cases[] = {{"region 6 with 7, the character lives", 52, 6, 5.0f, (1u << 6) | (1u << 7), 100.0f},
                        {"a negative health kills", 52, 13, -1.0f, (1u << 13) | (1u << 12), 0.0f},
                        {"a payload short of the health is refused", 51, 6, -1.0f, 0, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new client for each case, so that neither removed regions nor a death carry over to the
    // next.
    BH_CharacterClient client(kCharacterKind);
    client.SetHealthValue(100.0f);
    Kovan_ByteWriter payload;
    payload.U32(static_cast<uint32_t>(c.region));
    // Eleven floats lie between the region and the health, which puts the health at byte 48 and
    // the end at 4 + 44 + 4 = 52.
    for (int i = 0; i < 11; ++i) payload.F32(0.5f);
    payload.F32(c.health);
    Kovan_Bytes bytes = payload.Bytes();
    // Cut to 51 bytes, the payload loses the last byte of the health. The whole message is then
    // without effect, including the region that could still have been read.
    bytes.resize(c.bytes);
    Kovan_Message message{};
    message.m_uId = kBHMsgRegionSevered;
    message.m_pPayload = bytes.data();
    message.m_uLength = static_cast<uint32_t>(bytes.size());
    message.m_fTime = 3.0f;
    // True also for the payload that is too short: the message counts as handled although nothing
    // was done with it.
    EXPECT_TRUE(client.HandleMessage(&message));
    EXPECT_EQ(client.GetRegions().GetRemovedMask(), c.removed);
    EXPECT_EQ(client.GetHealth(), c.clientHealth);
  }
}

TEST_F(CharacterTest, TheLevelRecordCarriesTheRegionHealthsAfterTheActors) {
  Kovan_CharacterRecordDesc written = Record();
  written.m_uVersion = 7;  // its value is not read
  // The healths run from -2 upwards, one per region, so a swapped or shifted region shows. Regions
  // 0 and 1 get -2 and -1 and count as destroyed, giving the mask 0x3. Region 2 gets exactly 0 and
  // does not.
  for (int i = 0; i < kBHRegionCount; ++i) written.m_afRegionHealths[i] = static_cast<float>(i) - 2.0f;
  BH_Character* read = Make<BH_Character>(kGuid, Kovan_CharacterRecord_Write(written));
  EXPECT_FLOAT_EQ(read->GetHealth(), 100.0f) << "the actor's record in place";
  for (int i = 0; i < kBHRegionCount; ++i) EXPECT_EQ(read->GetRegions().Get(i).m_fHealth, i - 2.0f);
  EXPECT_EQ(read->GetRegions().GetDestroyedMask(), 0x3u);

  Kovan_BufferStream saved(4096);
  read->Write(saved);
  // Only the bytes up to the write position belong to the record; the stream's buffer is larger.
  const Kovan_Bytes bytes(saved.GetData(), saved.GetData() + saved.Tell());
  // The first character still exists, so the copy needs a guid of its own.
  BH_Character* copy = Make<BH_Character>(kGuid + 1, bytes);
  for (int i = 0; i < kBHRegionCount; ++i) EXPECT_EQ(copy->GetRegions().Get(i).m_fHealth, i - 2.0f);
  EXPECT_EQ(copy->GetLevelFields().m_afVisionRange[1], read->GetLevelFields().m_afVisionRange[1]);
}

TEST_F(CharacterTest, ADeadCharactersBodyWaitsForItsSkinToBecomeARagdoll) {
  struct Case {
    const char* what;
    int kind;  // 0 the plain skin, 1 none, 2 a ragdoll
    bool bodyKept;
  };
  // The skin is what decides. The body of a dead character stays while there is a skin that may
  // still turn into a ragdoll, and goes when there is none or the ragdoll exists.
  const Case cases[] = {{"a skin that is no ragdoll keeps it", 0, true},
                        {"no skin: it goes", 1, false},
                        {"a ragdoll skin: it goes", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartsAreRegions* character = Place();
    BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
    ASSERT_NE(client, nullptr);
    if (c.kind == 1) client->SetSkin(nullptr);
    if (c.kind == 2) client->SetSkin(std::make_unique<RagdollSkin>(kGuid));
    ASSERT_NE(character->GetActorBody(), nullptr);
    // A frame with the changed skin while the character lives: without a death, neither a missing
    // skin nor a ragdoll skin may cost it its body.
    Frames(1);
    EXPECT_NE(character->GetActorBody(), nullptr) << "alive, it keeps its body";
    // 500 is far more than the 100 health, and part -1 keeps the regions and their multipliers out
    // of it.
    character->ApplyDamage(Hit(-1, 500.0f), false);
    Frames(2);
    EXPECT_LE(character->GetHealth(), 0.0f);
    EXPECT_EQ(character->GetActorBody() != nullptr, c.bodyKept);
    // The next case places a character with the same guid, so this one has to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(CharacterTest, OnlyAnEnabledCharacterInRangeTakesDamage) {
  struct Case {
    const char* what;
    bool enabled, inRange;
    float health;
  };
  const Case cases[] = {{"enabled and in range", true, true, 90.0f},
                        {"switched off", false, true, 100.0f},
                        {"out of range", true, false, 100.0f},
                        {"neither", false, false, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartsAreRegions* character = Place();
    character->SetEnabled(c.enabled);
    character->SetInRange(c.inRange);
    character->ApplyDamage(Hit(-1, 10.0f), false);
    EXPECT_FLOAT_EQ(character->GetHealth(), c.health);
    // The second argument forces the kill. An enabled character in range has 90 health left and
    // would survive another 10, so a death here comes from the flag and not from the amount.
    character->ApplyDamage(Hit(-1, 10.0f), true);
    EXPECT_EQ(character->GetHealth() <= 0.0f, c.enabled && c.inRange) << "a forced kill passes the same gate";
    Kovan_Entity_DestroyAll();
  }
}

// The character stands unturned: forward +z, its side +x.
TEST_F(CharacterTest, AHitsReactionComesFromTheSelectedWeaponsSetByDirectionAndStrength) {
  BH_CharacterClient* client = PlaceArmed();
  ASSERT_NE(client, nullptr);
  // Guards the test's own setup: without a selected weapon each case would find no reaction, and
  // the cases that expect 0 would pass for the wrong reason.
  ASSERT_NE(BH_HumanItems_GetWeaponProperties(client->GetInventory()), nullptr);
  struct Case {
    const char* what;
    BH_DamageEvent event;
    uint32_t reaction;
  };
  // A direction of (-0.5, 0, 0.5) counts as the front left and (0.5, 0, -0.5) as the back right; a
  // push of 3 is strong and one of 1 weak. The first and fourth events differ only in bit 13, the
  // head, so "HeadRemoved01" goes before the reaction for the direction. The last has the first
  // one's direction and strength, but its damage type forbids reactions.
  const Case cases[] = {
      {"from the front left, strong", Struck(kBHDamageBullet, {-0.5f, 0.0f, 0.5f}, 3.0f),
       Kovan_Hash_NameNoCase("Swing")},
      {"from the back right, weak", Struck(kBHDamageBullet, {0.5f, 0.0f, -0.5f}, 1.0f), 0xC1},
      {"a direction and strength the set has nothing for", Struck(kBHDamageBullet, {0.5f, 0.0f, 0.5f}, 3.0f),
       0},
      {"the head in the hit's destroyed mask", Struck(kBHDamageBullet, {-0.5f, 0.0f, 0.5f}, 3.0f, 1u << 13),
       0xB1},
      {"a damage type that makes no reactions", Struck(kCalmDamage, {-0.5f, 0.0f, 0.5f}, 3.0f), 0},
  };
  // The choice is only a hash, 0 for none; nothing is played here, so values without an animation
  // behind them can be compared too.
  for (const Case& c : cases) EXPECT_EQ(client->ChooseHitReaction(c.event), c.reaction) << c.what;
  Kovan_Animation_GetRegistry().Clear();
}

TEST_F(CharacterTest, ADeathPlaysTheHitsReactionOrElseBecomesARagdoll) {
  struct Case {
    const char* what;
    BH_DamageEvent event;
    bool reaction;
    int ragdolls;
  };
  // A death takes one of three ways: a reaction and no ragdoll, a ragdoll and no reaction, or
  // neither for the damage type that leaves the skin alone. Two flags are compared because a wrong
  // mix, such as a reaction and a ragdoll together, would pass a check of one.
  const Case cases[] = {
      {"a reaction the rig can play", Struck(kBHDamageBullet, {-0.5f, 0.0f, 0.5f}, 3.0f), true, 0},
      {"no reaction: a ragdoll", Struck(kBHDamageBullet, {0.5f, 0.0f, 0.5f}, 3.0f), false, 1},
      {"a death that leaves the skin as it is", Struck(kBHDamageNoDeathReaction, {-0.5f, 0.0f, 0.5f}, 3.0f),
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    auto owned = std::make_unique<CountingRagdollSkin>(kGuid);
    // The client takes over the skin below; the plain pointer stays valid until the skin is
    // replaced or the character destroyed.
    CountingRagdollSkin* skin = owned.get();
    client->SetSkin(std::move(owned));
    // A skin put in by hand has not been built from the resource yet. Without an instance of the
    // rig there would be nothing to play the reaction on.
    skin->Build(*client->GetResource());
    ASSERT_NE(skin->GetInstance(), nullptr);
    client->OnKilled(c.event);
    EXPECT_EQ(skin->HasReaction(), c.reaction);
    EXPECT_EQ(skin->m_iRagdolls, c.ragdolls);
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// The server's word ends the reaction the skin plays, or plays it again once paused; a
// skin without a reaction takes either word without effect.
TEST_F(CharacterTest, TheServersWordEndsTheSkinsReactionOrPlaysItAgain) {
  BH_CharacterClient* client = PlaceArmed();
  ASSERT_NE(client, nullptr);
  BH_CharacterSkin* skin = client->GetSkin();
  ASSERT_NE(skin, nullptr);
  skin->PlayReaction(Kovan_Hash_NameNoCase("Swing"));
  ASSERT_TRUE(skin->HasReaction());
  Frames(1);
  Kovan_Animation_Player* reaction = nullptr;
  // The skin does not tell the handle of its reaction, so the test tries sixteen handles in a row
  // and takes the player whose template is "Swing".
  for (uint32_t handle = 0x5e0c0000; handle < 0x5e0c0010 && reaction == nullptr; ++handle)
    if (Kovan_Animation_Player* player = skin->FindAnimation(handle);
        player != nullptr && player->GetTemplateHash() == Kovan_Hash_NameNoCase("Swing"))
      reaction = player;
  ASSERT_NE(reaction, nullptr);
  // Pausing is a request that the next frame carries out, which is why a frame runs before the
  // state is read.
  ASSERT_TRUE(reaction->RequestPause());
  Frames(1);
  ASSERT_EQ(reaction->GetState(), kKovanPlayerStopped);
  ASSERT_TRUE(Send(kBHMsgStartReaction, kGuid, kGuid, kCharacterKind, {}));
  Frames(1);
  EXPECT_EQ(reaction->GetState(), kKovanPlayerPlaying) << "played again from where it stood";
  ASSERT_TRUE(Send(kBHMsgStopReaction, kGuid, kGuid, kCharacterKind, {}));
  // The skin lets go of the reaction as soon as the message arrives. The player has only been
  // asked to finish, so the line below reads its requested state, and no frame runs in between.
  EXPECT_FALSE(skin->HasReaction());
  EXPECT_EQ(reaction->GetRequestedState(), kKovanPlayerFinished);
  EXPECT_FALSE(skin->StartReaction()) << "nothing left to play again";
  Kovan_Entity_DestroyAll();
  Kovan_Animation_GetRegistry().Clear();
}

// Held at file level because the lambda given to the game flow link captures nothing. It is null
// while no local player exists, and the tests set it back to null after destroying the entities so
// that the next case does not meet an old player.
BH_LocalPlayer* g_pxLocalPlayer = nullptr;

// The marks a hit leaves, as the effects sink is asked for them.
class MarkSink final : public BH_SurfaceEffectSink {
 public:
  // Answers a fixed handle for the spawned effect. Neither this sink nor the test looks at the
  // handle again; what counts is which effect was asked for and for whom.
  int32_t SpawnAttachable(uint32_t effect, const Kovan_Vector3&, const Kovan_Vector3&, uint32_t,
                          uint32_t user) override {
    m_auEffects.push_back(effect);
    m_auOwners.push_back(user);
    return 7;
  }
  // Answering true reports the effect as attached; the bone index is kept for the comparison with
  // the struck part.
  bool AttachToBone(int32_t, BH_ImpactModel&, int32_t bone, const Kovan_Transform&) override {
    m_aiBones.push_back(bone);
    return true;
  }
  void PlaceDecal(int32_t set, const Kovan_Vector3& at, const Kovan_Vector3&) override {
    m_aiDecals.push_back(set);
    m_axDecalPoints.push_back(at);
  }
  std::vector<uint32_t> m_auEffects, m_auOwners;
  std::vector<int32_t> m_aiBones, m_aiDecals;
  std::vector<Kovan_Vector3> m_axDecalPoints;
};

// A hit that harms on a hit part: the struck bone carries the character's bone effect (not
// on the local player's own body) and its decal goes on the ground below, when the ground
// (a floor at y 1, which points down) lies within five.
TEST_F(CharacterTest, AHarmfulHitMarksTheStruckBoneAndTheGroundBelow) {
  Kovan_TestMaterials materials;
  // The physics keeps pointers to this source, and the game flow one to the link below, and both
  // are locals of the test. They are therefore taken out again at its end.
  Kovan_Physics_SetMaterialSource(&materials);
  Kovan_Physics_SetLoadLogQuiet(true);
  Kovan_ToolPhen level;
  // y grows downwards, so the floor at 1 lies below a character standing at 0.
  level.m_axMeshes.push_back(Kovan_Test_FloorQuad(1.0f, 12.0f, 0));
  ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  BH_GameFlowLink link;
  link.localPlayer = [] { return g_pxLocalPlayer; };
  BH_GameFlow_InstallLink(&link);
  struct Case {
    const char* what;
    int32_t part;
    float amount;
    float height;
    bool local;
    bool boneEffect, decal;
  };
  // A hit at height 0 is 1 above the floor and leaves a decal. One at -4.5 is 1 - (-4.5) = 5.5
  // above it, beyond the reach of five, and marks only the bone. The last case is the reverse: the
  // decal without the effect on the bone.
  const Case cases[] = {{"a hit on bone 1", 1, 5.0f, 0.0f, false, true, true},
                        {"no hit part", -1, 5.0f, 0.0f, false, false, false},
                        {"no harm done", 1, 0.0f, 0.0f, false, false, false},
                        {"the ground 5.5 below", 1, 5.0f, -4.5f, false, true, false},
                        {"the local player's own body", 1, 5.0f, 0.0f, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    // In the other cases the link answers null for the local player, so the character cannot be
    // taken for his.
    if (c.local) {
      g_pxLocalPlayer = BH_LocalPlayer_Create();
      ASSERT_NE(g_pxLocalPlayer, nullptr);
      g_pxLocalPlayer->SetControlledCharacter(kGuid);
    }
    MarkSink sink;
    // The sink lives for one pass of the loop, so it is installed just before the hit and removed
    // right after it.
    BH_SurfaceEffects_SetSink(&sink);
    BH_DamageEvent hit = Struck(kBHDamageBullet, {0.0f, 0.0f, 1.0f}, 1.0f);
    hit.m_iPassThrough = c.part;
    hit.m_fAmount = c.amount;
    hit.m_xPosition = {2.0f, c.height, 3.0f};
    // The pose the frame's draw evaluates, which the bone's place is read from.
    Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
    ASSERT_NE(instance, nullptr);
    instance->Update(client->GetLatestPosition(), Kovan_Matrix33::Identity(), 0.0f, kKovanUpdateEvaluateOnly);
    client->OnHit(hit);
    BH_SurfaceEffects_SetSink(nullptr);
    EXPECT_EQ(sink.m_auEffects, c.boneEffect ? std::vector<uint32_t>{kBoneEffect} : std::vector<uint32_t>{});
    EXPECT_EQ(sink.m_aiBones, c.boneEffect ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    if (c.boneEffect) {
      EXPECT_EQ(sink.m_auOwners.front(), kGuid) << "the character's own effect";
    }
    EXPECT_EQ(sink.m_aiDecals, c.decal ? std::vector<int32_t>{static_cast<int32_t>(kDecals)} : std::vector<int32_t>{});
    if (c.decal) {
      // The decal keeps the hit's x and z and takes its y from the floor: (2, 0, 3) becomes (2, 1,
      // 3).
      EXPECT_NEAR((sink.m_axDecalPoints.front() - Kovan_Vector3{2.0f, 1.0f, 3.0f}).Length(), 0.0f, 1e-4f);
    }
    Kovan_Entity_DestroyAll();
    g_pxLocalPlayer = nullptr;
  }
  BH_GameFlow_InstallLink(nullptr);
  Kovan_Physics_GetEnvironment().Free();
  Kovan_Physics_SetMaterialSource(nullptr);
  Kovan_Physics_SetLoadLogQuiet(false);
  Kovan_Animation_GetRegistry().Clear();
}

// The single player's own character dies playing its death over the view; shortly
// before the animation's end the game is over, or with resurrection on, the character
// asks to rise again and waits five seconds. Either way it neither reacts nor falls as a
// ragdoll, and its death plays once.
TEST_F(CharacterTest, ASinglePlayersOwnDeathPlaysOverTheViewThenEndsTheGameOrAsksToRiseAgain) {
  bool resurrect = false;
  // The console variable is bound to the local bool, so assigning resurrect switches the setting
  // for each pass. It is unregistered at the end, before the bool goes.
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.ResurrectOnDeath", &resurrect, 0, 0));
  BH_GameFlowLink link;
  link.localPlayer = [] { return g_pxLocalPlayer; };
  BH_GameFlow_InstallLink(&link);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "resurrection on" : "resurrection off");
    resurrect = on;
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    g_pxLocalPlayer = BH_LocalPlayer_Create();
    ASSERT_NE(g_pxLocalPlayer, nullptr);
    g_pxLocalPlayer->SetControlledCharacter(kGuid);
    // Depends on both the link and SetControlledCharacter; without either one the death would take
    // the ordinary path of a reaction or a ragdoll.
    ASSERT_TRUE(client->IsLocalPlayersCharacter());
    // The ending is recognised by the line the game prints. The capture is split at two points in
    // time, so that a line printed too early can be told from one printed when it is due.
    testing::internal::CaptureStdout();
    client->OnKilled(Struck(kBHDamageBullet, {-0.5f, 0.0f, 0.5f}, 3.0f));
    ASSERT_TRUE(client->HasOverlayAnimation());
    // The hit is one that would make another character play "Swing" as a reaction, so the absence
    // of a reaction shows that the overlay took its place.
    EXPECT_FALSE(client->GetSkin()->HasReaction());
    EXPECT_FALSE(client->IsRagdoll());
    const Kovan_Animation_Player* overlay = client->GetSkin()->FindAnimation(client->GetOverlayAnimation());
    ASSERT_NE(overlay, nullptr);
    // The swing lasts 2 s: the end comes 0.2 s before, at 90 frames of 0.02 s.
    Frames(85);
    // 85 frames make 1.7 s, still short of the 1.8 s at which the ending is due.
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("game is over"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("rise again"), std::string::npos) << printed;
    testing::internal::CaptureStdout();
    // 105 frames in all are 2.1 s: past the ending at 1.8 s and past the animation's own end at 2
    // s, so the overlay has been let go too.
    Frames(20);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(client->HasOverlayAnimation()) << "finished and let go";
    const char* ending = on ? "characters: 100600 asks to rise again" : "characters: 100600 is dead: the game is over";
    EXPECT_NE(printed.find(ending), std::string::npos) << printed;
    // The line about the death playing over the view belongs in the first capture. Finding it in
    // this one would mean that the dead character started its death again.
    EXPECT_EQ(printed.find("over the view"), std::string::npos) << "played once: " << printed;
    EXPECT_EQ(client->IsResurrecting(), on);
    EXPECT_EQ(BH_Game_IsResurrecting(), on);
    if (on) {
      // By now about 0.3 s of the one second wait has run, so the check asks for more than half a
      // second and not for the full time.
      EXPECT_GT(g_pxLocalPlayer->GetRespawnDelay(), 0.5f) << "the player waits a second for his spawn";
      // 250 frames are 5 s. The wait began about 0.3 s before this, so it has run out by the end
      // of them.
      Frames(250);
      EXPECT_FALSE(client->IsResurrecting()) << "the wait is over after five seconds";
      EXPECT_FALSE(BH_Game_IsResurrecting());
    } else {
      EXPECT_LE(client->GetHealth(), 0.0f);
    }
    Kovan_Entity_DestroyAll();
    g_pxLocalPlayer = nullptr;
  }
  {
    SCOPED_TRACE("a character that goes while it waits lowers the flag");
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    g_pxLocalPlayer = BH_LocalPlayer_Create();
    ASSERT_NE(g_pxLocalPlayer, nullptr);
    g_pxLocalPlayer->SetControlledCharacter(kGuid);
    client->OnKilled(Struck(kBHDamageBullet, {-0.5f, 0.0f, 0.5f}, 3.0f));
    // The setting is still on from the last pass of the loop. 100 frames are 2 s, past the 1.8 s
    // at which the character asks to rise, and well within its five seconds of waiting.
    Frames(100);
    ASSERT_TRUE(BH_Game_IsResurrecting());
    // The character is destroyed in the middle of its wait. The flag belongs to the game and not
    // to the character, so it would stay raised in the next level if the character did not lower
    // it on its way out.
    Kovan_Entity_DestroyAll();
    g_pxLocalPlayer = nullptr;
    EXPECT_FALSE(BH_Game_IsResurrecting());
  }
  BH_GameFlow_InstallLink(nullptr);
  Kovan_Console_UnregisterVar(u"BH.Player.ResurrectOnDeath", false);
  Kovan_Animation_GetRegistry().Clear();
}

// A death with nothing to play over the view (a damage type that makes no reaction, or a
// character without a weapon whose reactions it would play) ends the game on the next frame all the same, once: the player
// is never left standing dead in a level that goes on without him.
TEST_F(CharacterTest, ASinglePlayersOwnDeathWithoutAnAnimationEndsTheGameOnTheNextFrame) {
  bool resurrect = false;
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.ResurrectOnDeath", &resurrect, 0, 0));
  BH_GameFlowLink link;
  link.localPlayer = [] { return g_pxLocalPlayer; };
  BH_GameFlow_InstallLink(&link);
  struct Case {
    const char* what;
    bool armed;
    uint32_t damage;
  };
  const Case cases[] = {{"a damage type that makes no reaction", true, kCalmDamage},
                        {"a character without a weapon", false, kBHDamageBullet}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The resource that Place loads has region healths only, with no weapon to take a reaction
    // from. Its character is found again by guid, because Place returns the server's side.
    BH_CharacterClient* client = c.armed ? PlaceArmed() : BH_ClientCharacter_Find(Place()->GetGuid());
    ASSERT_NE(client, nullptr);
    g_pxLocalPlayer = BH_LocalPlayer_Create();
    ASSERT_NE(g_pxLocalPlayer, nullptr);
    g_pxLocalPlayer->SetControlledCharacter(kGuid);
    testing::internal::CaptureStdout();
    client->OnKilled(Struck(c.damage, {-0.5f, 0.0f, 0.5f}, 3.0f));
    // Both cases must really be without an overlay, otherwise the ending would come from the
    // animation and not from the next frame.
    EXPECT_FALSE(client->HasOverlayAnimation());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("game is over"), std::string::npos) << "not inside the killing hit: " << printed;
    // A new capture begins before the frame, so the line can be pinned to that one frame and not
    // to the killing hit.
    testing::internal::CaptureStdout();
    Frames(1);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("characters: 100600 is dead: the game is over"), std::string::npos) << printed;
    testing::internal::CaptureStdout();
    // Two more seconds with the character still dead: the ending must not be announced again on a
    // later frame.
    Frames(100);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("game is over"), std::string::npos) << "ended once: " << printed;
    EXPECT_LE(client->GetHealth(), 0.0f);
    Kovan_Entity_DestroyAll();
    g_pxLocalPlayer = nullptr;
  }
  BH_GameFlow_InstallLink(nullptr);
  Kovan_Console_UnregisterVar(u"BH.Player.ResurrectOnDeath", false);
  Kovan_Animation_GetRegistry().Clear();
}

// The move playing on the skin's instance is stopped, without a report, before the
// instance goes: whether the skin rebuilds for its alternate model or another skin takes
// its place (the move would end on the freed instance otherwise).
TEST_F(CharacterTest, TheMovePlayingOnTheSkinStopsQuietlyBeforeItsInstanceGoes) {
  for (int replaced = 0; replaced < 2; ++replaced) {
    SCOPED_TRACE(replaced != 0 ? "another skin" : "the alternate model");
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetAnimatedInstance(), nullptr);
    ASSERT_TRUE(Send(kKovanMsgStartMove, kGuid, kGuid, kCharacterKind,
                     BH_Test_HeldAnimationStart(Kovan_Hash_NameNoCase("Swing"))));
    Frames(1);
    const Kovan_Move* playing = client->GetMoves()->GetController().GetCurrentMove();
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(playing->GetNameHash(), kBHMovePlayAnimationHeld);
    testing::internal::CaptureStdout();
    if (replaced != 0) {
      // The new skin is not built, so the client has no new instance that the move could carry on
      // with.
      client->SetSkin(std::make_unique<BH_CharacterSkin>(kGuid));
    } else {
      client->GetSkin()->SetAlternateModel(true, *client->GetResource());
    }
    Frames(2);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Asked on the controller and not on the skin, since the controller is what would go on
    // updating a move whose instance has been freed.
    EXPECT_EQ(client->GetMoves()->GetController().GetCurrentMove(), nullptr);
    // A reported end would show up in the output as "ended", so its absence is the sign that the
    // move was stopped quietly.
    EXPECT_EQ(printed.find("ended"), std::string::npos) << printed;
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// A move that holds the aim for as long as it runs, by its lock (1 the body's forward
// axis, 2 the way the move turns the character).
constexpr uint32_t kAimLockedMove = 0x7e57a002;
class AimLockedMove : public BH_Move_Human {
 public:
  AimLockedMove(BH_MotionController* controller, uint32_t lock) : BH_Move_Human(controller, kAimLockedMove) {
    // The lock values are 1 and 2, so the product puts them into two neighbouring bits that start
    // at the forward flag: 1 gives that flag itself and 2 the bit above it.
    m_uMoveFlags |= lock * kBHMoveAimLockForward;
  }
  // Never finishes by itself, so the lock is certain to be in force in the frame that is checked.
  bool IsFinished() const override { return false; }
};

// Turned a quarter about y, so that its forward axis is not the aim it starts with; the
// move turns the character half round.
TEST_F(CharacterTest, AMoveThatLocksTheAimTurnsItWithTheBodyOrTheMove) {
  Kovan_Quaternion quarter, half;
  quarter.SetAxisAngle(1.5707964f, {0.0f, 1.0f, 0.0f});
  half.SetAxisAngle(3.1415927f, {0.0f, 1.0f, 0.0f});
  for (uint32_t lock : {kBHAimLockForward, kBHAimLockTurn}) {
    SCOPED_TRACE(lock == kBHAimLockForward ? "locked to the body" : "locked to the move's turn");
    BH_CharacterClient* client = PlaceArmed(quarter);
    ASSERT_NE(client, nullptr);
    BH_Character* character = BH_ServerCharacter_Find(kGuid);
    ASSERT_NE(character, nullptr);
    // Column 2 of the orientation is the forward axis. A quarter turn about y takes it from z to
    // x, so its z is about 0, which the assertion below relies on.
    const Kovan_Vector3 forward = character->GetOrientation().GetColumn(2);
    ASSERT_LT(forward.z, 0.5f);
    // The aim is compared over a frame without a move first; otherwise a character whose aim
    // always followed its body would pass the forward case.
    const Kovan_Vector3 before = character->GetAimDirection();
    Frames(1);
    EXPECT_NEAR((character->GetAimDirection() - before).Length(), 0.0f, 1e-6f) << "no move: the aim stays";
    BH_MotionController& controller = client->GetMoves()->GetController();
    // Constructing the move with the controller is what registers it there, and the start message
    // below then finds it by its hash. It must not be deleted here.
    new AimLockedMove(&controller, lock);  // the controller owns it
    Kovan_MoveMessage start;
    start.m_uMove = kAimLockedMove;
    uint8_t head[kKovanMovePayloadBytes];
    start.Encode(head);
    ASSERT_TRUE(
        Send(kKovanMsgStartMove, kGuid, kGuid, kCharacterKind, Kovan_Bytes(head, head + sizeof(head))));
    const Kovan_Move* playing = controller.GetCurrentMove();
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(playing->GetNameHash(), kAimLockedMove);
    // Turns only the controller, so the two locks lead to different answers: the body's forward
    // axis stays where it was, while the half turn takes +z to (0, 0, -1).
    controller.SetOrientation(half);
    Frames(1);
    const Kovan_Vector3 expected = lock == kBHAimLockForward ? forward : Kovan_Vector3{0.0f, 0.0f, -1.0f};
    EXPECT_NEAR((character->GetAimDirection() - expected).Length(), 0.0f, 1e-5f);
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// A move that places the character where its controller blends it.
constexpr uint32_t kPlacingMove = 0x7e57a003;
class PlacingMove : public BH_Move_Human {
 public:
  explicit PlacingMove(BH_MotionController* controller) : BH_Move_Human(controller, kPlacingMove) {
    // The kind of position blending is a small number packed into a field of the flags. It is
    // added with an or, which gives the right kind only while that field is still zero.
    m_uFlags |= kKovanMovePositionBlendKind << kKovanMovePositionKindShift;
  }
  bool IsFinished() const override { return false; }
};

// A kind that places its body itself while a move runs, and counts the frames it was asked.
class PlacesItsOwnBody : public PartsAreRegions {
 public:
  // The most derived class makes the virtual base.
  explicit PlacesItsOwnBody(uint32_t guid) : Kovan_ServerEntity(guid), PartsAreRegions(guid) {}
  // True tells the character that this kind handles the motion, so the position from the move's
  // controller is not applied to it.
  bool TakesMoveMotion(const Kovan_Move& move) override {
    (void)move;
    ++m_iAsked;
    return true;
  }
  int m_iAsked = 0;
};

TEST_F(CharacterTest, AKindThatPlacesItsOwnBodyLeavesTheMovesMotionOut) {
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "the kind places its body" : "a plain character");
    // The same placing helper serves both passes; only the class of the server's character
    // differs.
    BH_CharacterClient* client = own ? PlaceArmed<PlacesItsOwnBody>() : PlaceArmed();
    ASSERT_NE(client, nullptr);
    BH_Character* character = BH_ServerCharacter_Find(kGuid);
    ASSERT_NE(character, nullptr);
    // Null for the plain character, which skips the checks of the counter in that pass.
    auto* hooked = dynamic_cast<PlacesItsOwnBody*>(character);
    Frames(1);
    if (hooked != nullptr) {
      EXPECT_EQ(hooked->m_iAsked, 0) << "asked only while a move runs";
    }
    BH_MotionController& controller = client->GetMoves()->GetController();
    new PlacingMove(&controller);  // the controller owns it
    Kovan_MoveMessage start;
    start.m_uMove = kPlacingMove;
    uint8_t head[kKovanMovePayloadBytes];
    start.Encode(head);
    ASSERT_TRUE(
        Send(kKovanMsgStartMove, kGuid, kGuid, kCharacterKind, Kovan_Bytes(head, head + sizeof(head))));
    ASSERT_NE(controller.GetCurrentMove(), nullptr);
    const Kovan_Vector3 before = character->GetPosition();
    const Kovan_Vector3 there = before + Kovan_Vector3{3.0f, 0.0f, 0.0f};
    // Only the controller is moved. The character can reach the new place, 3 along x, only if the
    // next frame applies the move's motion to it.
    controller.SetPosition(there);
    Frames(1);
    const Kovan_Vector3 expected = own ? before : there;
    EXPECT_NEAR((character->GetPosition() - expected).Length(), 0.0f, 1e-4f);
    if (hooked != nullptr) {
      // One frame has run since the move started, so one question is expected: once per frame and
      // not once per move.
      EXPECT_EQ(hooked->m_iAsked, 1);
    }
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// The body's resting pose is the character's state value, which its snapshot carries.
TEST_F(CharacterTest, TheBodysRestingPoseBecomesTheCharactersState) {
  Kovan_Quaternion over;
  over.SetAxisAngle(3.1415927f, {0.0f, 0.0f, 1.0f});
  struct Case {
    const char* what;
    bool gravity;
    Kovan_Quaternion turn;
    uint32_t state;
  };
  // In an empty world a body with gravity keeps falling and has no resting pose. Without gravity
  // it stays still and counts as resting, and its turn decides between upright and upside down.
  const Case cases[] = {{"falling with nothing below: not resting", true, {}, kBHRestNone},
                        {"without gravity, upright", false, {}, kBHRestUpright},
                        {"without gravity, upside down", false, over, kBHRestUpsideDown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartsAreRegions* character = Place();
    ASSERT_NE(character->GetActorBody(), nullptr);
    Kovan_Physics_Object* object = character->GetActorBody()->GetObject();
    ASSERT_NE(object, nullptr);
    // The physics object is changed directly; the frame below reads the pose back from it into the
    // character's flags.
    object->SetGravityEnabled(c.gravity);
    object->SetRotation(c.turn);
    Frames(1);
    // The flags hold more than the pose, so the other bits are masked off before comparing.
    EXPECT_EQ(character->GetActorFlags() & kBHActorStateMask, c.state);
    Kovan_Entity_DestroyAll();
  }
}

// A skin that becomes a ragdoll when asked (or is one from the start) and records each
// push of it.
class PushedRagdollSkin : public BH_CharacterSkin {
 public:
  PushedRagdollSkin(uint32_t guid, bool ragdoll) : BH_CharacterSkin(guid), m_bRagdoll(ragdoll) {}
  bool IsRagdoll() const override { return m_bRagdoll; }
  // The assignment is also the answer: the skin is a ragdoll from here on, and the call reports
  // success.
  bool BecomeRagdoll(const Kovan_Vector3&, const Kovan_Matrix33&) override { return m_bRagdoll = true; }
  // Records the push before answering, even when the skin is no ragdoll, so that a push sent too
  // early would show in the list.
  bool PushRagdoll(const Kovan_Vector3& point, const Kovan_Vector3& impulse) override {
    m_axPushes.push_back({point, impulse});
    return m_bRagdoll;
  }
  bool m_bRagdoll;
  std::vector<std::pair<Kovan_Vector3, Kovan_Vector3>> m_axPushes;
};

// The blow strikes at (1, 0, 0) coming from (1, 0, -2): a push of its strength 4 along +z.
TEST_F(CharacterTest, TheKillingBlowPushesTheRagdollItMadeAndLaterHitsPushItAgain) {
  // Front right and strong is a direction the reaction set has nothing for, so each of these
  // deaths turns to the ragdoll.
  BH_DamageEvent blow = Struck(kBHDamageBullet, {0.5f, 0.0f, 0.5f}, 4.0f);  // no reaction: a ragdoll
  blow.m_xPosition = {1.0f, 0.0f, 0.0f};
  // The push runs from the second point to the position: (1, 0, 0) - (1, 0, -2) = (0, 0, 2), which
  // at length 1 and strength 4 becomes (0, 0, 4).
  blow.m_xSecond = {1.0f, 0.0f, -2.0f};
  BH_DamageEvent still = blow;
  still.m_fPush = 0.0f;
  struct Case {
    const char* what;
    bool ragdollBefore;
    BH_DamageEvent death;
    int pushes;
  };
  const Case cases[] = {{"the death makes the ragdoll: pushed", false, blow, 1},
                        {"a ragdoll already (pushed when it was made): not again", true, blow, 0},
                        {"a blow without strength: no push", false, still, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_CharacterClient* client = PlaceArmed();
    ASSERT_NE(client, nullptr);
    auto owned = std::make_unique<PushedRagdollSkin>(kGuid, c.ragdollBefore);
    PushedRagdollSkin* skin = owned.get();
    client->SetSkin(std::move(owned));
    client->OnKilled(c.death);
    ASSERT_EQ(static_cast<int>(skin->m_axPushes.size()), c.pushes);
    if (c.pushes > 0) {
      EXPECT_NEAR((skin->m_axPushes[0].first - blow.m_xPosition).Length(), 0.0f, 1e-6f);
      EXPECT_NEAR((skin->m_axPushes[0].second - Kovan_Vector3{0.0f, 0.0f, 4.0f}).Length(), 0.0f, 1e-5f);
    }
    // A later hit always meets a ragdoll here, so it adds one push: the three cases end with 2, 1
    // and 1. The last shows that a ragdoll made by a blow without strength can still be pushed.
    client->OnHit(blow);
    EXPECT_EQ(static_cast<int>(skin->m_axPushes.size()), c.pushes + (skin->m_bRagdoll ? 1 : 0))
        << "a hit on the ragdoll pushes it";
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// A skin whose ragdoll is a real prop on the rig's two-bone chain, thrown along +z as it
// is made (as a human's death ragdoll takes the killing blow).
class PropRagdollSkin : public BH_CharacterSkin {
 public:
  using BH_CharacterSkin::BH_CharacterSkin;
  bool IsRagdoll() const override { return m_uProp != 0; }
  uint32_t GetRagdollProp() const override { return m_uProp; }
  bool BecomeRagdoll(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override {
    const int32_t ragdoll = Kovan_Physics_CreateRagdoll(Kovan_Physics_FindRagdollTemplate(kTemplateName),
                                                        GetInstance(), position, orientation);
    // A negative index means that no ragdoll was made; the skin then stays as it was and says so.
    if (ragdoll < 0) return false;
    m_uProp = Kovan_PhysicsProp_Create(ragdoll, kGuid);
    Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uProp);
    // Gives the parts a speed at the moment the ragdoll is made, which is what the finishing
    // move's case expects to be taken away again.
    if (prop != nullptr && prop->GetBody() != nullptr) prop->GetBody()->AddImpulse({0.0f, 0.0f, 50.0f});
    return prop != nullptr;
  }
  static constexpr const char* kTemplateName = "CharacterRagdoll";
  uint32_t m_uProp = 0;
};

// The death's ragdoll prop: its body reports impacts as the character's always; in a match
// it settles for the resource's first time and fades for its second; a finishing move's
// victim falls without the speed its ragdoll was made with.
TEST_F(CharacterTest, AMatchsRagdollSettlesAndFadesOnTheResourcesTimes) {
  // Two parts, to match the two bones of the rig that the instance is made from.
  const Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(2);
  const Kovan_Bytes body = Kovan_RagdWriter_Body(written);
  Kovan_BufferStream stream(body.data(), body.size());
  Kovan_String name;
  // The name stands before the template in the body and is read off first. The template then gets
  // the number of bytes that remain, the whole size less what has been read.
  stream.ReadString(name);
  Kovan_Physics_RagdollTemplate* ragdoll = Kovan_Physics_AddRagdollTemplate(PropRagdollSkin::kTemplateName);
  ASSERT_NE(ragdoll, nullptr);
  ASSERT_TRUE(ragdoll->Read(stream, written.m_iVersion, static_cast<int64_t>(body.size()) - stream.Tell()));
  // Static so that the lambda below, which captures nothing, can read it; each case sets it before
  // placing its character.
  static bool s_bMatch = false;
  BH_ActorRules rules{};
  rules.IsMultiplayer = [] { return s_bMatch; };
  BH_ActorRules_Set(&rules);
  struct Case {
    const char* what;
    bool match;
    uint32_t type;
    float settle, fade;
    bool moving;
  };
  // The resource asks for 3 and 4 in each of the cases. Outside a match they are ignored and the
  // prop keeps -1 and 10. The finishing move's victim takes the same times as the match but has to
  // end up without speed.
  const Case cases[] = {{"single player: the prop's own times", false, kBHDamageBullet, -1.0f, 10.0f, true},
                        {"a match: the resource's times", true, kBHDamageBullet, 3.0f, 4.0f, true},
                        {"a finishing move's victim", true, kBHDamageFinish, 3.0f, 4.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_bMatch = c.match;
    BH_CharacterClient* client =
        PlaceArmed({}, {Kovan_PropertyEntry_Make(kBHRagdollSettleTimeKey, Kovan_PropertyVariant::FromFloat(3.0f)),
                        Kovan_PropertyEntry_Make(kBHRagdollFadeTimeKey, Kovan_PropertyVariant::FromFloat(4.0f))});
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetResource(), nullptr);
    auto owned = std::make_unique<PropRagdollSkin>(kGuid);
    PropRagdollSkin* skin = owned.get();
    client->SetSkin(std::move(owned));
    skin->Build(*client->GetResource());
    ASSERT_NE(skin->GetInstance(), nullptr);
    // The impact is 0, so the blow adds no push of its own and any speed found below comes from
    // the making of the ragdoll.
    BH_DamageEvent death = Struck(c.type, {0.5f, 0.0f, 0.5f}, 0.0f);  // no reaction: a ragdoll
    client->OnKilled(death);
    ASSERT_TRUE(client->IsRagdoll());
    const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(skin->m_uProp);
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(prop->GetBody(), nullptr);
    EXPECT_FLOAT_EQ(prop->m_fSettleTime, c.settle);
    EXPECT_FLOAT_EQ(prop->m_fLifetime, c.fade);
    EXPECT_NE(prop->m_uFlags & kKovanPhysicsPropTimed, 0u);
    EXPECT_NE(prop->GetBody()->m_uFlags & kKovanRagdollReportImpacts, 0u);
    EXPECT_EQ(prop->GetBody()->m_uOwnerEntity, kGuid);
    // The lengths are added up, so movements in opposite directions cannot cancel out: the sum is
    // 0 only when no part moves.
    float speed = 0.0f;
    for (const Kovan_Physics_RagdollPart& part : prop->GetBody()->m_axParts)
      speed += part.m_xLinearVelocity.Length();
    EXPECT_EQ(speed > 0.0f, c.moving);
    // The props are cleared with a call of their own, so that the next case starts without this
    // one's ragdoll.
    Kovan_PhysicsProp_DestroyAll();
    Kovan_Entity_DestroyAll();
  }
  BH_ActorRules_Set(nullptr);
  Kovan_Physics_RemoveRagdollTemplate(Kovan_Hash_NameNoCase(PropRagdollSkin::kTemplateName));
  Kovan_Animation_GetRegistry().Clear();
}

TEST_F(CharacterTest, ALandingSendsTheFallDamageToTheCharacterItself) {
  // Two rows, each with a height, a damage and the animations for the first and the third person:
  // from 2 the damage is 10, from 5 it is 50.
  BH_Test_LoadProperties({Kovan_CharacterProperties_Landing(kResource, {{2.0f, 10.0f, 0xa1, 0xb1}, {5.0f, 50.0f, 0xa2, 0xb2}})});
  struct Case {
    const char* what;
    float drop;
    bool fell, landed;
    float health;
    uint32_t thirdPerson;
  };
  // Between the rows the damage is interpolated: 10 + (3.5 - 2) / (5 - 2) * (50 - 10) = 30. The
  // animation is not: it comes from the last row reached, so 3.5 gives 0xb1. Beyond the last row
  // the damage stays at 50.
  const Case cases[] = {{"3.5 between 2 and 5: 30", 3.5f, true, true, 70.0f, 0xb1},
                        {"beyond the last: its damage alone", 9.0f, true, true, 50.0f, 0xb2},
                        {"short of the first: nothing", 1.0f, true, false, 100.0f, 0},
                        {"no fall started: harmless", 9.0f, false, false, 100.0f, 0}};
  // The characters of earlier cases are not destroyed, so each case counts on to a new guid.
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_CharacterRecordDesc record = Record();
    record.m_xActor.m_xServer.m_xPhysics.m_xPosition = {0.0f, 0.0f, 0.0f};
    BH_Character* character = Make<PartsAreRegions>(guid, Kovan_CharacterRecord_Write(record));
    character->BindResource();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    BH_CharacterClient* client = BH_ClientCharacter_Find(guid++);
    ASSERT_NE(client, nullptr);
    // Has to come before the character is moved, since the height of the fall is measured from
    // where it started. Without it the same drop of 9 does no harm.
    if (c.fell) client->StartFall();
    character->SetPosition({0.0f, c.drop, 0.0f});  // y points down
    Frames(10);
    ASSERT_NEAR(client->GetLatestPosition().y, c.drop, 1e-4f) << "the client follows its server down";
    // Both start at 1, so the 0 expected where nothing is landed has to be written by Land and
    // cannot be left over.
    uint32_t firstPerson = 1, thirdPerson = 1;
    EXPECT_EQ(client->Land(&firstPerson, &thirdPerson), c.landed);
    EXPECT_EQ(thirdPerson, c.thirdPerson);
    // Land runs on the client, but the health belongs to the server; the frame brings the damage
    // across.
    Frames(1);
    EXPECT_FLOAT_EQ(character->GetHealth(), c.health);
  }
}

// Counts the skinned draw submissions of the skin's instance, and those that draw (not
// only preparing the pose).
int g_iSubmitted = 0;
int g_iDrawn = 0;
const Kovan_Animation_HierarchyInstance* g_pxSubmitted = nullptr;
// Takes the place of the real submission in the presentation link and draws nothing. A submission
// that only evaluates the pose raises the first counter but not the second.
void CountSubmission(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3&, const Kovan_Matrix33&,
                     uint32_t flags) {
  ++g_iSubmitted;
  if ((flags & kKovanUpdateEvaluateOnly) == 0) ++g_iDrawn;
  g_pxSubmitted = &instance;
}

TEST_F(CharacterTest, TheClientDrawsTheSkinItsResourceNamesAndItsMovesPlayOnIt) {
  Kovan_Animation_GetRegistry().Clear();
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Rig"));
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = Kovan_Hash_NameNoCase("Rig");
  BH_Test_LoadProperties({Kovan_CharacterProperties_Skin(kResource, skin)});
  PartsAreRegions* character = Make<PartsAreRegions>(kGuid, Kovan_CharacterRecord_Write(Record()));
  character->BindResource();
  Kovan_Entity_PostLoadAll();
  Frames(2);
  BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetSkin(), nullptr);
  Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
  ASSERT_NE(instance, nullptr) << "the skin is built when the client binds the character's resource";
  EXPECT_EQ(instance->GetHierarchy()->m_uNameHash, Kovan_Hash_NameNoCase("Rig"));
  // The moves have to animate the very instance that is drawn; with a second one they would run
  // without being seen.
  EXPECT_EQ(client->GetMoves()->GetInstance(), instance);

  const Kovan_Anim_PresentationLink* was = Kovan_Animation_GetPresentationLink();
  Kovan_Anim_PresentationLink counting;
  counting.SubmitInstance = CountSubmission;
  Kovan_Animation_SetPresentationLink(&counting);
  g_iSubmitted = 0;
  g_iDrawn = 0;
  // The update may submit the skin to have its pose evaluated, so it is the drawn counter that
  // must stay at 0 and not the submitted one.
  client->FrameUpdate();
  const int drawnByUpdate = g_iDrawn;
  // Only the submission counter starts again. The drawn counter runs on, which is why the update's
  // share is subtracted from it below.
  g_iSubmitted = 0;
  client->Render();
  const int withSkin = g_iSubmitted, drawnByRender = g_iDrawn - drawnByUpdate;
  // The counter is not reset for this second Render, so the 1 expected at the end means that the
  // call without a skin added nothing.
  client->SetSkin(nullptr);
  client->Render();
  // Put back before the checks, since the counting link is a local of this test.
  Kovan_Animation_SetPresentationLink(was);
  EXPECT_EQ(drawnByUpdate, 0) << "the frame's update drew the skin outside the render pass";
  EXPECT_EQ(drawnByRender, 1);
  EXPECT_EQ(withSkin, 1);
  EXPECT_EQ(g_pxSubmitted, instance);
  EXPECT_EQ(g_iSubmitted, 1) << "without a skin nothing goes to the skinned draw";
  Kovan_Animation_GetRegistry().Clear();
}

// A hit can come before the frame's draw, or to a character no view sees: the frame's
// update still leaves the skin a pose its bone queries and the eyes' marker answer from.
TEST_F(CharacterTest, TheSkinAnswersBoneQueriesAfterTheFrameUpdateEvenUnseen) {
  const Kovan_Anim_PresentationLink* was = Kovan_Animation_GetPresentationLink();
  Kovan_Anim_PresentationLink model;
  // The real submission this time, so that a pose is truly evaluated and any draw would appear in
  // the model statistics.
  model.SubmitInstance = Kovan_Animation_SubmitInstance;
  Kovan_Animation_SetPresentationLink(&model);
  // No view sees the character: its camera is off.
  ASSERT_EQ(Kovan_RenderCamera_GetViewCount(), 1);
  Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  const bool cameraWasOn = camera.m_bEnabled;
  camera.m_bEnabled = false;
  Kovan_Animation_GetRegistry().Clear();
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Rig"));
  Kovan_ToolMarker eyes;
  eyes.m_sName = "eyes";
  eyes.m_xPosition = {0.0f, 0.25f, 0.0f};
  // Bound to the second bone, a quarter of a unit from it, so the marker can only come out right
  // if that bone's pose has been worked out.
  eyes.m_iBone = 1;
  Kovan_AnimWriter_AddHmpt(chunks, "Rig", {eyes});
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = Kovan_Hash_NameNoCase("Rig");
  BH_Test_LoadProperties({Kovan_CharacterProperties_Skin(kResource, skin)});
  Kovan_CharacterRecordDesc record = Record();
  record.m_xActor.m_xServer.m_xPhysics.m_xPosition = {3.0f, 0.0f, 5.0f};
  PartsAreRegions* character = Make<PartsAreRegions>(kGuid, Kovan_CharacterRecord_Write(record));
  character->BindResource();
  Kovan_Entity_PostLoadAll();
  // Reset after loading and before the frames, so that the 0 draws expected below cover just the
  // two updates.
  Kovan_Model_ResetDrawStatistics();
  Frames(2);
  BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
  ASSERT_NE(client, nullptr);
  const Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uDraws, 0u) << "the frame's update draws nothing";
  Kovan_Vector3 bone;
  EXPECT_TRUE(instance->GetBoneTransform(1, &bone, nullptr, true));
  Kovan_Vector3 offset;
  Kovan_Quaternion turn;
  // Going back from world to bone space needs an evaluated pose as well; this is the query a hit
  // makes to fasten an effect to a bone.
  EXPECT_TRUE(instance->ToBoneSpace(bone, {}, 1, &offset, &turn));
  Kovan_Vector3 at;
  Kovan_Matrix33 facing;
  ASSERT_TRUE(client->GetSkin()->GetEyesTransform(&at, &facing));
  const Kovan_Vector3 expected = bone + Kovan_Vector3{0.0f, 0.25f, 0.0f};  // a quarter up the upright bone
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.y, expected.y, 1e-4f);
  EXPECT_NEAR(at.z, expected.z, 1e-4f);
  // The camera and the presentation link are shared with other tests, so both are put back as they
  // were found.
  camera.m_bEnabled = cameraWasOn;
  Kovan_Animation_SetPresentationLink(was);
  Kovan_Entity_DestroyAll();
  Kovan_Animation_GetRegistry().Clear();
}

}  // namespace

namespace {

// A rig whose second bone carries the marker "Wrist" half a unit up it, and the
// one-bone "Hand" a gib shows; the character's region 4 leaves a "Hand" from the wrist,
// its region 6 names no gib.
constexpr uint32_t kHandRegion = 4, kBareRegion = 6, kHandSet = 0x4444, kBareSet = 0x4646;
constexpr uint32_t kSeverEffect = 0x4747, kSeverSound = 0x4848;

// The skin's model starts with every part shown and every stump hidden (the game's
// defaults); a region cut at its own joint hides its part and shows its stump, and what
// hangs from it hides whole, also when it was cut first and its parent after.
TEST_F(CharacterTest, ASeveredRegionShowsItsStumpAndWhatWentWithItHidesWhole) {
  const Kovan_Anim_GameLink* previous = Kovan_Animation_GetGameLink();
  const Kovan_Anim_GameLink defaults{BH_BodySection_CopyDefaultVisibility};
  // Installed before the character is placed, so that the instance built there starts from these
  // default visibilities.
  Kovan_Animation_SetGameLink(&defaults);
  BH_CharacterClient* client = PlaceArmed();
  ASSERT_NE(client, nullptr);
  const Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
  ASSERT_NE(instance, nullptr);
  struct Shown {
    int32_t region;
    uint8_t part, stump;
  };
  struct Step {
    const char* what;
    uint32_t destroyed;
    std::vector<Shown> shown;
  };
  // The steps add up on one character. After the hand is cut, 7 shows its stump; once the arm 6
  // goes, that stump must vanish too, because it would hang in the air. Region 12 hangs from 13,
  // so a hit that takes both shows only the stump of 13. The last step destroys nothing and checks
  // regions that were never touched.
  const Step steps[] = {
      {"nothing severed yet", 0, {{6, 1, 0}, {7, 1, 0}, {13, 1, 0}}},
      {"the hand alone: its stump", 1u << 7, {{6, 1, 0}, {7, 0, 1}}},
      {"then the arm: its stump, the hand's hidden with it", 1u << 6, {{6, 0, 1}, {7, 0, 0}}},
      {"head and neck in one hit: the head's stump only", (1u << 12) | (1u << 13), {{13, 0, 1}, {12, 0, 0}}},
      {"the rest untouched", 0, {{4, 1, 0}, {14, 1, 0}}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    BH_DamageEvent hit = Struck(kBHDamageBullet, {0.0f, 0.0f, 1.0f}, 1.0f, s.destroyed);
    // Some harm is needed: a hit that does none severs nothing, whatever its mask says.
    hit.m_fAmount = 5.0f;
    client->OnHit(hit);
    for (const Shown& shown : s.shown) {
      SCOPED_TRACE(shown.region);
      // Each region has one switch for its part and one for its stump. Both at 0 means that it is
      // hidden whole.
      EXPECT_EQ(instance->GetSwitch(BH_Region_PartSection(shown.region)), shown.part);
      EXPECT_EQ(instance->GetSwitch(BH_Region_StumpSection(shown.region)), shown.stump);
    }
    EXPECT_EQ(instance->GetSwitch(0), 1) << "the body stays";
  }
  Kovan_Entity_DestroyAll();
  Kovan_Animation_GetRegistry().Clear();
  Kovan_Animation_SetGameLink(previous);
}

// Adds a character that can lose its hand. The sets for regions 4 and 6 both name the wrist
// marker, but only the one for region 4 also has a gib model, an effect and a sound.
class CharacterGibTest : public CharacterTest {
 protected:
  static BH_CharacterClient* PlaceWithGibs() {
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton());
    Kovan_ToolMarker wrist;
    wrist.m_sName = "Wrist";
    wrist.m_xPosition = {0.0f, 0.5f, 0.0f};
    wrist.m_iBone = 1;
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {wrist});
    Kovan_ToolSkeleton hand;
    hand.m_sName = "Hand";
    // A parent of -1 marks the root, here the hand's only bone.
    hand.m_aiParents = {-1};
    hand.m_axBindPose = {Kovan_Transform{}};
    Kovan_AnimWriter_AddHskn(chunks, hand);
    // An expectation and not an assertion, because an assertion returns without a value and this
    // function has to return the client.
    for (bool answer : Kovan_Test_FeedChunks(chunks)) EXPECT_TRUE(answer);
    auto hash = [](uint32_t key, uint32_t value) {
      return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
    };
    // The keys the resource names the regions' sets by, region 0 first.
    constexpr uint32_t kRegionFourKey = 0x3c6f951f, kRegionSixKey = 0x4c42e0a4;
    Kovan_PropertySetDesc resource, handSet, bareSet;
    resource.m_uSetHash = kResource;
    resource.m_axEntries = {hash(kBHSkinModelKey, Kovan_Hash_NameNoCase("Rig")),
                            hash(kRegionFourKey, kHandSet), hash(kRegionSixKey, kBareSet)};
    handSet.m_uSetHash = kHandSet;
    handSet.m_axEntries = {hash(kBHRegionGibMarkerKey, Kovan_Hash_NameNoCase("Wrist")),
                           hash(kBHRegionGibModelKey, Kovan_Hash_NameNoCase("Hand")),
                           hash(kBHRegionSeverEffectKey, kSeverEffect), hash(kBHRegionSeverSoundKey, kSeverSound)};
    bareSet.m_uSetHash = kBareSet;
    // A marker without a model: there is a place to throw from but nothing to throw, so cutting
    // region 6 must not make a gib.
    bareSet.m_axEntries = {hash(kBHRegionGibMarkerKey, Kovan_Hash_NameNoCase("Wrist"))};
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kBHActorCategory;
    actors.m_axSets = {resource, handSet, bareSet};
    BH_Test_LoadProperties({actors});
    PartsAreRegions* character = Make<PartsAreRegions>(kGuid, Kovan_CharacterRecord_Write(Record()));
    character->BindResource();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    return BH_ClientCharacter_Find(kGuid);
  }
  static BH_DamageEvent Severing(uint32_t destroyed, uint32_t gibs) {
    BH_DamageEvent event = Struck(kBHDamageBullet, {0.0f, 0.0f, 1.0f}, 200.0f, destroyed);
    event.m_fAmount = 10.0f;
    // Output 0 says which regions are destroyed and output 1 which of them are thrown off as gibs.
    // The two are separate, so a region can be lost without leaving anything.
    event.m_afOutputs[1] = BH_Character_MaskToOutput(gibs);
    return event;
  }
};

TEST_F(CharacterGibTest, AThrownOffRegionLeavesItsGibFromItsMarkerOnce) {
  BH_CharacterClient* client = PlaceWithGibs();
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetAnimatedInstance(), nullptr);
  const int32_t before = BH_Gib_Count();
  struct Case {
    const char* what;
    uint32_t destroyed, gibs;
    int32_t newGibs;
  };
  // The cases run on one character. The last repeats the hit on the hand: its mask still asks for
  // a gib, but the region is already gone on this client, so none is made.
  const Case cases[] = {{"a region naming no gib model: none", 1u << kBareRegion, 1u << kBareRegion, 0},
                        {"a region severed but not thrown off: no gib", 1u << 8, 0, 0},
                        {"the hand is thrown off", 1u << kHandRegion, 1u << kHandRegion, 1},
                        {"already gone here: no second hand", 1u << kHandRegion, 1u << kHandRegion, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The gibs are counted for the whole game, so each case looks at the difference and not at the
    // number itself.
    const int32_t was = BH_Gib_Count();
    client->OnHit(Severing(c.destroyed, c.gibs));
    EXPECT_EQ(BH_Gib_Count() - was, c.newGibs);
    EXPECT_NE(client->GetRegions().GetRemovedMask() & c.destroyed, 0u) << "the severed region goes";
  }
  EXPECT_EQ(BH_Gib_Count() - before, 1);
  Kovan_Entity_DestroyAll();
  Kovan_Animation_GetRegistry().Clear();
}

// What a region's severing sets off, where.
class SeveringSink final : public BH_SurfaceEffectSink {
 public:
  void SpawnParticles(uint32_t effect, const Kovan_Vector3& at, const Kovan_Vector3&) override {
    m_auEffects.push_back(effect);
    m_axEffectPoints.push_back(at);
  }
  void PlaySound(uint32_t sound, const Kovan_Vector3& at, float, int32_t*) override {
    m_auSounds.push_back(sound);
    m_axSoundPoints.push_back(at);
  }
  std::vector<uint32_t> m_auEffects, m_auSounds;
  std::vector<Kovan_Vector3> m_axEffectPoints, m_axSoundPoints;
};

// A hit that does harm cuts the hand (and the finger region hanging from it, 5) with one
// effect and one sound from the hand's set, at its wrist marker; a harmless hit carrying
// the same mask severs nothing and throws nothing off; what a snapshot catches up on was
// seen elsewhere and leaves nothing here; the server's severing message leaves them.
TEST_F(CharacterGibTest, ASeveredRegionLeavesItsSetsEffectAndSoundAtItsMarkerOnce) {
  constexpr uint32_t kHandAndFinger = (1u << kHandRegion) | (1u << 5);
  enum class By { kHit, kHarmlessHit, kSnapshot, kSeveringMessage };
  struct Case {
    const char* what;
    By by;
    uint32_t removed;
    bool effects;
  };
  // The same mask arrives in four ways. The snapshot removes the regions silently, while the hit
  // and the server's message also set off the effect and the sound. The list holds one of each
  // although two regions go, since the finger went with the hand.
  const Case cases[] = {{"a harmful hit", By::kHit, kHandAndFinger, true},
                        {"a harmless hit", By::kHarmlessHit, 0, false},
                        {"a snapshot", By::kSnapshot, kHandAndFinger, false},
                        {"the server's severing", By::kSeveringMessage, kHandAndFinger, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_CharacterClient* client = PlaceWithGibs();
    ASSERT_NE(client, nullptr);
    Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
    ASSERT_NE(instance, nullptr);
    Kovan_Vector3 wrist;
    Kovan_Matrix33 unused;
    // The expected place is taken from the pose before the hit and compared afterwards with the
    // points the sink was given.
    ASSERT_TRUE(instance->GetMarkerTransform(Kovan_Hash_NameNoCase("Wrist"), &wrist, &unused, true));
    const int32_t gibs = BH_Gib_Count();
    SeveringSink sink;
    BH_SurfaceEffects_SetSink(&sink);
    BH_DamageEvent hit = Severing(kHandAndFinger, 1u << kHandRegion);
    const Kovan_Bytes snapshot = Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, kHandAndFinger);
    Kovan_ByteWriter severing;
    // The same layout as in the severing test above: the region, eleven floats, then the health.
    // The health is positive, so the character lives and no death mixes into the result.
    severing.U32(kHandRegion);
    for (int i = 0; i < 11; ++i) severing.F32(0.0f);
    severing.F32(1.0f);
    Kovan_Bytes severingBytes = severing.Bytes();
    Kovan_Message message{};
    message.m_fTime = 2.0f;
    switch (c.by) {
      case By::kHarmlessHit:
        // The event differs from the harmful one only in its amount, so the fall into the next
        // case sends an otherwise equal hit.
        hit.m_fAmount = 0.0f;
        [[fallthrough]];
      case By::kHit:
        client->OnHit(hit);
        break;
      case By::kSnapshot:
        message.m_uId = kKovanMsgNetRecord;
        message.m_pPayload = const_cast<uint8_t*>(snapshot.data());
        message.m_uLength = static_cast<uint32_t>(snapshot.size());
        client->HandleMessage(&message);
        break;
      case By::kSeveringMessage:
        message.m_uId = kBHMsgRegionSevered;
        message.m_pPayload = severingBytes.data();
        message.m_uLength = static_cast<uint32_t>(severingBytes.size());
        client->HandleMessage(&message);
        break;
    }
    BH_SurfaceEffects_SetSink(nullptr);
    EXPECT_EQ(client->GetRegions().GetRemovedMask(), c.removed);
    // The server's message severs the region and sets off its effects, but carries no mask of
    // gibs, so no hand flies off.
    EXPECT_EQ(BH_Gib_Count() - gibs, c.by == By::kHit ? 1 : 0) << "only the harmful hit throws the hand off";
    EXPECT_EQ(sink.m_auEffects, c.effects ? std::vector<uint32_t>{kSeverEffect} : std::vector<uint32_t>{});
    EXPECT_EQ(sink.m_auSounds, c.effects ? std::vector<uint32_t>{kSeverSound} : std::vector<uint32_t>{});
    for (const auto* points : {&sink.m_axEffectPoints, &sink.m_axSoundPoints})
      for (const Kovan_Vector3& at : *points) EXPECT_NEAR((at - wrist).Length(), 0.0f, 1e-4f);
    Kovan_Entity_DestroyAll();
  }
  Kovan_Animation_GetRegistry().Clear();
}

// A finishing move's victim dies at its animation's kill event (bit 31): its server is told
// then (0x80B2 in the attacker's name), not when the animation ends.
TEST_F(CharacterTest, AFinishingMovesVictimDiesAtItsAnimationsKillEvent) {
  constexpr uint32_t kKiller = 105841;
  BH_CharacterClient* client = PlaceArmed();
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetAnimatedInstance(), nullptr);
  // Two seconds, killed half way (the ranges are written with the packed animation).
  Kovan_Animation_Template struck = Kovan_Test_Motion("Struck");
  // The range is given in parts of the animation: 0.5 to 0.55 of two seconds is 1.0 to 1.1 s.
  struck.m_axFlagRanges = {{kBHKillMoveEventKill, 0.5f, 0.55f}};
  struck.PackTracks();
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHcan(chunks, struck);
  // Fed after PlaceArmed, which clears the registry and would otherwise remove the animation
  // again.
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  Kovan_KillMoveStartDesc start;
  start.m_uAnimation = Kovan_Hash_NameNoCase("Struck");
  start.m_uAttacker = kKiller;
  ASSERT_TRUE(Send(kKovanMsgStartMove, kGuid, kGuid, kCharacterKind, Kovan_KillMoveStart_Write(start)));
  const BH_Actor* server = BH_ServerActor_Find(kGuid);
  ASSERT_NE(server, nullptr);
  BH_MoveMessageLink_Install();  // as the engine's hooks do: the victim tells its server
  // Answers 0 when no move runs, so one comparison covers both a wrong move and none.
  auto playing = [client] {
    const Kovan_Move* move = client->GetMoves()->GetController().GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0u;
  };
  Frames(40);  // 0.8 s in
  EXPECT_EQ(playing(), kBHMoveKillMoveVictim);
  EXPECT_GT(server->GetHealth(), 0.0f) << "before its kill event";
  // 55 frames make 1.1 s. The kill event began at 1.0 s and the animation ends at 2 s, so a death
  // seen here cannot come from the end of the animation.
  Frames(15);  // 1.1 s in, the animation's end still 0.9 s away
  EXPECT_LE(server->GetHealth(), 0.0f) << "dead at its kill event";
  Frames(10);  // 1.3 s in: the copy has heard of its death
  EXPECT_LE(client->GetHealth(), 0.0f);
  // The victim's own death must not break off the move that killed it, although the client already
  // knows that its health is gone.
  EXPECT_EQ(playing(), kBHMoveKillMoveVictim) << "the rest of its animation plays on";
  // 105 frames in all are 2.1 s, just past the two seconds of the animation.
  Frames(40);  // past the animation's end
  EXPECT_EQ(playing(), 0u) << "and the move is over with it";
  // The link is installed for the whole program, so it is removed before the next test.
  BH_MoveMessageLink_Remove();
  Kovan_Entity_DestroyAll();
  Kovan_Animation_GetRegistry().Clear();
}

}  // namespace
