// The player's look: the aim ray (the point dropped onto the ground unless its face is
// marked 0x10, the character met judged friend or foe, the own and the dead left out),
// the name tags (in front, within the tag range, with a tag marker, at most 19), the
// client player entity looking only for the local player, and the debug drawing's
// frame against the image computed from the look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_PlayerSight.h"
#include "game/world/BH_EngineWorldServices.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"

namespace {

constexpr uint32_t kOwn = 100;
constexpr uint32_t kNone = 999;

// A world the double answers from: the camera at the origin looking along +z, a ready
// weapon of range 50 and tag range 30, one hit for the aim ray, the ground 2 below.
struct SightWorld {
  bool m_bWeaponReady = true;
  bool m_bAimHits = true;
  BH_SightHit m_xAimHit{10.0f, 200, 0};
  float m_fGround = 2.0f;
  std::vector<BH_SightCharacter> m_axCharacters;
  std::vector<uint32_t> m_auIgnored;  // the aim rays' ignored entity
  int32_t m_iGroundProbes = 0;
};
SightWorld g_xWorld;

const BH_PlayerSightLink kDouble{
    [](Kovan_Vector3* eye, Kovan_Vector3* forward) {
      *eye = {};
      *forward = {0.0f, 0.0f, 1.0f};
      return true;
    },
    [](uint32_t, float* range, float* tagRange) {
      *range = 50.0f;
      *tagRange = 30.0f;
      return g_xWorld.m_bWeaponReady;
    },
    [](const Kovan_Vector3&, const Kovan_Vector3&, float, uint32_t ignored, bool levelOnly, BH_SightHit* hit) {
      if (levelOnly) {
        ++g_xWorld.m_iGroundProbes;
        *hit = {g_xWorld.m_fGround, kNone, 0};
        return true;
      }
      g_xWorld.m_auIgnored.push_back(ignored);
      *hit = g_xWorld.m_xAimHit;
      return g_xWorld.m_bAimHits;
    },
    [] { return g_xWorld.m_axCharacters; },
    [](uint32_t guid, BH_SightCharacter* character) {
      for (const BH_SightCharacter& known : g_xWorld.m_axCharacters) {
        if (known.m_uGuid != guid) continue;
        *character = known;
        return true;
      }
      return false;
    },
    [](const Kovan_Vector3& point, float* x, float* y) {
      *x = 160.0f + 10.0f * point.x;
      *y = 90.0f + 10.0f * point.y;
      return point.z > 0.0f;
    }};

BH_SightCharacter Tagged(uint32_t guid, const Kovan_Vector3& at, int32_t team = 2, float health = 100.0f) {
  return {guid, health, team, true, at};
}

std::map<uint32_t, int32_t> g_xPlayerTeams;
int32_t PlayerTeamOf(uint32_t character) {
  const auto found = g_xPlayerTeams.find(character);
  return found != g_xPlayerTeams.end() ? found->second : -1;
}

class PlayerSightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_xWorld = SightWorld();
    g_xPlayerTeams.clear();
    BH_PlayerSight_Install(&kDouble);
  }
  void TearDown() override {
    BH_PlayerSight_Install(nullptr);
    BH_PlayerSight_SetTagAngle(kBHDefaultTagAngle);
  }
  static BH_SightJudgement Judgement(bool singlePlayer, int32_t mode, int32_t ownTeam) {
    return {singlePlayer, mode, ownTeam, &PlayerTeamOf};
  }
};

TEST_F(PlayerSightTest, TheAimRayFindsItsPointAndJudgesTheCharacterItMeets) {
  struct Case {
    const char* m_pName;
    bool m_bHits;
    uint16_t m_uFaceFlags;
    uint32_t m_uEntity;
    float m_fHealth;
    bool m_bSinglePlayer;
    int32_t m_iMode;
    int32_t m_iPlayerTeam;  // of the player controlling the character met (-1 none)
    float m_fAimZ, m_fAimY;
    uint32_t m_uTarget;
    bool m_bFriendly, m_bEnemy;
  } cases[] = {
      {"an enemy on team 2", true, 0, 200, 100.0f, true, 0, -1, 10.0f, 2.0f, 200, false, true},
      {"a marked face keeps the point", true, kBHAimStaysFace, 200, 100.0f, true, 0, -1, 10.0f, 0.0f, 200, false,
       true},
      {"nothing met: the range, dropped", false, 0, 200, 100.0f, true, 0, -1, 50.0f, 2.0f, kNone, false, false},
      {"the dead are no target", true, 0, 200, 0.0f, true, 0, -1, 10.0f, 2.0f, kNone, false, false},
      {"the level is no target", true, 0, kNone, 100.0f, true, 0, -1, 10.0f, 2.0f, kNone, false, false},
      {"a friend on team 1", true, 0, 201, 100.0f, true, 0, -1, 10.0f, 2.0f, 201, true, false},
      {"mode 4: all are enemies", true, 0, 201, 100.0f, false, 4, 3, 10.0f, 2.0f, 201, false, true},
      {"mode 5: the same team", true, 0, 201, 100.0f, false, 5, 3, 10.0f, 2.0f, 201, true, false},
      {"mode 9: another team", true, 0, 201, 100.0f, false, 9, 4, 10.0f, 2.0f, 201, false, true},
      {"mode 7: no player", true, 0, 201, 100.0f, false, 7, -1, 10.0f, 2.0f, 201, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    g_xWorld.m_bAimHits = c.m_bHits;
    g_xWorld.m_xAimHit = {10.0f, c.m_uEntity, c.m_uFaceFlags};
    g_xWorld.m_axCharacters = {Tagged(200, {0, 0, 10}, 2, c.m_fHealth), Tagged(201, {0, 0, 10}, 1, c.m_fHealth)};
    if (c.m_iPlayerTeam >= 0) g_xPlayerTeams[201] = c.m_iPlayerTeam;
    const BH_PlayerSight sight = BH_PlayerSight_Look(kOwn, Judgement(c.m_bSinglePlayer, c.m_iMode, 3));
    ASSERT_TRUE(sight.m_bAiming) << c.m_pName;
    EXPECT_FLOAT_EQ(sight.m_xAimPoint.z, c.m_fAimZ) << c.m_pName;
    EXPECT_FLOAT_EQ(sight.m_xAimPoint.y, c.m_fAimY) << c.m_pName;
    EXPECT_EQ(sight.m_uAimTarget, c.m_uTarget) << c.m_pName;
    EXPECT_EQ(sight.m_bFriendly, c.m_bFriendly) << c.m_pName;
    EXPECT_EQ(sight.m_bEnemy, c.m_bEnemy) << c.m_pName;
    EXPECT_EQ(g_xWorld.m_auIgnored, std::vector<uint32_t>{kOwn}) << c.m_pName;
  }
}

TEST_F(PlayerSightTest, WithoutAReadyWeaponOrACharacterNothingIsLookedAt) {
  g_xWorld.m_axCharacters = {Tagged(200, {0, 0, 5})};
  g_xWorld.m_bWeaponReady = false;
  BH_PlayerSight sight = BH_PlayerSight_Look(kOwn, Judgement(true, 0, 0));
  EXPECT_FALSE(sight.m_bAiming);
  EXPECT_EQ(sight.m_iTagCount, 0);
  g_xWorld.m_bWeaponReady = true;
  sight = BH_PlayerSight_Look(kNone, Judgement(true, 0, 0));
  EXPECT_FALSE(sight.m_bAiming);
  EXPECT_TRUE(g_xWorld.m_auIgnored.empty());
  BH_PlayerSight_Install(nullptr);
  EXPECT_FALSE(BH_PlayerSight_Look(kOwn, Judgement(true, 0, 0)).m_bAiming);
}

TEST_F(PlayerSightTest, NameTagsGoToTheLivingInFrontWithinRangeAndStopAtNineteen) {
  g_xWorld.m_axCharacters = {
      Tagged(kOwn, {0, 0, 5}),                  // the player's own character
      Tagged(301, {0, 0, 30}),                  // exactly at the tag range
      Tagged(302, {0, 0, 30.5f}),               // beyond it
      Tagged(303, {5, 0, 0}),                   // square to the camera: on the cone's edge
      Tagged(304, {-1, 0, -5}),                 // behind
      Tagged(305, {0, 0, 5}, 2, 0.0f),          // dead
      {306, 100.0f, 1, false, {0, 0, 5}},       // no tag marker
      Tagged(307, {2, -1, 10}, 1),              // a friend
  };
  BH_PlayerSight sight = BH_PlayerSight_Look(kOwn, Judgement(true, 0, 0));
  ASSERT_EQ(sight.m_iTagCount, 3);
  EXPECT_EQ(sight.m_axTags[0].m_uGuid, 301u);
  EXPECT_EQ(sight.m_axTags[1].m_uGuid, 303u);
  EXPECT_EQ(sight.m_axTags[2].m_uGuid, 307u);
  EXPECT_FALSE(sight.m_axTags[0].m_bFriendly);
  EXPECT_TRUE(sight.m_axTags[2].m_bFriendly);
  EXPECT_FLOAT_EQ(sight.m_axTags[2].m_fScreenX, 180.0f);
  EXPECT_FLOAT_EQ(sight.m_axTags[2].m_fScreenY, 80.0f);

  // A third of the default angle: a cone of 30 degrees about the axis each side.
  BH_PlayerSight_SetTagAngle(kBHDefaultTagAngle / 3.0f);
  g_xWorld.m_axCharacters = {Tagged(311, {0.55f, 0, 1}), Tagged(312, {0.6f, 0, 1})};
  sight = BH_PlayerSight_Look(kOwn, Judgement(true, 0, 0));
  ASSERT_EQ(sight.m_iTagCount, 1);
  EXPECT_EQ(sight.m_axTags[0].m_uGuid, 311u);

  // Twenty-one in view: the first nineteen in the table's order.
  BH_PlayerSight_SetTagAngle(kBHDefaultTagAngle);
  g_xWorld.m_axCharacters.clear();
  for (uint32_t i = 0; i < 21; ++i) g_xWorld.m_axCharacters.push_back(Tagged(400 + i, {0, 0, 1.0f + i}));
  sight = BH_PlayerSight_Look(kOwn, Judgement(true, 0, 0));
  ASSERT_EQ(sight.m_iTagCount, kBHMaxNameTags);
  EXPECT_EQ(sight.m_axTags[18].m_uGuid, 418u);
}

class PlayerEntitySightTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    g_xWorld = SightWorld();
    BH_PlayerSight_Install(&kDouble);
  }
  void TearDown() override {
    BH_PlayerSight_Install(nullptr);
    BH_ObjectsTest::TearDown();
  }
};

TEST_F(PlayerEntitySightTest, OnlyTheLocalPlayersEntityLooksEachFrame) {
  g_xWorld.m_axCharacters = {Tagged(200, {0, 0, 10})};
  BH_PlayerEntityClient local(BH_Game_GetLocalPlayerId());
  BH_PlayerEntityClient other(BH_Game_GetLocalPlayerId() + 1);
  local.SetCharacter(kOwn);
  other.SetCharacter(kOwn + 1);
  local.FrameUpdate();
  other.FrameUpdate();
  EXPECT_EQ(local.GetSight().m_uAimTarget, 200u);
  EXPECT_TRUE(local.GetSight().m_bEnemy);
  EXPECT_EQ(local.GetSight().m_iTagCount, 1);
  EXPECT_FALSE(other.GetSight().m_bAiming);
  EXPECT_EQ(g_xWorld.m_auIgnored, std::vector<uint32_t>{kOwn});
  EXPECT_EQ(BH_PlayerEntityClient_FindByCharacter(kOwn + 1), &other);
  EXPECT_EQ(BH_PlayerEntityClient_FindByCharacter(kNone), nullptr);
}

// The debug drawing through the frame's debug text step, on a 320 x 180 software device,
// against the image computed from the look: the ray and the cross's arms as the pixels
// their segments, projected by the device's transforms, pass through (pixel centres on
// whole coordinates), the names in the layout font at the tags' points, nothing else.
class PlayerSightDrawTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    Kovan_PC_DebugLines_InstallServices();
    BH_PlayerSight_SetDebugDraw(true);
  }
  void TearDown() override {
    BH_PlayerSight_SetDebugDraw(false);
    Kovan_DebugMessage_ResetQueue();
    FontFixture::TearDown();
  }
};

struct ScreenSegment {
  float m_afFrom[2], m_afTo[2];
};

float DistanceToSegment(float x, float y, const ScreenSegment& s) {
  const float dx = s.m_afTo[0] - s.m_afFrom[0], dy = s.m_afTo[1] - s.m_afFrom[1];
  const float lengthSquared = dx * dx + dy * dy;
  float t = lengthSquared > 0.0f ? ((x - s.m_afFrom[0]) * dx + (y - s.m_afFrom[1]) * dy) / lengthSquared : 0.0f;
  t = std::fmin(1.0f, std::fmax(0.0f, t));
  return std::hypot(x - (s.m_afFrom[0] + t * dx), y - (s.m_afFrom[1] + t * dy));
}

TEST_F(PlayerSightDrawTest, TheAimCrossAndTheTagNamesMatchTheImageComputedFromTheLook) {
  constexpr uint32_t kWidth = 320, kHeight = 180;
  CreateDevice(kWidth, kHeight);
  Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  const Kovan_FontDesign design = LayoutDesign();
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(design)), 0);

  BH_PlayerSight sight;
  sight.m_bAiming = true;
  sight.m_xAimStart = {-1.2f, 0.5f, 2.0f};
  sight.m_xAimPoint = {0.8f, -0.4f, 3.0f};
  sight.m_uAimTarget = 200;
  sight.m_bEnemy = true;
  sight.m_iTagCount = 1;
  sight.m_axTags[0] = {200, false, sight.m_xAimPoint, 20.0f, 20.0f};
  BeginFrame(0xFF000000);
  BH_PlayerSight_DrawDebug(sight, [](uint32_t) { return "Player1001"; });
  // The lines went through the device's transforms: the expected image projects by them.
  D3DMATRIX world, view, projection;
  Device()->GetTransform(D3DTS_WORLD, &world);
  Device()->GetTransform(D3DTS_VIEW, &view);
  Device()->GetTransform(D3DTS_PROJECTION, &projection);
  BH_EngineWorldServices().DrawDebugTextLists();

  auto toPixel = [&](const Kovan_Vector3& p, float* out) {
    float v[4] = {p.x, p.y, p.z, 1.0f};
    for (const D3DMATRIX* matrix : {&world, &view, &projection}) {
      float r[4] = {};
      for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) r[column] += v[row] * matrix->m[row][column];
      std::copy(r, r + 4, v);
    }
    out[0] = (v[0] / v[3] + 1.0f) * 0.5f * kWidth;
    out[1] = (1.0f - v[1] / v[3]) * 0.5f * kHeight;
  };
  std::vector<ScreenSegment> segments;
  auto addSegment = [&](const Kovan_Vector3& a, const Kovan_Vector3& b) {
    ScreenSegment segment;
    toPixel(a, segment.m_afFrom);
    toPixel(b, segment.m_afTo);
    segments.push_back(segment);
  };
  addSegment(sight.m_xAimStart, sight.m_xAimPoint);
  const float length = BH_PlayerSight_CrossArm(sight);
  EXPECT_FLOAT_EQ(length, 0.1f);  // the ray is 2.4 long: the least arm
  BH_PlayerSight far;
  far.m_xAimPoint = {0.0f, 0.0f, 50.0f};
  EXPECT_FLOAT_EQ(BH_PlayerSight_CrossArm(far), 1.0f);  // a fiftieth of a long ray
  for (const Kovan_Vector3& arm : {Kovan_Vector3{length, 0, 0}, Kovan_Vector3{0, length, 0}, Kovan_Vector3{0, 0, length}})
    addSegment(sight.m_xAimPoint - arm, sight.m_xAimPoint + arm);

  Kovan_ScreenImage text = Kovan_ScreenImage_Make(kWidth, kHeight, 0);
  Kovan_ScreenImage_DrawText(text, design, u"Player1001", 20, 20, 0xFFFF0000u);
  const Kovan_ScreenImage drawn = ReadBackBuffer();
  int32_t onLine = 0, onLineLit = 0, wrong = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t pixel = drawn.m_auPixels[y * kWidth + x] & 0xFFFFFF;
      const uint32_t textPixel = text.m_auPixels[y * kWidth + x] & 0xFFFFFF;
      float nearest = 1e9f;
      for (const ScreenSegment& segment : segments)
        nearest = std::fmin(nearest, DistanceToSegment(static_cast<float>(x), static_cast<float>(y), segment));
      if (nearest < 0.25f) {
        ++onLine;
        onLineLit += pixel == 0xFF0000u;  // red: the target is an enemy
      } else if (nearest > 1.5f && pixel != textPixel) {
        ++wrong;
      }
    }
  }
  EXPECT_GT(onLine, 60);
  EXPECT_GE(onLineLit * 10, onLine * 9);  // the pixels the segments pass through are lit
  EXPECT_EQ(wrong, 0);                    // away from them only the name is drawn
}

}  // namespace
