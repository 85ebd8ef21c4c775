/*
 * Turns Direct3D 9 state values into OpenGL calls on the current context, keeping no record of
 * what was set before. Kovan_Gl_ApplyOutputStates sends depth and blend values through the two
 * lookup functions, while Kovan_Gl_ApplySampler changes whichever texture is bound on the active
 * unit. The clears overwrite the scissor and write masks they need and do not restore them, so a
 * draw after a clear must apply its output states again.
 */
#include "platform/gfx_gl/Kovan_GlStates.h"

#include <algorithm>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx_gl/Kovan_Gl.h"
#include "platform/gfx_gl/Kovan_GlPrograms.h"

namespace {

using Pipeline = IDirect3DDevice9::Pipeline;

// Right and bottom lie one past the area: 10,20 to 110,70 becomes a 100 by 50 box at 10,20. OpenGL
// refuses a negative width or height and keeps the earlier box, so the edges must come in order.
void Scissor(const Kovan_GfxRect& area) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

GLint AddressMode(DWORD address) {
  return address == D3DTADDRESS_CLAMP || address == D3DTADDRESS_BORDER ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

}  // namespace

void Kovan_Gl_ClearColour(const Kovan_GfxRect& area, D3DCOLOR colour) {
  float rgba[4];
  Kovan_Gfx_UnpackColour(colour, rgba);
  Scissor(area);
  // glClear obeys the colour mask, so a mask left by an earlier draw would shield channels from
  // the clear.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

void Kovan_Gl_ClearDepthStencil(DWORD flags, float z, DWORD stencil) {
  // glClear obeys the scissor as well; left on, it would confine the clear to the last rectangle
  // set.
  glDisable(GL_SCISSOR_TEST);
  GLbitfield mask = 0;
  if ((flags & D3DCLEAR_ZBUFFER) != 0) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) != 0) {
    glStencilMask(0xFF);
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(mask);
}

void Kovan_Gl_ApplySampler(const std::array<DWORD, Kovan_D3D_SamplerStateCount>& states) {
  const DWORD filter = states[D3DSAMP_MAGFILTER];
  const GLint mode = filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV]));
}

unsigned Kovan_Gl_BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    // D3DBLEND_ONE lands here together with every value not listed above.
    default:
      return GL_ONE;
  }
}

// D3DCMP_LESSEQUAL (4) gives GL_NEVER + 3, which is GL_LEQUAL; a value outside the range, such as
// 0, lets every pixel pass.
unsigned Kovan_Gl_CompareFunction(DWORD function) {
  // D3DCMP_NEVER .. D3DCMP_ALWAYS (1 .. 8) run in OpenGL's order from GL_NEVER.
  return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? GL_NEVER + (function - D3DCMP_NEVER) : GL_ALWAYS;
}

void Kovan_Gl_ApplyOutputStates(const Pipeline& pipeline, const Kovan_GfxRect& clip, bool depthTested) {
  const auto& rs = pipeline.renderStates;
  const D3DVIEWPORT9& v = pipeline.viewport;
  // The viewport grown around its centre by the vertex stage's guard band (Kovan_GlPrograms.h).
  constexpr int64_t margin = (kKovanGlGuardBand - 1) / 2;
  // With a guard band of 3 the margin is 1, so a viewport 640 wide at X 0 becomes 1920 wide from
  // -640. The signed 64-bit margin keeps the subtraction from wrapping in unsigned arithmetic.
  glViewport(static_cast<GLint>(v.X - margin * v.Width), static_cast<GLint>(v.Y - margin * v.Height),
             static_cast<GLsizei>(v.Width * kKovanGlGuardBand), static_cast<GLsizei>(v.Height * kKovanGlGuardBand));
  glDepthRange(v.MinZ, v.MaxZ);
  Scissor(clip);
  // Turned-over rows turn the screen's clockwise into OpenGL's counter-clockwise.
  const DWORD cull = rs[D3DRS_CULLMODE];
  if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(Kovan_Gl_CompareFunction(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  } else {
    // With the test off OpenGL writes no depth either, so the depth mask can stay as it is.
    glDisable(GL_DEPTH_TEST);
  }
  if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
    glEnable(GL_BLEND);
    if (rs[D3DRS_BLENDOP] == D3DBLENDOP_MAX) {
      // GL_MAX ignores the blend factors, so none are set here.
      glBlendEquation(GL_MAX);
    } else {
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(Kovan_Gl_BlendFactor(rs[D3DRS_SRCBLEND]), Kovan_Gl_BlendFactor(rs[D3DRS_DESTBLEND]));
    }
  } else {
    glDisable(GL_BLEND);
  }
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
}
