#pragma once
// The front end the game runs until its real menus are built: it loads the sample's
// front-end texts and menu file (one "sample:" line each), opens the menu file's first
// page, and leaves when told by its console commands:
//   "BH.Sample.StartLevel"  play the default level ("Envs\Demo_SPS.pc")
//   "BH.Sample.LeaveLevel"  back from the level to the front end
//   "BH.Sample.Quit"        quit the program
//   "BH.Sample.HostLevel [port]"
//                           host the default level for other machines, on the UDP port
//                           given (none: the network's own choice, 3658 or a fallback)
//   "BH.Sample.JoinLevel address:port [port]"
//                           join the level hosted at the address, from the local UDP
//                           port given after a blank (none: the network's own choice)
//   "BH.Sample.LeaveLevelWhenAlone"
//                           leave the level once another machine has joined it and left
// A networked level prints one "network:" line when it is being played (host or client
// and this machine's player guid), one when another machine joins or leaves it and one
// with the reason when its connection ends.
// A script of such lines (the batch file named by KOVAN_SAMPLE_SCRIPT: a relative name is
// a file of the content root, which it may not leave; an absolute path is read as it is,
// a regular file of at most 64 KB; a script not read is told in one line) runs one line
// per visit of the front end or of a playing level, once that visit is a second old, so
// that a headless run walks the whole flow. The menu page's "Play" and "Quit" run the
// first and third of these commands.

#include "game/flow/BH_Seams.h"

class BH_SampleFrontEnd : public BH_FrontEndSeam {
 public:
  int32_t ChooseEntry() override;
  void LoadMenus() override;
  void Enter() override;
  void Update() override;
  // A networked level waits for the network link to be up.
  bool HasAskedToLeave() override;
  bool HasAskedToQuit() override { return m_bQuit; }
  void SetUpMission() override;
  void Exit() override;
  void RequestQuit() override;
  void PerFrame() override;

  // As built: nothing asked, no script read.
  void Reset();
  // What the commands do.
  void StartLevel();
  void Quit();
  // A networked level: hosted on the local port, or joined at the host's address; port
  // 0 leaves the choice to the network.
  void HostLevel(uint16_t localPort);
  void JoinLevel(const char* hostAddress, uint16_t localPort);
  void LeaveLevelWhenAlone() { m_bLeaveWhenAlone = true; }

 private:
  void ReadScript();
  void RunScript();
  void StartNetworkedLevel(uint16_t localPort);
  void WatchNetworkedLevel();

  bool m_bLeave = false;
  bool m_bQuit = false;
  bool m_bScriptRead = false;
  int32_t m_iNextLine = 0;
  int32_t m_iVisitRun = -1;  // the visit whose line has run
  int32_t m_iVisit = 0;
  std::vector<std::string> m_asScript;
  // The networked level's visit that has printed its line, and what the leave-when-alone
  // watch has seen of other machines.
  int32_t m_iNetworkVisitReported = -1;
  int32_t m_iNetworkEndReported = -1;
  int32_t m_iMachinesSeen = 1;
  bool m_bLeaveWhenAlone = false;
  bool m_bNeedsLink = false;
  bool m_bOtherMachineSeen = false;
};

BH_SampleFrontEnd& BH_SampleFrontEnd_Get();
// Registers the commands (permanent); the game's init calls it.
void BH_SampleFrontEnd_RegisterCommands();
