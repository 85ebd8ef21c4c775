// Composite element definitions: the kinds' streams, the "CONA" chunk, the store and the
// registry's first-wins rules.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_FXComposite_Controllers.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"

namespace {

// Makes a modulator under the group's kind, so the type of what CreateDefinition returns tells
// which of the two registrations is in force.
Kovan_EffectElementTemplate* OtherGroup() { return new Kovan_FXComposite_ModulatorDef(); }
int g_iMade = 0;
void* MakeClient() {
  ++g_iMade;
  return nullptr;
}
void* MakeOtherClient() { return nullptr; }
uint32_t g_uServerGuid = 0;
void* MakeServer(uint32_t guid) {
  g_uServerGuid = guid;
  return nullptr;
}

// A reference's stream of kind version 2 to the target, hanging at the marker, keyed `key`.
Kovan_Bytes ReferenceStream(uint32_t target, uint32_t key, uint32_t marker = 0) {
  Kovan_ByteWriter writer;
  // After the target come twelve zero bytes, the floats 0, 0, 0, 1, the marker, one byte padded by
  // three to a word, and the base block of version 0 with the key: 52 bytes. The fixed padding
  // suits a stream that starts on a multiple of four, as it does behind the kind word in Body.
  writer.I32(2).U32(target).Zeros(12).F32(0).F32(0).F32(0).F32(1).U32(marker).U8(0).Zeros(3).I32(0).U32(key);
  return writer.Bytes();
}

class FXComposite : public Kovan_FxTest {
 protected:
  // The registry is emptied before the engine kinds go in, since the first registration of a kind
  // stays. The loader serves the test that goes through Load; ReadBody calls the chunk reader
  // directly.
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_FXComposite_InstallLoader();
    Kovan_FXComposite_ClearDefinitions();
  }
  void TearDown() override {
    Kovan_FXComposite_ClearDefinitions();
    Kovan_EffectRegistry_Clear();
    Kovan_FxTest::TearDown();
  }
  static Kovan_Bytes Body(uint32_t kind, const Kovan_Bytes& stream) {
    Kovan_ByteWriter body;
    // A chunk body is the kind's word followed by the definition's stream, so a test can put any
    // kind, even an unknown one, before any bytes.
    body.U32(kind).Raw(stream);
    return body.Bytes();
  }
  static bool ReadBody(const Kovan_Bytes& body, int32_t version = 0) {
    Kovan_BufferStream stream(body.data(), body.size());
    // True means the body was read, not that its definition was kept: a second definition for a
    // used key also gives true.
    return Kovan_FXComposite_ReadChunkBody(stream, version);
  }
};

TEST_F(FXComposite, EveryEngineKindRoundTripsThroughItsChunk) {
  Kovan_ChunkWriter chunks;
  std::vector<std::unique_ptr<Kovan_FXComposite_ElementDef>> written;
  // Kinds run without a gap from model to tag, 14 in all, and the key is 100 plus the kind, so key
  // 106 below is kind 6, the corona. The originals stay out of the store; what FindDefinition
  // returns was made by the loader.
  for (uint32_t kind = kKovanFXModel; kind <= kKovanFXTag; ++kind) {
    written.emplace_back(Kovan_FXComposite_NewKeyed(kind, 100 + kind));
    ASSERT_NE(written.back(), nullptr) << kind;
    Kovan_FXCompositeChunk_Add(chunks, *written.back());
  }
  ASSERT_TRUE(Load(chunks, "composites.kvr"));
  ASSERT_EQ(Kovan_FXComposite_DefinitionCount(), 14);
  for (const auto& original : written) {
    const Kovan_FXComposite_ElementDef* read = Kovan_FXComposite_FindDefinition(original->m_uKey);
    ASSERT_NE(read, nullptr) << original->m_uKind;
    EXPECT_EQ(read->m_uKind, original->m_uKind);
    // Writing both out again compares whatever reaches the stream without naming the fields.
    EXPECT_EQ(Kovan_FXComposite_StreamOf(*read), Kovan_FXComposite_StreamOf(*original)) << original->m_uKind;
  }
  const auto* corona = static_cast<const Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_FindDefinition(106));
  EXPECT_FLOAT_EQ(corona->Float(3), 2.0f);  // the depth pull's default
  EXPECT_EQ(corona->Word(5), 6u);
}

TEST_F(FXComposite, AReferenceKeepsItsStreamAlignedAtEveryOffset) {
  std::unique_ptr<Kovan_FXComposite_ElementDef> reference(Kovan_FXComposite_NewKeyed(kKovanFXReference, 77));
  for (size_t lead = 0; lead < 4; ++lead) {
    // The padding depends on where the stream begins, so the writer is told the lead and as many
    // bytes stand in front when reading. If the two sides padded from different origins, the key
    // would be read from the wrong place.
    const Kovan_Bytes bytes = Kovan_FXComposite_StreamOf(*reference, lead);
    EXPECT_EQ((lead + bytes.size()) % 4, 0u) << lead;
    Kovan_Bytes placed(lead, 0);
    placed.insert(placed.end(), bytes.begin(), bytes.end());
    Kovan_BufferStream stream(placed.data(), placed.size());
    stream.SkipBytes(lead);
    Kovan_FXComposite_ReferenceDef read;
    ASSERT_TRUE(read.Read(stream)) << lead;
    EXPECT_EQ(read.m_uKey, 77u);
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(placed.size()));
  }
}

TEST_F(FXComposite, KindsWithoutASlotMakeNothingAndFailTheChunk) {
  // 15 is one past the last engine kind and 0x8012 one past the last game kind; 0 and 0x7FFF lie
  // outside both ranges.
  for (const uint32_t kind : {15u, 0x7FFFu, 0x8012u, 0u}) {
    EXPECT_EQ(Kovan_FXComposite_KindSlot(kind), -1) << kind;
    EXPECT_EQ(Kovan_FXComposite_CreateDefinition(kind), nullptr) << kind;
    EXPECT_FALSE(ReadBody(Body(kind, {}))) << kind;
  }
  // Game kinds take their slots after the 14 engine ones: 0x8011 is 17 past 0x8000, and 14 + 17 =
  // 31.
  EXPECT_EQ(Kovan_FXComposite_KindSlot(0x8011), 31);
  EXPECT_EQ(Kovan_FXComposite_CreateDefinition(0x8000), nullptr);  // a slot, but nothing registered
}

TEST_F(FXComposite, AKindBlockNewerThanTheReaderIsRefusedAndNeverStored) {
  Kovan_ByteWriter stream;
  stream.I32(1).F32(5.0f).F32(5.0f).I32(0).U32(9);  // a counter's block of version 1
  EXPECT_FALSE(ReadBody(Body(kKovanFXCounter, stream.Bytes())));
  Kovan_ByteWriter negative;
  negative.I32(-1).I32(0).U32(9);
  EXPECT_FALSE(ReadBody(Body(kKovanFXTag, negative.Bytes())));
  EXPECT_EQ(Kovan_FXComposite_DefinitionCount(), 0);
  // Key 0 is tried as well, in case a definition given up before its key was read had been filed
  // there.
  EXPECT_EQ(Kovan_FXComposite_FindDefinition(0), nullptr);
  EXPECT_FALSE(ReadBody(Body(kKovanFXTag, {}), 1));  // a chunk version other than 0
}

TEST_F(FXComposite, TheFirstKeyKindAndFactoryStay) {
  std::unique_ptr<Kovan_FXComposite_ElementDef> tag(Kovan_FXComposite_NewKeyed(kKovanFXTag, 5));
  std::unique_ptr<Kovan_FXComposite_ElementDef> counter(Kovan_FXComposite_NewKeyed(kKovanFXCounter, 5));
  EXPECT_TRUE(ReadBody(Body(kKovanFXTag, Kovan_FXComposite_StreamOf(*tag))));
  // The second body reads well, yet key 5 still answers with the tag: a duplicate is dropped
  // without failing the chunk.
  EXPECT_TRUE(ReadBody(Body(kKovanFXCounter, Kovan_FXComposite_StreamOf(*counter))));
  EXPECT_EQ(Kovan_FXComposite_FindDefinition(5)->m_uKind, static_cast<uint32_t>(kKovanFXTag));
  EXPECT_EQ(Kovan_FXComposite_DefinitionCount(), 1);

  Kovan_FXComposite_RegisterKind(kKovanFXGroup, OtherGroup, nullptr);
  std::unique_ptr<Kovan_FXComposite_ElementDef> group(Kovan_FXComposite_CreateDefinition(kKovanFXGroup));
  EXPECT_NE(dynamic_cast<Kovan_FXComposite_GroupDef*>(group.get()), nullptr);
  EXPECT_EQ(group->m_uKind, static_cast<uint32_t>(kKovanFXGroup));

  // Without the engine's own factories, so that the first of the two is the test's.
  Kovan_EffectRegistry_Clear();
  g_iMade = 0;
  Kovan_FXComposite_SetClientEntityFactory(MakeClient, false);
  Kovan_FXComposite_SetClientEntityFactory(MakeOtherClient, false);
  Kovan_FXComposite_CreateClientEntity();
  // One call shows that the first factory stayed; had the second replaced it, the count would
  // still be 0.
  EXPECT_EQ(g_iMade, 1);
  Kovan_FXComposite_SetServerEntityFactory(MakeServer, true);
  Kovan_FXComposite_CreateServerEntity(4242);
  EXPECT_EQ(g_uServerGuid, 4242u);
}

TEST_F(FXComposite, ReferencesAnswerTheirTargetsSlotsAndController) {
  auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, 1));
  group->m_uSlots = 3;
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
  // Key 2 leads to the group and key 3 to the missing key 99. A missing target still loads, then
  // answers one slot and gives no controller.
  for (auto [target, key] : {std::pair{1u, 2u}, std::pair{99u, 3u}})
    ASSERT_TRUE(ReadBody(Body(kKovanFXReference, ReferenceStream(target, key))));
  EXPECT_EQ(Kovan_FXComposite_FindDefinition(2)->ParameterSlots(), 3);
  EXPECT_EQ(Kovan_FXComposite_FindDefinition(3)->ParameterSlots(), 1);
  // The engine's group controller, for the group the reference leads to.
  std::unique_ptr<Kovan_FXComposite_ServerController> controller(
      static_cast<Kovan_FXComposite_ServerController*>(Kovan_FXComposite_CreateServerController(2)));
  ASSERT_NE(controller, nullptr);
  // The controller carries key 1, the group's, although key 2 was asked for: the reference is
  // followed to its target.
  EXPECT_EQ(controller->GetKey(), 1u);
  EXPECT_EQ(controller->GetKind(), static_cast<uint32_t>(kKovanFXGroup));
  EXPECT_EQ(Kovan_FXComposite_CreateServerController(3), nullptr);
}

// Definitions read in order; the last one closes a cycle (or does not) and is refused (or
// kept). A reference at a marker to itself made a new target at every depth of its
// parameters until the stack ran out.
TEST_F(FXComposite, ADefinitionThatWouldContainItselfIsRefusedAtLoad) {
  auto group = [](uint32_t key, std::vector<uint32_t> children) {
    std::unique_ptr<Kovan_FXComposite_ElementDef> made(Kovan_FXComposite_NewKeyed(kKovanFXGroup, key));
    static_cast<Kovan_FXComposite_GroupDef&>(*made).m_auChildren = std::move(children);
    return Body(kKovanFXGroup, Kovan_FXComposite_StreamOf(*made));
  };
  struct Case {
    const char* name;
    std::vector<Kovan_Bytes> before;
    Kovan_Bytes last;
    bool kept;
  };
  // A reference to a key not stored yet is accepted, so a cycle shows only when its last member
  // arrives. In the group case, reference 1 to key 3 is stored first; group 3 with children 4 and
  // 1 is then refused, as 3 leads to 1 and back to 3. The missing key 4 closes no cycle.
  const Case cases[] = {
      {"a reference to itself", {}, Body(kKovanFXReference, ReferenceStream(1, 1, 0x99)), false},
      {"two references to each other", {Body(kKovanFXReference, ReferenceStream(2, 1))},
       Body(kKovanFXReference, ReferenceStream(1, 2)), false},
      {"a group holding a reference to it", {Body(kKovanFXReference, ReferenceStream(3, 1))}, group(3, {4, 1}), false},
      {"a group holding itself", {}, group(3, {3}), false},
      {"a reference to a missing key", {}, Body(kKovanFXReference, ReferenceStream(9, 1)), true},
      {"two references to one group", {group(3, {}), Body(kKovanFXReference, ReferenceStream(3, 1))},
       Body(kKovanFXReference, ReferenceStream(3, 2)), true},
  };
  for (const Case& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    for (const Kovan_Bytes& body : c.before) ASSERT_TRUE(ReadBody(body)) << c.name;
    EXPECT_EQ(ReadBody(c.last), c.kept) << c.name;
    // The refused definition must leave no trace, and those read before it stay.
    EXPECT_EQ(Kovan_FXComposite_DefinitionCount(), static_cast<int32_t>(c.before.size()) + (c.kept ? 1 : 0))
        << c.name;
  }
}

// Every count in a group's stream is checked against what the chunk holds before anything
// is made for it; one damaged count refuses the definition.
TEST_F(FXComposite, AGroupWhoseCountsRunPastItsChunkIsRefused) {
  // Kind version 1: two children, a table of one entry with one row and one threshold,
  // then the base block with key 7.
  auto group = [](uint32_t children, uint32_t entries, uint32_t rows, uint32_t thresholds) {
    Kovan_ByteWriter stream;
    // The records behind the counts are the same in each case, so a raised count promises more
    // than the bytes that follow can hold.
    stream.I32(1).U32(children).U32(10).U32(11);
    stream.I32(1).U32(entries).U32(1);
    stream.I32(2).U32(4).U32(rows).U32(10).U32(0).U32(0);
    stream.U32(thresholds).U32(11).F32(50.0f);
    stream.I32(0).U32(7);
    return Body(kKovanFXGroup, stream.Bytes());
  };
  const struct {
    const char* name;
    Kovan_Bytes body;
    bool kept;
  } cases[] = {
      {"every count right", group(2, 1, 1, 1), true},
      {"children", group(0xFFFFFFFFu, 1, 1, 1), false},
      {"entries", group(2, 0x40000000u, 1, 1), false},
      {"rows", group(2, 1, 0x7FFFFFFFu, 1), false},
      {"thresholds", group(2, 1, 1, 0xFFFFFFF0u), false},
  };
  for (const auto& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    EXPECT_EQ(ReadBody(c.body), c.kept) << c.name;
    EXPECT_EQ(Kovan_FXComposite_DefinitionCount(), c.kept ? 1 : 0) << c.name;
  }
}

// Records of one count stay within what the stream has left and, on a stream that does
// not know its end, within the largest block any effect file may ask for.
TEST(FXChunkBody, ACountHoldsOnlyRecordsTheStreamAndTheLargestBlockAllow) {
  const uint8_t bytes[16] = {};
  Kovan_BufferStream bounded(bytes, sizeof(bytes));
  const Kovan_CountingStream endless;  // a stream that does not know its end
  constexpr uint64_t kLargestWords = kKovanFXLargestRecords / 4;
  // Count times record size must fit: 4 * 4 fills the sixteen bytes and 5 * 4 does not. 2^62 * 8
  // is 2^65, which wraps to 0 in 64 bits and would seem to fit if multiplied unchecked.
  const struct {
    const char* name;
    const Kovan_Stream& stream;
    uint64_t count, each;
    bool held;
  } cases[] = {
      {"four words in sixteen bytes", bounded, 4, 4, true},
      {"five words in sixteen bytes", bounded, 5, 4, false},
      {"a count whose bytes overflow", bounded, uint64_t{1} << 62, 8, false},
      {"the largest block without an end", endless, kLargestWords, 4, true},
      {"past the largest block without an end", endless, kLargestWords + 1, 4, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Kovan_FX_HoldsRecords(c.stream, c.count, c.each), c.held) << c.name;
}

TEST_F(FXComposite, AGroupsVariationTableAnswersItsValues) {
  Kovan_FXComposite_GroupDef group;
  group.m_auChildren = {10, 11};
  Kovan_FXVariationEntry entry;
  entry.m_uValue = 4;
  entry.m_axRows = {{10, 7, 0}, {11, 8, 1}};
  entry.m_axThresholds = {{5, 50.0f}};
  group.m_axEntries = {entry};
  group.m_uSlots = 2;
  group.m_uKey = 12;
  Kovan_FXComposite_GroupDef read;
  const Kovan_Bytes bytes = Kovan_FXComposite_StreamOf(group);
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Read(stream));
  EXPECT_EQ(read.m_auChildren, group.m_auChildren);
  ASSERT_EQ(read.m_axEntries.size(), 1u);
  EXPECT_EQ(read.m_axEntries[0].m_axRows.size(), 2u);
  EXPECT_EQ(read.m_axEntries[0].m_axRows[1].m_uSlot, 1u);
  EXPECT_EQ(read.ParameterSlots(), 2);
  EXPECT_EQ(read.FindEntry(4).m_axRows.size(), 2u);
  // A value without an entry answers the unset one instead of failing, while the value for every
  // child answers itself though the table holds no such entry.
  EXPECT_EQ(read.FindEntry(6).m_uValue, kKovanFXParamUnset);
  EXPECT_EQ(read.FindEntry(kKovanFXParamEvery).m_uValue, kKovanFXParamEvery);
  // A child count past the bytes is refused before anything is made.
  Kovan_ByteWriter cut;
  // Four bytes for each of 0x40000000 keys make 2^32, which wraps to 0 in 32 bits, and no keys
  // follow the count.
  cut.I32(1).U32(0x40000000u);
  Kovan_BufferStream cutStream(cut.Bytes().data(), cut.Bytes().size());
  EXPECT_FALSE(Kovan_FXComposite_GroupDef().Read(cutStream));
}

}  // namespace
