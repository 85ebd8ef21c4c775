#pragma once
// How far a level's load has come, for the loading page: the chunk dispatcher reports
// the fraction on the loader thread, the main thread publishes it once a frame to the
// console variable "BH.FrontEnd.LoadingProgress", which the page's progress bar binds.
// The page draws the bar, so the object draws nothing itself.

#include <atomic>

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

class BH_FrontEndLoadingProgress : public Kovan_LoadProgress {
 public:
  // Any thread: stores the fraction; false, for the dispatcher needs no redraw.
  bool SetFraction(float fraction) override;
  void Draw() override {}
  // Any thread: the last stored fraction (the published field is the main thread's).
  float Fraction() const override { return m_fReported.load(std::memory_order_relaxed); }
  bool SetProgress(float fraction) { return SetFraction(fraction); }
  // Back to 0, published at once (main thread).
  void Reset();
  // Main thread: the latest fraction into the variable's field; true when it changed.
  bool Publish();
  // Main thread: the console variable, on the published field.
  void RegisterProgressVariable();
  float Published() const { return m_fFraction; }

 private:
  std::atomic<float> m_fReported{0.0f};
};

// The game's one instance.
BH_FrontEndLoadingProgress& BH_FrontEndLoadingProgress_Get();
