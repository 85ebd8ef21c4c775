// The game's stencil element: read from a level's effect definitions through the creator
// the game installs, and drawn as stencil states on the software device.

#include "game/objects/BH_FxStencilMask.h"

#include <gtest/gtest.h>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/world/BH_EngineWorldServices.h"
#include "tests/render/fsfx/fsfx_fixture.h"

namespace {

constexpr uint32_t kEffect = 0x5E7C11u;

// Packs one element record around a body the caller has already written. The body layout follows
// the version: version 1 is a single byte, version 2 is two 32-bit words, mask first and then
// reference.
Kovan_FsfxElementDesc StencilRecord(int32_t version, const Kovan_ByteWriter& body) {
  Kovan_FsfxElementDesc element;
  element.m_iType = kKovanFsfxGameTypeStencilMask;
  element.m_iVersion = version;
  element.m_xBody = body.Bytes();
  return element;
}

class FxStencilMaskTest : public FsfxFixture {
 protected:
  // The hooks must be in place before a definition is loaded, because they supply the creator for
  // this element type; without them creation returns null.
  void SetUp() override {
    FsfxFixture::SetUp();
    BH_Game_InstallEngineHooks();
  }
  void TearDown() override {
    BH_Game_RemoveEngineHooks();
    FsfxFixture::TearDown();
  }
  // Both steps are checked: at() throws on a bad index, and the reference cast throws if the
  // creator built another type.
  const BH_Fsfx_Element_StencilMask& ElementOf(const Kovan_Fsfx_Definition& definition, size_t index) {
    return dynamic_cast<const BH_Fsfx_Element_StencilMask&>(*definition.m_axElements.at(index));
  }
};

TEST_F(FxStencilMaskTest, BothRecordVersionsReadThroughTheGamesCreatorKeepingThreeBits) {
  Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
  // The version 1 byte becomes the mask, with reference 0. Version 2 values keep their low three
  // bits: 0x0F becomes 7, and 0x0B (binary 1011) becomes 3.
  desc.m_axElements = {StencilRecord(1, Kovan_ByteWriter().U8(1)), StencilRecord(1, Kovan_ByteWriter().U8(0)),
                       StencilRecord(2, Kovan_ByteWriter().U32(0x0F).U32(0x0B))};
  const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->m_axElements.size(), 3u);
  const struct {
    uint32_t mask;
    uint32_t reference;
  } expected[] = {{1, 0}, {0, 0}, {7, 3}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ElementOf(*definition, i).m_uReadMask, expected[i].mask);
    EXPECT_EQ(ElementOf(*definition, i).m_uReference, expected[i].reference);
  }
  // TearDown removes the hooks again after this, so removal has to tolerate a repeated call.
  BH_Game_RemoveEngineHooks();
  EXPECT_EQ(Kovan_Fsfx_CreateElement(kKovanFsfxGameTypeStencilMask), nullptr) << "the creator goes with the hooks";
}

class FxStencilMaskDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the size is changed, so TearDown can put the shared options back for later
    // tests.
    options_ = Kovan_PC_GetGraphicsOptions();
    Kovan_PC_GetGraphicsOptions().width = 640;
    Kovan_PC_GetGraphicsOptions().height = 480;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  void TearDown() override {
    Kovan_PC_RenderShutdown();
    Kovan_PC_GetGraphicsOptions() = options_;
  }
  static DWORD State(D3DRENDERSTATETYPE state) {
    // A preset that no expectation uses, so a failed query cannot pass for a real state.
    DWORD value = 0xDEAD;
    Kovan_PC_GetD3DDevice()->GetRenderState(state, &value);
    return value;
  }
  // The element is gone on return; the states it set stay on the device for the caller to inspect.
  // Fields set here bypass the record reader, so 0x0F reaches the device uncut.
  static void Draw(uint32_t mask, uint32_t reference) {
    BH_Fsfx_Element_StencilMask element;
    element.m_uReadMask = mask;
    element.m_uReference = reference;
    element.Render(1.0f);
  }

  Kovan_PC_GraphicsOptions options_;
};

TEST_F(FxStencilMaskDrawTest, AMaskLimitsWhatFollowsToTheReferenceAndMaskZeroLiftsIt) {
  Draw(0x0F, 2);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 1u);
  EXPECT_EQ(State(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_EQUAL));
  EXPECT_EQ(State(D3DRS_STENCILREF), 2u);
  EXPECT_EQ(State(D3DRS_STENCILMASK), 0x0Fu);
  EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), 255u);
  // Value 1 is D3DSTENCILOP_KEEP: drawing under the limit leaves the stencil contents alone, even
  // with all eight write bits open.
  for (D3DRENDERSTATETYPE operation : {D3DRS_STENCILPASS, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL}) {
    EXPECT_EQ(State(operation), 1u) << "keep, for state " << operation;
  }
  EXPECT_TRUE(Kovan_PC_GetRenderStates().m_bStencilTest);

  // Reference 5 is passed only to show that it is ignored: mask zero switches the test off, and
  // the 2 from the first draw remains.
  Draw(0, 5);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 0u);
  EXPECT_FALSE(Kovan_PC_GetRenderStates().m_bStencilTest);
  EXPECT_EQ(State(D3DRS_STENCILREF), 2u) << "an unmasked element leaves the comparison as it was";
}

// The world's frame lifts what an element left on through the game's stencil hook.
TEST_F(FxStencilMaskDrawTest, TheWorldsStencilStepLiftsAnElementsLimit) {
  BH_Game_InstallEngineHooks();
  Draw(3, 1);
  ASSERT_EQ(State(D3DRS_STENCILENABLE), 1u);
  BH_EngineWorldServices_Get().CallStencilHook(-1, -1);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 0u);
  BH_Game_RemoveEngineHooks();
  // The hook call above left the test off, so the limit must be drawn again before checking that
  // an unhooked call leaves it on.
  Draw(3, 1);
  BH_EngineWorldServices_Get().CallStencilHook(-1, -1);
  EXPECT_EQ(State(D3DRS_STENCILENABLE), 1u) << "no hook installed, nothing changes";
}

}  // namespace
