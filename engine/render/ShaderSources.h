// GLSL sources of the renderer, written once for both desktop GL 3.3 core and OpenGL ES 3.0.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class ShaderDialect { Gl33Core, Gles30 };
enum class ShaderStage { Vertex, Fragment };

/// The bodies carry no #version line: BuildShaderSource prepends "#version 330 core" or
/// "#version 300 es" plus the precision qualifiers ES needs.
std::string BuildShaderSource(ShaderDialect dialect, ShaderStage stage, std::string_view body);

/// Lit surfaces: directional light, up to kMaxPointLights point lights, ambient, exponential fog,
/// texture * colour with uv tiling and offset, emissive share, small specular.
extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
/// Unlit, vertex-coloured textured geometry: UI quads, text, line ribbons, particles; optional fog.
extern const char* const kUnlitVertexShader;
extern const char* const kUnlitFragmentShader;

/// Stretches the offscreen scene image over the frame: one triangle covering the screen, made from
/// gl_VertexID (no vertex buffer), sampling the image bilinearly.
extern const char* const kPresentVertexShader;
extern const char* const kPresentFragmentShader;

inline constexpr int kMaxPointLights = 4;

}  // namespace engine
