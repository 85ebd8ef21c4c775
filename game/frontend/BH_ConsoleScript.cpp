/*
 * Drives the game from a list of console lines and starts, watches and leaves networked levels.
 * Each frame first works out which page or level is being visited, then reports on the network,
 * then runs or waits on the next line. Both later steps depend on the visit just updated: the
 * reports use its level count, the script its age. Console commands are free functions that reach
 * the same single script object, so a script line can change the state that later frames act on.
 */
#include "game/frontend/BH_ConsoleScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MessagePages.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/net/Kovan_Sockets.h"

namespace {

constexpr float kScriptDelaySeconds = 1.0f;
constexpr int32_t kLanLink = 1;
// Counts the terminator, so a script line holds at most 127 characters.
constexpr int32_t kLineSize = 128;
constexpr uintmax_t kScriptSizeLimit = 64 * 1024;
constexpr int32_t kNowhere = -1, kFrontEndPage = 0, kLevel = 1;
constexpr char kWaitPrefix[] = "until ";

// The last line the console printed while a wait's query ran.
std::u16string g_queryOutput;

// Each printed line replaces the one before, so a query that prints several is judged by its last.
void KeepQueryOutput(const char16_t* text) { g_queryOutput = text; }

// What a script's line prints (a variable's value, a query's answer, the lines of a
// batch file it runs) goes to the run's log.
void PrintConsoleOutput(const char16_t* text) {
  char narrow[kLineSize * 4];
  Kovan_Text_WideToUtf8(text, narrow, static_cast<int32_t>(std::size(narrow)));
  std::printf("console: %s\n", narrow);
  // Flushed at once, so the log is complete up to this line even if the run is stopped.
  std::fflush(stdout);
}

// A wait's query holds once it prints "1" (as the "Kovan.*" queries answer menu scripts).
bool QueryHolds(const std::string& query) {
  char16_t wide[kLineSize];
  Kovan_Text_NarrowToWide(query.c_str(), wide, kLineSize);
  // Without this, a "1" left by an earlier wait would satisfy a query that prints nothing.
  g_queryOutput.clear();
  bool result = false;
  Kovan_Console_ExecuteLine(wide, false, false, &result, KeepQueryOutput);
  // Only the printed text decides; the result of the execution is not looked at. The match is
  // exact, so "1 " or "10" keeps the script waiting.
  return g_queryOutput == u"1";
}

// A port number of 1 to 65535 at the start of the text; 0 for none.
uint16_t ReadPort(const char* text) {
  // Text after the digits is ignored: "4000 x" gives 4000, while "x4000", "-1" and "70000" give 0.
  // strtol leaves end at the start when it finds no number.
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  return end != text && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

bool HostLevelCommand(const char* port, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"    Hosts the sample level for other machines on the UDP port given."))
    return true;
  // A missing port and an unreadable one both become 0, which leaves the choice to the network.
  BH_ConsoleScript_Get().HostLevel(noArgument ? 0 : ReadPort(port));
  return true;
}
bool JoinLevelCommand(const char* argument, bool noArgument, bool help) {
  if (BH_Console_Help(
          help,
          u"    Joins the level hosted at the address (a.b.c.d:port), from the local port given after it."))
    return true;
  if (noArgument) return false;
  std::string address(argument);
  uint16_t localPort = 0;
  if (const size_t blank = address.find(' '); blank != std::string::npos) {
    // The local port must be read before the resize cuts it off. "address:port 4000" leaves
    // "address:port" and gives 4000; without a blank the port stays 0.
    localPort = ReadPort(address.c_str() + blank + 1);
    address.resize(blank);
  }
  BH_ConsoleScript_Get().JoinLevel(address.c_str(), localPort);
  return true;
}
bool SearchAddressCommand(const char* address, bool noArgument, bool help) {
  if (BH_Console_Help(help,
                      u"    Searches for hosts at the address (a.b.c.d, :port for one host's port alone) "
                      u"instead of the broadcast address."))
    return true;
  uint32_t parsed = 0;
  uint16_t port = 0;
  // Both values stay 0 unless the parser fills them, so a missing argument and an address that
  // parses to 0 are refused alike, and the search target is left as it was.
  if (!noArgument) Kovan_Net_ParseAddress(address, &parsed, &port);
  if (parsed == 0) return false;
  Kovan_NetDiscovery_SetEnumerationTarget(parsed, port);
  return true;
}
bool IsLinkUpCommand(bool help) {
  if (BH_Console_Help(help, u"    Prints 1 once the network link is up, else 0.")) return true;
  // Prints exactly the text QueryHolds compares with, so "until BH.Sample.IsLinkUp" works as a
  // wait.
  Kovan_Console_PrintfA(Kovan_NetLink_IsConnected() ? "1" : "0");
  return true;
}
bool LeaveWhenAloneCommand(bool help) {
  if (BH_Console_Help(help, u"    Leaves the level once another machine has joined it and left."))
    return true;
  // Only sets a wish that WatchNetworkedLevel acts on. That method drops it in every frame without
  // a networked level in play, so the line has to run inside the level.
  BH_ConsoleScript_Get().LeaveLevelWhenAlone();
  return true;
}

// A script named by an absolute path is the person's own file, read as it is: a regular
// file of a bounded size.
bool ReadScriptFile(const char* path, std::vector<std::string>* lines, std::string* why) {
  // With an error code the file calls report failure by value instead of throwing. A failed size
  // query gives the largest number and so falls to the limit below as well.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    *why = "no such file";
    return false;
  }
  if (std::filesystem::file_size(path, error) > kScriptSizeLimit) {
    *why = "it is larger than " + std::to_string(kScriptSizeLimit) + " bytes";
    return false;
  }
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // A file with CR LF line ends leaves the CR on each line, where it would become part of the
    // command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines are dropped, so they use up no visit. Longer lines are cut to 127 characters to
    // fit the wide buffer they are later converted into.
    if (!line.empty()) lines->push_back(line.substr(0, kLineSize - 1));
  }
  if (file.bad()) *why = "it could not be read";
  return !file.bad();
}

// A relative name is a file of the content root, which it may not leave.
bool ReadContentScript(const char* name, std::vector<std::string>* lines, std::string* why) {
  std::string resolved;
  // This checks that the name stays within the content root and exists; the reader below then
  // opens it by the same name.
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
    // The buffer is reused for each line, so the text is copied out by its length. The whole
    // script is held in memory and the reader closed before the first line runs.
    if (length > 0) lines->emplace_back(line, static_cast<size_t>(length));
  }
  reader->Close();
  return true;
}

// A level that is still connecting, or whose connection has ended, does not count as playing.
bool IsPlaying() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  return core.GetCurrentIndex() == kBHCoreGame &&
         core.GetConnectionMachine().GetCurrentIndex() == kBHConnectionPlaying;
}

// Where a script line may run: a front-end page, or a level being played.
int32_t ScriptPlace(uint32_t* page) {
  *page = 0;
  if (IsPlaying()) return kLevel;
  // Between the front end and a playing level there is no place, so the script rests there, and
  // coming back counts as a new visit.
  if (BH_Game_GetCoreMachine().GetCurrentIndex() != kBHCoreFrontend) return kNowhere;
  if (Kovan_GUIMenu_IsInitialised()) *page = Kovan_GUIMenu_GetFocusedPageHash();
  return kFrontEndPage;
}

// Nothing in the sample loses its pad, so a script asks for a message page itself (once:
// the page then stays until its button closes it).
bool RequestMessagePageCommand(int32_t index, bool noArgument, bool help) {
  if (help || noArgument) return false;
  BH_MessagePage_Request(index);
  return true;
}

}  // namespace

// Built on the first call and shared by the command handlers and the per-frame caller.
BH_ConsoleScript& BH_ConsoleScript_Get() {
  static BH_ConsoleScript script;
  return script;
}

// The kind of registration must match the handler: the text commands receive their argument
// unparsed, the integer one a number, and the others none.
void BH_ConsoleScript_RegisterCommands() {
  Kovan_Console_RegisterCommandTextA({u"BH.Sample.HostLevel", HostLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"BH.Sample.JoinLevel", JoinLevelCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.LeaveLevelWhenAlone", LeaveWhenAloneCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"BH.Sample.SearchAddress", SearchAddressCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Sample.IsLinkUp", IsLinkUpCommand, 0, 0});
  Kovan_Console_RegisterCommandInt({u"BH.Sample.RequestMessagePage", RequestMessagePageCommand, 0, 0});
}

// Ends either when the link comes up or when m_bNeedsLink is dropped, by ForgetLink or by a
// networked level being played.
bool BH_ConsoleScript::IsWaitingForLink() const { return m_bNeedsLink && !Kovan_NetLink_IsConnected(); }

// HostLevel and JoinLevel set the role in the setup record before calling this. The local port is
// set before the link is asked for, and the front end is then marked finished without a quit;
// IsWaitingForLink tells when the link is still missing.
void BH_ConsoleScript::StartNetworkedLevel(uint16_t localPort) {
  BH_Game_SetLevelPath(kBHDefaultLevelPath);
  Kovan_Net_SetLocalPort(localPort);
  // As the multiplayer menus do: the network link (a LAN) comes up first.
  if (!Kovan_NetLink_IsConnected()) Kovan_NetLink_Connect(kLanLink);
  m_bNeedsLink = true;
  BH_FrontEndState& frontEnd = BH_FrontEnd_GetState();
  frontEnd.m_bFinished = true;
  frontEnd.m_bQuitRequested = false;
}

void BH_ConsoleScript::HostLevel(uint16_t localPort) {
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = true;
  StartNetworkedLevel(localPort);
}

void BH_ConsoleScript::JoinLevel(const char* hostAddress, uint16_t localPort) {
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = false;
  BH_Game_SetServerAddress(hostAddress);
  StartNetworkedLevel(localPort);
}

void BH_ConsoleScript::ReadScript() {
  // Set before anything can fail, so a missing or refused script is reported once and not tried
  // again every frame.
  m_bScriptRead = true;
  const char* name = std::getenv("KOVAN_SAMPLE_SCRIPT");
  if (name == nullptr || name[0] == '\0') return;
  std::string why;
  const bool read =
      name[0] == '/' ? ReadScriptFile(name, &m_asScript, &why) : ReadContentScript(name, &m_asScript, &why);
  if (!read) std::fprintf(stderr, "script: the script \"%s\" is not read: %s\n", name, why.c_str());
}

// TrackVisit must come first: it counts the level visit that WatchNetworkedLevel compares its
// reports with, and restarts the clock that RunScript reads.
void BH_ConsoleScript::PerFrame() {
  if (!m_bScriptRead) ReadScript();
  TrackVisit();
  WatchNetworkedLevel();
  RunScript();
}

void BH_ConsoleScript::TrackVisit() {
  uint32_t page = 0;
  const int32_t place = ScriptPlace(&page);
  // Any change of place or focused page starts a visit, so going from one page to another and back
  // gives three visits and lets three lines run.
  if (place != m_iVisitPlace || page != m_uVisitPage) {
    m_iVisitPlace = place;
    m_uVisitPage = page;
    m_fVisitSeconds = 0.0f;
    m_bVisitRun = false;
    // Numbers the level visits, so the network reports can tell a new level from the one already
    // reported.
    if (place == kLevel) ++m_iLevelVisits;
  }
  m_fVisitSeconds += BH_Seams_Get().m_pxPlatform->GetRealFrameTime();
}

void BH_ConsoleScript::RunScript() {
  if (m_iVisitPlace == kNowhere || m_iNextLine >= static_cast<int32_t>(m_asScript.size())) return;
  const std::string& line = m_asScript[static_cast<size_t>(m_iNextLine)];
  // A wait is asked every frame, whatever the age of the visit and even if its line has already
  // run; only the lines that are not waits keep to one per visit.
  if (line.starts_with(kWaitPrefix)) return RunWait(line);
  if (m_bVisitRun || m_fVisitSeconds < kScriptDelaySeconds) return;
  // The line is marked as done before it executes, so it runs once whatever the command does or
  // returns.
  m_bVisitRun = true;
  ++m_iNextLine;
  std::printf("script: %s\n", line.c_str());
  std::fflush(stdout);
  char16_t wide[kLineSize];
  Kovan_Text_NarrowToWide(line.c_str(), wide, kLineSize);
  bool result = false;
  Kovan_Console_ExecuteLine(wide, true, false, &result, PrintConsoleOutput);
}

// A wait that holds lets the next line run a second later, as if a new visit began.
void BH_ConsoleScript::RunWait(const std::string& line) {
  // The array size counts the terminator, so 7 - 1 skips the 6 characters of "until " and leaves
  // the query alone.
  if (!QueryHolds(line.substr(std::size(kWaitPrefix) - 1))) return;
  ++m_iNextLine;
  m_bVisitRun = false;
  // Restarting the clock delays the next command by a full second on the same page; if the next
  // line is another wait, it is asked in the following frame.
  m_fVisitSeconds = 0.0f;
  std::printf("script: %s\n", line.c_str());
  std::fflush(stdout);
}

void BH_ConsoleScript::WatchNetworkedLevel() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  const BH_ConnectionStateMachine& connection = core.GetConnectionMachine();
  // This stands before the check for a playing level, since a terminated connection no longer
  // counts as playing and would return first. The report number starts at -1 and the visits at 0,
  // so a connection that ends before any level was played is reported too.
  if (core.GetCurrentIndex() == kBHCoreGame && connection.GetCurrentIndex() == kBHConnectionTerminated &&
      !BH_Game_IsSinglePlayer() && m_iNetworkEndReported != m_iLevelVisits) {
    m_iNetworkEndReported = m_iLevelVisits;
    std::printf("network: the connection ended with reason %d\n",
                static_cast<int>(connection.GetDisconnectReason()));
    std::fflush(stdout);
  }
  if (core.GetCurrentIndex() != kBHCoreGame || !IsPlaying() || !Kovan_Net_HasSession() ||
      !Kovan_Net_IsNetworked()) {
    // Outside a networked level everything about the other machines is forgotten. The count
    // restarts at 1, this machine alone, so a host without company prints nothing.
    m_bLeaveWhenAlone = m_bOtherMachineSeen = false;
    m_iMachinesSeen = 1;
    return;
  }
  // The link has done its work once the level is being played.
  m_bNeedsLink = false;
  const bool host = Kovan_Net_IsHost();
  if (m_iNetworkVisitReported != m_iLevelVisits) {
    m_iNetworkVisitReported = m_iLevelVisits;
    std::printf("network: %s playing \"%s\" as player %u\n", host ? "host" : "client", BH_Game_GetLevelPath(),
                static_cast<unsigned>(Kovan_Net_GetLocalPlayerGuid()));
    std::fflush(stdout);
  }
  const int32_t machines = Kovan_Net_GetMachinesInUse();
  if (host && machines != m_iMachinesSeen) {
    std::printf("network: machines in the level: %d\n", static_cast<int>(machines));
    std::fflush(stdout);
    // Only a rise in the count shows that another machine joined. This is set on the host alone,
    // so a client never leaves through the check below.
    if (machines > m_iMachinesSeen) m_bOtherMachineSeen = true;
    m_iMachinesSeen = machines;
  }
  // With the count going 1, 2, 1, the 2 marks a machine as seen and the return to 1 leaves the
  // level. Without that mark the host would quit at once, being alone from the start.
  if (m_bLeaveWhenAlone && m_bOtherMachineSeen && machines <= 1) {
    // Cleared before quitting, so the request is made once.
    m_bLeaveWhenAlone = false;
    BH_GameFlow_QuitToFrontEnd();
  }
}
