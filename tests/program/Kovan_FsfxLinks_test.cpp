// The full-screen effects as the program links them: engine messages 33 and 39 start an
// effect on every active list, and the level reset stops every running effect.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/program/Kovan_FsfxLinks.h"
#include "engine/program/Kovan_LevelLinks.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// Drives the effects from outside, through dispatched messages, the level reset link and a tint
// element, and reads the outcome back from the active lists or the screen tint. The fixture
// installs the links, opens a session, registers one effect definition and creates two lists, so a
// start or stop that reached just one list would fail. Weights are checked after an update of
// known length, because the fades move with the time passed in.
constexpr uint32_t kEffect = 0xAB;

// Packs the words as consecutive little-endian 32-bit values, so {a, b, c} gives a 12-byte
// payload. The message stays owned by this helper: it is freed after the dispatcher returns, and
// the result is kept in a local until then.
bool Dispatch(uint16_t id, std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> payload(words.size() * 4);
  size_t at = 0;
  for (uint32_t word : words) {
    Kovan_StoreLittleEndian32(word, payload.data() + at);
    at += 4;
  }
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
  std::memcpy(message->m_pPayload, payload.data(), payload.size());
  message->m_uDestination = 1;
  const bool taken = Kovan_Net_RunEngineDispatcher(message);
  Kovan_Message_Free(message);
  return taken;
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. It serves
// both to put floats into message words and to compare floats exactly.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

class FsfxLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Kovan_ResourceGroup_Begin(0x51, "FsfxLinks", 3));
    Kovan_FsfxLinks_Install();
    Kovan_EngineServices_Install();
    Kovan_LevelLinks_Install();
    ASSERT_TRUE(Kovan_Net_SessionStart(Kovan_NetSessionSettings{}));
    auto* definition = new Kovan_Fsfx_Definition();
    definition->m_uNameHash = kEffect;
    definition->m_bExclusive = false;
    ASSERT_TRUE(Kovan_Fsfx_AddDefinition(definition));
    for (int32_t owner : {1, 2}) lists_.push_back(Kovan_Fsfx_CreateActiveList(owner));
  }
  // Undoes SetUp in reverse, with the session ended and the lists destroyed while the links are
  // still installed.
  void TearDown() override {
    Kovan_Net_SessionEnd();
    Kovan_Fsfx_DestroyAllActiveLists();
    Kovan_LevelLinks_Remove();
    Kovan_EngineServices_Remove();
    Kovan_FsfxLinks_Remove();
    Kovan_ResourceGroup_Shutdown();
  }
  void ExpectWeights(float weight) const {
    for (const Kovan_Fsfx_ActiveList* list : lists_) {
      const Kovan_Fsfx_Entry* entry = list->FindEntry(kEffect);
      // A fatal failure leaves this helper only; the calling case carries on.
      ASSERT_NE(entry, nullptr);
      EXPECT_FLOAT_EQ(entry->fade.current, weight);
    }
  }

  std::vector<Kovan_Fsfx_ActiveList*> lists_;
};

TEST_F(FsfxLinksTest, EngineMessagesStartTheEffectOnEveryList) {
  // Weight 0.5 over 2 seconds: after 1 second the fade is half way, 0.5 * 1 / 2 = 0.25.
  ASSERT_TRUE(Dispatch(39, {kEffect, Bits(0.5f), Bits(2.0f)}));
  Kovan_Fsfx_UpdateAllBy(1.0f);
  ExpectWeights(0.25f);
  // This message carries no weight or time, and one 16 ms update must already show full weight.
  ASSERT_TRUE(Dispatch(33, {kEffect}));
  Kovan_Fsfx_UpdateAllBy(0.016f);
  ExpectWeights(1.0f);
}

TEST_F(FsfxLinksTest, TheLevelResetStopsEveryRunningEffect) {
  Kovan_Fsfx_StartEffectAll(kEffect, 1.0f, 0.0f);
  ASSERT_NE(Kovan_World_GetLevelResetLink(), nullptr);
  ASSERT_NE(Kovan_World_GetLevelResetLink()->StopFullScreenEffects, nullptr);
  Kovan_World_GetLevelResetLink()->StopFullScreenEffects();
  // The entry must be gone from the list, not merely faded to zero.
  for (const Kovan_Fsfx_ActiveList* list : lists_) EXPECT_EQ(list->FindEntry(kEffect), nullptr);
}

// The level's glow settings pass through a tint element unchanged.
TEST_F(FsfxLinksTest, TheTintElementReachesTheScreenTintAndLeavesItsSettings) {
  ASSERT_TRUE(Kovan_Fsfx_HasScreenTintLink());
  // None of these values is exact in binary, so the bit comparisons below can reveal even a small
  // rescaling.
  Kovan_ScreenTint_SetColourRaw(0.3f, 0.2f, 0.1f);
  Kovan_ScreenTint_SetStrength(0.7f);
  std::unique_ptr<Kovan_Fsfx_Element> tint(Kovan_Fsfx_CreateElement(kKovanFsfxTint));
  tint->Render(1.0f);
  const Kovan_Vector4 colour = Kovan_ScreenTint_GetColour();
  EXPECT_EQ(Bits(colour.x), Bits(0.3f));
  EXPECT_EQ(Bits(colour.y), Bits(0.2f));
  EXPECT_EQ(Bits(colour.z), Bits(0.1f));
  EXPECT_EQ(Kovan_ScreenTint_GetStrength(), 0.7f);
  // The tint is shared state that TearDown has no call for, so the case puts it back itself.
  Kovan_ScreenTint_Restore();
}

}  // namespace
