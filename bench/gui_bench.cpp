// The menus' hot paths: loading a generated 1 MB menu file (MB/s) beside reading its
// bytes through the file stream alone; 128 messages dispatched over 160 loaded pages;
// the update and draw of a 200-widget page beside drawing the same quads directly; a
// loading page's flip-book stepping through a 30-entry sequence beside drawing its frame's
// quad alone; a page with a 20-row, 4-column list box and a 30-line text list box, both
// filled by console commands every frame (commands a frame counted), beside drawing the
// same 110 texts directly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/gui/Kovan_GUIMenuAnimImage.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"

namespace {

// The page benchmarks, their direct-drawing baselines and the item counts share these constants,
// so changing one keeps both sides of a comparison at the same amount of work. The dispatch
// benchmark also needs kMessages to stay at or below kKovanGuiMaxPages, since it counts widget ids
// down from the last page.
constexpr int32_t kWideWidgets = 200;
constexpr int32_t kMessages = 128;
constexpr size_t kMegabyte = 1 << 20;
constexpr uint32_t kFlipFrames = 8;
constexpr uint16_t kFlipSteps = 30;

// The text table of the benchmarks draws each text as one box, so the page's draw
// produces the quads that the direct draw is compared with.
const Kovan_GUIMenu_TextLink kBoxText{
    [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; }, [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
    [](const Kovan_GUIMenu_TextRequest& request) {
      Kovan_GUIMenu_DrawBox(request.m_xRect, request.m_uColour, -1, 0);
    },
    nullptr};

// A fixed step instead of the real clock: each update advances the menus by the same 1/60 second
// however fast the loop runs.
float FrameTime() { return 1.0f / 60.0f; }

// A content root holding the file; the menu manager started over it.
class Scene {
 public:
  // Both early returns leave m_uSize at 0, which Ready() reports as failure, so callers test
  // Ready() before loading or timing.
  explicit Scene(const Kovan_Bytes& file) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kovan_gui_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_sRoot = pattern;
    FILE* out = std::fopen((m_sRoot + "/menu.gui").c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    m_uSize = file.size();
    // The benchmarks open "menu.gui" by its bare name, which works because the temporary root
    // becomes the current directory here.
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
    Kovan_Console_Init();
    // An empty sink keeps the menus' log text from being written out during the timed loops.
    Kovan_GUIMenu_SetLogSink([](const std::string&) {});
    Kovan_GUIMenu_SetFrameTimeSource(FrameTime);
    Kovan_GUIMenu_SetTextLink(&kBoxText);
    Kovan_GUIMenu_Init();
  }
  // Stops the menus first, then the console and the files they were started over. The text table
  // and frame time source are withdrawn only once the menus are down.
  ~Scene() {
    Kovan_GUIMenu_Shutdown();
    Kovan_GUIMenu_SetTextLink(nullptr);
    Kovan_GUIMenu_SetFrameTimeSource(nullptr);
    Kovan_Console_Shutdown();
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    // The file goes before its directory, because remove() deletes a directory only when it is
    // empty.
    std::remove((m_sRoot + "/menu.gui").c_str());
    std::remove(m_sRoot.c_str());
  }
  bool Ready() const { return m_uSize > 0; }
  size_t Size() const { return m_uSize; }

 private:
  std::string m_sRoot;
  size_t m_uSize = 0;
};

// The size is tested before each page is added, so the result passes one megabyte by up to a page.
// The running number gives each page its own name: Load0, Load1 and so on.
Kovan_Bytes MegabyteMenu() {
  Kovan_ChunkWriter chunks;
  for (int32_t page = 0; chunks.Size() < kMegabyte; ++page) {
    Kovan_GuiWriter_AddPage(chunks, Kovan_GuiSample_WidePage("Load" + std::to_string(page), kWideWidgets));
  }
  return chunks.FinishContainer();
}

void BM_MenuFileLoad(benchmark::State& state) {
  Scene scene(MegabyteMenu());
  if (!scene.Ready()) {
    state.SkipWithError("cannot write the menu file");
    return;
  }
  for (auto _ : state) {
    if (!Kovan_Resource_LoadFilePlain("menu.gui")) state.SkipWithError("load failed");
    // Destroying the pages is kept out of the measured time, but has to happen in each iteration
    // so that the next load starts without the pages of the last one.
    state.PauseTiming();
    Kovan_GUIMenu_DestroyAllPages();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.Size()));
}
BENCHMARK(BM_MenuFileLoad)->Unit(benchmark::kMillisecond);

// The floor for the load benchmark: the same file opened, read to its end and closed, with nothing
// parsed. Opening and closing are inside the timing.
void BM_MenuFileStreamOnly(benchmark::State& state) {
  Scene scene(MegabyteMenu());
  if (!scene.Ready()) {
    state.SkipWithError("cannot write the menu file");
    return;
  }
  std::vector<uint8_t> buffer(4096);
  for (auto _ : state) {
    const int32_t file = Kovan_File_Open("menu.gui");
    Kovan_FileInputStream stream(file);
    size_t left = scene.Size();
    while (left > 0) {
      // The last piece is cut to what remains, so the reads add up to exactly the file's size:
      // 10000 bytes would go as 4096, 4096 and 1808.
      const size_t piece = left < buffer.size() ? left : buffer.size();
      stream.Read(piece, buffer.data());
      left -= piece;
    }
    benchmark::DoNotOptimize(buffer.data());
    Kovan_File_Close(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.Size()));
}
BENCHMARK(BM_MenuFileStreamOnly)->Unit(benchmark::kMillisecond);

void BM_DispatchOverFullTable(benchmark::State& state) {
  Kovan_ChunkWriter chunks;
  for (int32_t page = 0; page < kKovanGuiMaxPages; ++page) {
    Kovan_GuiObjectDesc desc = Kovan_GuiSample_WidePage("Page" + std::to_string(page), 1);
    // Each page gets one widget with an id of its own, 1000 plus the page number, so a message's
    // id settles which page holds its target.
    desc.m_axChildren[0].m_uId = static_cast<uint32_t>(1000 + page);
    Kovan_GuiWriter_AddPage(chunks, desc);
  }
  Scene scene(chunks.FinishContainer());
  if (!scene.Ready() || !Kovan_Resource_LoadFilePlain("menu.gui")) {
    state.SkipWithError("cannot load the pages");
    return;
  }
  for (auto _ : state) {
    for (int32_t i = 0; i < kMessages; ++i) {
      // Widgets of the later pages, so most offers pass through many pages.
      Kovan_GUIMenu_PostMessage(static_cast<uint32_t>(1000 + kKovanGuiMaxPages - 1 - i), 0, kKovanGuiMsgEnable, 0, 1);
    }
    Kovan_GUIMenu_DispatchMessages();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DispatchOverFullTable)->Unit(benchmark::kMicrosecond);

void BM_WidePageUpdateAndDraw(benchmark::State& state) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_GuiSample_WidePage("Wide", kWideWidgets));
  Scene scene(chunks.FinishContainer());
  if (!scene.Ready() || !Kovan_Resource_LoadFilePlain("menu.gui")) {
    state.SkipWithError("cannot load the page");
    return;
  }
  // Pages are opened by the hash of their name, so this string has to match the one given to the
  // page above.
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("Wide"), true, false);
  for (auto _ : state) {
    Kovan_GUIMenu_Update();
    Kovan_GUIMenu_Render();
  }
  state.SetItemsProcessed(state.iterations() * kWideWidgets);
}
BENCHMARK(BM_WidePageUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SameQuadsDirectly(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t i = 0; i < kWideWidgets; ++i) {
      // Twenty boxes to a row, on a 32 by 24 grid with gaps of 2. The row comes from integer
      // division before the cast: box 47 is column 7, row 2, at x 224, y 48.
      const float x = static_cast<float>(i % 20) * 32.0f, y = static_cast<float>(i / 20) * 24.0f;
      Kovan_GUIMenu_DrawBox({x, y, x + 30.0f, y + 22.0f}, 0xFFFFFFFF, -1, 0);
      // Flushing after every box makes each quad a batch of its own, 200 in one iteration.
      Kovan_GUIMenu_FlushBatches();
    }
  }
  state.SetItemsProcessed(state.iterations() * kWideWidgets);
}
BENCHMARK(BM_SameQuadsDirectly)->Unit(benchmark::kMicrosecond);

// One iteration is one menu frame; the frame time steps the flip-book's 8-a-second
// sequence every 7.5 frames, so the loop walks the whole sequence again and again.
void BM_FlipBookPageUpdateAndDraw(benchmark::State& state) {
  Kovan_ChunkWriter chunks;
  // A wide page with no widgets serves as an empty frame, leaving the flip-book as the one child
  // added here.
  Kovan_GuiObjectDesc page = Kovan_GuiSample_WidePage("Flip", 0);
  page.m_axChildren.push_back(Kovan_GuiSample_FlipBook("Flip_Book", 1, 300.0f, 220.0f, kFlipFrames, kFlipSteps));
  Kovan_GuiWriter_AddPage(chunks, page);
  Scene scene(chunks.FinishContainer());
  if (!scene.Ready() || !Kovan_Resource_LoadFilePlain("menu.gui")) {
    state.SkipWithError("cannot load the page");
    return;
  }
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("Flip"), true, false);
  // Endless looping keeps the book stepping however many iterations the library chooses to run.
  Kovan_GUIMenu_PlayAnimImages(0, 0, kKovanFlipLoop, kKovanAnimImageEndless);
  for (auto _ : state) {
    Kovan_GUIMenu_Update();
    Kovan_GUIMenu_Render();
  }
}
BENCHMARK(BM_FlipBookPageUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_FlipBookQuadAlone(benchmark::State& state) {
  const float cell = 1.0f / static_cast<float>(kFlipFrames);
  uint32_t step = 0;
  for (auto _ : state) {
    // A frame is 1/8 of the texture's width: step 10 gives frame 2, so u runs from 0.25 to 0.375.
    // The counter may wrap, since 8 divides its range evenly. Unlike the page's book, this moves
    // on a frame in every iteration.
    const float u = cell * static_cast<float>(step++ % kFlipFrames);
    Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
    quad.SetRect(299.5f, 219.5f, 32.0f, 32.0f);
    // Listed around the rectangle from u, v = (u, 0), in the order of the quad's corners array.
    const float corners[4][2] = {{u, 0.0f}, {u + cell, 0.0f}, {u + cell, 1.0f}, {u, 1.0f}};
    for (int32_t corner = 0; corner < 4; ++corner) {
      quad.corners[corner].u = corners[corner][0];
      quad.corners[corner].v = corners[corner][1];
    }
    quad.Draw(true);
    Kovan_GUIMenu_FlushBatches();
  }
}
BENCHMARK(BM_FlipBookQuadAlone)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kListRows = 20, kListColumns = 4, kTextLines = 30;
int64_t g_iCommandsRun = 0;

// A help request is turned down before the counter, so only real runs are counted.
bool PrintCell(const char* row, bool, bool help) {
  if (help) return false;
  ++g_iCommandsRun;
  Kovan_Console_PrintfA("cell %s\n", row);
  return true;
}

Kovan_GuiObjectDesc ListsPage() {
  Kovan_GuiObjectDesc page = Kovan_GuiSample_WidePage("Lists", 0);
  // The columns and the text list below name the same command, so one registration fills both
  // lists.
  const std::vector<Kovan_GuiSampleColumn> columns(kListColumns, {"Bench.Cell", 100.0f});
  page.m_axChildren.push_back(
      Kovan_GuiSample_ColumnList("Rows", 10, 0.0f, 0.0f, kListRows, kListRows, columns));
  Kovan_GuiObjectDesc lines;
  lines.m_uType = 2005;
  lines.m_uRecordVersion = 10;
  lines.m_sName = "Lines";
  lines.m_uId = 50;
  // Starts at x 420, clear of the four 100-wide columns that end at 400, and allows 20 units of
  // height a line. The direct version repeats these numbers and has to change with them.
  lines.m_afRect[0] = 420.0f, lines.m_afRect[2] = 620.0f, lines.m_afRect[3] = 20.0f * kTextLines;
  lines.m_uRowCapacity = kTextLines;
  lines.m_uVisibleRows = kTextLines;
  lines.m_xLineCommand = {0, "Bench.Cell", ""};
  page.m_axChildren.push_back(lines);
  return page;
}

// One iteration is one menu frame: every row, cell and line filled again by its command.
void BM_ListsPageUpdateAndDraw(benchmark::State& state) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, ListsPage());
  Scene scene(chunks.FinishContainer());
  if (!scene.Ready() || !Kovan_Resource_LoadFilePlain("menu.gui")) {
    state.SkipWithError("cannot load the page");
    return;
  }
  // Registration needs the console that Scene started, and comes before the first update so that
  // the lists find their command.
  Kovan_Console_RegisterCommandTextA({u"Bench.Cell", PrintCell, 0, 0});
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("Lists"), true, false);
  // One update outside the timing takes the first frame after opening; the counter is then cleared
  // so that its commands don't enter the average.
  Kovan_GUIMenu_Update();
  g_iCommandsRun = 0;
  for (auto _ : state) {
    Kovan_GUIMenu_Update();
    Kovan_GUIMenu_Render();
  }
  // The lower bound of 1 avoids dividing by zero when no iteration ran.
  state.counters["commands/frame"] =
      static_cast<double>(g_iCommandsRun) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations() * (kListRows * kListColumns + kTextLines));
}
BENCHMARK(BM_ListsPageUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SameListTextsDirectly(benchmark::State& state) {
  for (auto _ : state) {
    for (uint32_t i = 0; i < kListRows * kListColumns; ++i) {
      // Cells go row by row: cell 7 is column 3, row 1, at x 300, y 20.
      const float x = static_cast<float>(i % kListColumns) * 100.0f,
                  y = static_cast<float>(i / kListColumns) * 20.0f;
      Kovan_GUIMenu_DrawBox({x, y, x + 100.0f, y + 20.0f}, 0xFFFFFFFF, -1, 0);
    }
    for (uint32_t i = 0; i < kTextLines; ++i) {
      const float y = static_cast<float>(i) * 20.0f;
      Kovan_GUIMenu_DrawBox({420.0f, y, 620.0f, y + 20.0f}, 0xFFFFFFFF, -1, 0);
    }
    // One flush ends the whole frame of 80 cells and 30 lines, where the widget baseline flushes
    // after each box.
    Kovan_GUIMenu_FlushBatches();
  }
  state.SetItemsProcessed(state.iterations() * (kListRows * kListColumns + kTextLines));
}
BENCHMARK(BM_SameListTextsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
