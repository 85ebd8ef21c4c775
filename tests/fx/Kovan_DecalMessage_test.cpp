// Message 176: the decal placement's bit stream, its quantised sizes and rotations, and
// payloads that end early.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/fx/Kovan_FXNetCodec.h"

namespace {

// Writes decal placements to message bytes and reads them back, to show what the short forms
// round, what arrives exactly and what a shortened payload yields. The tests of whole messages go
// through RoundTrip, while the last one cuts the written bytes at every length and calls the
// reader directly.
Kovan_DecalPlacement RoundTrip(const Kovan_DecalPlacement& placement) {
  const std::vector<uint8_t> payload = Kovan_DecalMessage_Write(placement);
  return Kovan_DecalMessage_Read(payload.data(), static_cast<uint32_t>(payload.size()));
}

TEST(DecalMessage, SizesAndRotationsTravelInTheirShortForms) {
  struct Case {
    float size, rotation;
    float sizeRead, rotationRead;
  };
  // A level n reads back as (n - 0.5) / 254 of the range, so the middle value is not exact: pi is
  // sent as level 128 and returns as about 3.154. A size so near 1 that it takes the one-bit form
  // loses its remainder.
  const Case cases[] = {{1.005f, 0.0f, 1.0f, 0.0f},                            // one bit each
                        {5.0f, 0.0f, (128.0f - 0.5f) / 254.0f * 10.0f, 0.0f},  // level 128: 5.0197
                        {100.0f, -6.2831853f, 10.0f, 0.0f},                    // clamped; wrapped to 0
                        {0.0f, 3.14159265f, 0.0f, (128.0f - 0.5f) / 254.0f * 6.2831853f}};
  for (const Case& c : cases) {
    Kovan_DecalPlacement placement;
    placement.m_fSize = c.size;
    placement.m_fRotation = c.rotation;
    const Kovan_DecalPlacement read = RoundTrip(placement);
    EXPECT_NEAR(read.m_fSize, c.sizeRead, 1e-4f) << c.size;
    EXPECT_NEAR(read.m_fRotation, c.rotationRead, 1e-4f) << c.rotation;
  }
  EXPECT_NEAR(cases[1].sizeRead, 5.0197f, 1e-4f);
  EXPECT_EQ(Kovan_Net_QuantiseRange(5.0f, 0.0f, 10.0f, 8), 128u);
}

TEST(DecalMessage, TheRestOfThePlacementArrivesAsSent) {
  Kovan_DecalPlacement placement;
  placement.m_uSetId = 0xC0FFEE01;
  placement.m_iVariant = -3;
  placement.m_xPosition = {12.5f, -3.25f, 40.0f};
  placement.m_xNormal = {0.0f, 0.0f, -1.0f};
  placement.m_bHasUp = true;
  placement.m_xUp = {0.0f, -2.0f, 0.0f};  // normalised before it is packed
  const Kovan_DecalPlacement read = RoundTrip(placement);
  EXPECT_EQ(read.m_uSetId, 0xC0FFEE01u);
  EXPECT_EQ(read.m_iVariant, -1);  // out of range: drawn at random
  // Positions are compared with a tolerance because they are rounded on the way; the axis-aligned
  // normal and up vector are expected to survive unrounded.
  EXPECT_NEAR(read.m_xPosition.x, 12.5f, 0.02f);
  EXPECT_NEAR(read.m_xPosition.y, -3.25f, 0.02f);
  EXPECT_NEAR(read.m_xPosition.z, 40.0f, 0.02f);
  EXPECT_FLOAT_EQ(read.m_xNormal.z, -1.0f);
  ASSERT_TRUE(read.m_bHasUp);
  EXPECT_FLOAT_EQ(read.m_xUp.y, -1.0f);
}

TEST(DecalMessage, APayloadThatEndsEarlyReadsZerosAndNothingPastIt) {
  Kovan_DecalPlacement placement;
  placement.m_uSetId = 77;
  placement.m_fSize = 4.0f;
  const std::vector<uint8_t> payload = Kovan_DecalMessage_Write(placement);
  for (uint32_t bytes = 0; bytes <= payload.size(); ++bytes) {
    // The copy has its own storage of just this length, so a read past the cut would leave the
    // vector instead of quietly finding the rest of the payload. With one to three bytes the id
    // has arrived in part and must still read as 0.
    const std::vector<uint8_t> cut(payload.begin(), payload.begin() + bytes);  // exactly the bytes given
    const Kovan_DecalPlacement read = Kovan_DecalMessage_Read(cut.data(), bytes);
    if (bytes < 4) {
      EXPECT_EQ(read.m_uSetId, 0u) << bytes;
    }
  }
  const Kovan_DecalPlacement empty = Kovan_DecalMessage_Read(nullptr, 0);
  EXPECT_EQ(empty.m_uSetId, 0u);
  EXPECT_EQ(empty.m_iVariant, 0);
  // Reading nothing does not make every field zero: the size falls back to 1, so a decal from an
  // empty message keeps its normal scale.
  EXPECT_FLOAT_EQ(empty.m_fSize, 1.0f);
  EXPECT_FALSE(empty.m_bHasUp);
}

}  // namespace
