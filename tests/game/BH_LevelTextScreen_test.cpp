// The game's draw of the level's info labels: a client label seen by the camera queues its
// title and lines, and the frame the game draws from that queue equals the screen the
// test composes from the font's glyph patterns, the title two lines above the label's
// point and each line a line height lower; a debug message drawn beside it keeps its '%'.
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "game/world/BH_EngineWorldServices.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"

namespace {

constexpr uint32_t kLabelGuid = 1900;
constexpr float kLabelX = 40.0f;
constexpr float kLabelY = 100.0f;

// The label's point lands at (40, 100) whenever it is ahead of the camera.
const Kovan_InfoLabelViewLink kView{[](Kovan_Vector3* position, Kovan_Vector3* forward) {
                                      *position = {};
                                      *forward = {0.0f, 0.0f, 1.0f};
                                      // The camera sits at the origin looking along +z, so the
                                      // label placed at (0, 0, 10) is ten units straight ahead.
                                      return true;
                                    },
                                    [](const Kovan_Vector3& point, float* x, float* y) {
                                      *x = kLabelX;
                                      *y = kLabelY;
                                      // The screen point is written even for a point behind the
                                      // camera; only this result tells whether it may be used. The
                                      // label's z of 10 gives true.
                                      return point.z > 0.0f;
                                    },
                                    [](const Kovan_Vector3&) { return true; },
                                    [](Kovan_Vector3*) { return false; }};

// Brings up the entity, event and session services a client label needs on top of the font device.
// The label and debug queues, the view link and the entity tables outlive a single test, so
// teardown has to empty them.
class BH_LevelTextScreenTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_NetSessionSettings settings;
    settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
    settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
    Kovan_InfoLabel_SetViewLink(&kView);
    Kovan_InfoLabel_ResetQueue();
  }
  // Runs roughly opposite to SetUp: entities are destroyed while events, messages and the session
  // still exist, and the list pools go after the entities that were in them.
  void TearDown() override {
    Kovan_InfoLabel_ResetQueue();
    Kovan_DebugMessage_ResetQueue();
    Kovan_InfoLabel_SetViewLink(nullptr);
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    FontFixture::TearDown();
  }
};

TEST_F(BH_LevelTextScreenTest, TheDrawnLabelEqualsItsComposedScreen) {
  CreateDevice(320, 180);
  // Point sampling keeps neighbouring texels from blending, so the drawn glyphs can match the
  // composed patterns pixel for pixel.
  Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  const Kovan_FontDesign design = LayoutDesign();
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(design)), 0);

  Kovan_InfoLabelRecord record;
  record.m_xPosition = {0.0f, 0.0f, 10.0f};
  record.m_afColour[1] = 200.0f;
  // Assigning the whole word leaves the radius-test and look-at-test bits clear.
  record.m_uDisplayFlags = kKovanLabelShowStarted;
  std::strcpy(record.m_szTitle, "Vault");
  std::strcpy(record.m_aszLines[0], "Keep out");
  std::strcpy(record.m_aszLines[1], "AV-7");
  Kovan_Message* message = Kovan_Message_Alloc(123, kKovanInfoLabelRecordSize, kKovanTypeInfoLabel, nullptr);
  ASSERT_NE(message, nullptr);
  Kovan_InfoLabelRecord_Encode(record, message->m_pPayload);
  // The source carries the label's guid, so it must be set before the client entity is created
  // from the message.
  message->m_uSource = kLabelGuid;
  Kovan_Entity* label = Kovan_InfoLabelClientEntity_CreateFromMessage(message);
  Kovan_Message_Free(message);
  ASSERT_NE(label, nullptr);
  label->FrameUpdate();
  // One entry for the title and one for each of the two filled lines; the lines left blank add
  // none.
  ASSERT_EQ(Kovan_InfoLabel_Queue().GetEntries().size(), 3u);

  // In a printf format "% d" is a conversion, so using this text as a format would alter what is
  // drawn.
  ASSERT_TRUE(Kovan_DebugMessage_Queue().Add(150.0f, 40.0f, 0, 0xFF40FF40u, "50% done"));

  BeginFrame(0xFF000000);
  // One call draws both queues and also empties them, so the same text is not drawn again next
  // frame.
  BH_EngineWorldServices().DrawDebugTextLists();
  EXPECT_TRUE(Kovan_InfoLabel_Queue().GetEntries().empty());
  EXPECT_TRUE(Kovan_DebugMessage_Queue().GetEntries().empty());

  constexpr int32_t kLineHeight = 14;
  // Alpha, red, green, blue: the record's 200 in channel 1 is the 0xC8 in green, and the untouched
  // channels are full.
  constexpr uint32_t kColour = 0xFFFFC8FF;
  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(320, 180, 0);
  const auto x = static_cast<int32_t>(kLabelX);
  const auto y = static_cast<int32_t>(kLabelY);
  // With y at 100 and a line height of 14 the title lands at 72, the first line at 100 and the
  // second at 114.
  Kovan_ScreenImage_DrawText(expected, design, u"Vault", x, y - 2 * kLineHeight, kColour);
  Kovan_ScreenImage_DrawText(expected, design, u"Keep out", x, y, kColour);
  Kovan_ScreenImage_DrawText(expected, design, u"AV-7", x, y + kLineHeight, kColour);
  Kovan_ScreenImage_DrawText(expected, design, u"50% done", 150, 40, 0xFF40FF40u);
  ExpectScreen(expected, "info_label_320x180");
}

}  // namespace
