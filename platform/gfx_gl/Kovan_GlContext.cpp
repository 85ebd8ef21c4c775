/*
 * Makes an OpenGL 3.3 core context through EGL with no window and no surface, and leaves it
 * current on the calling thread. Creation runs in steps: display, initialisation, API, config,
 * context, then making it current. A step that cannot be got past goes through Fail, which passes
 * on the reason and returns null. Once a HeadlessContext exists, it owns both display and context,
 * and its destructor releases them.
 */
#include "platform/gfx_gl/Kovan_GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/gfx_gl/Kovan_Gl.h"

namespace {

bool g_forceFailure = false;

class HeadlessContext : public Kovan_GlContext {
 public:
  HeadlessContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
  ~HeadlessContext() override {
    // Released from the thread first, since EGL only marks a context for deletion while it is
    // still current.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    eglTerminate(m_display);
  }
  bool MakeCurrent() override {
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
  }

 private:
  EGLDisplay m_display;
  EGLContext m_context;
};

// Mesa's display without a window system, else the default one.
EGLDisplay OpenDisplay() {
  const auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay != nullptr) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

std::unique_ptr<Kovan_GlContext> Fail(std::string* why, const char* reason, EGLDisplay display) {
  if (display != EGL_NO_DISPLAY) eglTerminate(display);
  if (why != nullptr) *why = reason;
  return nullptr;
}

}  // namespace

std::string Kovan_GlContext::Renderer() const {
  // The driver returns null when no context is current.
  const GLubyte* name = glGetString(GL_RENDERER);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
}

std::unique_ptr<Kovan_GlContext> Kovan_GlContext_MakeHeadless(std::string* why) {
  if (g_forceFailure) return Fail(why, "context creation is forced to fail", EGL_NO_DISPLAY);
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) return Fail(why, "no EGL display", EGL_NO_DISPLAY);
  EGLint major = 0, minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) return Fail(why, "EGL does not start", EGL_NO_DISPLAY);
  // EGL starts out bound to OpenGL ES, so without this call the context would not be a desktop
  // one.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return Fail(why, "EGL offers no desktop OpenGL", display);
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig can succeed with no match, so the count is checked too; with none, the context
  // is made without a config.
  const bool chosen = eglChooseConfig(display, configAttributes, &config, 1, &configs) == EGL_TRUE && configs > 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, chosen ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return Fail(why, "no OpenGL 3.3 core context", display);
  auto made = std::make_unique<HeadlessContext>(display, context);
  // The object already owns the display and its destructor terminates it on this return, so Fail
  // is given none to terminate.
  if (!made->MakeCurrent()) return Fail(why, "the context cannot be made current without a surface", EGL_NO_DISPLAY);
  return made;
}

void Kovan_GlContext_ForceFailure(bool fail) { g_forceFailure = fail; }

bool Kovan_GlContext_IsFailureForced() { return g_forceFailure; }
