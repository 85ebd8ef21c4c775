/*
 * Carries out the device's clears and draws with OpenGL calls on card copies of its surfaces. Draw
 * first rules out what it cannot do, picks a program and has the vertices transformed into
 * m_axClip; these become plain triangles in m_axTriangles, which are uploaded and drawn in one
 * call. A true result means the work is done, even when nothing was visible; false leaves the
 * whole clear or draw to the caller. m_xSurfaces supplies the textures and framebuffers and is
 * told which surfaces the card changed.
 */
#include "platform/gfx_gl/Kovan_GlDrawBackend.h"

#include <algorithm>
#include <cstddef>

#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx_gl/Kovan_GlStates.h"

namespace {

using Pipeline = IDirect3DDevice9::Pipeline;

bool CardWritesFormat(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R32F ||
         format == D3DFMT_A16B16G16R16F;
}

// The depth surface a draw tests against: bound, enabled and covering the colour target,
// as the software device takes it.
IDirect3DSurface9* TestedDepth(const Pipeline& pipeline, const IDirect3DSurface9& colour) {
  IDirect3DSurface9* depth = pipeline.depthStencil;
  if (depth == nullptr || pipeline.renderStates[D3DRS_ZENABLE] == D3DZB_FALSE) return nullptr;
  // A smaller depth surface counts as none: OpenGL limits drawing to the area all attachments
  // share, so a 512x512 depth would cut off a 1024x768 target.
  if (depth->Width() < colour.Width() || depth->Height() < colour.Height()) return nullptr;
  return depth;
}

// Whether a stage samples the surface the draw writes. The software device samples what
// the target held before the draw; on the card the draw would read its own writes (the
// second triangle of a quad what the first one wrote), so such a draw is declined.
bool SamplesTarget(const Pipeline& pipeline, const IDirect3DSurface9* colour) {
  for (int s = 0; s < kKovanGlSamplers; ++s) {
    IDirect3DBaseTexture9* texture = pipeline.textures[s];
    if (texture != nullptr && texture->Level(0, texture->GetLOD()) == colour) return true;
  }
  return false;
}

// Whether a stage holds a cube texture: the card binds each stage's texture as a 2D one, which
// would sample a cube's first face for every direction, so such a draw is declined.
bool BindsCube(const Pipeline& pipeline) {
  for (const IDirect3DBaseTexture9* texture : pipeline.textures)
    if (texture != nullptr && texture->GetType() == D3DRTYPE_CUBETEXTURE) return true;
  return false;
}

// The list's triangles as three vertices each, in the winding the software device gives
// them (every second strip triangle swaps two vertices); those with a vertex outside its
// stream are left out.
void ExpandTriangles(D3DPRIMITIVETYPE type, const std::vector<Kovan_GfxClipVertex>& clip,
                     std::vector<Kovan_GfxClipVertex>* out) {
  out->clear();
  const auto count = static_cast<UINT>(clip.size());
  // Fewer than three vertices must stop here, as the unsigned count - 2 would wrap to a huge
  // number for a single vertex.
  if (count < 3) return;
  const UINT triangles = type == D3DPT_TRIANGLELIST ? count / 3 : count - 2;
  for (UINT t = 0; t < triangles; ++t) {
    UINT i0 = t * 3, i1 = t * 3 + 1, i2 = t * 3 + 2;
    // Five strip vertices give (0,1,2), (1,3,2), (2,3,4); the same five as a fan give (0,1,2),
    // (0,2,3), (0,3,4), and as a list just (0,1,2).
    if (type == D3DPT_TRIANGLESTRIP) {
      i0 = t;
      i1 = t % 2 == 0 ? t + 1 : t + 2;
      i2 = t % 2 == 0 ? t + 2 : t + 1;
    } else if (type == D3DPT_TRIANGLEFAN) {
      i0 = 0;
      i1 = t + 1;
      i2 = t + 2;
    }
    if (clip[i0].usable == 0 || clip[i1].usable == 0 || clip[i2].usable == 0) continue;
    out->push_back(clip[i0]);
    out->push_back(clip[i1]);
    out->push_back(clip[i2]);
  }
}

bool AllInFront(const std::vector<Kovan_GfxClipVertex>& vertices) {
  // One vertex behind the eye turns kExactDepth off for the whole draw, and its fragments then
  // take gl_FragCoord.z instead of the depth carried by the vertices.
  return std::all_of(vertices.begin(), vertices.end(), [](const Kovan_GfxClipVertex& v) { return v.inFront != 0; });
}

}  // namespace

namespace {

// A core profile has no single extension string, so the names are asked for one by one and
// compared whole.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (extension != nullptr && std::string(reinterpret_cast<const char*>(extension)) == name) return true;
  }
  return false;
}

}  // namespace

// m_pxContext is declared before m_xRenderer, so the moved context is in place when the renderer's
// name is read. It must already be current here, since the body calls OpenGL straight away.
Kovan_GlDrawBackend::Kovan_GlDrawBackend(std::unique_ptr<Kovan_GlContext> context)
    : m_pxContext(std::move(context)), m_xRenderer(m_pxContext->Renderer()) {
  // Direct3D clips depth to 0..w, OpenGL to -w..w by default. With clip control the card takes the
  // device's range; without it the vertex shader maps z to 2z - w, so z 0.25 at w 1 becomes -0.5,
  // which the default depth range brings back to 0.25.
  m_bDepthZeroToOne = HasExtension("GL_ARB_clip_control");
  if (m_bDepthZeroToOne) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glGenVertexArrays(1, &m_uVertexArray);
  glGenBuffers(1, &m_uVertexBuffer);
  // The vertex array records the layout together with the buffer it reads, so this set-up is done
  // once. The attribute numbers have to match the layout locations in the vertex shader's text.
  glBindVertexArray(m_uVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Kovan_GfxClipVertex));
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  constexpr size_t attributes = offsetof(Kovan_GfxClipVertex, attributes);
  glEnableVertexAttribArray(kKovanGlPositionAttribute);
  glVertexAttribPointer(kKovanGlPositionAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                        at(attributes + offsetof(Kovan_GfxVertexOutput, position)));
  for (GLuint k = 0; k < 2; ++k) {
    glEnableVertexAttribArray(kKovanGlColourAttribute + k);
    glVertexAttribPointer(kKovanGlColourAttribute + k, 4, GL_FLOAT, GL_FALSE, stride,
                          at(attributes + offsetof(Kovan_GfxVertexOutput, colour) + k * 4 * sizeof(float)));
  }
  for (GLuint k = 0; k < 8; ++k) {
    glEnableVertexAttribArray(kKovanGlTexcoordAttribute + k);
    glVertexAttribPointer(kKovanGlTexcoordAttribute + k, 4, GL_FLOAT, GL_FALSE, stride,
                          at(attributes + offsetof(Kovan_GfxVertexOutput, texcoord) + k * 4 * sizeof(float)));
  }
  glEnableVertexAttribArray(kKovanGlDepthAttribute);
  glVertexAttribPointer(kKovanGlDepthAttribute, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Kovan_GfxClipVertex, depth)));
}

Kovan_GlDrawBackend::~Kovan_GlDrawBackend() {
  // These calls need the context. It is the first member declared and so the last destroyed, after
  // the program cache and the surfaces.
  glDeleteBuffers(1, &m_uVertexBuffer);
  glDeleteVertexArrays(1, &m_uVertexArray);
}

bool Kovan_GlDrawBackend::Clear(const Pipeline& pipeline, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
  IDirect3DSurface9* target = pipeline.renderTargets[0];
  const bool clearsTarget = (flags & D3DCLEAR_TARGET) != 0 && target != nullptr;
  // Refused before anything is touched, so the caller is not left with a half-done clear.
  if (clearsTarget && !CardWritesFormat(target->Format())) return false;
  if (clearsTarget) {
    Kovan_GfxRect area;
    if (Kovan_Gfx_ViewportArea(pipeline, *target, &area)) {
      m_xSurfaces.Framebuffer(target, nullptr);
      Kovan_Gl_ClearColour(area, colour);
      m_xSurfaces.MarkDrawn(target);
    }
  }
  IDirect3DSurface9* depth = pipeline.depthStencil;
  const DWORD depthFlags = flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
  if (depth != nullptr && depthFlags != 0) {
    m_xSurfaces.Framebuffer(nullptr, depth);
    Kovan_Gl_ClearDepthStencil(depthFlags, z, stencil);
    m_xSurfaces.MarkDrawn(depth);
  }
  return true;
}

const Kovan_GlProgram* Kovan_GlDrawBackend::ProgramFor(const Pipeline& pipeline) {
  if (pipeline.pixelShader == nullptr) return m_xPrograms.FixedFunction(pipeline);
  const std::string& routine = pipeline.pixelShader->RoutineName();
  const std::string* body = Kovan_Gfx_FindPixelGlsl(routine);
  const Kovan_GlProgram* program = body != nullptr ? m_xPrograms.Routine(routine, *body, pipeline) : nullptr;
  if (program != nullptr) m_xShaded.insert(routine);
  // insert reports true only for a name not yet in the set, so a routine is logged once, however
  // many of its variants fail. At that first failure LastError still holds the message of the
  // build just tried.
  if (program == nullptr && m_xLogged.insert(routine).second) {
    Kovan_GfxLog_Error("card: pixel routine \"" + routine + "\" " +
                       (body == nullptr ? "has no GLSL counterpart" : "does not build: " + m_xPrograms.LastError()) +
                       "; the software device draws it");
  }
  return program;
}

void Kovan_GlDrawBackend::BindTextures(const Pipeline& pipeline) {
  for (int s = 0; s < kKovanGlSamplers; ++s) {
    IDirect3DBaseTexture9* texture = pipeline.textures[s];
    IDirect3DSurface9* level = texture != nullptr ? texture->Level(0, texture->GetLOD()) : nullptr;
    if (level == nullptr) continue;
    const GLuint card = m_xSurfaces.Texture(level);
    // Unit s serves sampler s, as the program cache wires it when it builds a program.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s));
    glBindTexture(GL_TEXTURE_2D, card);
    Kovan_Gl_ApplySampler(pipeline.samplerStates[s]);
  }
  glActiveTexture(GL_TEXTURE0);
}

void Kovan_GlDrawBackend::LoadUniforms(const Kovan_GlProgram& program, const Pipeline& pipeline) {
  glUseProgram(program.program);
  float factor[4];
  Kovan_Gfx_UnpackColour(pipeline.renderStates[D3DRS_TEXTUREFACTOR], factor);
  // A location is -1 where the linked program does not use the uniform. The others are sent for
  // each draw, because a program keeps its last values while the device's states move on.
  if (program.factor >= 0) glUniform4fv(program.factor, 1, factor);
  if (program.alphaReference >= 0)
    glUniform1f(program.alphaReference, static_cast<float>(pipeline.renderStates[D3DRS_ALPHAREF] & 0xFF));
  const D3DVIEWPORT9& v = pipeline.viewport;
  if (program.depthZeroToOne >= 0) glUniform1i(program.depthZeroToOne, m_bDepthZeroToOne ? 1 : 0);
  // Direct3D 9 puts pixel centres on whole coordinates, OpenGL half a pixel further. Clip space is
  // 2 wide, so 1 / Width is half a pixel: 1/640 for a viewport 640 wide. An empty viewport gives 0
  // rather than a division by zero.
  if (program.halfPixel >= 0)
    glUniform2f(program.halfPixel, v.Width > 0 ? 1.0f / static_cast<float>(v.Width) : 0.0f,
                v.Height > 0 ? 1.0f / static_cast<float>(v.Height) : 0.0f);
  if (program.floatConstants >= 0)
    glUniform4fv(program.floatConstants, Kovan_D3D_PixelConstantCount, pipeline.pixelConstants.data());
  if (program.boolConstants >= 0) {
    GLint bools[Kovan_D3D_PixelBoolConstantCount];
    std::copy(pipeline.pixelBoolConstants.begin(), pipeline.pixelBoolConstants.end(), bools);
    glUniform1iv(program.boolConstants, Kovan_D3D_PixelBoolConstantCount, bools);
  }
}

void Kovan_GlDrawBackend::StreamVertices(const std::vector<Kovan_GfxClipVertex>& vertices) {
  glBindVertexArray(m_uVertexArray);
  // The array buffer binding is not part of the vertex array's state, so glBufferData needs it
  // bound here.
  glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
  const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Kovan_GfxClipVertex));
  // Orphaning: the card may still read the last draw's vertices while these are written.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
}

bool Kovan_GlDrawBackend::Draw(const Pipeline& pipeline, const Kovan_GfxVertexSource& source, D3DPRIMITIVETYPE type,
                               const uint32_t* order, UINT count) {
  const bool triangles = type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
  IDirect3DSurface9* colour = pipeline.renderTargets[0];
  if (!triangles || colour == nullptr || !CardWritesFormat(colour->Format()) || SamplesTarget(pipeline, colour) ||
      BindsCube(pipeline))
    return Decline();
  const Kovan_GlProgram* program = ProgramFor(pipeline);
  if (program == nullptr) return Decline();
  if (!Kovan_Gfx_ClipVertices(pipeline, source, order, count, &m_axClip)) return Decline();
  ExpandTriangles(type, m_axClip, &m_axTriangles);
  Kovan_GfxRect clip;
  // Nothing visible still counts as done, and neither counter moves.
  if (m_axTriangles.empty() || !Kovan_Gfx_DrawArea(pipeline, *colour, &clip)) return true;
  IDirect3DSurface9* depth = TestedDepth(pipeline, *colour);
  BindTextures(pipeline);
  m_xSurfaces.Framebuffer(colour, depth);
  Kovan_Gl_ApplyOutputStates(pipeline, clip, depth != nullptr);
  LoadUniforms(*program, pipeline);
  // Set after LoadUniforms, whose glUseProgram makes this program the one glUniform1i writes to.
  // The location is -1 where the source writes no depth.
  if (program->exactDepth >= 0) glUniform1i(program->exactDepth, AllInFront(m_axTriangles) ? 1 : 0);
  StreamVertices(m_axTriangles);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_axTriangles.size()));
  // A surface whose writes are masked off is not marked: a depth-only pass with no colour bits
  // marks just the depth.
  if ((pipeline.renderStates[D3DRS_COLORWRITEENABLE] & 0xF) != 0) m_xSurfaces.MarkDrawn(colour);
  if (depth != nullptr && pipeline.renderStates[D3DRS_ZWRITEENABLE] != 0) m_xSurfaces.MarkDrawn(depth);
  ++m_uCardDraws;
  return true;
}

bool Kovan_GlDrawBackend::Decline() {
  ++m_uDeclinedDraws;
  return false;
}

void Kovan_GlDrawBackend::ReadBack(IDirect3DSurface9* surface) { m_xSurfaces.ReadBack(surface); }

void Kovan_GlDrawBackend::Forget(const IDirect3DSurface9* surface) { m_xSurfaces.Forget(surface); }

std::string Kovan_GlDrawBackend::Name() const { return "OpenGL 3.3 (" + m_xRenderer + ")"; }
