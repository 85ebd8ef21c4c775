/*
 * Checks a process-wide registry of effect creators that is filled by static objects before main
 * runs. One game kind is registered first and a static registration object then adds the built-in
 * kinds, the extra creators and the two default hooks. The tests read the result back through the
 * journal, the kind slots and the default getters. Since they share one registry, tests that
 * attempt a change either expect a refusal or put the old value back.
 */
#include "engine/core/registry/Kovan_StaticRegistrations.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Creators that say which kind made them, so tests can tell registrations apart.
template <int Kind>
Kovan_EffectElementTemplate* MakeTemplate() {
  // Each instantiation has its own static marker, so the returned address differs from kind to
  // kind.
  static int marker = Kind;
  return reinterpret_cast<Kovan_EffectElementTemplate*>(&marker);
}
template <int Kind>
Kovan_EffectElement* MakeElement(Kovan_EffectElementTemplate*) {
  return nullptr;
}
template <int Kind>
void* MakeExtra(void*) {
  return nullptr;
}
// These three differ only by their address, which is what the checks on the default hooks compare.
void* MakeComposite() { return nullptr; }
void* MakeSecondDefault() { return nullptr; }
void* MakeOtherDefault() { return nullptr; }

// Creators are templates, so their kind must be a compile-time constant and cannot come from the
// loop counter. The pack 0 to 13 is therefore expanded into two arrays for kinds 1 to 14, which
// the loop copies. The sequence must be as long as kKovanBuiltInEffectKinds, or the loop would not
// match the arrays.
template <int... Kinds>
Kovan_BuiltInEffectKinds MakeBuiltIns(std::integer_sequence<int, Kinds...>) {
  Kovan_BuiltInEffectKinds kinds;
  kinds.compositeCreator = MakeComposite;
  const Kovan_EffectTemplateCreator templates[] = {MakeTemplate<Kinds + 1>...};
  const Kovan_EffectInstanceCreator instances[] = {MakeElement<Kinds + 1>...};
  for (int i = 0; i < kKovanBuiltInEffectKinds; ++i) {
    kinds.templateCreators[i] = templates[i];
    kinds.instanceCreators[i] = instances[i];
  }
  kinds.extraKind3 = MakeExtra<3>;
  kinds.extraKind12 = MakeExtra<12>;
  kinds.extraKind1 = MakeExtra<1>;
  kinds.secondDefault = MakeSecondDefault;
  return kinds;
}

// Static objects of one unit are built in the order they are defined: the game's kind
// goes in first, as if its unit had been initialised before the engine's.
const bool g_gameKindRegistered =
    Kovan_EffectRegistry_RegisterKind(kKovanEffectFirstGameKind, MakeTemplate<0x8000>, MakeElement<0x8000>);
// Building this object performs the registrations. It has to stay below the game kind's
// definition, because the journal test expects that kind as its first record.
const Kovan_StaticRegistration g_builtIns(
    MakeBuiltIns(std::make_integer_sequence<int, kKovanBuiltInEffectKinds>{}));

TEST(StaticRegistrations, AreInPlaceBeforeMainInTheGivenOrder) {
  EXPECT_TRUE(g_gameKindRegistered);
  std::vector<std::pair<Kovan_EffectRegistration, uint32_t>> expected{
      {Kovan_EffectRegistration::Kind, 0x8000}, {Kovan_EffectRegistration::DefaultCreate, 0}};
  for (uint32_t kind = 1; kind <= 14; ++kind) expected.push_back({Kovan_EffectRegistration::Kind, kind});
  // The extras keep the order 3, 12, 1 and are not sorted by kind.
  for (uint32_t kind : {3u, 12u, 1u}) expected.push_back({Kovan_EffectRegistration::Extra, kind});
  expected.push_back({Kovan_EffectRegistration::DefaultSecond, 0});
  const Kovan_EffectRegistryRecord* records = nullptr;
  const int count = Kovan_EffectRegistry_GetJournal(&records);
  // At least 2 + 14 + 3 + 1 = 20 records must exist before they are indexed. More are allowed, as
  // only the first 20 are compared.
  ASSERT_GE(count, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i].what, expected[i].first) << i;
    EXPECT_EQ(records[i].kind, expected[i].second) << i;
  }
}

TEST(StaticRegistrations, KeepTheGameKindRegisteredBeforeThem) {
  const Kovan_EffectKindSlot* game = Kovan_EffectRegistry_FindKind(kKovanEffectFirstGameKind);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->templateCreator, MakeTemplate<0x8000>);
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(5)->templateCreator, MakeTemplate<5>);
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(12)->extraCreator, MakeExtra<12>);
  // Kind 2 is registered but was given no extra creator, so its slot exists with that field null.
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(2)->extraCreator, nullptr);
  EXPECT_EQ(Kovan_EffectRegistry_GetDefaultCreate(), MakeComposite);
  EXPECT_EQ(Kovan_EffectRegistry_GetDefaultSecond(), MakeSecondDefault);
}

TEST(EffectRegistry, TheFirstRegistrationOfAKindWins) {
  EXPECT_FALSE(Kovan_EffectRegistry_RegisterKind(5, MakeTemplate<99>, MakeElement<99>));
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(5)->templateCreator, MakeTemplate<5>);
  // Both creators are checked because a refused registration must not replace half of the pair.
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(5)->instanceCreator, MakeElement<5>);
  EXPECT_FALSE(Kovan_EffectRegistry_RegisterExtra(3, MakeExtra<99>));
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(3)->extraCreator, MakeExtra<3>);
}

// Slot -1 marks a kind the registry does not accept.
struct SlotCase {
  uint32_t kind;
  int slot;
};

class EffectRegistrySlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(EffectRegistrySlots, MapKindsToSlotsAndRefuseTheRest) {
  EXPECT_EQ(Kovan_EffectRegistry_SlotOfKind(GetParam().kind), GetParam().slot);
  // Accepted kinds stop here: registering 0x8011, for instance, would leave a test creator in the
  // shared registry for the rest of the run.
  if (GetParam().slot >= 0) return;
  EXPECT_FALSE(Kovan_EffectRegistry_RegisterKind(GetParam().kind, MakeTemplate<99>, MakeElement<99>));
  EXPECT_FALSE(Kovan_EffectRegistry_RegisterExtra(GetParam().kind, MakeExtra<99>));
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(GetParam().kind), nullptr);
}

// Kinds 1 to 14 map to kind - 1, so 14 gives 13. Game kinds follow from slot 14: 0x8011 is 17
// above 0x8000 and gives 31, the last slot. The refused values lie just outside the two ranges.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectRegistrySlots,
                         ::testing::Values(SlotCase{1, 0}, SlotCase{14, 13}, SlotCase{0x8000, 14},
                                           SlotCase{0x8011, 31}, SlotCase{0, -1}, SlotCase{15, -1},
                                           SlotCase{0x7FFF, -1}, SlotCase{0x8012, -1}));

TEST(EffectRegistry, DefaultHooksAreReplacedOnlyWhenForced) {
  EXPECT_FALSE(Kovan_EffectRegistry_SetDefaultCreate(MakeOtherDefault, false));
  EXPECT_EQ(Kovan_EffectRegistry_GetDefaultCreate(), MakeComposite);
  EXPECT_TRUE(Kovan_EffectRegistry_SetDefaultSecond(MakeOtherDefault, true));
  EXPECT_EQ(Kovan_EffectRegistry_GetDefaultSecond(), MakeOtherDefault);
  // Puts the hook back, since another test expects MakeSecondDefault and the tests may run in
  // another order.
  EXPECT_TRUE(Kovan_EffectRegistry_SetDefaultSecond(MakeSecondDefault, true));
}

}  // namespace
