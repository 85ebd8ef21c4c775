#include "game/frontend/BH_SampleFrontEnd.h"

#include <cstdio>
#include <cstdlib>

#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr int32_t kMenuTexturePool = 3;
constexpr float kScriptDelaySeconds = 1.0f;
constexpr int32_t kLineSize = 128;
constexpr const char* kMenuFiles[] = {"GUIMenu\\FE_ART.gui", "GUIMenu\\FE_Main.gui"};
// The front end's resources, released when it is left and loaded again on its return.
constexpr const char* kTextGroup = "Frontend";
constexpr const char* kMenuGroup = "FrontendMenus";

bool Help(bool help, const char16_t* text) {
  if (help) Kovan_Console_Printf(u"%s", text);
  return help;
}

bool StartLevelCommand(bool help) {
  if (Help(help, u"    Plays the sample level.")) return true;
  BH_SampleFrontEnd_Get().StartLevel();
  return true;
}
bool LeaveLevelCommand(bool help) {
  if (Help(help, u"    Leaves the level for the front end.")) return true;
  BH_GameFlow_QuitToFrontEnd();
  return true;
}
bool QuitCommand(bool help) {
  if (Help(help, u"    Quits from the front end.")) return true;
  BH_SampleFrontEnd_Get().Quit();
  return true;
}

bool IsPresent(const char* path) {
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) == Kovan_PathStatus::kOk;
}

// The states where a script line may run: the front end, or a level being played.
bool IsScriptPoint(float* timeInState) {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  if (core.GetCurrentIndex() == kBHCoreFrontend) {
    *timeInState = core.GetTimeInState();
    return true;
  }
  BH_ConnectionStateMachine& connection = core.GetConnectionMachine();
  if (core.GetCurrentIndex() == kBHCoreGame && connection.GetCurrentIndex() == kBHConnectionPlaying) {
    *timeInState = connection.GetTimeInState();
    return true;
  }
  return false;
}

}  // namespace

BH_SampleFrontEnd& BH_SampleFrontEnd_Get() {
  static BH_SampleFrontEnd frontEnd;
  return frontEnd;
}

void BH_SampleFrontEnd_RegisterCommands() {
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.StartLevel", StartLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.LeaveLevel", LeaveLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.Quit", QuitCommand, 0, 0});
}

int32_t BH_SampleFrontEnd::ChooseEntry() {
  BH_Seams_Record("FrontEnd.ChooseEntry");
  m_bLeave = false;
  return kBHCoreLoadingFrontend;
}

void BH_SampleFrontEnd::LoadMenus() {
  BH_Seams_Record("FrontEnd.LoadMenus");
  const BH_SampleFile texts{"Misc\\Frontend.kvr", kTextGroup, kMenuTexturePool};
  if (IsPresent(texts.m_pcPath)) BH_SampleLoader_LoadAndReport(texts, nullptr);
  for (const char* menu : kMenuFiles) {
    if (!IsPresent(menu)) continue;
    BH_SampleLoader_LoadAndReport({menu, kMenuGroup, kMenuTexturePool}, nullptr);
    return;
  }
}

void BH_SampleFrontEnd::Enter() {
  BH_Seams_Record("FrontEnd.Enter");
  ++m_iVisit;
  if (!Kovan_GUIMenu_IsInitialised() || Kovan_GUIMenu_GetPageCount() == 0) return;
  Kovan_GUIMenu_OpenPageFocus(Kovan_GUIMenu_GetPageByIndex(0)->GetId(), true, false);
}

void BH_SampleFrontEnd::Update() { BH_Seams_Record("FrontEnd.Update"); }

void BH_SampleFrontEnd::SetUpMission() {
  BH_Seams_Record("FrontEnd.SetUpMission");
  BH_Game_SetLevelPath(kBHDefaultLevelPath);
}

void BH_SampleFrontEnd::Exit() {
  BH_Seams_Record("FrontEnd.Exit");
  m_bLeave = false;
  for (const char* group : {kTextGroup, kMenuGroup}) Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(group));
}

void BH_SampleFrontEnd::RequestQuit() {
  BH_Seams_Record("FrontEnd.RequestQuit");
  Quit();
}

void BH_SampleFrontEnd::StartLevel() {
  m_bLeave = true;
  m_bQuit = false;
}

void BH_SampleFrontEnd::Quit() {
  m_bLeave = true;
  m_bQuit = true;
}

void BH_SampleFrontEnd::Reset() { *this = BH_SampleFrontEnd{}; }

void BH_SampleFrontEnd::ReadScript() {
  m_bScriptRead = true;
  const char* name = std::getenv("KOVAN_SAMPLE_SCRIPT");
  if (name == nullptr || name[0] == '\0') return;
  Kovan_ConsoleBatchReader* reader = Kovan_Console_GetBatchReader();
  if (!reader->Open(name)) {
    std::fprintf(stderr, "sample: cannot open the script \"%s\"\n", name);
    return;
  }
  char line[kLineSize];
  int32_t length = 0;
  while (reader->ReadLine(line, kLineSize, &length)) {
    if (length > 0) m_asScript.emplace_back(line, static_cast<size_t>(length));
  }
  reader->Close();
}

void BH_SampleFrontEnd::PerFrame() {
  if (!m_bScriptRead) ReadScript();
  float timeInState = 0.0f;
  if (m_iNextLine >= static_cast<int32_t>(m_asScript.size()) || !IsScriptPoint(&timeInState)) return;
  // A visit is one stay in the front end or in play; each gets one line.
  const int32_t visit = m_iVisit * 2 + (BH_Game_GetCoreMachine().GetCurrentIndex() == kBHCoreGame ? 1 : 0);
  if (visit == m_iVisitRun || timeInState < kScriptDelaySeconds) return;
  m_iVisitRun = visit;
  char16_t wide[kLineSize];
  Kovan_Text_NarrowToWide(m_asScript[static_cast<size_t>(m_iNextLine++)].c_str(), wide, kLineSize);
  bool result = false;
  Kovan_Console_ExecuteLine(wide, true, false, &result, nullptr);
}
