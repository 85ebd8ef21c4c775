/*
 * Runs a minimal front end from console commands and an optional script. A command that starts a
 * level or quits just raises flags on the one BH_SampleFrontEnd object (a networked level also
 * fills in the game setup first), and the flow learns of them by asking HasAskedToLeave and
 * HasAskedToQuit. PerFrame has to run in the level as well as in the front end: it reads the
 * script once, reports on a networked level, then runs at most one script line through the same
 * console. Enter counts the visits, and that count paces the script and keeps the network lines
 * from repeating.
 */
#include "game/frontend/BH_SampleFrontEnd.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr int32_t kMenuTexturePool = 3;
constexpr float kScriptDelaySeconds = 1.0f;
constexpr int32_t kLanLink = 1;
// Counts the terminating zero, so a script line carries at most 127 characters into the console.
constexpr int32_t kLineSize = 128;
// A file of exactly 65536 bytes is still read, since the test is for larger.
constexpr uintmax_t kScriptSizeLimit = 64 * 1024;
constexpr const char* kMenuFiles[] = {"GUIMenu\\FE_ART.gui", "GUIMenu\\FE_Main.gui"};
// The front end's resources, released when it is left and loaded again on its return.
constexpr const char* kTextGroup = "Frontend";
constexpr const char* kMenuGroup = "FrontendMenus";

// Returns the flag it was given, so a command can print its help and return in one test. The text
// goes through "%s", so a percent sign in it is not taken as a format.
bool Help(bool help, const char16_t* text) {
  if (help) Kovan_Console_Printf(u"%s", text);
  return help;
}

bool StartLevelCommand(bool help) {
  if (Help(help, u"    Plays the sample level.")) return true;
  BH_SampleFrontEnd_Get().StartLevel();
  return true;
}
// Goes straight to the game flow: while a level plays, the front end's flags are not what ends it.
bool LeaveLevelCommand(bool help) {
  if (Help(help, u"    Leaves the level for the front end.")) return true;
  BH_GameFlow_QuitToFrontEnd();
  return true;
}
// A port number of 1 to 65535 at the start of the text; 0 for none.
uint16_t ReadPort(const char* text) {
  // strtol leaves end at the start when there are no digits. The range is tested on the long
  // before narrowing, so 70000 gives 0 instead of wrapping to 4464; text after the digits is
  // ignored.
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  return end != text && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

bool HostLevelCommand(const char* port, bool noArgument, bool help) {
  if (Help(help, u"    Hosts the sample level for other machines on the UDP port given.")) return true;
  BH_SampleFrontEnd_Get().HostLevel(noArgument ? 0 : ReadPort(port));
  return true;
}
bool JoinLevelCommand(const char* argument, bool noArgument, bool help) {
  if (Help(help, u"    Joins the level hosted at the address (a.b.c.d:port), from the local port given after it."))
    return true;
  // Without an address the setup is left untouched.
  if (noArgument) return false;
  std::string address(argument);
  uint16_t localPort = 0;
  // "a.b.c.d:port 4000" splits at the first blank into the address and local port 4000. The port
  // must be read before the resize, which cuts it off the string.
  if (const size_t blank = address.find(' '); blank != std::string::npos) {
    localPort = ReadPort(address.c_str() + blank + 1);
    address.resize(blank);
  }
  BH_SampleFrontEnd_Get().JoinLevel(address.c_str(), localPort);
  return true;
}
// The request lasts only while a networked level is being played: WatchNetworkedLevel clears it on
// any other frame, so it has to be given during play.
bool LeaveWhenAloneCommand(bool help) {
  if (Help(help, u"    Leaves the level once another machine has joined it and left.")) return true;
  BH_SampleFrontEnd_Get().LeaveLevelWhenAlone();
  return true;
}
bool QuitCommand(bool help) {
  if (Help(help, u"    Quits from the front end.")) return true;
  BH_SampleFrontEnd_Get().Quit();
  return true;
}

// A script named by an absolute path is the person's own file, read as it is: a regular
// file of a bounded size.
bool ReadScriptFile(const char* path, std::vector<std::string>* lines, std::string* why) {
  std::error_code error;
  // The error_code overloads report failure without throwing. Directories, pipes and devices are
  // turned away here, before anything is opened or read.
  if (!std::filesystem::is_regular_file(path, error)) {
    *why = "no such file";
    return false;
  }
  // On failure file_size returns the largest uintmax_t, so a size that cannot be told is refused
  // too.
  if (std::filesystem::file_size(path, error) > kScriptSizeLimit) {
    *why = "it is larger than " + std::to_string(kScriptSizeLimit) + " bytes";
    return false;
  }
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // Files with CR LF line ends leave a '\r' behind, which would become part of the command.
    // Blank lines are dropped, as each stored line uses up a visit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines->push_back(line.substr(0, kLineSize - 1));
  }
  // The loop's normal end sets eofbit and failbit; badbit is what tells a read error from the end
  // of the file.
  if (file.bad()) *why = "it could not be read";
  return !file.bad();
}

// A relative name is a file of the content root, which it may not leave.
bool ReadContentScript(const char* name, std::vector<std::string>* lines, std::string* why) {
  std::string resolved;
  // The resolved path serves for the check alone; the reader below is given the relative name.
  const Kovan_PathStatus status =
      Kovan_Platform_ResolveContentPath(name, Kovan_PathKind::kExistingFile, &resolved);
  if (status != Kovan_PathStatus::kOk) {
    *why = std::string("a relative name is a file of the program's folder \"") +
           Kovan_Platform_GetCurrentDirectory() + "\" (" + Kovan_Path_DescribeStatus(status) +
           "); name a file elsewhere by its absolute path";
    return false;
  }
  Kovan_ConsoleBatchReader* reader = Kovan_Console_GetBatchReader();
  if (!reader->Open(name)) {
    *why = "it could not be opened";
    return false;
  }
  char line[kLineSize];
  int32_t length = 0;
  while (reader->ReadLine(line, kLineSize, &length)) {
    if (length > 0) lines->emplace_back(line, static_cast<size_t>(length));
  }
  reader->Close();
  return true;
}

bool IsPresent(const char* path) {
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) == Kovan_PathStatus::kOk;
}

// The states where a script line may run: the front end, or a level being played.
bool IsScriptPoint(float* timeInState) {
  // Writes the time only when it returns true. In the game state the time comes from the
  // connection machine, because the core's own time there would also count the stretch before play
  // began.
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
  Kovan_Console_RegisterCommandTextA({u"BH.Sample.HostLevel", HostLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"BH.Sample.JoinLevel", JoinLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.LeaveLevelWhenAlone", LeaveWhenAloneCommand, 0, 0});
}

// Drops an earlier leave request, which would otherwise end the new front end at once.
int32_t BH_SampleFrontEnd::ChooseEntry() {
  BH_Seams_Record("FrontEnd.ChooseEntry");
  m_bLeave = false;
  return kBHCoreLoadingFrontend;
}

void BH_SampleFrontEnd::LoadMenus() {
  BH_Seams_Record("FrontEnd.LoadMenus");
  const BH_SampleFile texts{"Misc\\Frontend.kvr", kTextGroup, kMenuTexturePool};
  if (IsPresent(texts.m_pcPath)) BH_SampleLoader_LoadAndReport(texts, nullptr);
  // The first file present is the one tried, and the search ends there whatever the load gives.
  // With none present, Enter may find no page to open and the front end runs on commands alone.
  for (const char* menu : kMenuFiles) {
    if (!IsPresent(menu)) continue;
    BH_SampleLoader_LoadAndReport({menu, kMenuGroup, kMenuTexturePool}, nullptr);
    return;
  }
}

void BH_SampleFrontEnd::Enter() {
  BH_Seams_Record("FrontEnd.Enter");
  // Counted before the early return, so a run without menus still advances the script and its
  // reports.
  ++m_iVisit;
  if (!Kovan_GUIMenu_IsInitialised() || Kovan_GUIMenu_GetPageCount() == 0) return;
  Kovan_GUIMenu_OpenPageFocus(Kovan_GUIMenu_GetPageByIndex(0)->GetId(), true, false);
}

void BH_SampleFrontEnd::Update() { BH_Seams_Record("FrontEnd.Update"); }

void BH_SampleFrontEnd::SetUpMission() {
  BH_Seams_Record("FrontEnd.SetUpMission");
  BH_Game_SetLevelPath(kBHDefaultLevelPath);
}

// m_bQuit stays set, so a quit request survives leaving the front end. The groups are released by
// the hash of the names LoadMenus loaded them under.
void BH_SampleFrontEnd::Exit() {
  BH_Seams_Record("FrontEnd.Exit");
  m_bLeave = false;
  for (const char* group : {kTextGroup, kMenuGroup}) Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(group));
}

void BH_SampleFrontEnd::RequestQuit() {
  BH_Seams_Record("FrontEnd.RequestQuit");
  Quit();
}

// The latest request wins: this takes back an earlier quit and any wait for the link.
void BH_SampleFrontEnd::StartLevel() {
  m_bLeave = true;
  m_bQuit = false;
  m_bNeedsLink = false;
}

bool BH_SampleFrontEnd::HasAskedToLeave() { return m_bLeave && (!m_bNeedsLink || Kovan_NetLink_IsConnected()); }

void BH_SampleFrontEnd::StartNetworkedLevel(uint16_t localPort) {
  BH_Game_SetLevelPath(kBHDefaultLevelPath);
  Kovan_Net_SetLocalPort(localPort);
  // As the multiplayer menus do: the network link (a LAN) comes up first.
  if (!Kovan_NetLink_IsConnected()) Kovan_NetLink_Connect(kLanLink);
  StartLevel();
  // Must follow StartLevel, which clears this flag; the other way round the level would be entered
  // with the link still down.
  m_bNeedsLink = true;
}

void BH_SampleFrontEnd::HostLevel(uint16_t localPort) {
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = true;
  StartNetworkedLevel(localPort);
}

void BH_SampleFrontEnd::JoinLevel(const char* hostAddress, uint16_t localPort) {
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = false;
  BH_Game_SetServerAddress(hostAddress);
  StartNetworkedLevel(localPort);
}

// Clearing m_bNeedsLink keeps a quit from waiting on a link that an earlier HostLevel or JoinLevel
// asked for.
void BH_SampleFrontEnd::Quit() {
  m_bLeave = true;
  m_bQuit = true;
  m_bNeedsLink = false;
}

// The script is forgotten along with the rest, so the next PerFrame reads it again from its first
// line.
void BH_SampleFrontEnd::Reset() { *this = BH_SampleFrontEnd{}; }

void BH_SampleFrontEnd::ReadScript() {
  // Set before anything can fail, so a missing or unreadable script is tried once, not every
  // frame.
  m_bScriptRead = true;
  const char* name = std::getenv("KOVAN_SAMPLE_SCRIPT");
  if (name == nullptr || name[0] == '\0') return;
  std::string why;
  const bool read =
      name[0] == '/' ? ReadScriptFile(name, &m_asScript, &why) : ReadContentScript(name, &m_asScript, &why);
  if (!read) std::fprintf(stderr, "sample: the script \"%s\" is not read: %s\n", name, why.c_str());
}

void BH_SampleFrontEnd::PerFrame() {
  if (!m_bScriptRead) ReadScript();
  WatchNetworkedLevel();
  RunScript();
}

void BH_SampleFrontEnd::RunScript() {
  float timeInState = 0.0f;
  if (m_iNextLine >= static_cast<int32_t>(m_asScript.size()) || !IsScriptPoint(&timeInState)) return;
  // A visit is one stay in the front end or in play; each gets one line.
  const int32_t visit = m_iVisit * 2 + (BH_Game_GetCoreMachine().GetCurrentIndex() == kBHCoreGame ? 1 : 0);
  // With m_iVisit at 3 the front end is visit 6 and the level played from it 7; the next front end
  // is 8. One number never covers two stays, so a line waits for a real change of state.
  if (visit == m_iVisitRun || timeInState < kScriptDelaySeconds) return;
  // The visit and the line are both used up before the command runs, and its result is not looked
  // at: a failing line is not repeated.
  m_iVisitRun = visit;
  char16_t wide[kLineSize];
  Kovan_Text_NarrowToWide(m_asScript[static_cast<size_t>(m_iNextLine++)].c_str(), wide, kLineSize);
  bool result = false;
  Kovan_Console_ExecuteLine(wide, true, false, &result, nullptr);
}

void BH_SampleFrontEnd::WatchNetworkedLevel() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  const BH_ConnectionStateMachine& connection = core.GetConnectionMachine();
  // Has to come before the playing test below, which returns early once the connection is
  // terminated.
  if (core.GetCurrentIndex() == kBHCoreGame && connection.GetCurrentIndex() == kBHConnectionTerminated &&
      !BH_Game_IsSinglePlayer() && m_iNetworkEndReported != m_iVisit) {
    m_iNetworkEndReported = m_iVisit;
    std::printf("network: the connection ended with reason %d\n", static_cast<int>(connection.GetDisconnectReason()));
    // Output to a pipe or file is buffered; flushing lets a process that follows the run see the
    // line at once.
    std::fflush(stdout);
  }
  float timeInState = 0.0f;
  // IsScriptPoint is also true in the front end, hence the separate test for the game state.
  const bool playing = BH_Game_GetCoreMachine().GetCurrentIndex() == kBHCoreGame && IsScriptPoint(&timeInState);
  if (!playing || !Kovan_Net_HasSession() || !Kovan_Net_IsNetworked()) {
    // One machine is this one alone, so a host prints nothing until a second machine arrives.
    m_bLeaveWhenAlone = m_bOtherMachineSeen = false;
    m_iMachinesSeen = 1;
    return;
  }
  const bool host = Kovan_Net_IsHost();
  if (m_iNetworkVisitReported != m_iVisit) {
    m_iNetworkVisitReported = m_iVisit;
    std::printf("network: %s playing \"%s\" as player %u\n", host ? "host" : "client", BH_Game_GetLevelPath(),
                static_cast<unsigned>(Kovan_Net_GetLocalPlayerGuid()));
    std::fflush(stdout);
  }
  const int32_t machines = Kovan_Net_GetMachinesInUse();
  // From 1 to 2 machines the host prints 2 and notes the other machine; back at 1 it prints 1, and
  // the test below can leave. The note is taken whether or not leaving was asked for, so a later
  // request still counts it.
  if (host && machines != m_iMachinesSeen) {
    std::printf("network: machines in the level: %d\n", static_cast<int>(machines));
    std::fflush(stdout);
    if (machines > m_iMachinesSeen) m_bOtherMachineSeen = true;
    m_iMachinesSeen = machines;
  }
  if (m_bLeaveWhenAlone && m_bOtherMachineSeen && machines <= 1) {
    // Cleared first, so the quit is asked for once even if the level is still playing next frame.
    m_bLeaveWhenAlone = false;
    BH_GameFlow_QuitToFrontEnd();
  }
}
