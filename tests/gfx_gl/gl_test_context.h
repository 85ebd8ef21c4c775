#pragma once
// The card backend the tests draw with: one headless context for the whole test program
// (made on first use), and the reason it could not be made where there is none, for the
// tests to skip with; and how near the card's frames must come to the software device's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx_gl/Kovan_GlDrawBackend.h"

// A new backend on the program's context; null where none can be made (`why` says why).
std::unique_ptr<Kovan_GlDrawBackend> MakeTestBackend(std::string* why);

// How near the card's frame must come to the software device's, channel by channel (0..255).
// A pixel centre a few thousandths of a pixel inside an edge may still fall outside it on
// the card, whose edges are exact only to its own subpixel grid: such pixels, one in a
// thousand at most, may be far off.
struct Kovan_GlTestTolerance {
  int nearChannels;       // a pixel is near when every channel is within this ...
  double nearShare;       // ... and at least this share of the pixels are near
  int farthestChannel;    // no channel of any other pixel farther than this
  double farShare;        // share of the pixels past `farthestChannel`: the edge pixels above
};
inline constexpr Kovan_GlTestTolerance kKovanGlTestTolerance = {2, 0.999, 8, 0.001};

// Empty when the card's frame (8-bit words, rows of `width`) is within the tolerance of the
// software's; else what is not, with the farthest pixel.
std::string Kovan_GlTest_CompareFrames(const std::vector<uint32_t>& software, const std::vector<uint32_t>& card,
                                       size_t width);
