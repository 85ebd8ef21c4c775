/*
 * Keeps the process-wide settings and captured output of the voice graph, behind one mutex so that
 * any thread may read or change them. Each mixed block comes in through Deliver, which in stepped
 * mode appends it to the capture and otherwise passes it to the installed sink. A second mutex
 * spans the sink call, and functions that need both take sinkLock first, then lock.
 */
#include "platform/audio/Kovan_XAudio2Control.h"

#include <array>
#include <mutex>

namespace {

struct FaultState {
  bool fail = false;
  uint32_t skip = 0;
};

struct ControlState {
  std::mutex lock;
  Kovan_XAudio2DeviceConfig device;
  std::array<FaultState, static_cast<size_t>(Kovan_XAudio2Fault::Count)> faults{};
  bool stepped = false;
  std::vector<float> capture;
  // Held while the sink runs, so that once SetSink returns the old sink is never called
  // again and its owner may free what it writes into. Only the mixing thread and SetSink
  // take it.
  std::mutex sinkLock;
  Kovan_XAudio2Sink sink = nullptr;
  void* sinkContext = nullptr;
  Kovan_XAudio2Engine* engine = nullptr;
};

ControlState& State() {
  static ControlState state;
  return state;
}

}  // namespace

void Kovan_XAudio2Control_SetDevice(uint32_t channels, uint32_t channelMask, uint32_t sampleRate) {
  std::lock_guard guard(State().lock);
  State().device = {channels, channelMask, sampleRate};
}

Kovan_XAudio2DeviceConfig Kovan_XAudio2Control_GetDevice() {
  std::lock_guard guard(State().lock);
  return State().device;
}

void Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault fault, bool fail, uint32_t skip) {
  std::lock_guard guard(State().lock);
  // Replaces both fields, so arming a fault again restarts its skip count. The fault is used
  // directly as an index and must be below Count.
  State().faults[static_cast<size_t>(fault)] = {fail, skip};
}

bool Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault fault) {
  std::lock_guard guard(State().lock);
  FaultState& state = State().faults[static_cast<size_t>(fault)];
  if (!state.fail) return false;
  // Skips are used up only while the fault is armed. With skip 2, two calls return false, then the
  // third and later ones return true until the fault is disarmed.
  if (state.skip > 0) {
    --state.skip;
    return false;
  }
  return true;
}

void Kovan_XAudio2Control_SetStepped(bool stepped) {
  std::lock_guard guard(State().lock);
  State().stepped = stepped;
}

bool Kovan_XAudio2Control_IsStepped() {
  std::lock_guard guard(State().lock);
  return State().stepped;
}

std::vector<float> Kovan_XAudio2Control_TakeCapture() {
  std::lock_guard guard(State().lock);
  std::vector<float> taken;
  // Hands the samples over without copying them and leaves the capture empty for the next blocks.
  taken.swap(State().capture);
  return taken;
}

void Kovan_XAudio2Control_ClearCapture() {
  std::lock_guard guard(State().lock);
  State().capture.clear();
}

void Kovan_XAudio2Control_SetSink(Kovan_XAudio2Sink sink, void* context) {
  std::lock_guard running(State().sinkLock);
  std::lock_guard guard(State().lock);
  State().sink = sink;
  State().sinkContext = context;
}

void Kovan_XAudio2Control_Deliver(const float* samples, uint32_t frames, uint32_t channels,
                                  uint32_t sampleRate) {
  std::lock_guard running(State().sinkLock);
  Kovan_XAudio2Sink sink = nullptr;
  void* context = nullptr;
  {
    std::lock_guard guard(State().lock);
    if (State().stepped) {
      State().capture.insert(State().capture.end(), samples, samples + static_cast<size_t>(frames) * channels);
      return;
    }
    sink = State().sink;
    context = State().sinkContext;
  }
  // Runs without lock, so a slow sink does not hold up the settings; sinkLock is still held, which
  // keeps SetSink waiting until the call ends.
  if (sink != nullptr) sink(context, samples, frames, channels, sampleRate);
}

Kovan_XAudio2Engine* Kovan_XAudio2Control_GetEngine() {
  std::lock_guard guard(State().lock);
  return State().engine;
}

void Kovan_XAudio2Control_SetEngine(Kovan_XAudio2Engine* engine) {
  std::lock_guard guard(State().lock);
  State().engine = engine;
}

void Kovan_XAudio2Control_Reset() {
  std::lock_guard running(State().sinkLock);
  std::lock_guard guard(State().lock);
  // The engine pointer is left as it is: a reset restores settings and does not end a live engine.
  State().device = {};
  State().faults = {};
  State().stepped = false;
  State().capture.clear();
  State().sink = nullptr;
  State().sinkContext = nullptr;
}
