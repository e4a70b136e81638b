// Shader bodies in the common subset of GLSL 3.30 and GLSL ES 3.00.
#include "engine/render/ShaderSources.h"

namespace engine {

// Holds the GLSL bodies for three vertex and fragment pairs and turns a body into source a driver
// can compile by putting a version line, and for ES the default precisions, in front of it. GLSL
// wants the version line first, so the bodies carry none. Each pair is linked by matching out and
// in names, and attribute locations are fixed in the text: 0 position, 1 normal, 2 uv, 3 colour.
// The lit and unlit pairs derive fog from camera distance by the same formula, so surfaces and
// effects fade alike, while the present pair just copies an image.
std::string BuildShaderSource(ShaderDialect dialect, ShaderStage stage, std::string_view body) {
  std::string out;
  if (dialect == ShaderDialect::Gles30) {
    out = "#version 300 es\n";
    // ES fragment shaders have no default float precision; highp keeps fog distances exact.
    out += stage == ShaderStage::Fragment ? "precision highp float;\nprecision highp int;\n"
                                          : "precision highp float;\n";
  } else {
    out = "#version 330 core\n";
  }
  out += body;
  return out;
}

// Position and normal leave in world space because the fragment stage lights there. Tiling applies
// before offset: uv (1,1) with tiling (2,2) and offset (0.5,0) becomes (2.5,2).
const char* const kLitVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 u_uvTransform;  // xy tiling, zw offset
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
  gl_Position = u_viewProj * world;
}
)";

// Point lights fall off as (1 - distance / range) squared: with range 10, a surface 5 away gets
// 0.25 and one at 10 or beyond gets nothing. u_dirDir is the way the light travels, hence the
// negation. Unlit swaps out the lit sum only, so emissive and fog still apply.
const char* const kLitFragmentShader = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_specular;
uniform float u_unlit;
uniform vec3 u_cameraPos;
uniform vec3 u_ambient;
uniform vec3 u_dirDir;
uniform vec3 u_dirColor;
uniform vec4 u_pointPos[4];    // xyz position, w range
uniform vec3 u_pointColor[4];  // colour times intensity
uniform int u_pointCount;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
layout(location = 0) out vec4 o_color;

// x^48 by squaring: the value of pow(x, 48.0) without the exp2/log2 approximations software
// rasterisers expand pow into, which made up a fifth of this shader's compile time.
float pow48(float x) {
  float x3 = x * x * x;
  float x6 = x3 * x3;
  float x12 = x6 * x6;
  float x24 = x12 * x12;
  return x24 * x24;
}

void addLight(vec3 n, vec3 v, vec3 l, vec3 radiance, inout vec3 diffuse, inout vec3 spec) {
  float ndl = max(dot(n, l), 0.0);
  diffuse += radiance * ndl;
  vec3 h = normalize(l + v);
  spec += radiance * pow48(max(dot(n, h), 0.0)) * ndl;
}

void main() {
  vec4 base = texture(u_tex, v_uv) * u_color;
  vec3 n = normalize(v_normal);
  vec3 toEye = u_cameraPos - v_worldPos;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  vec3 diffuse = u_ambient;
  vec3 spec = vec3(0.0);
  addLight(n, v, -u_dirDir, u_dirColor, diffuse, spec);
  // A run-time bound (the renderer never passes more than 4) keeps the loop rolled: unrolled, it
  // made every shader compile of a software rasteriser a third longer.
  for (int i = 0; i < u_pointCount; ++i) {
    vec3 d = u_pointPos[i].xyz - v_worldPos;
    float len = length(d);
    float att = clamp(1.0 - len / max(u_pointPos[i].w, 1e-3), 0.0, 1.0);
    addLight(n, v, d / max(len, 1e-4), u_pointColor[i] * att * att, diffuse, spec);
  }
  vec3 lit = base.rgb * diffuse + spec * u_specular;
  vec3 color = mix(lit, base.rgb, u_unlit) + base.rgb * u_emissive;
  float fog = exp(-u_fogDensity * dist);
  o_color = vec4(mix(u_fogColor, color, fog), base.a);
}
)";

// Positions arrive already placed, with no model matrix. Distance is measured per vertex and
// interpolated, unlike the per-pixel distance of the lit pair.
const char* const kUnlitVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
out vec2 v_uv;
out vec4 v_color;
out float v_dist;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_dist = length(a_position - u_cameraPos);
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// A density of 0 makes the fog factor 1 and leaves the colour alone. Alpha is never fogged.
const char* const kUnlitFragmentShader = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_dist;
uniform sampler2D u_tex;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
uniform float u_additive;  // 1: additive blending, so fog fades towards black instead
layout(location = 0) out vec4 o_color;
void main() {
  vec4 c = texture(u_tex, v_uv) * v_color;
  float fog = exp(-u_fogDensity * v_dist);
  c.rgb = mix(mix(u_fogColor, c.rgb, fog), c.rgb * fog, u_additive);
  o_color = c;
}
)";

// The clip-space corners are (-1,-1), (3,-1) and (-1,3); clipping leaves exactly uv 0 to 1 on
// screen. The draw must supply three vertices.
const char* const kPresentVertexShader = R"(
out vec2 v_uv;
void main() {
  // Vertices 0, 1, 2 at (0,0), (2,0), (0,2) in uv: one triangle over the whole screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever blending left in the image's alpha does not reach the frame.
const char* const kPresentFragmentShader = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = vec4(texture(u_tex, v_uv).rgb, 1.0);
}
)";

}  // namespace engine
