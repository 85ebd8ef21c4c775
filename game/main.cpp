// Program entry: the command line of this process in the form the engine reads, SIGINT
// and SIGTERM as a quit request, the desktop when there is one, then the engine's entry
// point.

#include "engine/app/Kovan_App.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "platform/desktop/Kovan_Desktop.h"
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/window/Kovan_WindowConstants.h"

int main(int argc, char** argv) {
  Kovan_Process_InstallQuitSignals();
  Kovan_Process_SetCommandLine(argc, argv);
  // "-loadshaders" hands its effect roots to the renderer through these setters.
  Kovan_PC_Effect_InstallRootSetters();
  Kovan_Desktop_Start();
  const int exitCode = WinMain(nullptr, nullptr, Kovan_Process_GetArgumentLine(), win::SW_SHOWNORMAL);
  Kovan_Desktop_Stop();
  return exitCode;
}
