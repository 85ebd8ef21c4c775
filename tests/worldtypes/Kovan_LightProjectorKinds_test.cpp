// The client light's projector kinds (1 projector, 2 spot) and its corona: what each kind
// gives its projector, the size factor scaling a spot's cones and field of view, the clip
// plane moving with the light, and the corona made, coloured and released through its link.

#include <cmath>
#include <map>
#include <vector>

#include "engine/world_types/Kovan_LightEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100970;

// The corona pool's stand-in: what the light last set on each live corona.
struct RecordedCorona {
  Kovan_Vector3 position;
  float size = 0.0f;
  bool noDistanceCull = false;
  bool cellTest = false;
  float depthPull = 0.0f;
  float colour[3] = {};
};

// Ids count up and are not reused within a test, so a stale id finds nothing instead of another
// light's corona. Lowering the capacity makes the pool act full.
struct CoronaStandIn {
  std::map<int32_t, RecordedCorona> live;
  int32_t next = 0;
  int32_t capacity = 4;
  static CoronaStandIn& Get() {
    static CoronaStandIn pool;
    return pool;
  }
  // Null for an id that is not live. The setters in the link use the result directly, so they need
  // an id that was made and not yet released. A returned pointer stays good until that corona is
  // erased, since map nodes do not move.
  static RecordedCorona* Find(int32_t id) {
    auto at = Get().live.find(id);
    return at != Get().live.end() ? &at->second : nullptr;
  }
  static const Kovan_LightCoronaLink& Link() {
    // The entries are matched to the link's fields by position alone, so their order must follow
    // the struct. The lambdas capture nothing, which lets them serve as plain function pointers;
    // they reach the pool through Get.
    static const Kovan_LightCoronaLink link{
        [] {
          CoronaStandIn& pool = Get();
          // -1 tells the light that no corona could be made.
          if (static_cast<int32_t>(pool.live.size()) >= pool.capacity) return -1;
          pool.live[pool.next] = {};
          return pool.next++;
        },
        [](int32_t id) { Get().live.erase(id); },
        [](int32_t id, const Kovan_Vector3& at) { Find(id)->position = at; },
        [](int32_t id, float size) { Find(id)->size = size; },
        [](int32_t, int32_t) {},
        [](int32_t id, bool on) { Find(id)->noDistanceCull = on; },
        [](int32_t id, bool on) { Find(id)->cellTest = on; },
        [](int32_t id, float pull) { Find(id)->depthPull = pull; },
        [](int32_t id, float r, float g, float b) {
          RecordedCorona* corona = Find(id);
          corona->colour[0] = r;
          corona->colour[1] = g;
          corona->colour[2] = b;
        },
    };
    return link;
  }
};

class Kovan_LightProjectorKindsTest : public Kovan_LitWorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_LitWorldTypesTest::SetUp();
    // Assigning an empty value brings back the member defaults: no coronas, next id 0, capacity 4.
    // A test may therefore change the capacity freely.
    CoronaStandIn::Get() = {};
    Kovan_LightClient_SetCoronaLink(&CoronaStandIn::Link());
  }
  void TearDown() override {
    // The link stays set through the base teardown, so a light that goes away there can still
    // release its corona.
    Kovan_LitWorldTypesTest::TearDown();
    Kovan_LightClient_SetCoronaLink(nullptr);
  }
  static Kovan_LightClientEntity* Make(const Kovan_LightRecordDesc& desc) {
    return MakeLightClient(Kovan_LightRecord_Write(desc), kGuid);
  }
};

TEST_F(Kovan_LightProjectorKindsTest, ASpotAtSizeFactorHalfGetsHalfItsConesAndFieldOfView) {
  Kovan_LightRecordDesc desc;
  desc.m_iKind = kKovanLightKindSpot;
  desc.m_uFlags |= kKovanLightRecordCurveSize;
  desc.m_afSpotCone[0] = 0.8f;  // outer
  desc.m_afSpotCone[1] = 0.4f;  // inner
  // The curve holds four values per key, and the fourth is the size factor: indices 3, 7, 11 and
  // so on become 0.5.
  for (size_t i = 3; i < desc.m_afColourCurve.size(); i += 4) desc.m_afColourCurve[i] = 0.5f;
  Kovan_LightClientEntity* light = Make(desc);
  ASSERT_NE(light, nullptr);
  RunLitFrames(1);
  // A spot is drawn by a projector alone and holds no ordinary light.
  EXPECT_EQ(light->GetLight(), nullptr);
  const Kovan_Projector* spot = light->GetProjector();
  ASSERT_NE(spot, nullptr);
  EXPECT_TRUE(spot->m_bSecondLight);
  EXPECT_FALSE(spot->m_bColoured);
  // The field of view follows the outer cone: 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(spot->m_fFieldOfView, 0.4f, 1e-5f);
  Kovan_Projector halved;
  // SetSpotCone takes the inner angle first, while the record stores the outer first: 0.4 and 0.8
  // halve to 0.2 and 0.4. Using the projector's own function for the expected values keeps its
  // formula out of the test.
  halved.SetSpotCone(0.2f, 0.4f);
  EXPECT_NEAR(spot->m_fConeOffset, halved.m_fConeOffset, 1e-5f);
  EXPECT_NEAR(spot->m_fConeScale, halved.m_fConeScale, 1e-3f);
  // Disabled, the projector goes back to its pool.
  DeliverFromHere(*light, kKovanMsgDisable);
  EXPECT_EQ(light->GetProjector(), nullptr);
}

TEST_F(Kovan_LightProjectorKindsTest, AProjectorKindTakesItsModeColourAndProjection) {
  struct Case {
    int32_t mode;
    bool orthographic;
    bool firstSwitch, secondSwitch;
    int32_t blend;  // -1: the projector's default kept
  };
  // Mode 0 sets only the coloured switch, mode 1 only the light switch, and mode 4 neither but
  // changes the blend kind to 2.
  const Case cases[] = {{0, false, false, true, -1}, {1, true, true, false, -1}, {4, false, false, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Kovan_LightRecordDesc desc;
    desc.m_iKind = kKovanLightKindProjector;
    desc.m_iProjectorMode = c.mode;
    if (c.orthographic) desc.m_uFlags |= kKovanLightRecordOrthographic;
    desc.m_afProjectorColour[1] = 0.5f;
    desc.m_afSpotCone[0] = 1.2f;
    Kovan_LightClientEntity* light = Make(desc);
    ASSERT_NE(light, nullptr);
    const Kovan_Projector* p = light->GetProjector();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_bLight, c.firstSwitch);
    EXPECT_EQ(p->m_bColoured, c.secondSwitch);
    EXPECT_FALSE(p->m_bSecondLight);
    EXPECT_EQ(p->m_iProjectionType, c.orthographic ? 0 : kKovanProjectorPerspective);
    // Compared with a newly made projector, so the test holds if the default blend changes.
    EXPECT_EQ(p->m_iBlendKind, c.blend >= 0 ? c.blend : Kovan_Projector().m_iBlendKind);
    // With no size curve the record's outer cone is the field of view as it stands, 1.2.
    EXPECT_NEAR(p->m_fFieldOfView, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(p->m_fIntensity, 1.0f);
    // The next case makes its light under the same guid, and p and light are dead after this.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_LightProjectorKindsTest, TheClipPlaneGoesThroughTheTurningLightsPlace) {
  Kovan_LightRecordDesc desc;
  desc.m_iKind = kKovanLightKindProjector;
  desc.m_uFlags |= kKovanLightRecordClipPlane;
  desc.m_afPosition[0] = 5.0f;
  desc.m_afClipPoint[1] = 2.0f;
  desc.m_afClipNormal[1] = 1.0f;
  Kovan_LightClientEntity* light = Make(desc);
  ASSERT_NE(light, nullptr);
  const Kovan_Projector* p = light->GetProjector();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->m_bClipToPlane);
  // The clip point is stored relative to the light: (0, 2, 0) with the light at x 5 lands at (5,
  // 2, 0).
  EXPECT_FLOAT_EQ(p->m_xClipPoint.x, 5.0f);
  EXPECT_FLOAT_EQ(p->m_xClipPoint.y, 2.0f);
  EXPECT_FLOAT_EQ(p->m_xPosition.x, 5.0f);
}

TEST_F(Kovan_LightProjectorKindsTest, TheCoronaTakesTwiceTheColourClampedAndGoesWithTheLight) {
  Kovan_LightRecordDesc desc;
  desc.m_uFlags |= kKovanLightRecordCorona | kKovanLightRecordCoronaCellTest;
  desc.m_afColour[0] = 0.3f;
  desc.m_afColour[1] = 0.6f;
  desc.m_afColour[2] = 2.0f;
  desc.m_afPosition[2] = 4.0f;
  desc.m_fCoronaRadius = 0.75f;
  desc.m_fCoronaValue = 0.2f;
  Kovan_LightClientEntity* light = Make(desc);
  ASSERT_NE(light, nullptr);
  const RecordedCorona* corona = CoronaStandIn::Find(light->GetCorona());
  ASSERT_NE(corona, nullptr);
  // Each channel is doubled, then capped at 1: 0.3 gives 0.6, 0.6 would give 1.2 and 2.0 would
  // give 4, so both of those stop at 1.
  EXPECT_FLOAT_EQ(corona->colour[0], 0.6f);
  EXPECT_FLOAT_EQ(corona->colour[1], 1.0f);
  EXPECT_FLOAT_EQ(corona->colour[2], 1.0f);
  EXPECT_FLOAT_EQ(corona->position.z, 4.0f);
  EXPECT_FLOAT_EQ(corona->size, 0.75f);
  EXPECT_FLOAT_EQ(corona->depthPull, 0.2f);
  EXPECT_TRUE(corona->cellTest);
  EXPECT_FALSE(corona->noDistanceCull);
  // Disabling releases the corona, so the recorded entry is erased and the pointer to it must not
  // be used again.
  DeliverFromHere(*light, kKovanMsgDisable);
  EXPECT_EQ(light->GetCorona(), -1);
  EXPECT_TRUE(CoronaStandIn::Get().live.empty());
  // A full pool leaves the light without one; the next activation tries again.
  CoronaStandIn::Get().capacity = 0;
  DeliverFromHere(*light, kKovanMsgEnable);
  EXPECT_EQ(light->GetCorona(), -1);
  // Failing to get a corona must not cost the light itself.
  EXPECT_NE(light->GetLight(), nullptr);
  CoronaStandIn::Get().capacity = 4;
  // A corona is asked for only on activation, so the light is turned off and on again after the
  // pool has room.
  DeliverFromHere(*light, kKovanMsgDisable);
  DeliverFromHere(*light, kKovanMsgEnable);
  EXPECT_NE(light->GetCorona(), -1);
}

}  // namespace
