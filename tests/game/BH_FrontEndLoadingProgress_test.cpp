// The loading page's progress: the console variable the page binds, and a level file's
// load raising it, reported on the loading thread and published on the main one.

#include "game/frontend/BH_FrontEndLoadingProgress.h"

#include <gtest/gtest.h>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"

namespace {

float Variable() {
  const Kovan_Console_Var* variable = Kovan_Console_FindVar(u"BH.FrontEnd.LoadingProgress");
  EXPECT_NE(variable, nullptr);
  return variable != nullptr ? *static_cast<const float*>(variable->value) : -1.0f;
}

class BH_LoadingProgressTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    m_xProgress.RegisterProgressVariable();
  }
  BH_FrontEndLoadingProgress m_xProgress;
};

TEST_F(BH_LoadingProgressTest, TheVariableReadsWhatWasPublished) {
  EXPECT_FALSE(m_xProgress.SetProgress(0.5f)) << "the page draws the bar: no redraw asked";
  EXPECT_EQ(Variable(), 0.0f) << "not yet published";
  EXPECT_TRUE(m_xProgress.Publish());
  EXPECT_EQ(Variable(), 0.5f);
  EXPECT_FALSE(m_xProgress.Publish()) << "nothing new";
  m_xProgress.Reset();
  EXPECT_EQ(Variable(), 0.0f);
}

TEST_F(BH_LoadingProgressTest, ALoadRaisesItToOne) {
  // The file information chunk gives the load its total: the container's own size.
  const auto build = [](uint32_t total) {
    Kovan_ChunkWriter chunks;
    Kovan_ChunkWriter_AddFileInfo(chunks, total, false);
    for (uint8_t i = 0; i < 4; ++i) chunks.Add("NOTE", 1, {}, Kovan_Bytes(256, i));
    return chunks;
  };
  const Kovan_ChunkWriter chunks = build(static_cast<uint32_t>(build(0).FinishContainer().size()));
  m_xProgress.Reset();
  Kovan_Resource_SetLoadProgress(&m_xProgress, 1.0f, nullptr);
  ASSERT_TRUE(Load(chunks));
  Kovan_Resource_SetLoadProgress(nullptr, 0.0f, nullptr);
  m_xProgress.Publish();
  EXPECT_FLOAT_EQ(Variable(), 1.0f);
}

}  // namespace
