#pragma once
// Plays the game from a script of ordinary console commands, so that a headless run walks
// the menus and the levels: the batch file named by KOVAN_SAMPLE_SCRIPT (a relative name
// is a file of the content root, which it may not leave; an absolute path is read as it
// is, a regular file of at most 64 KB; a script not read is told in one line) runs one
// line per visit of a front-end page (each newly focused page) or of a playing level,
// once that visit is a second old. A line "until <query>" waits instead, on any page or
// level, until the console line <query> prints "1" (a "Kovan.*" query such as
// "Kovan.Lobby.IsPreGame"); the line after it runs a second later, as on a new visit, so
// menu commands that open no page still move the script on.
//
// Until the lobby screens are built it also owns the networked level's commands:
//   "BH.Sample.HostLevel [port]"
//                           host the default level for other machines, on the UDP port
//                           given (none: the network's own choice, 3658 or a fallback)
//   "BH.Sample.JoinLevel address:port [port]"
//                           join the level hosted at the address, from the local UDP
//                           port given after a blank (none: the network's own choice)
//   "BH.Sample.LeaveLevelWhenAlone"
//                           leave the level once another machine has joined it and left
//   "BH.Sample.SearchAddress a.b.c.d[:port]"
//                           search for hosts at the address instead of the broadcast
//                           address (a machine without a broadcast route: 127.0.0.1),
//                           on the one UDP port given (a single host where several
//                           share the machine), else on every listed port
//   "BH.Sample.IsLinkUp"    print 1 once the network link is up (for "until"), else 0
// A networked level prints one "network:" line when it is being played (host or client
// and this machine's player guid), one when another machine joins or leaves it and one
// with the reason when its connection ends.

#include <cstdint>
#include <string>
#include <vector>

class BH_ConsoleScript {
 public:
  // Once per frame, whatever the state.
  void PerFrame();
  // A networked level is chosen: the front end leaves once the network link is up.
  bool IsWaitingForLink() const;
  void HostLevel(uint16_t localPort);
  void JoinLevel(const char* hostAddress, uint16_t localPort);
  void LeaveLevelWhenAlone() { m_bLeaveWhenAlone = true; }
  // A level chosen by the menus needs no link.
  void ForgetLink() { m_bNeedsLink = false; }
  // As built: no script read.
  void Reset() { *this = BH_ConsoleScript{}; }

 private:
  void ReadScript();
  void TrackVisit();
  void RunScript();
  void RunWait(const std::string& line);
  void StartNetworkedLevel(uint16_t localPort);
  void WatchNetworkedLevel();

  bool m_bScriptRead = false;
  int32_t m_iNextLine = 0;
  std::vector<std::string> m_asScript;
  // The visit: where (none, a front-end page, a level), which page, how old, and whether
  // its line has run.
  int32_t m_iVisitPlace = -1;
  uint32_t m_uVisitPage = 0;
  float m_fVisitSeconds = 0.0f;
  bool m_bVisitRun = false;
  int32_t m_iLevelVisits = 0;
  int32_t m_iNetworkVisitReported = -1;
  int32_t m_iNetworkEndReported = -1;
  int32_t m_iMachinesSeen = 1;
  bool m_bLeaveWhenAlone = false;
  bool m_bNeedsLink = false;
  bool m_bOtherMachineSeen = false;
};

BH_ConsoleScript& BH_ConsoleScript_Get();
// Registers the networked level's commands (permanent); the game's init calls it.
void BH_ConsoleScript_RegisterCommands();
