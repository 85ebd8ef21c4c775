/*
 * Writes GLSL for the device's current states, builds it into programs and keeps those under a
 * text key. A lookup forms the key first; only a new key has its fragment source written, compiled
 * with the shared vertex stage and linked. The key has to carry each state the source text depends
 * on, or two pipelines would share a wrong program. Values that change without changing the text,
 * such as the texture factor and the alpha reference, go in as uniforms. Failed builds are kept
 * too, so they are not tried again on each draw.
 */
#include "platform/gfx_gl/Kovan_GlPrograms.h"

#include <vector>

namespace {

using Pipeline = IDirect3DDevice9::Pipeline;

// The shared vertex stage; its guard band ("%G") is filled in from kKovanGlGuardBand.
const char* const kVertexTemplate = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour0;
layout(location = 2) in vec4 aColour1;
layout(location = 3) in vec4 aTexcoord0;
layout(location = 4) in vec4 aTexcoord1;
layout(location = 5) in vec4 aTexcoord2;
layout(location = 6) in vec4 aTexcoord3;
layout(location = 7) in vec4 aTexcoord4;
layout(location = 8) in vec4 aTexcoord5;
layout(location = 9) in vec4 aTexcoord6;
layout(location = 10) in vec4 aTexcoord7;
layout(location = 11) in float aDepth;
uniform vec2 kHalfPixel;
uniform bool kDepthZeroToOne;
const float kGuardBand = %G;
out vec4 kColour[2];
out vec4 kTexcoord[8];
noperspective out float kDepth;
void main() {
  vec4 p = aPosition;
  kDepth = aDepth;
  vec2 place = vec2(p.x + kHalfPixel.x * p.w, -p.y + kHalfPixel.y * p.w) / kGuardBand;
  gl_Position = vec4(place, kDepthZeroToOne ? p.z : 2.0 * p.z - p.w, p.w);
  kColour[0] = aColour0;
  kColour[1] = aColour1;
  kTexcoord[0] = aTexcoord0;
  kTexcoord[1] = aTexcoord1;
  kTexcoord[2] = aTexcoord2;
  kTexcoord[3] = aTexcoord3;
  kTexcoord[4] = aTexcoord4;
  kTexcoord[5] = aTexcoord5;
  kTexcoord[6] = aTexcoord6;
  kTexcoord[7] = aTexcoord7;
}
)";

// Puts the guard band in as a GLSL float: a band of 4 would read "4.0". The constant has to be an
// integer, as to_string of a float would give "4.000000" and the added ".0" would break the
// shader.
std::string VertexSource() {
  std::string text = kVertexTemplate;
  const size_t at = text.find("%G");
  return text.replace(at, 2, std::to_string(kKovanGlGuardBand) + ".0");
}

// Both the generated stages and the routine bodies follow this text. Renaming a uniform here also
// means changing Build, which looks the uniforms up by name.
const char* const kFragmentHeader = R"(#version 330 core
in vec4 kColour[2];
in vec4 kTexcoord[8];
noperspective in float kDepth;
uniform bool kExactDepth;
uniform vec4 kFactor;
uniform float kAlphaReference;
uniform vec4 kC[224];
uniform bool kB[16];
uniform sampler2D kSampler0, kSampler1, kSampler2, kSampler3, kSampler4, kSampler5, kSampler6, kSampler7;
out vec4 kOut;
// The depth (or R32F value) of the texel holding (u, v), clamped to the level, point-sampled
// whatever the stage's filter, as the software device reads depths.
float kDepthAt(sampler2D s, vec2 uv) {
  ivec2 size = textureSize(s, 0);
  return texelFetch(s, clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1), 0).r;
}
)";

// ALWAYS lets every fragment pass, so it counts as no test and adds no code.
bool AlphaTests(const Pipeline& pipeline) {
  return pipeline.renderStates[D3DRS_ALPHATESTENABLE] != 0 && pipeline.renderStates[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
}

// The alpha test on the alpha's 8-bit level, as the software device compares it.
// The rasteriser's depth where every vertex lies in front of the eye (else the clipped
// triangle's own).
std::string DepthSource(const Pipeline& pipeline) {
  // With depth off the shader leaves gl_FragDepth alone. Otherwise it writes it on both branches:
  // kDepth, interpolated linearly across the screen, or the card's own value, as kExactDepth says
  // for the whole draw.
  if (pipeline.renderStates[D3DRS_ZENABLE] == D3DZB_FALSE) return "";
  return "  gl_FragDepth = kExactDepth ? kDepth : gl_FragCoord.z;\n";
}

std::string AlphaTestSource(const Pipeline& pipeline) {
  if (!AlphaTests(pipeline)) return "";
  // Indexed by the D3DCMP values, NEVER (1) to ALWAYS (8); slot 0 belongs to none of them.
  static const char* const kPasses[] = {"false", "false", "level < kAlphaReference", "level == kAlphaReference",
                                        "level <= kAlphaReference", "level > kAlphaReference",
                                        "level != kAlphaReference", "level >= kAlphaReference", "true"};
  const DWORD function = pipeline.renderStates[D3DRS_ALPHAFUNC];
  const char* passes = function <= D3DCMP_ALWAYS ? kPasses[function] : "true";
  // Alpha 0.25 becomes level 64 (63.75 + 0.5, rounded down), so GREATEREQUAL keeps it for
  // reference 64 and discards it for 65.
  return std::string("  float level = floor(clamp(kOut.a, 0.0, 1.0) * 255.0 + 0.5);\n  if (!(") + passes +
         ")) discard;\n";
}

// The stages up to the first whose colour operation is DISABLE.
int StageCount(const Pipeline& pipeline) {
  // A stage after a disabled one does not count, even if it is set up. With stage 0 disabled the
  // count is 0 and the diffuse colour is the result.
  int count = 0;
  while (count < 8 && pipeline.stageStates[count][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++count;
  return count;
}

bool StageTextureBound(const Pipeline& pipeline, int stage) {
  return stage < kKovanGlSamplers && pipeline.textures[stage] != nullptr;
}

// The text is a single operand or is wrapped in parentheses, so Operation can put it next to any
// operator. With both flags set, a texture alpha of 0.25 yields 0.75 in all four channels.
std::string Argument(DWORD argument) {
  std::string source;
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      source = "kColour[0]";
      break;
    case D3DTA_CURRENT:
      source = "current";
      break;
    case D3DTA_TEXTURE:
      source = "texel";
      break;
    case D3DTA_TFACTOR:
      source = "kFactor";
      break;
    case D3DTA_SPECULAR:
      source = "kColour[1]";
      break;
    default:
      source = "vec4(0.0)";  // the temporary register, which nothing writes
      break;
  }
  if ((argument & D3DTA_ALPHAREPLICATE) != 0) source = "vec4((" + source + ").a)";
  if ((argument & D3DTA_COMPLEMENT) != 0) source = "(vec4(1.0) - " + source + ")";
  return source;
}

// One operation of a stage as a vec4 expression, saturated as every stage's result is.
std::string Operation(DWORD op, const DWORD argument[3]) {
  const std::string a0 = Argument(argument[0]), a1 = Argument(argument[1]), a2 = Argument(argument[2]);
  std::string value;
  switch (op) {
    case D3DTOP_SELECTARG1:
      value = a1;
      break;
    case D3DTOP_SELECTARG2:
      value = a2;
      break;
    case D3DTOP_MODULATE:
      value = a1 + " * " + a2;
      break;
    case D3DTOP_MODULATE2X:
      value = a1 + " * " + a2 + " * 2.0";
      break;
    case D3DTOP_MODULATE4X:
      value = a1 + " * " + a2 + " * 4.0";
      break;
    case D3DTOP_ADD:
      value = a1 + " + " + a2;
      break;
    case D3DTOP_ADDSIGNED:
      value = a1 + " + " + a2 + " - vec4(0.5)";
      break;
    case D3DTOP_BLENDDIFFUSEALPHA:
      value = "mix(" + a2 + ", " + a1 + ", kColour[0].a)";
      break;
    case D3DTOP_BLENDCURRENTALPHA:
      value = "mix(" + a2 + ", " + a1 + ", current.a)";
      break;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      value = a1 + " + vec4((" + a1 + ").a) * " + a2;
      break;
    case D3DTOP_LERP:
      value = a0 + " * " + a1 + " + (vec4(1.0) - " + a0 + ") * " + a2;
      break;
    case D3DTOP_DOTPRODUCT3:
      // Each channel moves from 0..1 to -0.5..0.5, and the factor 4 makes up for the halved
      // vectors: (1, 0.5, 0.5) with itself gives 0.25 * 4 = 1.
      value = "vec4(dot((" + a1 + ").rgb - vec3(0.5), (" + a2 + ").rgb - vec3(0.5)) * 4.0)";
      break;
    default:
      value = "current";  // an operation the device does not know passes the stage by
      break;
  }
  // The clamp covers the whole expression, so 0.75 * 0.75 * 2.0 = 1.125 comes out as 1.
  return "clamp(" + value + ", 0.0, 1.0)";
}

void ReadArguments(const std::array<DWORD, Kovan_D3D_TextureStageStateCount>& states, bool alpha, DWORD out[3]) {
  out[0] = states[alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0];
  out[1] = states[alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1];
  out[2] = states[alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2];
}

std::string StageSource(const Pipeline& pipeline, int s) {
  const auto& states = pipeline.stageStates[s];
  std::string text;
  if (StageTextureBound(pipeline, s)) {
    // The low three bits select one of the eight coordinate sets; Direct3D's flags for generated
    // coordinates sit above them and are masked off.
    text += "  texel = texture(kSampler" + std::to_string(s) + ", kTexcoord[" +
            std::to_string(states[D3DTSS_TEXCOORDINDEX] & 7) + "].xy);\n";
  } else {
    text += "  texel = vec4(1.0);\n";
  }
  DWORD colourArguments[3], alphaArguments[3];
  ReadArguments(states, false, colourArguments);
  ReadArguments(states, true, alphaArguments);
  const DWORD colourOp = states[D3DTSS_COLOROP], alphaOp = states[D3DTSS_ALPHAOP];
  // The dot product fills all four channels, so it sets the alpha as well and the stage's alpha
  // operation has no effect.
  if (colourOp == D3DTOP_DOTPRODUCT3) {
    text += "  current = " + Operation(colourOp, colourArguments) + ";\n";
    return text;
  }
  // Colour and alpha are gathered in result first, so the alpha operation still reads current as
  // it was before this stage.
  text += "  result.rgb = " + Operation(colourOp, colourArguments) + ".rgb;\n";
  // The dot product is a colour operation only: as an alpha operation it passes the stage by.
  text += alphaOp == D3DTOP_DISABLE || alphaOp == D3DTOP_DOTPRODUCT3
              ? std::string("  result.a = current.a;\n")
              : "  result.a = " + Operation(alphaOp, alphaArguments) + ".a;\n";
  text += "  current = result;\n";
  return text;
}

// The comma keeps neighbouring numbers apart: 1 then 12 and 11 then 2 would otherwise give the
// same key.
void AppendNumber(std::string* key, DWORD value) {
  *key += std::to_string(value);
  *key += ',';
}

// The key of what every fragment stage appends: the alpha test and the depth.
std::string TailKey(const Pipeline& pipeline) {
  std::string key = "a:";
  // The function enters the key only while the test runs; the reference stays out because it is a
  // uniform. GREATEREQUAL with depth on gives "a:7,1,".
  AppendNumber(&key, AlphaTests(pipeline) ? pipeline.renderStates[D3DRS_ALPHAFUNC] : 0);
  AppendNumber(&key, pipeline.renderStates[D3DRS_ZENABLE] != D3DZB_FALSE ? 1 : 0);
  return key;
}

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  std::vector<char> log(4096);
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  *error = log.data();
  glDeleteShader(shader);
  return 0;
}

GLuint Link(const std::string& fragment, std::string* error) {
  const GLuint vertexShader = Compile(GL_VERTEX_SHADER, VertexSource(), error);
  // Skipped after a failed vertex stage, which leaves that stage's message in error.
  const GLuint fragmentShader = vertexShader != 0 ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (fragmentShader == 0) {
    if (vertexShader != 0) glDeleteShader(vertexShader);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  // The shaders are still attached, so this only marks them; they go when the program is deleted.
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  std::vector<char> log(4096);
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  *error = log.data();
  glDeleteProgram(program);
  return 0;
}

}  // namespace

std::string Kovan_Gl_FixedFunctionKey(const Pipeline& pipeline) {
  std::string key = "ff:";
  const int stages = StageCount(pipeline);
  for (int s = 0; s < stages; ++s) {
    const auto& states = pipeline.stageStates[s];
    for (D3DTEXTURESTAGESTATETYPE state : {D3DTSS_COLOROP, D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                           D3DTSS_ALPHAOP, D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
      AppendNumber(&key, states[state]);
    AppendNumber(&key, states[D3DTSS_TEXCOORDINDEX] & 7);
    // Whether a texture is bound changes the text (sampled or plain white); which texture it is
    // does not, so it stays out of the key.
    AppendNumber(&key, StageTextureBound(pipeline, s) ? 1 : 0);
  }
  return key + TailKey(pipeline);
}

std::string Kovan_Gl_FixedFunctionSource(const Pipeline& pipeline) {
  std::string text = kFragmentHeader;
  text += "void main() {\n  vec4 current = kColour[0];\n  vec4 texel;\n  vec4 result;\n";
  const int stages = StageCount(pipeline);
  for (int s = 0; s < stages; ++s) text += StageSource(pipeline, s);
  // With no active stage this is the diffuse colour that current started with.
  text += "  kOut = current;\n";
  text += AlphaTestSource(pipeline);
  text += DepthSource(pipeline);
  text += "}\n";
  return text;
}

std::string Kovan_Gl_RoutineSource(const std::string& body, const Pipeline& pipeline) {
  // The body lands inside main and must write kOut itself, as the alpha test reads it afterwards.
  // That test declares level in the same scope, so a body must not declare that name at its top
  // level.
  return std::string(kFragmentHeader) + "void main() {\n" + body + "\n" + AlphaTestSource(pipeline) +
         DepthSource(pipeline) + "}\n";
}

Kovan_GlProgramCache::~Kovan_GlProgramCache() {
  // Deleting needs the context current. Program 0 marks a failed build, which left nothing to
  // delete.
  for (const auto& entry : m_xPrograms)
    if (entry.second.program != 0) glDeleteProgram(entry.second.program);
}

const Kovan_GlProgram* Kovan_GlProgramCache::FixedFunction(const Pipeline& pipeline) {
  const std::string key = Kovan_Gl_FixedFunctionKey(pipeline);
  const auto found = m_xPrograms.find(key);
  if (found != m_xPrograms.end()) return found->second.program != 0 ? &found->second : nullptr;
  return Build(key, Kovan_Gl_FixedFunctionSource(pipeline));
}

const Kovan_GlProgram* Kovan_GlProgramCache::Routine(const std::string& routine, const std::string& body,
                                                     const Pipeline& pipeline) {
  // The body is not in the key, so one name has to keep one body for the cache's lifetime. Another
  // alpha function or depth switch makes a variant of its own.
  const std::string key = "routine:" + routine + ":" + TailKey(pipeline);
  const auto found = m_xPrograms.find(key);
  if (found != m_xPrograms.end()) return found->second.program != 0 ? &found->second : nullptr;
  return Build(key, Kovan_Gl_RoutineSource(body, pipeline));
}

const Kovan_GlProgram* Kovan_GlProgramCache::Build(const std::string& key, const std::string& fragment) {
  // The entry is made before linking, so a failure stays in the map as program 0 and later lookups
  // return null without compiling.
  Kovan_GlProgram& made = m_xPrograms[key];
  made.program = Link(fragment, &m_xLastError);
  if (made.program == 0) return nullptr;
  made.halfPixel = glGetUniformLocation(made.program, "kHalfPixel");
  made.depthZeroToOne = glGetUniformLocation(made.program, "kDepthZeroToOne");
  made.exactDepth = glGetUniformLocation(made.program, "kExactDepth");
  made.factor = glGetUniformLocation(made.program, "kFactor");
  made.alphaReference = glGetUniformLocation(made.program, "kAlphaReference");
  made.floatConstants = glGetUniformLocation(made.program, "kC");
  made.boolConstants = glGetUniformLocation(made.program, "kB");
  // glUniform1i writes to the program in use. Sampler s is tied to texture unit s for good,
  // matching what BindTextures binds, so draws need not set it again.
  glUseProgram(made.program);
  for (int s = 0; s < kKovanGlSamplers; ++s) {
    made.samplers[s] = glGetUniformLocation(made.program, ("kSampler" + std::to_string(s)).c_str());
    if (made.samplers[s] >= 0) glUniform1i(made.samplers[s], s);
  }
  return &made;
}
