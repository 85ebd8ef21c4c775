/*
 * Turns the environment and the command line into a device choice, then starts or stops the card
 * backend. g_backend holds the one running backend, and null means the software device draws.
 * Kovan_GlChoice_Start hands the device a plain pointer to it, so Kovan_GlChoice_Stop has to
 * detach that pointer before the object goes.
 */
#include "platform/gfx_gl/Kovan_GlChoice.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx_gl/Kovan_GlDrawBackend.h"

namespace {

std::unique_ptr<Kovan_GlDrawBackend> g_backend;

}  // namespace

namespace {

// The choice a value names; Default (said on standard error) for one it does not know.
Kovan_GfxChoice ChoiceOf(const char* value, const char* where) {
  if (strcasecmp(value, "software") == 0) return Kovan_GfxChoice::Software;
  if (strcasecmp(value, "gl") == 0) return Kovan_GfxChoice::OpenGl;
  std::fprintf(stderr, "graphics: unknown device \"%s\" %s (software or gl); the default is taken\n", value, where);
  return Kovan_GfxChoice::Default;
}

}  // namespace

Kovan_GfxChoice Kovan_GlChoice_FromArguments(int argc, const char* const* argv) {
  const char* setting = std::getenv("KOVAN_GFX");
  Kovan_GfxChoice choice =
      setting != nullptr && setting[0] != '\0' ? ChoiceOf(setting, "in KOVAN_GFX") : Kovan_GfxChoice::Default;
  // The last -gfx wins: "-gfx gl -gfx software" gives Software, and an unknown value gives Default
  // even over a valid KOVAN_GFX. A trailing -gfx without a value is skipped by the i + 1 bound.
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcasecmp(argv[i], "-gfx") != 0) continue;
    choice = ChoiceOf(argv[i + 1], "for -gfx");
  }
  return choice;
}

bool Kovan_GlChoice_Start(Kovan_GfxChoice choice, std::string* line) {
  // A second start keeps the running backend, whatever the choice.
  if (g_backend != nullptr) return true;
  if (choice != Kovan_GfxChoice::OpenGl) return false;
  std::string why;
  std::unique_ptr<Kovan_GlContext> context = Kovan_GlContext_MakeHeadless(&why);
  if (context == nullptr) {
    const std::string text = "graphics: no OpenGL 3.3 core context (" + why + "); the software device draws";
    std::fprintf(stderr, "%s\n", text.c_str());
    if (line != nullptr) *line = text;
    return false;
  }
  g_backend = std::make_unique<Kovan_GlDrawBackend>(std::move(context));
  Kovan_Gfx_AttachBackend(g_backend.get());
  std::fprintf(stderr, "graphics: drawing through %s\n", g_backend->Name().c_str());
  return true;
}

void Kovan_GlChoice_Stop() {
  if (g_backend == nullptr) return;
  // The read-back needs the context, which dies with the backend in reset.
  g_backend->ReadBackAll();
  Kovan_Gfx_AttachBackend(nullptr);
  g_backend.reset();
}
