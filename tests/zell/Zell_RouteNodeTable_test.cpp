// The route-node table beside the route graph: made once per process by the installed
// factory when the graph starts, told of the graph's resets, deleted when it shuts down.
#include "zell/nav/Zell_RouteNodeTable.h"

#include <gtest/gtest.h>

#include <string>

#include "zell/nav/Kovan_RouteGraph.h"

namespace {

std::string g_sHeard;
int g_iMade = 0;

class ListeningTable : public Zell_RouteNodeTable {
 public:
  ~ListeningTable() override { g_sHeard += "deleted "; }
  void OnInit() override { g_sHeard += "init "; }
  void OnReset() override { g_sHeard += "reset "; }
  void OnShutdown() override { g_sHeard += "shutdown "; }
};

Zell_RouteNodeTable* MakeListening() {
  ++g_iMade;
  return new ListeningTable();
}

class RouteNodeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sHeard.clear();
    g_iMade = 0;
  }
  void TearDown() override {
    Kovan_RouteGraph_Shutdown();
    Zell_RouteNodeTable_SetFactory(nullptr);
  }
};

TEST_F(RouteNodeTableTest, TheGraphsStartMakesTheTableOnceAndItsShutdownDeletesIt) {
  Zell_RouteNodeTable_SetFactory(MakeListening);
  Kovan_RouteGraph_InitLate();
  ASSERT_NE(Zell_RouteNodeTable_Get(), nullptr);
  Kovan_RouteGraph_Reset();
  Zell_RouteNodeTable_Start();  // a second start keeps the table it has
  EXPECT_EQ(g_iMade, 1);
  Kovan_RouteGraph_Shutdown();
  EXPECT_EQ(Zell_RouteNodeTable_Get(), nullptr);
  EXPECT_EQ(g_sHeard, "init reset reset init reset shutdown deleted ");
}

TEST_F(RouteNodeTableTest, WithoutAFactoryTheBaseTableIsMadeAndItsObjectsStartAtTheirDefaults) {
  Kovan_RouteGraph_InitLate();
  Zell_RouteNodeTable* table = Zell_RouteNodeTable_Get();
  ASSERT_NE(table, nullptr);
  Kovan_RouteObject* object = table->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->m_uId, 0u);
  EXPECT_EQ(object->m_xOrientation.w, 1.0f);
  table->DestroyObject(object);
}

TEST_F(RouteNodeTableTest, AFactoryThatMakesNoneLeavesNoTable) {
  Zell_RouteNodeTable_SetFactory([]() -> Zell_RouteNodeTable* { return nullptr; });
  Kovan_RouteGraph_InitLate();
  EXPECT_EQ(Zell_RouteNodeTable_Get(), nullptr);
  Kovan_RouteGraph_Reset();  // nothing to tell
}

}  // namespace
