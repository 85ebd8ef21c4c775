// Which run of the deferred frame draws a light or projector, by its shadow flags.

#include <gtest/gtest.h>

#include "engine/render/deferred/Kovan_DeferredRuns.h"

namespace {

struct RunCase {
  uint32_t flags;
  bool first;   // drawn before the darkening (plain off)
  bool second;  // drawn after it (plain off)
  bool plain;   // drawn by a plain run alone
};

TEST(DeferredRuns, FlagsChooseTheRun) {
  const RunCase cases[] = {
      {0x05, true, false, false},                              // the defaults: darkening, averaged
      {0x00, false, false, true},                              // no shadows at all
      {0x04, false, false, true},                              // darkening without any shadow to darken
      {0x03, true, true, false},                               // averaged and an individual mask
      {0x11, true, false, false},                              // averaged with an environment map
      {0x02, false, true, false},                              // an individual mask of its own
      {0x12, false, true, false}, {0x16, true, false, false},  // the individual shadows darken with the rest
      {0x20, false, false, true},                              // noise alone shadows nothing
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(Kovan_Deferred_IsInRun(c.flags, true, false, false), c.first);
    EXPECT_EQ(Kovan_Deferred_IsInRun(c.flags, false, true, false), c.second);
    EXPECT_EQ(Kovan_Deferred_IsInRun(c.flags, false, false, true), c.plain);
  }
}

// Whichever run takes the plain sources, a frame draws every source at least once, and
// only the averaged contributors with a mask of their own (not from a map) twice.
TEST(DeferredRuns, EveryFlagValueIsDrawnInTheFrame) {
  for (bool plainFirst : {true, false}) {
    for (uint32_t flags = 0; flags < 64; ++flags) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " plain first " << plainFirst);
      const int drawn = int{Kovan_Deferred_IsInRun(flags, true, false, plainFirst)} +
                        int{Kovan_Deferred_IsInRun(flags, false, true, !plainFirst)};
      const bool twice =
          (flags & 0x01) != 0 && (flags & 0x12) != 0 && (flags & 0x04) == 0 && (flags & 0x10) == 0;
      EXPECT_EQ(drawn, twice ? 2 : 1);
    }
  }
}

}  // namespace
