/*
 * Scales a frame into a window in two steps: the fit picks the rectangle, then the copy fills it
 * by nearest sample. The whole window is painted black first, so the copy touches only the
 * rectangle. Products are taken in 64 bits, since two 32-bit sizes can overflow 32.
 */
#include "platform/desktop/Kovan_DesktopFrameFit.h"

#include <cstring>

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The source index under the centre of target pixel `target` of `targetSize`.
uint32_t SourceIndex(int64_t target, int64_t targetSize, int64_t sourceSize) {
  // From 2 source pixels to 4, targets 0 to 3 give 0, 0, 1, 1. The result stays below sourceSize
  // while target is below targetSize.
  return static_cast<uint32_t>((2 * target + 1) * sourceSize / (2 * targetSize));
}

}  // namespace

Kovan_DesktopFitRect Kovan_Desktop_FitFrame(int32_t frameWidth, int32_t frameHeight, int32_t windowWidth,
                                           int32_t windowHeight) {
  Kovan_DesktopFitRect fit;
  if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return fit;
  // Compared across, so that no rounding decides which side is full.
  if (int64_t{windowWidth} * frameHeight <= int64_t{windowHeight} * frameWidth) {
    // A 1920x1080 frame in an 800x800 window gets 800x450, with y = 175.
    fit.width = windowWidth;
    fit.height = static_cast<int32_t>(int64_t{windowWidth} * frameHeight / frameWidth);
  } else {
    fit.height = windowHeight;
    fit.width = static_cast<int32_t>(int64_t{windowHeight} * frameWidth / frameHeight);
  }
  fit.x = (windowWidth - fit.width) / 2;
  fit.y = (windowHeight - fit.height) / 2;
  return fit;
}

void Kovan_Desktop_ScaleFrame(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight,
                              std::vector<uint32_t>* window) {
  const Kovan_DesktopFitRect fit = Kovan_Desktop_FitFrame(static_cast<int32_t>(frame.width),
                                                          static_cast<int32_t>(frame.height), windowWidth, windowHeight);
  window->assign(size_t{static_cast<uint32_t>(windowWidth > 0 ? windowWidth : 0)} *
                     static_cast<uint32_t>(windowHeight > 0 ? windowHeight : 0),
                 kOpaqueBlack);
  // A thin frame can round to nothing: 1000x1 in 100x100 gives height 0, and the window stays
  // black.
  if (fit.width == 0 || fit.height == 0 || frame.pixels == nullptr) return;
  // The column mapping is the same for every row, so its divisions are done once.
  std::vector<uint32_t> columns(static_cast<size_t>(fit.width));
  for (int32_t x = 0; x < fit.width; ++x) columns[static_cast<size_t>(x)] = SourceIndex(x, fit.width, frame.width);
  for (int32_t y = 0; y < fit.height; ++y) {
    const uint8_t* source = frame.pixels + size_t{SourceIndex(y, fit.height, frame.height)} * frame.pitch;
    uint32_t* target = window->data() + static_cast<size_t>(fit.y + y) * static_cast<size_t>(windowWidth) +
                       static_cast<size_t>(fit.x);
    for (int32_t x = 0; x < fit.width; ++x) {
      std::memcpy(&target[x], source + size_t{columns[static_cast<size_t>(x)]} * 4, 4);
    }
  }
}
