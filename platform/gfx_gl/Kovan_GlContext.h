#pragma once
// The OpenGL 3.3 core context the card backend draws with: made headless through EGL
// without a display (Mesa's software OpenGL where there is no graphics card), or taken
// over from a window's context that SDL made. Every OpenGL call of the backend happens on
// the thread that made the context current.

#include <memory>
#include <string>

class Kovan_GlContext {
 public:
  virtual ~Kovan_GlContext() = default;
  // Makes the context current on the calling thread.
  virtual bool MakeCurrent() = 0;
  // The renderer's name, as the driver reports it.
  std::string Renderer() const;
};

// A context without a window, drawing only into off-screen targets; null with `why` set
// when none can be made (no EGL, no 3.3 core profile, or a forced failure).
std::unique_ptr<Kovan_GlContext> Kovan_GlContext_MakeHeadless(std::string* why);

// Tests make the next context creations fail, as on a machine without OpenGL.
void Kovan_GlContext_ForceFailure(bool fail);
bool Kovan_GlContext_IsFailureForced();
