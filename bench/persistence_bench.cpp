// The game's persistence and menu step: a 3 MB checkpoint written through the safe
// writer (temporary file, flush, rename) beside one plain write of the same bytes; the
// per-frame menu step (settings refresh, storage tick, in-game menu requests, front-end
// update, and the GUI's update inside it) beside the bare GUI update.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "game/frontend/BH_FrontEnd.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"

namespace {

// 3 x 1024 x 1024 bytes. The four-byte length written with them is left out of the throughput of
// both writers.
constexpr size_t kCheckpointBytes = 3145728;
constexpr float kFrameSeconds = 1.0f / 60.0f;

class Folder {
 public:
  Folder() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/bh_persistence_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_sPath = pattern;
  }
  ~Folder() {
    // With an error code, a failed removal is dropped instead of thrown, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
  }
  std::string File() const { return m_sPath + "/BH_Autosave.sav"; }

 private:
  std::string m_sPath;
};

std::vector<uint8_t> Checkpoint() {
  std::vector<uint8_t> bytes(kCheckpointBytes);
  // Keeps the low byte of the product: i = 9 gives 279, stored as 23. Both writers get identical
  // bytes.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31u);
  return bytes;
}

void BM_CheckpointSafeWriter(benchmark::State& state) {
  const Folder folder;
  const std::vector<uint8_t> bytes = Checkpoint();
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  for (auto _ : state) {
    if (!BH_File_WriteWhole(folder.File(), bytes.data(), bytes.size(), &length, sizeof(length))) {
      state.SkipWithError("the safe writer failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CheckpointSafeWriter)->Unit(benchmark::kMillisecond);

void BM_CheckpointPlainWrite(benchmark::State& state) {
  const Folder folder;
  const std::vector<uint8_t> bytes = Checkpoint();
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  for (auto _ : state) {
    // The file is emptied and rewritten on each pass, with opening and closing timed too. There is
    // no fsync, so the writes may return before the data reaches the disk.
    const int file = open(folder.File().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The checks stop at the first failure, and a short write counts as one. The file is closed
    // below in either case.
    const bool written = file >= 0 && write(file, &length, sizeof(length)) == sizeof(length) &&
                         write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (file >= 0) close(file);
    if (!written) {
      state.SkipWithError("the plain write failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CheckpointPlainWrite)->Unit(benchmark::kMillisecond);

// The console and the GUI started, no page loaded.
class Menus {
 public:
  // The log sink and the time source are in place before the GUI starts. The sink drops its lines
  // so that printing does not enter the timing, and the fixed frame time gives every update the
  // same step.
  Menus() {
    Kovan_Console_Init();
    Kovan_GUIMenu_SetLogSink([](const std::string&) {});
    Kovan_GUIMenu_SetFrameTimeSource([] { return kFrameSeconds; });
    Kovan_GUIMenu_Init();
    BH_Menus_Init();
    // Sets the started flag directly; no storage start routine is called here.
    BH_Storage_Get().m_bStarted = true;
  }
  // Takes things down in the reverse of the order they came up, with the console last.
  ~Menus() {
    BH_Menus_Reset();
    BH_Storage_Reset();
    Kovan_GUIMenu_Shutdown();
    Kovan_GUIMenu_SetFrameTimeSource(nullptr);
    Kovan_Console_Shutdown();
  }
};

void BM_MenuStep(benchmark::State& state) {
  const Menus menus;
  for (auto _ : state) {
    BH_Menus_Update();
    BH_Storage_Update(kFrameSeconds);
    // The GUI's update runs inside this call, so calling Kovan_GUIMenu_Update here as well would
    // count it twice.
    BH_FrontEnd_Get().Update();
  }
}
BENCHMARK(BM_MenuStep);

void BM_BareGuiUpdate(benchmark::State& state) {
  // The same setup as the menu step, so the difference between the two times is the game's own
  // work.
  const Menus menus;
  for (auto _ : state) Kovan_GUIMenu_Update();
}
BENCHMARK(BM_BareGuiUpdate);

}  // namespace

BENCHMARK_MAIN();
