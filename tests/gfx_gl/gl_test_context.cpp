#include "tests/gfx_gl/gl_test_context.h"

namespace {

// Keeps the context for the program while handing each backend a view of it.
class SharedContext : public Kovan_GlContext {
 public:
  explicit SharedContext(Kovan_GlContext* context) : m_pxContext(context) {}
  bool MakeCurrent() override { return m_pxContext->MakeCurrent(); }

 private:
  Kovan_GlContext* m_pxContext;
};

}  // namespace

std::unique_ptr<Kovan_GlDrawBackend> MakeTestBackend(std::string* why) {
  static std::string failure;
  // Kept to the end of the process: the driver stays loaded, so that the leak checker can
  // name (and pass over) what it keeps for itself.
  static Kovan_GlContext* const context = Kovan_GlContext_MakeHeadless(&failure).release();
  if (context == nullptr || !context->MakeCurrent()) {
    *why = "no OpenGL 3.3 core context can be made here (" + failure + "): the card backend is not compared";
    return nullptr;
  }
  return std::make_unique<Kovan_GlDrawBackend>(std::make_unique<SharedContext>(context));
}

// What Mesa's drivers keep until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:libEGL_mesa\nleak:libglapi\nleak:libLLVM\nleak:_dri.so\nleak:libGLX_mesa\n";
}
