// The imposter passes' choice of views and their registers, against values worked out
// from the views, the batch's window and the set's tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/fx/Kovan_BotanicalImposter.h"

namespace {

// Columns are the camera's right, up and forward, so this one looks along (0, 0, 1).
constexpr float kAlongZ[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A view `angle` radians round from facing a camera that looks along +z, taking
// minimum cosine 0.5, angles A = 0 and B = 1, a 2 x 3 quad and the texture corners.
Kovan_Botanical_ImposterView ViewAt(float angle, float u = 0.25f, float v = 0.75f, float u2 = 0.5f,
                                    float v2 = 0.5f) {
  Kovan_Botanical_ImposterView view;
  // At angle 0 this is (0, 0, -1), straight back at the camera, so the cosine between the view and
  // the reversed forward axis is cos(angle).
  view.m_xDirection = {std::sin(angle), 0.0f, -std::cos(angle)};
  // The order is the layout the code under test reads: minimum cosine, B, A, width, height, then
  // two opposite texture corners. B comes before A.
  const float values[9] = {0.5f, 1.0f, 0.0f, 2.0f, 3.0f, u, v, u2, v2};
  std::memcpy(view.m_afValues, values, sizeof(values));
  return view;
}

TEST(BotanicalImposterViews, TheTwoLightestFacingViewsAreKeptLightestFirst) {
  Kovan_Botanical_ImposterBatch batch;
  // 0.3 rad weighs 0.15; 0 weighs 0; a view at 90 degrees is beyond its minimum cosine.
  batch.m_axViews = {ViewAt(0.3f), ViewAt(1.5708f), ViewAt(0.0f), ViewAt(0.6f)};
  const Kovan_BotanicalImposterChoice choice = Kovan_Botanical_ChooseViews(batch, kAlongZ);
  EXPECT_EQ(choice.m_aiViews[0], 2);
  EXPECT_EQ(choice.m_aiViews[1], 0);
  EXPECT_NEAR(choice.m_afWeights[0], 0.0f, 1e-3f);
  EXPECT_NEAR(choice.m_afWeights[1], 0.15f, 1e-4f);
}

TEST(BotanicalImposterViews, OfTwoEqualViewsTheEarlierStaysFirst) {
  Kovan_Botanical_ImposterBatch batch;
  // Mirrored angles have the same cosine and so the same weight, which leaves list order as the
  // only tie-break.
  batch.m_axViews = {ViewAt(0.2f), ViewAt(-0.2f)};
  const Kovan_BotanicalImposterChoice choice = Kovan_Botanical_ChooseViews(batch, kAlongZ);
  EXPECT_EQ(choice.m_aiViews[0], 0);
  EXPECT_EQ(choice.m_aiViews[1], 1);
}

TEST(BotanicalImposterViews, NoViewFacesACameraLookingStraightDown) {
  Kovan_Botanical_ImposterBatch batch;
  batch.m_axViews = {ViewAt(0.0f)};
  const float down[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};  // forwards (0, 1, 0): nothing left flat
  EXPECT_EQ(Kovan_Botanical_ChooseViews(batch, down).Count(), 0);
}

TEST(BotanicalImposterViews, AViewOfEqualAnglesWeighsNothingRatherThanDividingByZero) {
  Kovan_Botanical_ImposterBatch batch;
  batch.m_axViews = {ViewAt(0.3f)};
  // Entries 1 and 2 are the angles B and A, so B - A is 0. The view still faces the camera (cos
  // 0.3 = 0.96), so it must be chosen.
  batch.m_axViews[0].m_afValues[1] = batch.m_axViews[0].m_afValues[2] = 0.4f;
  const Kovan_BotanicalImposterChoice choice = Kovan_Botanical_ChooseViews(batch, kAlongZ);
  ASSERT_EQ(choice.Count(), 1);
  EXPECT_EQ(choice.m_afWeights[0], 0.0f);
}

// Window 0.5 .. 0.75 of a range of 8 after a bias of 2, distances at scale 2: the fade
// is 1 at (0.5 x 8 + 2) / 2 = 3 m and 0.5 at (0.75 x 8 + 2) / 2 = 4 m.
TEST(BotanicalImposterData, TheRegistersHoldTheFadeTheQuadAndBothViewsCorners) {
  Kovan_Botanical_ImposterBatch batch;
  batch.m_xHeader.m_fLodStart = 0.5f;
  batch.m_xHeader.m_fFadeInEnd = 0.75f;
  batch.m_axViews = {ViewAt(0.0f), ViewAt(0.3f, 0.9f, 0.1f, 0.6f, 0.4f)};
  const float tuning[6] = {2.0f, 1.0f, 8.0f, 0.0f, 1.0f, 1.0f};
  const Kovan_BotanicalImposterChoice choice = Kovan_Botanical_ChooseViews(batch, kAlongZ);
  const Kovan_BotanicalImposterData data = Kovan_Botanical_ImposterData(batch, choice, tuning, 2.0f);
  // Eighteen registers of four floats: 0 and 1 hold fade, weights and cross-fade, 2 to 5 the quad,
  // 6 to 13 the texture corners, 14 to 17 the signs.
  const auto& r = data.m_afRegisters;
  // The fade is a line in distance, slope then offset: here -0.5 and 2.5, giving -1.5 + 2.5 = 1 at
  // 3 m.
  EXPECT_NEAR(r[0][0] * 3.0f + r[0][1], 1.0f, 1e-5f);
  EXPECT_NEAR(r[0][0] * 4.0f + r[0][1], 0.5f, 1e-5f);
  EXPECT_NEAR(r[0][2], 0.0f, 1e-3f);
  EXPECT_NEAR(r[0][3], 0.15f, 1e-4f);
  // Each view counts by 0.5 less its weight: 0.5 for the first, 0.35 for the second. The result,
  // 0.41, is the second view's share.
  EXPECT_NEAR(r[1][0], 1.0f - 0.5f / (0.5f + 0.35f), 1e-3f) << "cross-fade towards the lighter view";
  const float quad[4][4] = {{-1, -3, 1, 0}, {-1, 0, 0, 0}, {1, -3, 1, 0}, {1, 0, 0, 0}};
  // Corners run in the quad's order, so u goes with the -x side and v with the edge a full height
  // from the base.
  const float corners[8][4] = {{0.25f, 0.75f, 1, 1}, {0.25f, 0.5f, 1, 1}, {0.5f, 0.75f, 1, 1}, {0.5f, 0.5f, 1, 1},
                               {0.9f, 0.1f, 1, 1},   {0.9f, 0.4f, 1, 1},  {0.6f, 0.1f, 1, 1},  {0.6f, 0.4f, 1, 1}};
  const float signs[4][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}};
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(r[2 + c][k], quad[c][k]) << "quad corner " << c;
      EXPECT_FLOAT_EQ(r[14 + c][k], signs[c][k]) << "sign register " << 14 + c;
    }
  }
  for (int32_t c = 0; c < 8; ++c)
    for (int32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(r[6 + c][k], corners[c][k]) << "texture corner " << c;
}

TEST(BotanicalImposterData, AnEmptySecondSlotWeighsOneAndHasCentredCornersAndNoSigns) {
  Kovan_Botanical_ImposterBatch batch;
  // Start and end coincide, so the slope's divisor would be zero without a minimum width.
  batch.m_xHeader.m_fLodStart = batch.m_xHeader.m_fFadeInEnd = 0.5f;
  batch.m_axViews = {ViewAt(0.0f)};
  const float tuning[6] = {0.0f, 1.0f, 10.0f, 0.0f, 1.0f, 1.0f};
  const Kovan_BotanicalImposterData data =
      Kovan_Botanical_ImposterData(batch, Kovan_Botanical_ChooseViews(batch, kAlongZ), tuning, 1.0f);
  const auto& r = data.m_afRegisters;
  EXPECT_FLOAT_EQ(r[0][0], -0.5f / 0.001f) << "an empty window fades over a millimetre";
  EXPECT_FLOAT_EQ(r[0][3], 1.0f);
  // Registers 10 to 13 are the second slot's corners. All four components are 0.5, even the last
  // two, which are 1 for a filled slot.
  for (int32_t c = 10; c < 14; ++c)
    for (int32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(r[c][k], 0.5f);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(r[15][k], 0.0f);
    EXPECT_FLOAT_EQ(r[17][k], 0.0f);
  }
}

}  // namespace
