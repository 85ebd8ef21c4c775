// Composite effects as the level makes them: the type-83 server entity's record at every
// version, its parameter messages, blocked links and expiry; the creation record that
// makes its client object on this machine; the element tree that object grows for its
// parameters (sparks, a glow and a click), its paths, and the client's own messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/world/entity/Kovan_SlicedUpdateList.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_FXAttachments.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world_types/Kovan_RouteLinks.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_FXCompositeRecordWriter.h"

namespace {

// Follows composite effects through their life on one machine: record bytes become a server
// entity, its announcement makes a client object with an element tree, and later messages change
// either side. The base fixture installs process-wide state (effect kinds, a counting entity
// factory, client factories, a route-link log and one group definition) and removes it in
// TearDown. A typical test describes a record, turns it into an entity, sends that to this machine
// and inspects the tree through Client. The derived fixtures add a physics world, attached bodies
// and a replicated model.
constexpr uint32_t kGuid = 1830;
// The order in which the group lists these keys fixes the elements' paths: sparks 1, glow 2, click
// 3 and counter 4. That is why a literal 4 in the tests addresses the counter.
constexpr uint32_t kBurst = 9000, kSparks = 9001, kGlow = 9002, kClick = 9003, kHealth = 9004;
constexpr uint32_t kVariant = 5;

// The bytes are in the machine's own order. 40.0f is 0x42200000, so a little-endian machine gives
// 00 00 20 42, the same four bytes the version test spells out by hand.
std::vector<uint8_t> FloatBytes(float value) {
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

const Kovan_EntityClientFactories kFactories{
    nullptr,
    [](uint16_t type, Kovan_Message* message) {
      // The factory is asked with a type, so a message for another type must give null and not be
      // decoded as a composite's.
      return type == kKovanTypeCompositeEffect ? Kovan_FXComposite_CreateClientFromMessage(message) : nullptr;
    },
    nullptr};

struct RouteCalls {
  std::vector<std::string> calls;
};
// The route callback captures nothing and so needs a static to write to. The log outlives a test,
// which is why SetUp empties it.
RouteCalls& Routes() {
  static RouteCalls routes;
  return routes;
}
const Kovan_WorldTypes_RouteLink kRoutes{nullptr, nullptr, nullptr, nullptr,
                                         [](uint16_t node, uint16_t link, bool on) {
                                           // Switching link 1 of node 3 on is logged as "3.1+" and
                                           // switching it off as "3.1-", so one list of strings
                                           // shows both the order and the direction of the calls.
                                           Routes().calls.push_back(std::to_string(node) + "." +
                                                                    std::to_string(link) + (on ? "+" : "-"));
                                         }};

// The hooks around a change of variant, counted.
class CountingComposite : public Kovan_FXCompositeEntity {
 public:
  using Kovan_FXCompositeEntity::Kovan_FXCompositeEntity;
  // Both overrides only count and do not call the base hooks. A change of variant should raise
  // both counts by one, while a counter's end raises the stops alone.
  void OnStopElements() override { ++m_iStops; }
  void OnRestartElements() override { ++m_iRestarts; }
  int32_t m_iStops = 0;
  int32_t m_iRestarts = 0;
};
void* NewCounting(uint32_t guid) {
  // The cast to the base class comes before the conversion to void*, because a void* may only be
  // turned back into the pointer type it was made from. Whoever receives it knows the base class,
  // not CountingComposite.
  return static_cast<Kovan_FXCompositeEntity*>(new CountingComposite(guid));
}

class FXCompositeEntity : public Kovan_LevelLogicTest {
 protected:
  // The order matters: the registry is emptied and the engine's kinds are registered before
  // AddBurst, which creates its definitions by kind. The counting factory has to be in place
  // before a test makes an entity, or the cast to CountingComposite would not hold.
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_FXComposite_SetServerEntityFactory(NewCounting, true);
    Kovan_FXCompositeEntity_Register();
    Kovan_Entity_SetClientFactories(&kFactories);
    Kovan_RouteLinks_Install(&kRoutes);
    Routes().calls.clear();
    Kovan_CoronaPool_Clear();
    AddBurst();
  }
  // Entities are destroyed first, while the routes, factories and definitions they may still use
  // are installed. Definitions are dropped as well, which lets two tests use the same key 9100 for
  // different groups.
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_RouteLinks_Install(nullptr);
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_FXCompositeEntity_Unregister();
    Kovan_FXComposite_ClearDefinitions();
    Kovan_EffectRegistry_Clear();
    Kovan_FXComposite_ClearBuildFlags();
    Kovan_CoronaPool_Clear();
    Kovan_LevelLogicTest::TearDown();
  }

  // A group of two parameter slots: sparks, a glow and a click, every one in every variant;
  // a health counter and variant 5, which keeps only the glow.
  static void AddBurst() {
    // A refused definition is a fatal failure. As SetUp calls this helper, gtest then skips the
    // test's body and does not run it on a half-built group.
    for (const auto& [kind, key] : {std::pair{kKovanFXParticles, kSparks}, std::pair{kKovanFXCorona, kGlow},
                                    std::pair{kKovanFXSound, kClick}, std::pair{kKovanFXCounter, kHealth}})
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kind, key)));
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kBurst));
    group->m_auChildren = {kSparks, kGlow, kClick, kHealth};
    // For value 5 the row names the glow alone, yet the tree grown for it has two elements,
    // because the counter stays whatever the variant.
    Kovan_FXVariationEntry variant;
    variant.m_uValue = kVariant;
    variant.m_axRows = {{kGlow, kKovanFXParamEvery, 0}};
    group->m_axEntries = {variant};
    // An entity of this group always ends up with two parameters: a list of one is widened with a
    // 0. A test that wants its list or its bytes back unchanged must therefore write two values.
    group->m_uSlots = 2;
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  }

  // The entity is made from written bytes, not from the description itself, so each use also
  // exercises the record reader. The guid is fixed, which is why loops call
  // Kovan_Entity_DestroyAll before they make the next one.
  static CountingComposite* MakeEntity(const Kovan_FXCompositeRecordDesc& record) {
    return Create<CountingComposite>(&Kovan_FXCompositeEntity_Create, kGuid, Kovan_FXCompositeRecord_Write(record));
  }
  static Kovan_FXCompositeRecordDesc Burst(std::vector<uint32_t> parameters = {kKovanFXParamEvery}) {
    Kovan_FXCompositeRecordDesc record;
    record.m_uKey = kBurst;
    // The position is not zero, so a test can tell a position that was read from one left at its
    // default.
    record.m_afPosition[2] = 4.0f;
    record.m_auParameters = std::move(parameters);
    return record;
  }
  static Kovan_FXComposite_ClientEntity* Client() {
    // The dynamic_cast passes null through, so a missing client and a client object of another
    // class both come back as null.
    return dynamic_cast<Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(kGuid, true));
  }
  static int32_t LiveElements() {
    // -1 stands for no client or no tree, which keeps it apart from a tree that has no elements.
    const Kovan_FXComposite_ClientEntity* client = Client();
    return client != nullptr && client->GetRoot() != nullptr ? client->GetRoot()->CountElements() : -1;
  }
  // The payload is sent exactly as given, whatever its length, so malformed messages can be tried
  // as easily as good ones. The function returns void because ASSERT_NE needs a plain return to
  // leave it.
  static void SendBytes(uint32_t destination, uint16_t id, const std::vector<uint8_t>& bytes, float time = 0.0f,
                        uint16_t type = kKovanTypeCompositeEffect) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(bytes.size()), type, nullptr);
    ASSERT_NE(message, nullptr);
    std::copy(bytes.begin(), bytes.end(), message->m_pPayload);
    message->m_uDestination = destination;
    message->m_uSource = kGuid;
    message->m_fTime = time;
    Kovan_Message_Send(message, true, false);
  }
  // The time decides which state messages count: one that carries an earlier time than the last
  // accepted is ignored, so tests that send several must raise it.
  static void ToClient(uint16_t id, const std::vector<uint8_t>& bytes, float time = 0.0f) {
    SendBytes(kKovanRouteSourceClient, id, bytes, time);
  }
};

TEST_F(FXCompositeEntity, EveryRecordVersionGivesItsParametersLinksAndControllerState) {
  struct Case {
    int32_t version;
    std::vector<uint32_t> written;
    bool state;
    std::vector<uint32_t> read;
    size_t links;
  };
  const std::vector<std::pair<uint16_t, uint16_t>> links = {{3, 1}, {4, 0}};
  // Version 0 carries no parameter and reads as a single 0, versions 1 to 5 give one value, and 6
  // gives a list of which at most four are kept. Links appear from version 5. In the last case six
  // values are written and four kept, and the two links must still be found, so the reader has to
  // step over the surplus values.
  const Case cases[] = {
      {0, {7}, false, {0}, 0},
      {1, {7}, false, {7}, 0},
      {2, {7}, false, {7}, 0},
      {3, {7}, true, {7}, 0},
      {4, {7}, true, {7}, 0},
      {5, {7}, true, {7}, 2},
      {6, {7, 8, 9}, true, {7, 8, 9}, 2},
      {6, {1, 2, 3, 4, 5, 6}, false, {1, 2, 3, 4}, 2},
  };
  for (const Case& c : cases) {
    // A key no definition has: the parameters stay as read and no controller claims a record.
    Kovan_FXCompositeRecordDesc record = Burst(c.written);
    record.m_uKey = 0x5EED;
    record.m_iVersion = c.version;
    record.m_uOldTransforms = 2;
    record.m_bControllerState = c.state;
    // No controller claims these: each is passed by its size.
    record.m_axStateRecords = {{1, 0, kBurst, kKovanFXGroup, std::vector<uint8_t>(52, 0xAB)},
                               {0, 1, kHealth, kKovanFXCounter, {0, 0, 0x20, 0x42}}};
    record.m_axLinks = links;
    CountingComposite* entity = MakeEntity(record);
    ASSERT_NE(entity, nullptr) << c.version;
    EXPECT_TRUE(entity->IsRecordValid()) << c.version;
    EXPECT_EQ(entity->GetKey(), 0x5EEDu);
    EXPECT_FLOAT_EQ(entity->GetPosition().z, 4.0f);
    const Kovan_FxParamList& list = entity->GetParameters();
    // The value array is longer than the list it holds; entries from m_uCount on are not part of
    // the list and are left out of the comparison.
    EXPECT_EQ(std::vector<uint32_t>(list.m_auValues.begin(), list.m_auValues.begin() + list.m_uCount), c.read)
        << c.version;
    EXPECT_EQ(entity->GetBlockedLinks().size(), c.links) << c.version;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(FXCompositeEntity, ARecordNewerThanSixIsNotReadAndTheWrittenRecordReadsBackTheSame) {
  Kovan_FXCompositeRecordDesc newer = Burst();
  // A version above 6 still makes an entity, but one that reports its record as invalid, so
  // callers have to ask IsRecordValid and not just test for null.
  newer.m_iVersion = 7;
  EXPECT_FALSE(MakeEntity(newer)->IsRecordValid());
  Kovan_Entity_DestroyAll();

  // The group's two parameter slots; the counter's saved value is written back.
  Kovan_FXCompositeRecordDesc record = Burst({kKovanFXParamEvery, 0});
  record.m_axLinks = {{9, 2}};
  record.m_bControllerState = true;
  record.m_axStateRecords = {{0, 4, kHealth, kKovanFXCounter, FloatBytes(40.0f)}};
  // The bytes from the record writer are compared with what the entity itself writes after reading
  // them, so a field that either side skips or reorders shows up as a difference.
  const Kovan_Bytes written = Kovan_FXCompositeRecord_Write(record);
  EXPECT_EQ(Written(*MakeEntity(record)), written);
}

TEST_F(FXCompositeEntity, ACounterFromFortyToZeroFiresItsPercentLinkOnce) {
  const uint16_t twenty = Event(2020);
  const uint16_t fifty = Event(5050);
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_bControllerState = true;
  // A record no controller claims first (another key at the counter's path), then the counter's.
  record.m_axStateRecords = {{0, 4, kGlow, kKovanFXCounter, FloatBytes(1.0f)},
                             {0, 4, kHealth, kKovanFXCounter, FloatBytes(40.0f)}};
  // A percent link is numbered 15 plus its percentage. The counter starts at 40 percent and falls
  // to 0, which crosses 20 but not 50, so of the two events only 2020 may fire.
  record.m_xServer.m_axLinks = {{15 + 20, twenty}, {15 + 50, fifty}};
  CountingComposite* entity = MakeEntity(record);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetCounterCount(), 1);
  EXPECT_TRUE(entity->HasLiveCounter());
  // Fired hands over what has fired since it was last asked, so this call discards anything the
  // creation caused.
  Fired();
  // Path 4 is the counter. Taking 50 from 40 stops at 0 and does not go negative, and reaching 0
  // is what reports the element as finished.
  const Kovan_FXElementAdvance first = entity->AdvanceElement(4, 50.0f, true);
  EXPECT_TRUE(first.m_bFound);
  EXPECT_TRUE(first.m_bChanged);
  EXPECT_TRUE(first.m_bFinished);
  EXPECT_FLOAT_EQ(first.m_fOldValue, 40.0f);
  EXPECT_FLOAT_EQ(first.m_fNewValue, 0.0f);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{2020}));
  // The end stops the elements once; nothing restarts them without a change of variant.
  EXPECT_EQ(entity->m_iStops, 1);
  EXPECT_EQ(entity->m_iRestarts, 0);
  // The counter is already at 0: it is still found, but nothing changes, so neither the finish nor
  // the link comes a second time.
  const Kovan_FXElementAdvance second = entity->AdvanceElement(4, 10.0f, true);
  EXPECT_TRUE(second.m_bFound);
  EXPECT_FALSE(second.m_bChanged);
  EXPECT_FALSE(second.m_bFinished);
  EXPECT_EQ(entity->m_iStops, 1);
  EXPECT_TRUE(Fired().empty());
  EXPECT_FALSE(entity->HasLiveCounter());
  // An amount of 0 reports the element as not found although path 4 exists, the same answer as for
  // a path of none.
  EXPECT_FALSE(entity->AdvanceElement(4, 0.0f, true).m_bFound);
  EXPECT_FALSE(entity->AdvanceElement(kKovanFXPathNone, 5.0f, true).m_bFound);
}

// The AI asks HasLiveCounter often, so its answer is kept: a counter changed behind the
// entity's back leaves it standing; new parameters and a counter's end make it stale.
TEST_F(FXCompositeEntity, TheLiveCounterAnswerIsKeptUntilParametersChangeOrTheCounterEnds) {
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_bControllerState = true;
  record.m_axStateRecords = {{0, 4, kHealth, kKovanFXCounter, FloatBytes(40.0f)}};
  CountingComposite* entity = MakeEntity(record);
  ASSERT_NE(entity, nullptr);
  // Creation does not work the answer out; the first question does, and from then on it is kept.
  EXPECT_FALSE(entity->IsLiveCounterAnswerCurrent());
  EXPECT_TRUE(entity->HasLiveCounter());
  EXPECT_TRUE(entity->IsLiveCounterAnswerCurrent());
  Kovan_FXComposite_CounterController* counter = nullptr;
  // The walk reaches the controllers through a callback, so the counter is picked out by its
  // class. The group has a single counter, which makes the one found the right one.
  entity->GetControllers()->Visit([&counter](Kovan_FXComposite_ServerController& controller) {
    if (auto* found = dynamic_cast<Kovan_FXComposite_CounterController*>(&controller)) counter = found;
  });
  ASSERT_NE(counter, nullptr);
  // The value is set on the controller directly, past the entity, which therefore has no occasion
  // to drop its kept answer. After this the counter is at 0 while the entity still says it is
  // live.
  counter->SetValue(0.0f);
  EXPECT_TRUE(entity->HasLiveCounter()) << "the kept answer was not used";
  // The list must differ from the current {every, 0}, hence the 1 in the second slot. The
  // temporary vector lasts until the end of the whole statement, which covers the call that reads
  // its data.
  entity->ChangeParameters(Kovan_FxParamList::Of(2, std::vector<uint32_t>{kKovanFXParamEvery, 1}.data()));
  EXPECT_FALSE(entity->IsLiveCounterAnswerCurrent());
  EXPECT_FALSE(entity->HasLiveCounter());

  counter->SetValue(40.0f);
  // One value is given and the second slot returns to 0, so this is again a real change that makes
  // the answer stale. The counter was put back to 40 just before, so the new answer is true.
  entity->ChangeParameters(Kovan_FxParamList::Of(1, std::vector<uint32_t>{kKovanFXParamEvery}.data()));
  EXPECT_TRUE(entity->HasLiveCounter());
  EXPECT_TRUE(entity->AdvanceElement(4, 50.0f, false).m_bFinished);
  EXPECT_FALSE(entity->IsLiveCounterAnswerCurrent());
  EXPECT_FALSE(entity->HasLiveCounter());
}

TEST_F(FXCompositeEntity, ParameterMessagesChangeTheListOnlyWhenItDiffers) {
  struct Case {
    uint16_t id;
    std::vector<uint32_t> words;
    std::vector<uint32_t> after;
    int32_t stops;
  };
  // Each case starts from {3, 2}. Set-first replaces slot 0; set-one takes an index and a value;
  // merge goes slot by slot, where a 0 leaves the slot alone. {0, 6, 9, ...} therefore gives {3,
  // 6}, and the 9s beyond the two slots are dropped. Payloads that are too short change nothing.
  const Case cases[] = {
      {kKovanMsgCompositeSetFirst, {kVariant}, {kVariant, 2}, 1},
      {kKovanMsgCompositeSetFirst, {}, {3, 2}, 0},
      {kKovanMsgCompositeSetOne, {1, 8}, {3, 8}, 1},
      {kKovanMsgCompositeSetOne, {1, 2}, {3, 2}, 0},  // the value it already has
      {kKovanMsgCompositeSetOne, {2, 8}, {3, 2}, 0},  // outside the list
      {kKovanMsgCompositeSetOne, {1}, {3, 2}, 0},
      {kKovanMsgCompositeMerge, {0, 6, 9, 9, 9, 9, 9, 9, 9}, {3, 6}, 1},
      {kKovanMsgCompositeMerge, {}, {3, 2}, 0},
  };
  for (const Case& c : cases) {
    CountingComposite* entity = MakeEntity(Burst({3, 2}));
    ASSERT_NE(entity, nullptr);
    // The message is handed to the entity directly and not sent, so the test keeps it and frees it
    // afterwards.
    Kovan_Message* message =
        Kovan_Message_Alloc(c.id, static_cast<uint32_t>(4 * c.words.size()), kKovanTypeCompositeEffect, nullptr);
    for (size_t i = 0; i < c.words.size(); ++i) Kovan_StoreLittleEndian32(c.words[i], message->m_pPayload + 4 * i);
    EXPECT_TRUE(entity->HandleMessage(message));
    Kovan_Message_Free(message);
    const Kovan_FxParamList& list = entity->GetParameters();
    EXPECT_EQ(std::vector<uint32_t>(list.m_auValues.begin(), list.m_auValues.begin() + list.m_uCount), c.after)
        << c.id << " " << c.words.size();
    // Stops and restarts come in pairs and only for a real change. A message that repeats the
    // present value must not interrupt the running elements.
    EXPECT_EQ(entity->m_iStops, c.stops) << c.id;
    EXPECT_EQ(entity->m_iRestarts, c.stops) << c.id;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(FXCompositeEntity, LinksAreBlockedOnceWhileActiveAndFreedOnDeactivation) {
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_axLinks = {{3, 1}, {4, 0}};
  CountingComposite* entity = MakeEntity(record);
  entity->PostLoad();
  // Blocking happens on activation, after PostLoad; until then the links are merely known from the
  // record. A plus in the log is a link being blocked, a minus one being released.
  entity->OnActivated();
  EXPECT_TRUE(entity->AreLinksBlocked());
  EXPECT_EQ(Routes().calls, (std::vector<std::string>{"3.1+", "4.0+"}));
  entity->OnDeactivating();
  EXPECT_FALSE(entity->AreLinksBlocked());
  EXPECT_EQ(Routes().calls, (std::vector<std::string>{"3.1+", "4.0+", "3.1-", "4.0-"}));
}

TEST_F(FXCompositeEntity, RecomputingWithoutABodyInTheTreeUnblocksAndDropsTheLinks) {
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_axLinks = {{3, 1}, {4, 0}};
  CountingComposite* entity = MakeEntity(record);
  entity->PostLoad();
  entity->OnActivated();
  entity->SendToMachine(kKovanGuidNone, true);
  ASSERT_NE(Client(), nullptr);
  // The record's links stay while the tree's updates find no body to collect around.
  entity->Update();
  EXPECT_EQ(entity->GetBlockedLinks().size(), 2u);
  // The result tells whether the set of links changed: dropping two gives true, and a second call
  // with nothing left to drop gives false.
  EXPECT_TRUE(entity->RecomputeBlockedLinks(false));
  EXPECT_TRUE(entity->GetBlockedLinks().empty());
  EXPECT_EQ(Routes().calls, (std::vector<std::string>{"3.1+", "4.0+", "3.1-", "4.0-"}));
  EXPECT_FALSE(entity->RecomputeBlockedLinks(true));
}

// The state an update sends carries the models' recorded physics states: none in 122, one
// in 171, up to five in 172; the client object keeps what arrived.
TEST_F(FXCompositeEntity, UpdatesSendTheModelsRecordedStatesInTheMessageTheirNumberCalls) {
  constexpr uint32_t kCrates = 9100, kFirstCrate = 9101;
  auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kCrates));
  // Six models are one more than the largest message can carry, so the last case shows that the
  // sixth state is left out and does not spoil the other five.
  for (uint32_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kKovanFXModel, kFirstCrate + i)));
    group->m_auChildren.push_back(kFirstCrate + i);
  }
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  struct Case {
    uint32_t recorded;
    size_t arrived;
  } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {6, 5}};
  for (const Case& c : cases) {
    Kovan_FXCompositeRecordDesc record = Burst();
    record.m_uKey = kCrates;
    CountingComposite* entity = MakeEntity(record);
    entity->PostLoad();
    entity->OnActivated();
    entity->SendToMachine(kKovanGuidNone, true);
    ASSERT_NE(Client(), nullptr) << c.recorded;
    for (uint32_t i = 0; i < c.recorded; ++i) {
      auto* model = dynamic_cast<Kovan_FXComposite_ModelController*>(
          entity->GetControllers()->FindByPath(Kovan_FXComposite_ChildPath(0, i)));
      ASSERT_NE(model, nullptr) << i;
      Kovan_FXPhysicsState state;
      // The model's index is stored as its x position and, negated, as its downward speed, so a
      // state that arrives or is looked up under the wrong path gives a wrong number.
      state.m_xPosition = {static_cast<float>(i), 2.0f, 0.0f};
      state.m_xLinear = {0.0f, -static_cast<float>(i), 0.0f};
      state.m_xAngular = {0.5f, 0.0f, 0.0f};
      model->SetState(state);
    }
    // The recorded velocities are the game's through the model's path; a model without a
    // state and a path outside the tree have none.
    Kovan_Vector3 linear, angular;
    for (uint32_t i = 0; i < 6; ++i) {
      const bool found = entity->GetElementVelocity(Kovan_FXComposite_ChildPath(0, i), &linear, &angular);
      EXPECT_EQ(found, i < c.recorded) << c.recorded << " " << i;
      if (found) {
        EXPECT_EQ(linear.y, -static_cast<float>(i));
      }
      if (found) {
        EXPECT_EQ(angular.x, 0.5f);
      }
    }
    // Child 9 is a well-formed path, but the group has only six children, so the lookup must fail
    // in the tree and not in the path arithmetic.
    EXPECT_FALSE(entity->GetElementVelocity(Kovan_FXComposite_ChildPath(0, 9), &linear, &angular));
    entity->Update();
    const std::vector<Kovan_FXCompositeTransform>& arrived = Client()->GetTransforms();
    ASSERT_EQ(arrived.size(), c.arrived) << c.recorded;
    // Each state arrives under its model's path (the first five models in the tree's order).
    for (const Kovan_FXCompositeTransform& transform : arrived) {
      uint32_t child = 0;
      int32_t rest = 0;
      // Splitting gives back the zero-based index that ChildPath was called with: the third model
      // has path 3, splits to child 2, and must carry the x position 2.
      ASSERT_TRUE(Kovan_FXComposite_SplitPath(transform.m_iPath, &child, &rest)) << c.recorded;
      EXPECT_LT(child, 5u) << c.recorded;
      EXPECT_NEAR(transform.m_xPosition.x, static_cast<float>(child), 0.01f) << c.recorded;
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(FXCompositeEntity, ExpiryDeletesOnceWithItsEndLinksAndMinusOneNeverDoes) {
  const uint16_t ended = Event(4321);
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_xServer.m_axLinks = {{kKovanLinkOnCompositeEnd, ended}};
  CountingComposite* entity = MakeEntity(record);
  Fired();
  // No expiry has been set yet, so frames alone must neither delete the entity nor fire its end
  // link.
  for (int frame = 0; frame < 3; ++frame) entity->FrameUpdate();
  EXPECT_FALSE(entity->IsDeleted());
  EXPECT_TRUE(Fired().empty());
  entity->SetExpiry(0.5f);
  entity->FrameUpdate();
  EXPECT_FALSE(entity->IsDeleted());
  // The half second set above is over after this step of one second. The second of the two updates
  // that follow meets an entity already deleted and must not fire the link again.
  StepClock(1.0);
  entity->FrameUpdate();
  entity->FrameUpdate();
  EXPECT_TRUE(entity->IsDeleted());
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{4321}));
}

TEST_F(FXCompositeEntity, TheCreationRecordGrowsTheTreeOnThisMachine) {
  CountingComposite* entity = MakeEntity(Burst());
  entity->SendToMachine(kKovanGuidNone, true);
  Kovan_FXComposite_ClientEntity* client = Client();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetKey(), kBurst);
  EXPECT_FLOAT_EQ(client->GetPositionRef().z, 4.0f);
  // The four are the sparks, the glow, the click and the counter; the group at the root is not
  // counted.
  EXPECT_EQ(LiveElements(), 4);
  // Paths name one child byte per level; the counter is a container and always there.
  EXPECT_NE(dynamic_cast<Kovan_FXComposite_ParticlesElement*>(client->FindElement(1)), nullptr);
  // Finding the element is not enough: its handle must also name a live corona in the pool, which
  // shows that the tree acquired the corona it draws.
  auto* glow = dynamic_cast<Kovan_FXComposite_CoronaElement*>(client->FindElement(2));
  ASSERT_NE(glow, nullptr);
  EXPECT_NE(Kovan_CoronaPool_Find(glow->GetHandle()), nullptr);
  EXPECT_NE(dynamic_cast<Kovan_FXComposite_SoundElement*>(client->FindElement(3)), nullptr);
  EXPECT_NE(dynamic_cast<Kovan_FXComposite_CounterElement*>(client->FindElement(4)), nullptr);
  EXPECT_EQ(client->FindElement(5), nullptr);
  EXPECT_EQ(client->FindElement(kKovanFXPathNone), nullptr);
}

TEST_F(FXCompositeEntity, ARunTimeEffectAnnouncesItselfAtItsFirstUpdate) {
  const uint32_t every[] = {kKovanFXParamEvery};
  Kovan_FXCompositeEntity* entity =
      Kovan_FXCompositeEntity_Spawn(kBurst, Kovan_FxParamList::Of(1, every), {1.0f, 2.0f, 3.0f}, {});
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(Kovan_FXCompositeEntity_Find(entity->GetGuid()), entity);
  EXPECT_EQ(entity->GetParameters().m_uCount, 2u);  // the group's two slots
  EXPECT_EQ(Kovan_Entity_FindClient(entity->GetGuid(), true), nullptr);
  entity->Update();
  auto* client = dynamic_cast<Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(entity->GetGuid(), true));
  ASSERT_NE(client, nullptr);
  EXPECT_FLOAT_EQ(client->GetPositionRef().y, 2.0f);
  ASSERT_NE(client->GetRoot(), nullptr);
  EXPECT_EQ(client->GetRoot()->CountElements(), 4);
}

TEST_F(FXCompositeEntity, UnsetParametersRemoveTheTreeAndOneValueBringsItBack) {
  MakeEntity(Burst())->SendToMachine(kKovanGuidNone, true);
  struct Step {
    std::vector<uint32_t> values;
    float time;
    int32_t elements;
  };
  // A first value of 0 and the unset value both remove the tree but leave the client object, which
  // is why -1 is expected while Client is still used below. The fourth step carries 2.5 after 3.0
  // was accepted, so the tree for variant 5 stays.
  const Step steps[] = {
      {{0, 0, 0, 0}, 1.0f, -1},
      {{kKovanFXParamUnset, 0, 0, 0}, 2.0f, -1},
      {{kVariant, 0, 0, 0}, 3.0f, 2},  // the glow, and the counter a group keeps
      {{kKovanFXParamEvery, 0, 0, 0}, 2.5f, 2},  // older than the last: ignored
      {{kKovanFXParamEvery, 0, 0, 0}, 4.0f, 4},
  };
  for (const Step& step : steps) {
    // The list sent holds four values whatever the group's slots are, so the client must not take
    // its count from this message.
    Kovan_FxParamList list = Kovan_FxParamList::Of(4, step.values.data());
    ToClient(kKovanMsgCompositeParameters, Kovan_FXComposite_EncodeParameters(list), step.time);
    EXPECT_EQ(LiveElements(), step.elements) << step.time;
    EXPECT_EQ(Client()->GetParameters().m_uCount, 2u) << "a 122 keeps the record's count";
  }
}

// Game code finds a composite's tags through either entity: among the root group's
// children, by its definition or by the tree the parameters grew (0 matching any tag).
TEST_F(FXCompositeEntity, TagsAreFoundByIdInTheDefinitionOrInTheGrownTree) {
  constexpr uint32_t kTagged = 9100, kFirstTag = 9101, kSecondTag = 9102;
  for (const auto& [key, id, value] : {std::tuple{kFirstTag, 21u, 210u}, std::tuple{kSecondTag, 22u, 220u}}) {
    auto* tag = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXTag, key));
    // Word 0 of a tag is the id it is found by and word 1 the value it yields. The two differ here
    // so that reading the wrong word cannot pass.
    tag->SetWord(0, id);
    tag->SetWord(1, value);
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(tag));
  }
  auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kTagged));
  group->m_auChildren = {kGlow, kFirstTag, kSecondTag};
  Kovan_FXVariationEntry glowOnly;
  // The variant lists the glow alone, so a tree grown for it lacks both tags while the definition
  // still has them. This is what separates the two kinds of lookup.
  glowOnly.m_uValue = kVariant;
  glowOnly.m_axRows = {{kGlow, kKovanFXParamEvery, 0}};
  group->m_axEntries = {glowOnly};
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  Kovan_FXCompositeRecordDesc record = Burst();
  record.m_uKey = kTagged;
  CountingComposite* entity = MakeEntity(record);
  entity->SendToMachine(kKovanGuidNone, true);
  ASSERT_NE(Client(), nullptr);

  struct Case {
    uint32_t parameter;  // the variant the client's tree is grown for
    uint32_t tagId;
    bool byDefinition;
    uint32_t value;  // 0: no tag found
  };
  // Id 0 matches the first tag in the children's order, hence 210 and not 220. For variant 5 the
  // same id 21 gives nothing from the tree and 210 from the definition.
  const Case cases[] = {
      {kKovanFXParamEvery, 22, false, 220}, {kKovanFXParamEvery, 22, true, 220},
      {kKovanFXParamEvery, 0, false, 210},  {kKovanFXParamEvery, 23, false, 0},
      {kKovanFXParamEvery, 23, true, 0},    {kVariant, 21, false, 0},  // the variant grew no tags
      {kVariant, 21, true, 210},
  };
  float time = 1.0f;
  for (const Case& c : cases) {
    const uint32_t values[] = {c.parameter, 0};
    // The parameters go to the client object alone, yet the entity must give the same answers, so
    // its lookup in the grown tree has to go by the client's. The time rises with each case, since
    // a message that looked older would be ignored.
    ToClient(kKovanMsgCompositeParameters, Kovan_FXComposite_EncodeParameters(Kovan_FxParamList::Of(2, values)),
             time += 1.0f);
    for (const Kovan_FXComposite_FlatDef* tag : {Client()->FindTag(c.tagId, c.byDefinition),
                                                 entity->FindTag(c.tagId, c.byDefinition)}) {
      EXPECT_EQ(tag != nullptr ? Kovan_FXComposite_TagValue(*tag) : 0u, c.value)
          << c.parameter << " " << c.tagId << " " << c.byDefinition;
    }
  }
  // A root that is no group has no tags.
  entity->SetKey(kGlow);
  EXPECT_EQ(entity->FindTag(0, true), nullptr);
}

TEST_F(FXCompositeEntity, ARecordOfTheWrongLengthMakesNoClientAndTransformMessagesKeepAtMostFive) {
  Kovan_FXCompositeCreation record;
  record.m_uKey = kBurst;
  const uint32_t three[] = {kKovanFXParamEvery, 1, 2};
  record.m_xParameters = Kovan_FxParamList::Of(3, three);
  record.m_axCounters = {{4, 40.0f}};
  std::vector<uint8_t> bytes = record.Encode();
  // The record is 36 fixed bytes, then 4 for each of the three parameters and 8 for the one
  // counter, 56 in all. The counts inside it fix its length, so a byte more or less is refused.
  ASSERT_EQ(bytes.size(), 36u + 12u + 8u);
  for (const int extra : {-1, 1}) {
    std::vector<uint8_t> wrong = bytes;
    wrong.resize(bytes.size() + extra);
    ToClient(kKovanMsgCompositeCreation, wrong);
    EXPECT_EQ(Client(), nullptr) << extra;
  }
  // On the host another machine's record makes nothing.
  Kovan_Message* remote = Kovan_Message_Alloc(kKovanMsgCompositeCreation, static_cast<uint32_t>(bytes.size()),
                                              kKovanTypeCompositeEffect, nullptr);
  std::copy(bytes.begin(), bytes.end(), remote->m_pPayload);
  remote->m_uSource = kGuid;
  // Only the sender differs from the record accepted below: with another machine as its source,
  // the host makes no object from it.
  remote->m_iSenderMachine = 3;
  EXPECT_EQ(Kovan_FXComposite_CreateClientFromMessage(remote), nullptr);
  Kovan_Message_Free(remote);
  ToClient(kKovanMsgCompositeCreation, bytes);
  ASSERT_NE(Client(), nullptr);
  EXPECT_EQ(Client()->GetParameters().m_uCount, 3u);
  auto* health = dynamic_cast<Kovan_FXComposite_CounterElement*>(Client()->FindElement(4));
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->Value(), 40.0f);

  struct Case {
    uint32_t count;
    size_t stored;
  };
  for (const Case c : {Case{0, 0}, Case{7, 5}}) {
    std::vector<Kovan_FXCompositeTransform> transforms(5);
    // Paths start at 10 for the first case and at 80 for the second, so the cases share none and
    // the growth of the client's list is what this message added.
    for (int32_t i = 0; i < 5; ++i) transforms[i].m_iPath = 10 * (static_cast<int32_t>(c.count) + 1) + i;
    std::vector<uint8_t> message = Kovan_FXComposite_EncodeTransforms(record.m_xParameters, transforms);
    // The number of transforms follows the four parameter words, at byte 16. It is overwritten to
    // disagree with the five actually present: 0 must store none, and 7 must not read beyond the
    // five.
    Kovan_StoreLittleEndian32(c.count, message.data() + 16);
    const size_t before = Client()->GetTransforms().size();
    ToClient(kKovanMsgCompositeTransforms, message, 1.0f);
    EXPECT_EQ(Client()->GetTransforms().size() - before, c.stored) << c.count;
  }
  // The counter message is one byte short of the 8 that a path and a float take. Both bad lengths
  // must be counted as refused and leave the client as it was.
  const uint32_t refused = Client()->GetRefusedCount();
  ToClient(kKovanMsgCompositeTransforms, std::vector<uint8_t>(179, 0), 2.0f);
  ToClient(kKovanMsgCompositeCounter, std::vector<uint8_t>(7, 0), 2.0f);
  EXPECT_EQ(Client()->GetRefusedCount(), refused + 2);
}

TEST_F(FXCompositeEntity, ACounterMessageSetsItsElementAndAnOlderOneIsIgnored) {
  // The creation record gives the client its one counter slot.
  Kovan_FXCompositeCreation record;
  record.m_uKey = kBurst;
  record.m_xParameters.m_auValues[0] = kKovanFXParamEvery;
  record.m_axCounters = {{4, 40.0f}};
  ToClient(kKovanMsgCompositeCreation, record.Encode());
  // The creation record's slot belongs to path 4, so a message for path 5 is dropped. Its time of
  // 3.0 leaves no trace either, or the message for path 4 at 2.0 would be ignored as older.
  ToClient(kKovanMsgCompositeCounter, Kovan_FXComposite_EncodeCounter({5, 10.0f}), 3.0f);  // no free slot
  ToClient(kKovanMsgCompositeCounter, Kovan_FXComposite_EncodeCounter({4, 25.0f}), 2.0f);
  // 1.0 is earlier than the 2.0 just accepted, so the 90 must not replace the 25.
  ToClient(kKovanMsgCompositeCounter, Kovan_FXComposite_EncodeCounter({4, 90.0f}), 1.0f);
  auto* health = dynamic_cast<Kovan_FXComposite_CounterElement*>(Client()->FindElement(4));
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->Value(), 25.0f);
  EXPECT_FLOAT_EQ(health->Percent(), 25.0f);
}

TEST_F(FXCompositeEntity, TheStateMessagesHaveFieldListsForTypeEightyThree) {
  struct Case {
    uint16_t id;
    int32_t fields;
  };
  for (const Case c : {Case{kKovanMsgCompositeParameters, 4}, Case{kKovanMsgCompositeOneTransform, 7},
                       Case{kKovanMsgCompositeTransforms, 20}}) {
    EXPECT_TRUE(Kovan_EntityTypeRegistry_RegisterNetMessage(c.id, kKovanTypeCompositeEffect)) << c.id;
    const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(c.id, kKovanTypeCompositeEffect);
    ASSERT_NE(list, nullptr) << c.id;
    EXPECT_EQ(list->FieldCount(), c.fields) << c.id;
  }
  // The creation message has no fixed set of fields, as its length depends on its parameters and
  // counters, and registering it is expected to fail.
  EXPECT_FALSE(Kovan_EntityTypeRegistry_RegisterNetMessage(kKovanMsgCompositeCreation, kKovanTypeCompositeEffect));
  // The lists are process-wide, so they are destroyed here and not left for the next test.
  Kovan_NetReplication_DestroyLists();
}

TEST(FXCompositePaths, ChildPathsStopAtTheFourthLevelAndTheTwoHundredFiftySixthChild) {
  struct Case {
    int32_t parent;
    uint32_t index;
    int32_t path;
  };
  // A path shifts its parent up by one byte and puts the index plus 1 in the low byte: 0x10101
  // with index 2 gives 0x1010103. The plus 1 keeps a first child apart from no child, and it makes
  // index 255 too large for its byte. A parent that already fills four bytes has no room for
  // another level.
  const Case cases[] = {
      {0, 0, 1},           {0, 254, 255},      {0, 255, -1},        {1, 0, 0x101},
      {0x10101, 2, 0x1010103}, {0x1010101, 0, -1}, {-1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kovan_FXComposite_ChildPath(c.parent, c.index), c.path) << c.parent << " " << c.index;
}

// Bodies attached to the effect's guid: a moving one keeps the entity updated on every
// pass until it rests; one at a path the grown tree lacks is attached but not accepted.
class FXCompositeAttachments : public FXCompositeEntity {
 protected:
  void SetUp() override {
    FXCompositeEntity::SetUp();
    Kovan_Console_Init();
    Kovan_Physics_Init();
    Kovan_FXAttachments_Clear();
  }
  void TearDown() override {
    // The attachments are cleared before the physics world shuts down, so the lists do not hold
    // pointers to bodies that are gone.
    Kovan_FXAttachments_Clear();
    Kovan_Physics_Shutdown();
    Kovan_Console_Shutdown();
    FXCompositeEntity::TearDown();
  }
  static Kovan_Physics_Object* Body(int32_t motionType, bool moving) {
    // The shape is handed over by address, so it is static and outlives the bodies that refer to
    // it.
    static const Kovan_BoxVolume kBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    Kovan_Physics_Object* body = Kovan_Physics_CreateObject(motionType);
    // EXPECT is used because ASSERT needs a function that returns void, and this one returns the
    // body.
    EXPECT_NE(body, nullptr);
    body->SetShape(&kBox);
    if (moving) {
      body->Wake();
      body->SetVelocity({0.0f, -2.0f, 0.0f});
    } else if (motionType == kKovanMotionDynamic) {
      body->Sleep();
    }
    return body;
  }
};

TEST_F(FXCompositeAttachments, MovingBodiesKeepTheEntityOnEveryPassAndOnlyTreeElementsAcceptThem) {
  const int32_t sparks = Kovan_FXComposite_ChildPath(0, 0);
  struct Case {
    const char* name;
    int32_t motionType;
    bool moving;
    // The path decides acceptance and nothing else. The falling body at 77 is not accepted by any
    // element, yet it must still keep the entity updated on every pass.
    int32_t path;
    int32_t accepted;
    bool everyPass;
  };
  const Case cases[] = {
      {"fixed body at the sparks", kKovanMotionStatic, false, sparks, 1, false},
      {"sleeping body at the sparks", kKovanMotionDynamic, false, sparks, 1, false},
      {"falling body at the sparks", kKovanMotionDynamic, true, sparks, 1, true},
      {"falling body at a path the tree lacks", kKovanMotionDynamic, true, 77, 0, true},
  };
  for (const Case& c : cases) {
    CountingComposite* entity = MakeEntity(Burst());
    entity->PostLoad();
    entity->OnActivated();
    entity->SendToMachine(kKovanGuidNone, true);
    // Leaving the list first makes -1 the starting mode, so a mode seen afterwards was caused by
    // the attached body and not left over from activation.
    entity->RemoveFromUpdateList();
    Kovan_Physics_Object* body = Body(c.motionType, c.moving);
    Kovan_FXAttachments_Attach(kGuid, body, c.path);
    entity->FrameUpdate();
    EXPECT_EQ(entity->GetAttachedCount(), 1) << c.name;
    EXPECT_EQ(entity->GetAcceptedCount(), c.accepted) << c.name;
    EXPECT_EQ(entity->HasMovingAttachments(), c.moving) << c.name;
    EXPECT_EQ(entity->GetUpdateMode(), c.everyPass ? kKovanUpdateEveryCycle : -1) << c.name;
    // Once the body rests (no list changed), one last update sends where it came to lie.
    body->Sleep();
    entity->FrameUpdate();
    EXPECT_FALSE(entity->HasMovingAttachments()) << c.name;
    // Only an entity that had been updated on every pass changes to the countdown; those whose
    // body was at rest all along stay out of the list.
    EXPECT_EQ(entity->GetUpdateMode(), c.everyPass ? kKovanUpdateCountdown : -1) << c.name;
    // A detached body no longer counts.
    EXPECT_TRUE(Kovan_FXAttachments_Detach(kGuid, body)) << c.name;
    EXPECT_FALSE(Kovan_FXAttachments_Detach(kGuid, body)) << c.name;
    entity->FrameUpdate();
    EXPECT_EQ(entity->GetAttachedCount(), 0) << c.name;
    // The body is destroyed after it was detached, since the attachment list would otherwise keep
    // a pointer to it.
    Kovan_Physics_DestroyObject(body);
    Kovan_Entity_DestroyAll();
  }
}

// A group holding one replicated model (element flag bit 6), listed under the group's
// path, and a counter; its hierarchy is an empty one in the registry.
class FXCompositeBodies : public FXCompositeAttachments {
 protected:
  static constexpr uint32_t kBodies = 9200, kBody = 9201, kBodyHealth = 9202;
  // These are positions of words inside the flat definitions, not values. Two of them are 0
  // because they belong to different kinds, the model and the counter.
  static constexpr int32_t kModelHash = 0, kElementFlags = 4, kCounterStart = 0, kCounterMaximum = 1;
  void SetUp() override {
    FXCompositeAttachments::SetUp();
    bool created = false;
    Kovan_Animation_GetRegistry().GetOrCreateHierarchy("TestBody", &created);
    auto* model = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kBody));
    // The model names its hierarchy by a hash that ignores case, so the string must match the one
    // registered above for the tree to find it.
    model->SetWord(kModelHash, Kovan_Hash_NameNoCase("TestBody"));
    model->SetWord(kElementFlags, 1u << 6);
    auto* health = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXCounter, kBodyHealth));
    // The counter starts at 30 of 40. Taking 10 off later leaves 20, which is neither the start
    // nor the maximum, so a value that was not saved is noticed.
    health->SetFloat(kCounterStart, 0, 30.0f);
    health->SetFloat(kCounterMaximum, 0, 40.0f);
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kBodies));
    group->m_auChildren = {kBody, kBodyHealth};
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(model));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(health));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  }
  void TearDown() override {
    // The trees' bodies go before the physics world that holds them.
    Kovan_Entity_DestroyAll();
    Kovan_Animation_GetRegistry().Clear();
    FXCompositeAttachments::TearDown();
  }
  static Kovan_FXCompositeRecordDesc Bodies() {
    Kovan_FXCompositeRecordDesc record = Burst();
    record.m_uKey = kBodies;
    return record;
  }
  // The one body the client object listed, under the group's path 0.
  static Kovan_Physics_Object* ListedBody() {
    // Null is returned unless exactly one body is listed, so the callers' ASSERT_NE also catches a
    // body that was listed twice.
    const Kovan_FXComposite_ClientEntity* client = Client();
    if (client == nullptr || client->GetPhysics().size() != 1) return nullptr;
    EXPECT_EQ(client->GetPhysics().front().m_iPath, 0);
    return client->GetPhysics().front().m_pxObject;
  }
};

// On the host the body is simulated: each frame (once a game time) the group's controller
// records its state; while it is awake the entity is updated on every pass and the state
// message carries the body's transform; velocities are recorded only while it moves. The
// state and the counter go into the save and into the creation record.
TEST_F(FXCompositeBodies, TheHostRecordsItsBodysStateWhileItMovesAndSavesIt) {
  CountingComposite* entity = MakeEntity(Bodies());
  entity->PostLoad();
  entity->OnActivated();
  entity->SendToMachine(kKovanGuidNone, true);
  // Out of the list, the entity can get back in only through its body, which makes the update
  // modes checked below meaningful.
  entity->RemoveFromUpdateList();
  Kovan_Physics_Object* body = ListedBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMotionType(), kKovanMotionDynamic);
  body->Wake();
  body->Teleport({1.0f, 2.0f, 3.0f});
  body->SetVelocities({0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.5f});
  // States are recorded once per game time, so the clock has to move before each new one; the
  // second count below, at an unchanged time, shows this.
  StepClock(0.033);
  EXPECT_EQ(entity->CountPhysics(), 1) << "the first state is a new record";
  EXPECT_EQ(entity->CountPhysics(), 0) << "a second count in one frame does nothing";
  entity->FrameUpdate();
  EXPECT_TRUE(entity->HasAwakePhysics());
  EXPECT_EQ(entity->GetPhysicsObjectCount(), 1);
  EXPECT_EQ(entity->GetUpdateMode(), kKovanUpdateEveryCycle);
  Kovan_Vector3 linear, angular;
  ASSERT_TRUE(entity->GetElementVelocity(0, &linear, &angular));
  EXPECT_FLOAT_EQ(linear.y, 4.0f);
  EXPECT_FLOAT_EQ(angular.z, 0.5f);
  entity->Update();
  ASSERT_EQ(Client()->GetTransforms().size(), 1u) << "no 171 reached the client object";
  EXPECT_EQ(Client()->GetTransforms().front().m_iPath, 0);
  EXPECT_NEAR(Client()->GetTransforms().front().m_xPosition.y, 2.0f, 0.01f);
  // At rest: no velocities, and one last update (countdown) sends where it lies.
  body->Sleep();
  // Without this step the resting body would fall under the game time already counted, and the
  // moving state would stay recorded.
  StepClock(0.033);
  entity->FrameUpdate();
  EXPECT_FALSE(entity->HasAwakePhysics());
  EXPECT_EQ(entity->GetUpdateMode(), kKovanUpdateCountdown);
  // The lookup still succeeds at rest, because the state is kept and only its velocity is zeroed.
  // A caller must not take true to mean that the body is moving.
  ASSERT_TRUE(entity->GetElementVelocity(0, &linear, &angular));
  EXPECT_FLOAT_EQ(linear.y, 0.0f);
  // The save keeps the group's state after its children's records, and the counter.
  entity->AdvanceElement(Kovan_FXComposite_ChildPath(0, 1), 10.0f, false);
  const Kovan_Bytes saved = Written(*entity);
  // The saved bytes carry the same guid, so the first entity has to go before another is made from
  // them.
  Kovan_Entity_DestroyAll();
  auto* read = Create<CountingComposite>(&Kovan_FXCompositeEntity_Create, kGuid, saved);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->IsRecordValid());
  Kovan_FXPhysicsState state;
  ASSERT_TRUE(read->GetControllers()->GetPhysicsState(&state));
  EXPECT_NEAR(state.m_xPosition.y, 2.0f, 1e-4f);
  // A machine that makes the object from the creation record gets both.
  read->PostLoad();
  read->OnActivated();
  read->SendToMachine(kKovanGuidNone, true);
  ASSERT_NE(Client(), nullptr);
  // No state message has been sent since this entity was loaded, so the one transform and the
  // counter can only have come with the creation record.
  ASSERT_EQ(Client()->GetTransforms().size(), 1u);
  EXPECT_NEAR(Client()->GetTransforms().front().m_xPosition.x, 1.0f, 1e-4f);
  ASSERT_EQ(Client()->GetCounters().size(), 1u);
  EXPECT_FLOAT_EQ(Client()->GetCounters().front().m_xCounter.m_fValue, 20.0f);
}

// On a machine that does not run the server the body is kinematic and moved every frame
// to the transforms that arrived for its path, replayed (one sample: that sample); the
// model is drawn where it is.
TEST_F(FXCompositeBodies, AClientMovesItsBodyToTheTransformsTheServerSends) {
  // The running session is ended first so that a new one can start in which this machine is not
  // the host. That choice makes the body kinematic.
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_bHost = false;
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  Kovan_FXCompositeCreation creation;
  creation.m_uKey = kBodies;
  const uint32_t every[] = {kKovanFXParamEvery};
  creation.m_xParameters = Kovan_FxParamList::Of(1, every);
  ToClient(kKovanMsgCompositeCreation, creation.Encode(), 0.1f);
  Kovan_Physics_Object* body = ListedBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMotionType(), kKovanMotionKinematic);
  const Kovan_FXCompositeTransform sent{{5.0f, -1.0f, 2.0f}, Kovan_Quaternion::Identity(), 0};
  ToClient(kKovanMsgCompositeOneTransform, Kovan_FXComposite_EncodeTransforms(creation.m_xParameters, {sent}), 0.2f);
  Client()->FrameUpdate();
  EXPECT_FLOAT_EQ(body->GetPosition()->x, 5.0f);
  EXPECT_FLOAT_EQ(body->GetPosition()->y, -1.0f);
  // A transform within 0.04 s of the last one replayed adds nothing.
  const Kovan_FXCompositeTransform soon{{9.0f, -1.0f, 2.0f}, Kovan_Quaternion::Identity(), 0};
  // 0.23 is 0.03 s after the sample at 0.2 and so too close to be replayed; the body must stay at
  // x = 5 and not move towards 9.
  ToClient(kKovanMsgCompositeOneTransform, Kovan_FXComposite_EncodeTransforms(creation.m_xParameters, {soon}), 0.23f);
  Client()->FrameUpdate();
  EXPECT_FLOAT_EQ(body->GetPosition()->x, 5.0f);
  auto* model = dynamic_cast<Kovan_FXComposite_ModelElement*>(Client()->FindElement(Kovan_FXComposite_ChildPath(0, 0)));
  ASSERT_NE(model, nullptr);
  // Follow is given the effect's own placement, not the body's. The bounds must still match the
  // body at x = 5, which shows that a replicated model takes its place from its body.
  model->Follow(Client()->GetPositionRef(), Client()->GetOrientationRef());
  Kovan_Bounds drawn{0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(model->GetBounds(&drawn));
  const Kovan_Bounds atBody = model->GetModel()->GetBounds(*body->GetPosition(), *body->GetOrientation(), true);
  EXPECT_FLOAT_EQ(drawn.minX, atBody.minX);
}

// The composite flag: while it is set a new entity sits in the sliced list in countdown
// mode and a networked one that turned periodic stays there; clear, it starts outside the
// list and a periodic one leaves it at its next update.
TEST_F(FXCompositeEntity, TheCompositeFlagKeepsEntitiesCountingDownAndPeriodic) {
  StartSession(true, 1);
  for (const bool flag : {false, true}) {
    SCOPED_TRACE(flag ? "flag set" : "flag clear");
    Kovan_FXComposite_SetCountdownMode(flag);
    CountingComposite* entity = MakeEntity(Burst());
    EXPECT_EQ(entity->GetUpdateMode(), flag ? kKovanUpdateCountdown : -1);
    // With the flag clear the entity is not in the list, so this call puts it there; the next line
    // needs a node whose mode it can overwrite.
    entity->SetUpdateMode(false);
    Kovan_Entity_GetTables().m_xSliced.FindNode(kGuid)->m_iMode = kKovanUpdatePeriodic;
    entity->Update();
    EXPECT_EQ(entity->GetUpdateMode(), flag ? kKovanUpdatePeriodic : -1);
    Kovan_Entity_DestroyAll();
  }
  // The mode is process-wide, and the loop ends with it set, so it is cleared for the tests that
  // follow.
  Kovan_FXComposite_SetCountdownMode(false);
}

// A run-time effect made with a body record stands where the body starts and keeps the
// record until the frame after the one in which its tree was first counted here.
TEST_F(FXCompositeEntity, ABodyRecordLastsUntilTheFrameAfterTheTreeIsCounted) {
  Kovan_FXBodyRecord body;
  // The starting point is taken from the body record, as the call is given no position of its own.
  body.m_xPosition = {1.0f, -3.0f, 2.0f};
  body.m_afWords[0] = 5.0f;
  const uint32_t every[] = {kKovanFXParamEvery};
  Kovan_FXCompositeEntity* entity = Kovan_FXCompositeEntity_CreateWithBody(kBurst, Kovan_FxParamList::Of(1, every), body);
  ASSERT_NE(entity, nullptr);
  EXPECT_FLOAT_EQ(entity->GetPosition().y, -3.0f);
  ASSERT_NE(entity->GetBodyRecord(), nullptr);
  EXPECT_FLOAT_EQ(entity->GetBodyRecord()->m_afWords[0], 5.0f);
  // The clock moves before each frame because the tree is counted once per game time. There is no
  // tree in this first frame, so it does not start the record's release; the second frame counts
  // the tree, and the third frees the record.
  StepClock(0.033);
  entity->FrameUpdate();
  EXPECT_NE(entity->GetBodyRecord(), nullptr) << "freed before the tree was grown";
  entity->Update();  // the announcement grows the tree on this machine
  StepClock(0.033);
  entity->FrameUpdate();
  EXPECT_NE(entity->GetBodyRecord(), nullptr) << "freed in the frame of the tree's first count";
  StepClock(0.033);
  entity->FrameUpdate();
  EXPECT_EQ(entity->GetBodyRecord(), nullptr);
}

}  // namespace
