// OpenGL backend: lit meshes with frustum culling, then lines, particles and the UI layer from one
// streamed vertex buffer. Below scene scale 1 the 3D part is drawn small and stretched over the
// frame before the UI is drawn at full size. Works on GL 3.3 core and GLES 3.0 (same
// calls, shader dialect chosen at run time). Per-frame work reuses its vectors, so a warm frame does not
// allocate.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// Interleaved layout that the attribute pointers in Init read at locations 0, 2 and 3. Location 1
// is left out because mesh arrays use it for the normal. A change of a field's type or component
// count must be made in Init too, since offsetof follows only the positions.
struct UnlitVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::u8vec4 color;
};

enum class BlendMode : uint8_t { Alpha, Additive };

// One glDrawElements call over a run of indices_. firstIndex counts indices, not bytes;
// DrawBatches converts it.
struct Batch {
  TextureId texture;
  BlendMode blend;
  uint32_t firstIndex;
  uint32_t indexCount;
};

// The conversion to bytes truncates, so the added 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 =
// 128, and 1.0 becomes 255.5, stored as 255. The clamp comes first because a value outside 0 to 1
// would not fit a byte.
glm::u8vec4 PackColor(glm::vec4 c) {
  return glm::u8vec4(glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + glm::vec4(0.5f));
}

// Returns a shader that the caller must delete, or 0 with the stage and the driver's log in error.
// error may be null.
GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns a program owned by the caller, or 0 with error filled. Shaders made on the way are
// deleted on each path, so a failure leaves nothing behind.
GLuint LinkProgram(ShaderDialect dialect, const char* vsBody, const char* fsBody, std::string* error) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, BuildShaderSource(dialect, ShaderStage::Vertex, vsBody), error);
  if (!vs) return 0;
  GLuint fs =
      CompileShader(GL_FRAGMENT_SHADER, BuildShaderSource(dialect, ShaderStage::Fragment, fsBody), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so this only marks them for deletion; GL frees them together
  // with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// The locations have no initial value, so Locate must run once id holds a linked program and
// before a uniform is set. A uniform the GLSL compiler dropped gets location -1, which glUniform
// calls silently ignore.
struct LitProgram {
  GLuint id = 0;
  GLint model, normalMatrix, viewProj, uvTransform, color, emissive, specular, unlit, cameraPos, ambient,
      dirDir, dirColor, pointPos, pointColor, pointCount, fogColor, fogDensity, tex;
  void Locate() {
    model = glGetUniformLocation(id, "u_model");
    normalMatrix = glGetUniformLocation(id, "u_normalMatrix");
    viewProj = glGetUniformLocation(id, "u_viewProj");
    uvTransform = glGetUniformLocation(id, "u_uvTransform");
    color = glGetUniformLocation(id, "u_color");
    emissive = glGetUniformLocation(id, "u_emissive");
    specular = glGetUniformLocation(id, "u_specular");
    unlit = glGetUniformLocation(id, "u_unlit");
    cameraPos = glGetUniformLocation(id, "u_cameraPos");
    ambient = glGetUniformLocation(id, "u_ambient");
    dirDir = glGetUniformLocation(id, "u_dirDir");
    dirColor = glGetUniformLocation(id, "u_dirColor");
    pointPos = glGetUniformLocation(id, "u_pointPos");
    pointColor = glGetUniformLocation(id, "u_pointColor");
    pointCount = glGetUniformLocation(id, "u_pointCount");
    fogColor = glGetUniformLocation(id, "u_fogColor");
    fogDensity = glGetUniformLocation(id, "u_fogDensity");
    tex = glGetUniformLocation(id, "u_tex");
  }
};

// Serves both the world's streamed geometry and the UI: Render swaps the matrix and the fog
// density between the two passes.
struct UnlitProgram {
  GLuint id = 0;
  GLint viewProj, cameraPos, fogColor, fogDensity, additive, tex;
  void Locate() {
    viewProj = glGetUniformLocation(id, "u_viewProj");
    cameraPos = glGetUniformLocation(id, "u_cameraPos");
    fogColor = glGetUniformLocation(id, "u_fogColor");
    fogDensity = glGetUniformLocation(id, "u_fogDensity");
    additive = glGetUniformLocation(id, "u_additive");
    tex = glGetUniformLocation(id, "u_tex");
  }
};

// World-space view volume. A visible point has -w <= x <= w in clip space, and likewise for y and
// z; each inequality is a sum or difference of two matrix rows, which gives a plane whose normal
// points inwards.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns first, so m[column][row] has to be gathered across the four columns to
    // get a row.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    // Unit normals turn the plane equation into a distance in world units, which SphereVisible
    // needs to compare it with a radius. The lower bound avoids a division by zero for a
    // degenerate matrix.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  }
  // Rejects a sphere only when it lies wholly behind one plane. A centre 2 units outside is kept
  // with radius 3 (-2 is not below -3) and culled with radius 1. A sphere near a corner may pass
  // although it is out of view, which costs a draw but loses nothing on screen.
  bool SphereVisible(glm::vec3 c, float r) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

constexpr float kTextureAnisotropy = 4.0f;  // floors at grazing angles stay sharp, at modest cost

// The constructor makes no GL calls; Init does, so a GL context must be current from there until
// the destructor has run. The texture and mesh libraries are held by reference and the font by
// pointer, so they must outlive the renderer. The font may be null.
class GlRenderer final : public Renderer {
 public:
  GlRenderer(TextureLibrary& textures, const MeshLibrary& meshes, const FontAtlas* font)
      : textures_(textures), meshes_(meshes), font_(font) {}
  ~GlRenderer() override;
  bool Init(std::string* error);

  void Render(const FrameDrawList& frame, int width, int height) override;
  const RenderStats& stats() const override { return stats_; }
  bool ReadPixels(Image& out) override;
  void Preload() override;
  bool IsNull() const override { return false; }
  // Only stores the clamped value; the next Render works out the scene size from it.
  void SetSceneScale(float scale) override { sceneScale_ = ClampSceneScale(scale); }
  float sceneScale() const override { return sceneScale_; }
  bool softwareRasterizer() const override { return software_; }

 private:
  // GPU copy of one library mesh, with the library version it was uploaded from and a bounding
  // sphere in model space for culling and light selection.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
  };
  // The version is the library's at the last upload; EnsureTexture uploads again when the two
  // differ.
  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
  };

  // The result points into gpuMeshes_, and a later call may resize that vector. Don't keep it
  // across calls; Render looks the meshes up again by id when it draws.
  GpuMesh* EnsureMesh(MeshId id);
  GLuint EnsureTexture(TextureId id);
  GLuint SamplerFor(const TextureSampling& s);
  void BindTexture(TextureId id);
  void UploadPointLights(const FrameDrawList& frame, const int* indices, int count);
  void SelectPointLights(const FrameDrawList& frame, glm::vec3 center, float radius);
  void DrawMesh(const FrameDrawList& frame, const MeshDraw& draw, const GpuMesh& mesh);

  void AddBatch(TextureId texture, BlendMode blend, uint32_t firstIndex, size_t minBatch);
  void EmitQuad(const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], glm::u8vec4 color, TextureId texture,
                BlendMode blend, size_t minBatch);
  void EmitClippedRect(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const UiRect& clip,
                       glm::u8vec4 color, TextureId texture, size_t minBatch);
  void BuildLines(const FrameDrawList& frame, BlendMode pass);
  void BuildParticles(const FrameDrawList& frame);
  void BuildUi(const FrameDrawList& frame, size_t minBatch);
  void UploadDynamic();
  void DrawBatches(size_t first, size_t last);
  bool EnsureSceneTarget(int width, int height);
  void ReleaseSceneTarget();
  void PresentScene(int width, int height);

  TextureLibrary& textures_;
  const MeshLibrary& meshes_;
  const FontAtlas* font_;
  TextureId fontTexture_ = kWhiteTexture;
  // Set at the start of Init and kept, because EnsureSceneTarget links its program much later and
  // needs the same dialect.
  ShaderDialect dialect_ = ShaderDialect::Gl33Core;
  bool anisotropy_ = false;
  bool software_ = false;
  float sceneScale_ = 1.0f;
  // The scene image copied out of the frame's corner and the program that stretches it over the
  // frame; made on the first frame drawn below scale 1.
  GLuint sceneColor_ = 0;
  // Size of the storage behind sceneColor_, both 0 while there is no image.
  int sceneImageWidth_ = 0, sceneImageHeight_ = 0;
  GLuint presentProgram_ = 0, presentVao_ = 0;
  GLint presentTex_ = -1;
  // Set once the stretching shader has failed, so later frames neither compile it again nor repeat
  // the log line.
  bool sceneTargetFailed_ = false;

  LitProgram lit_;
  UnlitProgram unlit_;
  // Indexed by MeshId, as gpuTextures_ is by TextureId.
  std::vector<GpuMesh> gpuMeshes_;
  std::vector<GpuTexture> gpuTextures_;
  // Mirrors the 2D texture bound on unit 0, so BindTexture can skip repeated binds. Code that
  // binds a texture in this class must update it, or a later draw may use the wrong one.
  GLuint boundTexture_ = 0;
  // Sampler objects by repeat | mipmaps << 1 | nearest << 2, made on first use.
  GLuint samplers_[8] = {};
  // The same mirror for the sampler object on unit 0.
  GLuint boundSampler_ = 0;
  // How plain white is sampled in the current pass: like the pass's other textures, so drivers
  // that compile a shader per sampler state need no extra one for it.
  TextureSampling whiteSampling_;

  GLuint dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
  // Allocated sizes of the two streaming buffers, not the bytes in use. They only grow.
  size_t dynVboBytes_ = 0, dynIboBytes_ = 0;
  // World geometry and UI share these three vectors within a frame; the position in batches_ tells
  // them apart.
  std::vector<UnlitVertex> verts_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;

  // Indices into frame.meshes for what survived culling, split by whether it needs blending.
  std::vector<uint32_t> opaque_;
  std::vector<uint32_t> transparent_;
  // Used twice per frame, first for transparent meshes and then for particles. The mesh sort is
  // finished before BuildParticles overwrites the values.
  std::vector<float> sortKeys_;
  std::vector<uint32_t> particleOrder_;
  std::vector<TextLine> textLines_;
  std::vector<GlyphQuad> glyphs_;

  // Light indices last sent to the shader. Only the first uploadedLightCount_ entries count.
  int uploadedLights_[kMaxPointLights] = {-1, -1, -1, -1};
  // -1 equals no real count, so the next UploadPointLights cannot be skipped.
  int uploadedLightCount_ = -1;
  // Camera values copied by Render before BuildLines and BuildParticles, which use them to turn
  // their geometry towards the viewer.
  glm::vec3 cameraPos_{0.0f};
  glm::vec3 cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};

  RenderStats stats_;
  // Size of the latest frame after clamping, used by ReadPixels and by Preload.
  int lastWidth_ = 0, lastHeight_ = 0;
  // True after the first complete Render. Until then the scene is drawn at full size and
  // ReadPixels fails.
  bool rendered_ = false;
  bool errorLogged_ = false;
};

// Each name is tested for 0, so this also cleans up after an Init that stopped halfway. The GL
// context must still be current.
GlRenderer::~GlRenderer() {
  for (GpuMesh& m : gpuMeshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  for (GpuTexture& t : gpuTextures_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (GLuint sampler : samplers_)
    if (sampler) glDeleteSamplers(1, &sampler);
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  if (dynIbo_) glDeleteBuffers(1, &dynIbo_);
  if (lit_.id) glDeleteProgram(lit_.id);
  if (unlit_.id) glDeleteProgram(unlit_.id);
  ReleaseSceneTarget();
  if (presentProgram_) glDeleteProgram(presentProgram_);
  if (presentVao_) glDeleteVertexArrays(1, &presentVao_);
}

// Frees the image only. The program and vertex array stay, so a resize does not link the shader
// again. The zeroed fields make a second call harmless.
void GlRenderer::ReleaseSceneTarget() {
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  sceneColor_ = 0;
  sceneImageWidth_ = sceneImageHeight_ = 0;
}

// The scene is drawn into the corner of the frame itself and copied out to this image: drawing
// into an image of its own would make a software rasteriser compile every shader a second time,
// for that image's pixel format (a tenth of a second on the first frame). False (logged once, and
// the frame is then drawn at full size) when the stretching shader does not build.
bool GlRenderer::EnsureSceneTarget(int width, int height) {
  if (sceneTargetFailed_) return false;
  if (!presentProgram_) {
    std::string error;
    presentProgram_ = LinkProgram(dialect_, kPresentVertexShader, kPresentFragmentShader, &error);
    if (!presentProgram_) {
      Log::Error("render: the scene-scale shader does not build (" + error + "); drawing at full size");
      sceneTargetFailed_ = true;
      return false;
    }
    presentTex_ = glGetUniformLocation(presentProgram_, "u_tex");
    glGenVertexArrays(1, &presentVao_);
  }
  // The size must match exactly, because PresentScene copies the whole image's extent and the
  // scene has to fill it.
  if (sceneColor_ && sceneImageWidth_ == width && sceneImageHeight_ == height) return true;
  ReleaseSceneTarget();
  glGenTextures(1, &sceneColor_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  boundTexture_ = sceneColor_;
  // RGB: a copy from a frame without alpha is valid on OpenGL ES too.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // A texture counts as complete only if its whole level range exists. Limiting the range to level
  // 0 lets this single image be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  sceneImageWidth_ = width;
  sceneImageHeight_ = height;
  return true;
}

// Copies the scene out of the frame's corner and stretches it over the frame, bilinearly; every
// frame pixel is written.
void GlRenderer::PresentScene(int width, int height) {
  // Expects the finished scene in the lower-left corner and EnsureSceneTarget to have succeeded.
  // It leaves its own program, vertex array and sampler bound and blending off, so the UI pass
  // sets up its state again.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  boundTexture_ = sceneColor_;
  // The copy has to come first: the stretch below overwrites the very corner it reads from.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, sceneImageWidth_, sceneImageHeight_);
  // Back to the full frame size; the UI drawn afterwards relies on this viewport.
  glViewport(0, 0, width, height);
  // The depth buffer still holds the scene, whose values could reject parts of the stretched
  // image.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(presentProgram_);
  glUniform1i(presentTex_, 0);
  // Clamped, without mipmaps, linear. Repeating would blend the opposite edge into the border
  // pixels.
  const GLuint sampler = SamplerFor(TextureSampling{false, false, false});
  if (sampler != boundSampler_) {
    glBindSampler(0, sampler);
    boundSampler_ = sampler;
  }
  // This vertex array has no attributes enabled, but a core profile refuses to draw without one
  // bound. A single triangle covers the frame.
  glBindVertexArray(presentVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Counted like other draws, which is why Preload puts the statistics back after calling this.
  ++stats_.drawCalls;
  ++stats_.triangles;
}

// Returns false with error set when a program does not build; what was made by then is released by
// the destructor. The dialect has to be known before the first LinkProgram, and anisotropy_ before
// the first sampler is made.
bool GlRenderer::Init(std::string* error) {
  dialect_ = epoxy_is_desktop_gl() ? ShaderDialect::Gl33Core : ShaderDialect::Gles30;
  // Software rasterisers take many extra taps per anisotropic sample (it nearly doubled the
  // frame time under llvmpipe); GPUs do it almost for free.
  const GLubyte* rendererName = glGetString(GL_RENDERER);
  software_ = IsSoftwareRenderer(rendererName ? reinterpret_cast<const char*>(rendererName) : "");
  // Anisotropic filtering is an extension in both GL 3.3 and GLES 3.0, so the parameter may be set
  // only where one of the two names is reported.
  anisotropy_ = !software_ && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                               epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"));
  lit_.id = LinkProgram(dialect_, kLitVertexShader, kLitFragmentShader, error);
  if (!lit_.id) return false;
  lit_.Locate();
  unlit_.id = LinkProgram(dialect_, kUnlitVertexShader, kUnlitFragmentShader, error);
  if (!unlit_.id) return false;
  unlit_.Locate();

  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glGenBuffers(1, &dynIbo_);
  // The vertex array records the attribute pointers and the index buffer. UploadDynamic later
  // replaces the storage but keeps the buffer names, so this setup is needed only once.
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                        reinterpret_cast<void*>(offsetof(UnlitVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                        reinterpret_cast<void*>(offsetof(UnlitVertex, uv)));
  glEnableVertexAttribArray(3);
  // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0, undoing the scaling of PackColor.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UnlitVertex),
                        reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
  glBindVertexArray(0);

  // Without a loaded font, fontTexture_ stays the white texture and BuildUi skips text items.
  if (font_ && font_->loaded()) {
    fontTexture_ = textures_.Register("ui/font", font_->image(), TextureSampling{false, true, false});
    textures_.PaintInBackground();  // the atlas's mip levels, made while other textures upload
  }
  // Typical frame sizes, so the first frames do not grow the vectors.
  verts_.reserve(16384);
  indices_.reserve(24576);
  batches_.reserve(256);
  glyphs_.reserve(1024);
  return true;
}

// Uploads the mesh on first use and again when its library version changes. Returns null for
// kNoMesh, an id past the end or a mesh without indices, so callers can simply skip it.
GlRenderer::GpuMesh* GlRenderer::EnsureMesh(MeshId id) {
  if (id == kNoMesh || id >= meshes_.Count()) return nullptr;
  // Grows to the library's full count at once, so meshes already known there need no further
  // resize.
  if (gpuMeshes_.size() <= id) gpuMeshes_.resize(meshes_.Count());
  GpuMesh& g = gpuMeshes_[id];
  const uint32_t version = meshes_.Version(id);
  // An empty mesh keeps its vertex array and version too, so it is not uploaded again each frame
  // although the answer is still null.
  if (g.vao && g.version == version) return g.indexCount > 0 ? &g : nullptr;
  const MeshData& data = meshes_.Get(id);
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Bound before the buffers because the index buffer binding is stored in the vertex array;
  // otherwise it would land in whichever array was bound before.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Unbound so that a later index buffer binding cannot change this mesh's array.
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(data.indices.size());
  g.version = version;
  // Bounds of the vertices; a mesh without vertices gets a zero box at the origin.
  glm::vec3 lo(0.0f), hi(0.0f);
  if (!data.vertices.empty()) {
    lo = hi = data.vertices[0].position;
    for (const MeshVertex& v : data.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
  }
  // The sphere sits at the box centre, but its radius is the distance to the farthest vertex,
  // which can be less than the half diagonal. Vertices at 1 and -1 on each axis give radius 1,
  // while the box's corners lie 1.73 away.
  g.center = (lo + hi) * 0.5f;
  g.radius = 0.0f;
  for (const MeshVertex& v : data.vertices) g.radius = std::max(g.radius, glm::length(v.position - g.center));
  return g.indexCount > 0 ? &g : nullptr;
}

// Uploads when the texture is new or its version changed, and returns the GL name. Only an upload
// binds the texture, so callers that want it bound go through BindTexture. An unknown id falls
// back to the white texture.
GLuint GlRenderer::EnsureTexture(TextureId id) {
  if (id >= textures_.Count()) id = kWhiteTexture;
  if (gpuTextures_.size() <= id) gpuTextures_.resize(textures_.Count());
  GpuTexture& t = gpuTextures_[id];
  const uint32_t version = textures_.Version(id);
  if (t.id && t.version == version) return t.id;
  const Image& img = textures_.GetImage(id);
  // The mip levels come from the library (painted on the CPU, often on a worker thread):
  // glGenerateMipmap costs a shader compile per texture shape on software rasterisers.
  const std::vector<Image>& mips = textures_.GetMipLevels(id);
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  boundTexture_ = t.id;
  // Rows of 4-byte pixels are always a multiple of 4 bytes, so there is no padding to allow for.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               img.pixels.data());
  // The library's list starts below the full image, so mips[0] is GL level 1.
  for (size_t level = 0; level < mips.size(); ++level) {
    const Image& m = mips[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level + 1), GL_RGBA8, m.width, m.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, m.pixels.data());
  }
  // Filtering and wrapping live in the sampler objects; the level range makes the texture complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // With 3 smaller images the range is levels 0 to 3; with none it is just level 0, and the
  // texture is complete even for a mipmapping sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips.size()));
  t.version = version;
  return t.id;
}

// Makes the sampler on first use and returns the cached one afterwards. Repeat with mipmaps, for
// example, is 1 | 2 = slot 3. The parameters are fixed at that moment, so a later change of
// anisotropy_ would not reach samplers that exist.
GLuint GlRenderer::SamplerFor(const TextureSampling& s) {
  // A reference, so that glGenSamplers below writes straight into the cache.
  GLuint& sampler = samplers_[(s.repeat ? 1 : 0) | (s.mipmaps ? 2 : 0) | (s.nearest ? 4 : 0)];
  if (sampler) return sampler;
  glGenSamplers(1, &sampler);
  const GLint wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s.nearest ? GL_NEAREST : GL_LINEAR);
  // With mipmaps, nearest affects magnification only; shrinking is always filtered between levels.
  if (s.mipmaps) {
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (anisotropy_ && s.repeat)
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, kTextureAnisotropy);
  } else {
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, s.nearest ? GL_NEAREST : GL_LINEAR);
  }
  return sampler;
}

// Binds a texture and its matching sampler on unit 0, skipping what is already bound.
// EnsureTexture runs first because it may upload, and so bind, the texture itself.
void GlRenderer::BindTexture(TextureId id) {
  GLuint name = EnsureTexture(id);
  if (name != boundTexture_) {
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
  }
  // The same fallback as in EnsureTexture, so the sampler belongs to the texture actually bound
  // and the library is not asked about an unknown id.
  const TextureId known = id < textures_.Count() ? id : kWhiteTexture;
  const GLuint sampler = SamplerFor(known == kWhiteTexture ? whiteSampling_ : textures_.Sampling(known));
  if (sampler != boundSampler_) {
    glBindSampler(0, sampler);
    boundSampler_ = sampler;
  }
}

// Uploads textures and meshes ahead of use, so that the frame which first shows them does not pay
// for it.
void GlRenderer::Preload() {
  for (TextureId t = 0; t < textures_.Count(); ++t) EnsureTexture(t);
  for (MeshId m = 1; m < meshes_.Count(); ++m) EnsureMesh(m);
  // The stretch after the first frame, on one pixel: a software rasteriser builds its shaders now,
  // not in the middle of play.
  if (sceneScale_ < 1.0f && rendered_ &&
      EnsureSceneTarget(SceneExtent(lastWidth_, sceneScale_), SceneExtent(lastHeight_, sceneScale_))) {
    // PresentScene counts a draw call and a triangle; the saved copy keeps the last frame's
    // statistics as they were.
    const RenderStats last = stats_;
    PresentScene(1, 1);
    glBindVertexArray(0);
    stats_ = last;
  }
}

// Sends the chosen lights to the lit program, which must be in use. Indices refer to
// frame.pointLights, and count must not exceed kMaxPointLights.
void GlRenderer::UploadPointLights(const FrameDrawList& frame, const int* indices, int count) {
  // Compares indices, not light values. That is enough only because Render resets the count each
  // frame, so a light that moved is sent again.
  if (count == uploadedLightCount_ && std::equal(indices, indices + count, uploadedLights_)) return;
  float pos[kMaxPointLights * 4] = {};
  float col[kMaxPointLights * 3] = {};
  for (int i = 0; i < count; ++i) {
    const PointLightData& l = frame.pointLights[static_cast<size_t>(indices[i])];
    pos[i * 4 + 0] = l.position.x;
    pos[i * 4 + 1] = l.position.y;
    pos[i * 4 + 2] = l.position.z;
    // The range travels in the fourth component of the position.
    pos[i * 4 + 3] = l.range;
    // Colour and intensity are multiplied here, so the shader receives one value for both.
    glm::vec3 c = l.color * l.intensity;
    col[i * 3 + 0] = c.r;
    col[i * 3 + 1] = c.g;
    col[i * 3 + 2] = c.b;
    uploadedLights_[i] = indices[i];
  }
  // Whole arrays are sent, with zeros after the last light; u_pointCount carries how many are in
  // use.
  glUniform4fv(lit_.pointPos, kMaxPointLights, pos);
  glUniform3fv(lit_.pointColor, kMaxPointLights, col);
  glUniform1i(lit_.pointCount, count);
  uploadedLightCount_ = count;
}

// With more point lights than the shader takes, each mesh gets the ones that light it most.
void GlRenderer::SelectPointLights(const FrameDrawList& frame, glm::vec3 center, float radius) {
  // Parallel arrays: frame index and score of each light kept so far. Only the first count entries
  // are set.
  int best[kMaxPointLights];
  float score[kMaxPointLights];
  int count = 0;
  for (size_t i = 0; i < frame.pointLights.size(); ++i) {
    const PointLightData& l = frame.pointLights[i];
    // Beyond this distance the light's range cannot touch the mesh's bounding sphere.
    float reach = l.range + radius;
    float d = glm::length(l.position - center);
    // A reach of 0 also ends here, since d is never negative, so the division below has a positive
    // divisor.
    if (d >= reach || l.intensity <= 0.0f) continue;
    // Falls in a straight line from the full intensity at the centre to 0 at the reach. With
    // intensity 4, range 8, radius 2 and distance 5 the reach is 10 and the score 4 * (1 - 0.5) =
    // 2.
    float s = l.intensity * (1.0f - d / reach);
    // Free slots are filled first; after that a light must beat the weakest one kept. On a tie the
    // earlier light stays.
    int slot = count < kMaxPointLights ? count++ : -1;
    if (slot < 0) {
      int worst = 0;
      for (int k = 1; k < kMaxPointLights; ++k)
        if (score[k] < score[worst]) worst = k;
      if (score[worst] >= s) continue;
      slot = worst;
    }
    best[slot] = static_cast<int>(i);
    score[slot] = s;
  }
  // Stable order, so the same lights in another order do not count as a change.
  for (int i = 1; i < count; ++i)
    for (int k = i; k > 0 && best[k - 1] > best[k]; --k) std::swap(best[k - 1], best[k]);
  UploadPointLights(frame, best, count);
}

// Sets only what differs per mesh. Render must already have put the lit program in use, set its
// camera, fog and directional uniforms, and chosen the depth and blend state.
void GlRenderer::DrawMesh(const FrameDrawList& frame, const MeshDraw& draw, const GpuMesh& mesh) {
  // With fewer lights Render has uploaded one set for the whole frame, and nothing is chosen per
  // mesh.
  if (frame.pointLights.size() > static_cast<size_t>(kMaxPointLights)) {
    glm::vec3 c = glm::vec3(draw.model * glm::vec4(mesh.center, 1.0f));
    SelectPointLights(frame, c, mesh.radius);
  }
  const Material& m = draw.material;
  BindTexture(m.texture);
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
  // stretching x by 2 multiplies a normal's x by 0.5.
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(draw.model)));
  glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(draw.model));
  glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4f(lit_.uvTransform, m.uvTiling.x, m.uvTiling.y, m.uvOffset.x, m.uvOffset.y);
  glUniform4fv(lit_.color, 1, glm::value_ptr(m.color));
  glUniform3fv(lit_.emissive, 1, glm::value_ptr(m.emissive));
  glUniform1f(lit_.specular, m.specular);
  glUniform1f(lit_.unlit, m.unlit ? 1.0f : 0.0f);
  glBindVertexArray(mesh.vao);
  // The null pointer means offset 0 in the index buffer recorded by the vertex array.
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  ++stats_.meshesDrawn;
  stats_.triangles += mesh.indexCount / 3;
}

// Adds one quad's six indices, extending the last batch when texture and blend match and its range
// ends exactly at firstIndex: a batch at 0 with 6 indices followed by a quad at 6 becomes one of
// 12. Batches before position minBatch are left alone, so a UI quad cannot join a world batch,
// which is drawn with another matrix.
void GlRenderer::AddBatch(TextureId texture, BlendMode blend, uint32_t firstIndex, size_t minBatch) {
  if (batches_.size() > minBatch) {
    Batch& last = batches_.back();
    if (last.texture == texture && last.blend == blend && last.firstIndex + last.indexCount == firstIndex) {
      last.indexCount += 6;
      return;
    }
  }
  batches_.push_back({texture, blend, firstIndex, 6});
}

// Corners go around the outline; the two triangles share the diagonal from corner 0 to corner 2.
// Either winding will do, since both streamed passes draw with culling off.
void GlRenderer::EmitQuad(const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], glm::u8vec4 color,
                          TextureId texture, BlendMode blend, size_t minBatch) {
  // Both positions are taken before the vectors grow, so they name this quad's first vertex and
  // first index.
  const uint32_t base = static_cast<uint32_t>(verts_.size());
  const uint32_t first = static_cast<uint32_t>(indices_.size());
  for (int k = 0; k < 4; ++k) verts_.push_back({p[k], uv[k], color});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  AddBatch(texture, blend, first, minBatch);
}

// Cuts the rectangle on the CPU and adjusts its texture coordinates to match. Since no scissor
// state is involved, neighbouring quads with different clips can still share a batch.
void GlRenderer::EmitClippedRect(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const UiRect& clip,
                                 glm::u8vec4 color, TextureId texture, size_t minBatch) {
  UiRect r = Intersect(rect, clip);
  // The size of the uncut rectangle, because the texture coordinates span that and not the visible
  // part.
  const glm::vec2 size = rect.max - rect.min;
  // Drops what the clip leaves empty, and keeps zero sizes away from the divisions below.
  if (r.max.x <= r.min.x || r.max.y <= r.min.y || size.x <= 0.0f || size.y <= 0.0f) return;
  // Screen y grows down while texture v grows up: the top edge samples uvMax.y.
  auto u = [&](float x) { return uvMin.x + (x - rect.min.x) / size.x * (uvMax.x - uvMin.x); };
  // For a rectangle from y 0 to 10 with v from 0 to 1, cut at y 5, the top gets v = 1 and the cut
  // edge 1 + 0.5 * (0 - 1) = 0.5: the upper half of the image, not a squeezed whole.
  auto v = [&](float y) { return uvMax.y + (y - rect.min.y) / size.y * (uvMin.y - uvMax.y); };
  const glm::vec3 p[4] = {
      {r.min.x, r.min.y, 0}, {r.max.x, r.min.y, 0}, {r.max.x, r.max.y, 0}, {r.min.x, r.max.y, 0}};
  const glm::vec2 t[4] = {
      {u(r.min.x), v(r.min.y)}, {u(r.max.x), v(r.min.y)}, {u(r.max.x), v(r.max.y)}, {u(r.min.x), v(r.max.y)}};
  EmitQuad(p, t, color, texture, BlendMode::Alpha, minBatch);
}

namespace {
// A flowing line's bands: about 3 per metre of pattern offset travelled, 2 m apart; a spectrum
// sweeps its colours once every 8 m and turns through them as its offset grows.
constexpr float kFlowSpeed = 3.0f;
// Radians per metre: a full turn of 2 pi takes 2 m.
constexpr float kFlowWaves = 3.14159265f;
// 2 pi / 0.785 is about 8 m for one sweep.
constexpr float kSweepWaves = 0.785f;
// Radians per unit of offset, so the colours come round again after 2 pi / 1.2566, about 5 units.
constexpr float kSweepSpeed = 1.2566f;
}  // namespace

// Turns each strip of the requested blend mode into a ribbon facing the camera, with two vertices
// per point. Render calls it once per mode, so strips of the same mode sit together and can share
// a batch.
void GlRenderer::BuildLines(const FrameDrawList& frame, BlendMode pass) {
  for (const LineStrip& strip : frame.lines) {
    if ((strip.additive ? BlendMode::Additive : BlendMode::Alpha) != pass) continue;
    // Skips strips without a segment and those whose range runs past the point array. The cast
    // makes the sum in size_t rather than in a narrower type.
    if (strip.pointCount < 2 ||
        static_cast<size_t>(strip.firstPoint) + strip.pointCount > frame.linePoints.size()) {
      continue;
    }
    ++stats_.lineStrips;
    const glm::vec3* pts = frame.linePoints.data() + strip.firstPoint;
    // A loop visits its first point again at the end: 4 points give n = 5, and point(4) wraps to
    // point 0, which closes the ribbon.
    const uint32_t n = strip.pointCount + (strip.loop ? 1u : 0u);
    auto point = [&](uint32_t i) { return pts[i % strip.pointCount]; };
    // The full length is needed beforehand, so that width and colour can follow the distance
    // covered instead of the point number.
    float total = 0.0f;
    for (uint32_t i = 1; i < n; ++i) total += glm::length(point(i) - point(i - 1));
    const uint32_t base = static_cast<uint32_t>(verts_.size());
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    // Used when the very first point has no usable direction.
    glm::vec3 lastSide(0.0f, 1.0f, 0.0f);
    float along = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
      const glm::vec3 p = point(i);
      if (i > 0) along += glm::length(p - point(i - 1));
      // The direction runs from the previous neighbour to the next, which smooths the corners; an
      // open end uses the point itself in place of the missing one. In a loop the first and the
      // repeated last point get the same two neighbours, so the edges meet at the seam.
      glm::vec3 prev = i > 0 ? point(i - 1) : (strip.loop ? point(strip.pointCount - 1) : p);
      glm::vec3 next = i + 1 < n ? point(i + 1) : (strip.loop ? point(1) : p);
      glm::vec3 dir = next - prev;
      // Perpendicular to both the line and the view ray, so the ribbon shows its full width to the
      // camera.
      glm::vec3 side = glm::cross(dir, cameraPos_ - p);
      float len = glm::length(side);
      // The cross product vanishes when points coincide or the line points at the camera. Keeping
      // the previous side avoids dividing by zero and a sudden twist.
      side = len > 1e-6f ? side / len : lastSide;
      lastSide = side;
      const float t = total > 0.0f ? along / total : 0.0f;
      const float half = 0.5f * glm::mix(strip.startWidth, strip.endWidth, t);
      glm::vec4 color = glm::mix(strip.startColor, strip.endColor, t);
      if (strip.flow.x != 0.0f) {
        // Bands 2 m apart that travel along the line as the offset grows.
        const float band = 0.5f + 0.5f * std::sin((along - strip.flow.x * kFlowSpeed) * kFlowWaves);
        // Brightness swings between 0.45 and 1.2 times the colour while alpha stays; PackColor
        // clamps what exceeds 1.
        color = glm::vec4(glm::vec3(color) * (0.45f + 0.75f * band), color.a);
      }
      if (strip.flow.y != 0.0f) {
        // Goes by metres rather than by the fraction t, so long and short lines sweep alike. It
        // starts from the strip's own colours and so replaces the bands when both flows are set.
        const float sweep = 0.5f + 0.5f * std::sin(along * kSweepWaves + strip.flow.y * kSweepSpeed);
        color = glm::mix(strip.startColor, strip.endColor, sweep);
      }
      const glm::u8vec4 c = PackColor(color);
      // u runs along the strip and v across it, from 0 on one edge to 1 on the other.
      verts_.push_back({p - side * half, {t, 0.0f}, c});
      verts_.push_back({p + side * half, {t, 1.0f}, c});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
      // Vertices a and a + 1 belong to point i, a + 2 and a + 3 to the next point; the two
      // triangles share the diagonal from a to a + 3.
      const uint32_t a = base + i * 2;
      indices_.insert(indices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    // A loop of 4 points has n = 5, so 10 vertices, 4 segments and 24 indices.
    const uint32_t count = (n - 1) * 6;
    // Merged here because AddBatch adds exactly six indices. No lower limit is needed: lines are
    // the first thing built after batches_ is cleared.
    if (!batches_.empty() && batches_.back().texture == kWhiteTexture && batches_.back().blend == pass &&
        batches_.back().firstIndex + batches_.back().indexCount == first) {
      batches_.back().indexCount += count;
    } else {
      batches_.push_back({kWhiteTexture, pass, first, count});
    }
  }
}

// Builds one camera-facing quad per visible particle, from an index list sorted in place of the
// particles because the frame is const.
void GlRenderer::BuildParticles(const FrameDrawList& frame) {
  const size_t n = frame.particles.size();
  if (n == 0) return;
  particleOrder_.resize(n);
  sortKeys_.resize(n);
  // The viewing axis; the keys are depths along it, not distances from the camera.
  const glm::vec3 forward = glm::cross(cameraRight_, cameraUp_);
  for (size_t i = 0; i < n; ++i) {
    particleOrder_[i] = static_cast<uint32_t>(i);
    sortKeys_[i] = glm::dot(frame.particles[i].position - cameraPos_, forward);
  }
  // Grouped by blend and texture; far to near inside a group so alpha blends correctly.
  std::sort(particleOrder_.begin(), particleOrder_.end(), [&](uint32_t a, uint32_t b) {
    const ParticleQuad& pa = frame.particles[a];
    const ParticleQuad& pb = frame.particles[b];
    // True only when a is alpha blended and b additive, so alpha particles come first.
    if (pa.additive != pb.additive) return pb.additive;
    if (pa.texture != pb.texture) return pa.texture < pb.texture;
    return sortKeys_[a] > sortKeys_[b];
  });
  // Keeps particles from being added to the line batches built before.
  const size_t minBatch = batches_.size();
  for (uint32_t idx : particleOrder_) {
    const ParticleQuad& q = frame.particles[idx];
    // Particles that would show nothing are skipped and not counted either.
    if (q.size <= 0.0f || q.color.a <= 0.0f) continue;
    ++stats_.particles;
    const float c = std::cos(q.rotation), s = std::sin(q.rotation);
    // The camera's axes turned by the particle's angle and scaled to half its size: size 2 at
    // rotation 0 reaches 1 unit each way from the centre.
    const glm::vec3 r = (cameraRight_ * c + cameraUp_ * s) * (q.size * 0.5f);
    const glm::vec3 u = (cameraUp_ * c - cameraRight_ * s) * (q.size * 0.5f);
    const glm::vec3 p[4] = {q.position - r - u, q.position + r - u, q.position + r + u, q.position - r + u};
    const glm::vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EmitQuad(p, t, PackColor(q.color), q.texture, q.additive ? BlendMode::Additive : BlendMode::Alpha,
             minBatch);
  }
}

// Keeps the items in list order, since later ones must cover earlier ones. For that reason only
// quads that follow each other directly can share a batch.
void GlRenderer::BuildUi(const FrameDrawList& frame, size_t minBatch) {
  const DrawList2D& ui = frame.ui;
  for (const UiItem& item : ui.items()) {
    ++stats_.uiItems;
    if (item.kind == UiItem::Kind::Quad) {
      const UiQuad& q = item.quad;
      if (q.color.a <= 0.0f) continue;
      // An exact test: only a quad without rotation is still the axis-aligned rectangle that
      // EmitClippedRect cuts.
      if (q.rotation == 0.0f) {
        EmitClippedRect(q.rect, q.uvMin, q.uvMax, item.clip, PackColor(q.color), q.texture, minBatch);
        continue;
      }
      // The pivot is a fraction of the rectangle: 0.5 between 10 and 30 is 20.
      const glm::vec2 pivot = glm::mix(q.rect.min, q.rect.max, q.pivot);
      const float c = std::cos(q.rotation), s = std::sin(q.rotation);
      auto rot = [&](glm::vec2 p) {
        glm::vec2 d = p - pivot;
        // Since y grows downwards on screen, a positive angle turns clockwise.
        return glm::vec3(pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c, 0.0f);
      };
      const glm::vec3 p[4] = {rot(q.rect.min), rot({q.rect.max.x, q.rect.min.y}), rot(q.rect.max),
                              rot({q.rect.min.x, q.rect.max.y})};
      // The top edge gets uvMax.y, the same vertical flip as in EmitClippedRect.
      const glm::vec2 t[4] = {{q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}, q.uvMin};
      EmitQuad(p, t, PackColor(q.color), q.texture, BlendMode::Alpha, minBatch);
    } else {
      if (!font_ || !font_->loaded() || item.text.color.a <= 0.0f) continue;
      // The member vectors serve as scratch space for one text item at a time; the loop below
      // reads the glyphs before the next item's layout.
      font_->Layout(ui.Text(item.text), item.text.layout, textLines_, glyphs_);
      const glm::u8vec4 color = PackColor(item.text.color);
      for (const GlyphQuad& g : glyphs_) {
        EmitClippedRect({g.min, g.max}, g.uvMin, g.uvMax, item.clip, color, fontTexture_, minBatch);
        // Counts laid out glyphs, including those the clip removed entirely.
        ++stats_.glyphs;
      }
    }
  }
}

// Sends the world and UI geometry in one go and leaves dynVao_ bound, which the world pass relies
// on. The array is bound first because the index buffer binding belongs to it.
void GlRenderer::UploadDynamic() {
  glBindVertexArray(dynVao_);
  const size_t vbytes = verts_.size() * sizeof(UnlitVertex);
  const size_t ibytes = indices_.size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // Orphan the old storage each frame so the driver never waits on the previous frame's draws.
  if (vbytes > dynVboBytes_) dynVboBytes_ = std::max(vbytes, dynVboBytes_ * 2);
  // Allocates the full capacity rather than just this frame's bytes, so the storage size stays the
  // same from frame to frame.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
  // At least doubles, so slow growth does not resize each time: with 1000 bytes allocated and 1200
  // needed, it becomes 2000.
  if (ibytes > dynIboBytes_) dynIboBytes_ = std::max(ibytes, dynIboBytes_ * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices_.data());
}

// Draws the batches from first up to but not including last. The unlit program must be in use, its
// matrix set, dynVao_ bound and blending enabled.
void GlRenderer::DrawBatches(size_t first, size_t last) {
  // Matches neither mode, so the first batch always sets the blend function, whatever an earlier
  // pass left behind.
  int blend = -1;
  for (size_t i = first; i < last; ++i) {
    const Batch& b = batches_[i];
    if (static_cast<int>(b.blend) != blend) {
      blend = static_cast<int>(b.blend);
      if (b.blend == BlendMode::Additive) {
        // Adds the colour weighted by its alpha and leaves the frame's own alpha untouched.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      } else {
        // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
        // = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      glUniform1f(unlit_.additive, b.blend == BlendMode::Additive ? 1.0f : 0.0f);
    }
    BindTexture(b.texture);
    // GL expects a byte offset here: index 6 lies at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(b.indexCount / 3);
  }
}

// Draws opaque meshes, transparent meshes, then lines and particles, stretches the scene if it was
// drawn small, and puts the UI on top. The order matters: blended geometry needs the opaque depth
// and colour in place, and the UI must come after the stretch.
void GlRenderer::Render(const FrameDrawList& frame, int width, int height) {
  const auto start = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  // A window without height would otherwise divide by zero in the aspect ratio.
  width = std::max(width, 1);
  height = std::max(height, 1);
  lastWidth_ = width;
  lastHeight_ = height;
  // Other code may have changed the bindings since the last frame; binding the remembered names
  // again makes the mirrors true.
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glBindSampler(0, boundSampler_);

  // The scene keeps the frame's aspect at any scale, so the projection does not change with it.
  const int sceneWidth = SceneExtent(width, sceneScale_);
  const int sceneHeight = SceneExtent(height, sceneScale_);
  // The very first frame is drawn at full size: the stretch would add its shader builds to the wait
  // for the first picture (Preload builds them after it).
  const bool offscreen = rendered_ && (sceneWidth != width || sceneHeight != height) &&
                         EnsureSceneTarget(sceneWidth, sceneHeight);
  // The size actually used, which is the full one when the stretch is not available.
  stats_.sceneWidth = offscreen ? sceneWidth : width;
  stats_.sceneHeight = offscreen ? sceneHeight : height;
  glViewport(0, 0, stats_.sceneWidth, stats_.sceneHeight);
  // glClear ignores the viewport but obeys the scissor, so a leftover one would leave part of the
  // frame uncleared.
  glDisable(GL_SCISSOR_TEST);
  // With depth writes off, glClear would not touch the depth buffer.
  glDepthMask(GL_TRUE);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const CameraView& cam = frame.camera;
  const glm::mat4 viewProj =
      ProjectionMatrix(cam, static_cast<float>(width) / static_cast<float>(height)) * ViewMatrix(cam);
  const Frustum frustum(viewProj);
  // Must be set before BuildLines and BuildParticles, which read these members.
  cameraPos_ = cam.position;
  cameraRight_ = CameraRight(cam);
  cameraUp_ = CameraUp(cam);
  const float fogDensity = frame.fog.enabled ? std::max(frame.fog.density, 0.0f) : 0.0f;

  // --- lit meshes ---
  whiteSampling_ = TextureSampling{true, true, false};  // as the surfaces
  // glUniform calls act on the program in use, so this comes before them.
  glUseProgram(lit_.id);
  glUniform1i(lit_.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(lit_.cameraPos, 1, glm::value_ptr(cam.position));
  glUniform3fv(lit_.ambient, 1, glm::value_ptr(frame.ambient));
  // Normalising a zero vector would give NaN; straight down is used instead.
  const glm::vec3 dirDir = glm::length(frame.directional.direction) > 1e-6f
                               ? glm::normalize(frame.directional.direction)
                               : glm::vec3(0, -1, 0);
  // Without a directional light its colour is black, so the uniform does not keep an old value.
  const glm::vec3 dirColor =
      frame.hasDirectional ? frame.directional.color * frame.directional.intensity : glm::vec3(0);
  glUniform3fv(lit_.dirDir, 1, glm::value_ptr(dirDir));
  glUniform3fv(lit_.dirColor, 1, glm::value_ptr(dirColor));
  glUniform3fv(lit_.fogColor, 1, glm::value_ptr(frame.fog.color));
  glUniform1f(lit_.fogDensity, fogDensity);
  uploadedLightCount_ = -1;  // uniforms may have been reset by a relink; upload afresh each frame
  // When the lights fit, one upload serves each mesh; otherwise DrawMesh picks a set per mesh.
  if (frame.pointLights.size() <= static_cast<size_t>(kMaxPointLights)) {
    // One entry per shader slot, counting up. If kMaxPointLights grows, this list must grow too,
    // since entries left out become 0.
    int all[kMaxPointLights] = {0, 1, 2, 3};
    UploadPointLights(frame, all, static_cast<int>(frame.pointLights.size()));
  }

  opaque_.clear();
  transparent_.clear();
  // Indexed by position in frame.meshes; only transparent meshes get a value, and only they are
  // sorted by it.
  sortKeys_.resize(frame.meshes.size());
  const glm::vec3 forward = CameraForward(cam);
  for (size_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    // Uploads happen here, before drawing starts, so every mesh in the two lists has its entry in
    // gpuMeshes_.
    GpuMesh* mesh = EnsureMesh(d.mesh);
    if (!mesh) continue;
    const glm::vec3 c = glm::vec3(d.model * glm::vec4(mesh->center, 1.0f));
    // The longest column is the largest scale along an axis, which keeps the sphere large enough
    // under uneven scale: scale (1, 3, 2) turns radius 2 into 6.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(d.model[0]), glm::vec3(d.model[0])),
                                            glm::dot(glm::vec3(d.model[1]), glm::vec3(d.model[1])),
                                            glm::dot(glm::vec3(d.model[2]), glm::vec3(d.model[2]))}));
    if (!frustum.SphereVisible(c, mesh->radius * scale)) {
      ++stats_.meshesCulled;
      continue;
    }
    // A colour alpha below 1 is enough to be blended, even if the material is not marked
    // transparent.
    if (d.material.transparent || d.material.color.a < 1.0f) {
      // Depth of the sphere's centre along the view direction, one value for the whole mesh.
      sortKeys_[i] = glm::dot(c - cam.position, forward);
      transparent_.push_back(static_cast<uint32_t>(i));
    } else {
      opaque_.push_back(static_cast<uint32_t>(i));
    }
  }
  // Fewer texture and vertex-array switches; the depth buffer makes the order irrelevant.
  std::sort(opaque_.begin(), opaque_.end(), [&](uint32_t a, uint32_t b) {
    const MeshDraw& da = frame.meshes[a];
    const MeshDraw& db = frame.meshes[b];
    if (da.material.texture != db.material.texture) return da.material.texture < db.material.texture;
    return da.mesh < db.mesh;
  });
  // Farthest first, so that each mesh blends over what lies behind it.
  std::sort(transparent_.begin(), transparent_.end(),
            [&](uint32_t a, uint32_t b) { return sortKeys_[a] > sortKeys_[b]; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the engine frame is mirrored into GL's, see ViewMatrix
  glDisable(GL_BLEND);
  for (uint32_t i : opaque_) DrawMesh(frame, frame.meshes[i], gpuMeshes_[frame.meshes[i].mesh]);
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are still hidden by nearer opaque ones, but don't write depth, so they
    // cannot cut out what is blended after them.
    glDepthMask(GL_FALSE);
    for (uint32_t i : transparent_) DrawMesh(frame, frame.meshes[i], gpuMeshes_[frame.meshes[i].mesh]);
  }

  // --- streamed geometry: lines and particles in the world, then the UI ---
  verts_.clear();
  indices_.clear();
  batches_.clear();
  BuildLines(frame, BlendMode::Alpha);
  BuildLines(frame, BlendMode::Additive);
  BuildParticles(frame);
  // Marks the border: batches below it use the camera matrix, those from it on use screen pixels.
  const size_t worldBatches = batches_.size();
  // Built before the world batches are drawn, so that a single upload covers both.
  BuildUi(frame, worldBatches);
  if (!batches_.empty()) UploadDynamic();
  whiteSampling_ = TextureSampling{false, true, false};  // as the sprites and the font
  if (worldBatches > 0) {
    glUseProgram(unlit_.id);
    glUniform1i(unlit_.tex, 0);
    glEnable(GL_BLEND);
    // Ribbons and particles have no fixed winding, so culling could remove them.
    glDisable(GL_CULL_FACE);
    // Tested against the meshes' depth but not written, as for transparent meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(unlit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(unlit_.cameraPos, 1, glm::value_ptr(cam.position));
    glUniform3fv(unlit_.fogColor, 1, glm::value_ptr(frame.fog.color));
    glUniform1f(unlit_.fogDensity, fogDensity);
    DrawBatches(0, worldBatches);
  }
  if (offscreen) PresentScene(width, height);
  if (!batches_.empty()) {
    if (batches_.size() > worldBatches) {
      // PresentScene may have bound its own vertex array and program and turned blending off, so
      // the UI pass sets up its state anew.
      glBindVertexArray(dynVao_);
      glUseProgram(unlit_.id);
      glUniform1i(unlit_.tex, 0);
      glEnable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glDisable(GL_DEPTH_TEST);
      // Bottom is height and top is 0, so positions are pixels from the top-left corner: (0, 0)
      // lands at (-1, 1) in clip space.
      const glm::mat4 ortho =
          glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
      glUniformMatrix4fv(unlit_.viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
      // UI positions are pixels, so a fog distance worked out from them would mean nothing.
      glUniform1f(unlit_.fogDensity, 0.0f);
      DrawBatches(worldBatches, batches_.size());
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);

  // Checked each frame until the first error, then no more, so a recurring error cannot flood the
  // log.
  if (!errorLogged_) {
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      errorLogged_ = true;
      Log::Error("render: OpenGL error " + std::to_string(err) + " during a frame (reported once)");
    }
  }
  rendered_ = true;
  // Time spent in this function on the CPU; the GPU may still be working on the commands.
  stats_.cpuMilliseconds =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Copies the frame as RGBA bytes, with the bottom row first as GL delivers it. Returns false
// before the first Render. The image is reallocated only when its size differs.
bool GlRenderer::ReadPixels(Image& out) {
  if (!rendered_) return false;
  if (out.width != lastWidth_ || out.height != lastHeight_) out = Image(lastWidth_, lastHeight_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, lastWidth_, lastHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // GL keeps an error until it is asked for, so one raised by an earlier call also makes this
  // false.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

// Needs a current GL context. Returns null with error filled when Init fails; the half-built
// renderer is destroyed on the way out and frees what it had made.
std::unique_ptr<Renderer> CreateGlRenderer(TextureLibrary& textures, const MeshLibrary& meshes,
                                           const FontAtlas* font, std::string* error) {
  auto renderer = std::make_unique<GlRenderer>(textures, meshes, font);
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

}  // namespace engine
