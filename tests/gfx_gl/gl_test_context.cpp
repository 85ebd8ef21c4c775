/*
 * Makes card backends for the tests on one headless context that lives for the whole process, and
 * compares their frames with the software device's. MakeTestBackend creates the context on its
 * first call and gives each new backend its own SharedContext, so a backend can be destroyed
 * without taking the context with it. Kovan_GlTest_CompareFrames shares no state with that: it
 * reduces a pair of pixels to its worst channel difference and judges the counts by
 * kKovanGlTestTolerance.
 */
#include "tests/gfx_gl/gl_test_context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the context for the program while handing each backend a view of it.
class SharedContext : public Kovan_GlContext {
 public:
  explicit SharedContext(Kovan_GlContext* context) : m_pxContext(context) {}
  bool MakeCurrent() override { return m_pxContext->MakeCurrent(); }

 private:
  Kovan_GlContext* m_pxContext;
};

}  // namespace

std::unique_ptr<Kovan_GlDrawBackend> MakeTestBackend(std::string* why) {
  static std::string failure;
  // Kept to the end of the process: the driver stays loaded, so that the leak checker can
  // name (and pass over) what it keeps for itself.
  static Kovan_GlContext* const context = Kovan_GlContext_MakeHeadless(&failure).release();
  // A creation that failed is not tried again: both statics are set once, so later calls return
  // null with the same reason.
  if (context == nullptr || !context->MakeCurrent()) {
    *why = "no OpenGL 3.3 core context can be made here (" + failure + "): the card backend is not compared";
    return nullptr;
  }
  return std::make_unique<Kovan_GlDrawBackend>(std::make_unique<SharedContext>(context));
}

std::string Kovan_GlTest_CompareFrames(const std::vector<uint32_t>& software, const std::vector<uint32_t>& card,
                                       size_t width) {
  if (software.size() != card.size() || software.empty() || width == 0) return "the frames differ in size";
  const Kovan_GlTestTolerance& tolerance = kKovanGlTestTolerance;
  size_t near = 0, far = 0, farthestPixel = 0;
  int farthest = 0;
  for (size_t i = 0; i < software.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>((software[i] >> shift) & 0xFF) -
                                     static_cast<int>((card[i] >> shift) & 0xFF)));
    }
    // A worst difference of 5 counts as neither near nor far: it only lowers the near share. Of
    // 10000 pixels, 10 may miss the near limit and the frame still passes.
    if (most <= tolerance.nearChannels) ++near;
    if (most > tolerance.farthestChannel) ++far;
    if (most > farthest) {
      farthest = most;
      farthestPixel = i;
    }
  }
  const double share = static_cast<double>(near) / static_cast<double>(software.size());
  const double farShare = static_cast<double>(far) / static_cast<double>(software.size());
  if (share >= tolerance.nearShare && farShare <= tolerance.farShare) return "";
  char text[240];
  std::snprintf(text, sizeof text,
                "%.4f of the pixels near, %zu far; farthest channel %d off at (%zu, %zu): %08x by software, %08x by "
                "the card",
                share, far, farthest, farthestPixel % width, farthestPixel / width, software[farthestPixel],
                card[farthestPixel]);
  return text;
}

// What Mesa's drivers keep until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:libEGL_mesa\nleak:libglapi\nleak:libLLVM\nleak:_dri.so\nleak:libGLX_mesa\n";
}
