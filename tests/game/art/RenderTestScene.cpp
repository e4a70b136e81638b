// The renderer's showcase and smoke scene: a dark room with every primitive, all item looks, a
// flame line, sparks and a UI layer; writes a screenshot and reports frame times.
#include "RenderTestScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "src/art/GameTextures.h"
#include "src/art/ItemAtlases.h"

namespace art::testing {
namespace {

using namespace engine;

// The product applies the scale first, then the rotation, then the move, so sizes follow the
// mesh's own axes and the position is where its centre ends up. Swapping factors would shear
// turned meshes or swing them around the origin.
glm::mat4 Trs(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees)) *
         glm::scale(glm::mat4(1.0f), scale);
}

// Sets only texture, tiling and colour; callers add the uv offset, specular or emissive afterwards
// on the returned copy.
Material Textured(TextureId texture, glm::vec2 tiling = {1, 1}, glm::vec4 color = glm::vec4(1)) {
  Material m;
  m.texture = texture;
  m.uvTiling = tiling;
  m.color = color;
  return m;
}

// Takes the samples by value, so sorting leaves the caller's list in frame order. An even count
// gives the upper of the two middle values: {1, 2, 3, 4} yields 3. No samples yield 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Holds a reference to the texture library, which must outlive the scene. Without a font, the text
// is skipped but the panels and icons are still drawn.
struct ShowcaseScene {
  TextureLibrary& textures;
  bool hasFont;

  // Fills the list for time t. All motion is computed from t alone and nothing is kept between
  // calls, so the same t gives the same room. The stats and milliseconds belong to the frame
  // before, because this one has not been drawn yet; they feed only the header text.
  void Build(FrameDrawList& f, float t, const RenderStats& last, double lastFrameMs, glm::vec2 viewport) {
    // The caller passes the same list each frame and the code below appends to it, so without this
    // the lights and particles of earlier frames would pile up.
    f.Clear();
    const MeshId box = PrimitiveMeshId(PrimitiveType::Box);
    const MeshId plane = PrimitiveMeshId(PrimitiveType::Plane);

    // The camera sways gently: x stays between 0.1 and 0.7, and the turn below within 4 degrees
    // either way.
    f.camera.position = {0.4f + 0.3f * std::sin(t * 0.5f), 2.3f, -6.2f};
    f.camera.rotation = QuatFromEuler({11.0f, 4.0f * std::sin(t * 0.3f), 0});
    f.camera.fovYDegrees = 58;
    f.fog = {true, {0.018f, 0.022f, 0.032f}, 0.055f};
    // Same colour as the fog, so distant geometry fades into the background without a visible
    // edge.
    f.clearColor = {0.018f, 0.022f, 0.032f, 1};
    f.ambient = {0.06f, 0.065f, 0.085f};
    f.hasDirectional = true;
    f.directional = {glm::normalize(glm::vec3(0.4f, -1.0f, 0.5f)), {0.5f, 0.6f, 0.85f}, 0.22f};

    // Room: tiled floor, concrete back wall with a door, panelled side walls, low ceiling.
    f.AddMesh(plane, Textured(textures.Find(art::tex::kFloorTiles), {8, 8}),
              Trs({0, 0, 2}, {0, 0, 0}, {20, 1, 20}));
    f.AddMesh(box, Textured(textures.Find(art::tex::kConcrete), {6, 1.5f}),
              Trs({0, 2.5f, 9}, {0, 0, 0}, {20, 5, 0.4f}));
    f.AddMesh(box, Textured(textures.Find(art::tex::kWallPanels), {5, 1.5f}),
              Trs({-8, 2.5f, 2}, {0, 0, 0}, {0.4f, 5, 16}));
    f.AddMesh(box, Textured(textures.Find(art::tex::kWallPanels), {5, 1.5f}),
              Trs({8, 2.5f, 2}, {0, 0, 0}, {0.4f, 5, 16}));
    // The ceiling is the floor's plane turned half around x, so that its one visible side looks
    // down into the room.
    f.AddMesh(plane, Textured(textures.Find(art::tex::kConcrete), {5, 5}, {0.5f, 0.5f, 0.55f, 1}),
              Trs({0, 5, 2}, {180, 0, 0}, {20, 1, 20}));
    Material door = Textured(textures.Find(art::tex::kDoor));
    door.specular = 0.4f;
    f.AddMesh(box, door, Trs({-3.2f, 1.3f, 8.75f}, {0, 0, 0}, {1.6f, 2.6f, 0.12f}));
    Material exitSign;
    exitSign.color = {0.15f, 0.9f, 0.35f, 1};
    exitSign.emissive = glm::vec3(1.0f);
    f.AddMesh(box, exitSign, Trs({-3.2f, 2.9f, 8.7f}, {0, 0, 0}, {0.7f, 0.22f, 0.05f}));

    // Every primitive on a plinth, left side.
    const glm::vec4 tints[6] = {{0.85f, 0.85f, 0.88f, 1}, {0.8f, 0.5f, 0.35f, 1}, {0.45f, 0.7f, 0.8f, 1},
                                {0.75f, 0.75f, 0.5f, 1},  {0.6f, 0.8f, 0.55f, 1}, {0.8f, 0.55f, 0.75f, 1}};
    // Each step moves right by 0.78 and back by 0.45, which keeps the plinths from hiding one
    // another. The loop index also picks the tint, so a new primitive type needs another entry in
    // tints.
    for (int i = 0; i < kPrimitiveCount; ++i) {
      const auto type = static_cast<PrimitiveType>(i);
      const float x = -5.0f + 0.78f * static_cast<float>(i);
      const float z = 0.2f + 0.45f * static_cast<float>(i);
      f.AddMesh(box, Textured(textures.Find(art::tex::kWallPanels), {1, 1}, {0.55f, 0.55f, 0.6f, 1}),
                Trs({x, 0.25f, z}, {0, 0, 0}, {0.62f, 0.5f, 0.62f}));
      Material m;
      m.color = tints[i];
      m.specular = 0.5f;
      glm::vec3 scale(0.42f), euler(0, 30 + t * 20, 0);
      // The plinth's top is at 0.5 and 0.21 is half the scale of 0.42, so the shape stands on it.
      glm::vec3 pos(x, 0.5f + 0.21f, z);
      // These two meshes reach a full unit either side of their centre, so the lift equals the y
      // scale, not half of it: 0.25 gives a shape 0.5 high.
      if (type == PrimitiveType::Cylinder || type == PrimitiveType::Capsule) {
        scale = {0.38f, 0.25f, 0.38f};
        pos.y = 0.5f + 0.25f;
      }
      // The flat shapes lean back towards the camera, so their single side faces it.
      if (type == PrimitiveType::Plane) euler = {-60, 10 * std::sin(t), 0};
      if (type == PrimitiveType::Quad) euler = {-20, 15 * std::sin(t), 0};
      if (type == PrimitiveType::Plane || type == PrimitiveType::Quad) pos.y = 0.5f + 0.24f;
      f.AddMesh(PrimitiveMeshId(type), m, Trs(pos, euler, scale));
    }

    // All 36 tesseract looks as a wall of glowing cubes, right side: look 6 i + j in column i, row j.
    const ItemAtlas& tesseract = TesseractAtlas();
    for (size_t k = 0; k < tesseract.looks.size(); ++k) {
      // For k = 8, i is 1 and j is 2, which puts the cube at x 1.6 and y 1.95. The 5 - j below
      // places row 0 at the top.
      const int i = static_cast<int>(k) / 6, j = static_cast<int>(k) % 6;
      Material m = Textured(textures.Find(tesseract.texture), tesseract.tiling);
      // The tiling shrinks the face's uv square to one atlas cell and the offset moves it to the
      // chosen one, so both must come from the same atlas.
      m.uvOffset = tesseract.looks[k];
      m.emissive = glm::vec3(0.35f);
      m.specular = 0.6f;
      const glm::vec3 pos(1.1f + 0.5f * static_cast<float>(i), 0.45f + 0.5f * static_cast<float>(5 - j),
                          5.2f);
      f.AddMesh(box, m, Trs(pos, {0, -18, 0}, glm::vec3(0.38f)));
    }
    // Centred on the six columns: 1.1 + 0.5 * 2.5 = 2.35.
    f.AddMesh(box, Textured(textures.Find(art::tex::kWallPanels), {2, 1}, {0.35f, 0.35f, 0.4f, 1}),
              Trs({2.35f, 1.5f, 5.6f}, {0, -18, 0}, {3.4f, 3.2f, 0.3f}));

    // Food boxes and fuses, each look, in front.
    const ItemAtlas& foodbox = FoodboxAtlas();
    const ItemAtlas& fuses = FuseAtlas();
    // One index serves both atlases, so each needs at least three looks.
    for (int k = 0; k < 3; ++k) {
      Material food = Textured(textures.Find(foodbox.texture), foodbox.tiling);
      food.uvOffset = foodbox.looks[static_cast<size_t>(k)];
      f.AddMesh(box, food,
                Trs({0.3f + 0.8f * static_cast<float>(k), 0.3f, 1.4f}, {0, -15.0f + 12.0f * k, 0},
                    glm::vec3(0.6f)));
      Material fuse = Textured(textures.Find(fuses.texture), fuses.tiling);
      fuse.uvOffset = fuses.looks[static_cast<size_t>(k)];
      fuse.specular = 0.7f;
      f.AddMesh(PrimitiveMeshId(PrimitiveType::Cylinder), fuse,
                Trs({3.3f + 0.55f * static_cast<float>(k), 0.36f, 1.2f}, {0, 200 + t * 30, 0},
                    {0.28f, 0.36f, 0.28f}));
    }

    // Lights: more than the shader's four, so each mesh picks its nearest.
    f.pointLights.push_back({{-3.4f, 2.6f, -0.6f}, {1.0f, 0.8f, 0.55f}, 1.7f, 7.0f});
    f.pointLights.push_back({{2.4f, 2.6f, 3.4f}, {0.35f, 0.85f, 1.0f}, 1.3f, 6.0f});
    // The red light pulses between 1.1 and 1.9, a little under once per unit of t.
    f.pointLights.push_back({{-3.2f, 3.2f, 7.8f}, {1.0f, 0.15f, 0.1f}, 1.5f + 0.4f * std::sin(t * 6), 6.0f});
    f.pointLights.push_back({{1.5f, 1.4f, 0.0f}, {1.0f, 0.55f, 0.25f}, 1.2f, 4.0f});
    f.pointLights.push_back({{5.5f, 2.0f, 0.5f}, {0.7f, 0.7f, 1.0f}, 1.0f, 4.5f});

    // A flame line along the floor with sparks above it.
    glm::vec3 pts[24];
    for (int k = 0; k < 24; ++k) {
      // Dividing by 23, not 24, makes the last point reach s = 1 and thus x = 6.5. The height
      // stays between 0.01 and 0.07, just above the floor at 0.
      float s = static_cast<float>(k) / 23.0f;
      pts[k] = {-6.5f + 13.0f * s, 0.04f + 0.03f * std::sin(t * 5 + s * 20),
                -1.2f + 0.35f * std::sin(s * 7 + t)};
    }
    // The reference is to the strip in the list, so the settings below change what is drawn: it
    // narrows from 0.16 to 0.05 and runs from yellow to red.
    LineStrip& flame = f.AddLine(pts, 24, 0.16f, {1.0f, 0.75f, 0.2f, 0.95f});
    flame.endColor = {1.0f, 0.15f, 0.05f, 0.8f};
    flame.endWidth = 0.05f;
    flame.additive = true;
    const TextureId glow = textures.Find(engine::tex::kGlow);
    for (int k = 0; k < 60; ++k) {
      // The spark's age from 0 to 1, derived from t and its index instead of stored. At t = 1
      // spark 3 has 0.7 + 0.411 = 1.111, so it is at 0.111 of a new life.
      float phase = std::fmod(t * 0.7f + static_cast<float>(k) * 0.137f, 1.0f);
      // A fixed place along the line. Successive sparks land at 0, 0.618, 0.236, 0.854 and so on,
      // which scatters them without a random generator.
      float s = std::fmod(static_cast<float>(k) * 0.618f, 1.0f);
      ParticleQuad q;
      // The z term repeats the flame's formula, so the sparks rise from the line; change both
      // together.
      q.position = glm::vec3(-6.5f + 13.0f * s, 0.1f + phase * 1.2f, -1.2f + 0.35f * std::sin(s * 7 + t)) +
                   glm::vec3(0.15f * std::sin(k * 1.7f + t), 0, 0);
      q.size = 0.16f * (1.0f - phase) + 0.03f;
      // Alpha reaches 0 at the end of a life, which hides the jump back down to the floor.
      q.color = glm::mix(glm::vec4(1.0f, 0.8f, 0.3f, 1.0f), glm::vec4(1.0f, 0.2f, 0.05f, 0.0f), phase);
      q.texture = glow;
      q.additive = true;
      f.particles.push_back(q);
    }

    BuildUi(f, last, lastFrameMs, viewport);
  }

  // Coordinates are pixels with y growing downwards. Items at the right and bottom are measured
  // from vp, so they keep their margins at other window sizes. Backgrounds are added before what
  // lies on them.
  void BuildUi(FrameDrawList& f, const RenderStats& last, double lastFrameMs, glm::vec2 vp) {
    DrawList2D& ui = f.ui;
    const glm::vec4 white(0.92f, 0.94f, 0.97f, 1.0f);
    const glm::vec4 dim(0.65f, 0.7f, 0.78f, 1.0f);
    // Header panel.
    ui.AddNineSlice({{24, 20}, {640, 112}}, textures.Find(engine::tex::kButtonRound), {128, 128},
                    kButtonSliceBorder, 22, {0.05f, 0.07f, 0.1f, 0.8f});
    if (hasFont) {
      TextLayout title;
      title.boxMin = {44, 28};
      title.boxMax = {640, 72};
      title.pixelSize = 34;
      title.style = FontStyle::Bold;
      ui.AddText("HUSHBOX \xE2\x80\x94 render test", title, white);
      char stats[160];
      // The text is cut at the buffer's size if it grows too long. On the first frame the time
      // reads 0.0 ms, as nothing has been measured.
      std::snprintf(
          stats, sizeof(stats), "%dx%d  \xC2\xB7  %.1f ms  \xC2\xB7  %d draw calls  \xC2\xB7  %d triangles",
          static_cast<int>(vp.x), static_cast<int>(vp.y), lastFrameMs, last.drawCalls, last.triangles);
      TextLayout line = title;
      line.boxMin = {46, 72};
      line.pixelSize = 19;
      line.style = FontStyle::Regular;
      ui.AddText(stats, line, dim);
    }

    // Wrapped, clipped paragraph.
    const UiRect para{{vp.x - 430, 20}, {vp.x - 24, 150}};
    ui.AddNineSlice(para, textures.Find(engine::tex::kButtonRound), {128, 128}, kButtonSliceBorder, 22,
                    {0.05f, 0.07f, 0.1f, 0.8f});
    if (hasFont) {
      TextLayout body;
      body.boxMin = para.min + glm::vec2(20, 14);
      body.boxMax = para.max - glm::vec2(20, 14);
      body.pixelSize = 19;
      body.wrap = true;
      // Must be matched by the PopClip below, or the icons and buttons added later would be
      // clipped to this paragraph too.
      ui.PushClip({body.boxMin, body.boxMax});
      // The non-ASCII characters are written as UTF-8 bytes. A hex escape swallows any hex digits
      // after it, so text that starts with a digit or a to f must begin a new literal.
      ui.AddText(
          "Bring every tesseract, food box and fuse back to its machine. Stay quiet: something in the dark "
          "hunts by sight\xE2\x80\xA6  \xC3\x89lan, caf\xC3\xA9, na\xC3\xAFve "
          "\xE2\x80\x9Cquotes\xE2\x80\x9D, "
          "100 \xE2\x82\xAC. This last sentence runs past the bottom of the panel, so the clip rectangle "
          "cuts it off.",
          body, white);
      ui.PopClip();
    }

    // Sprite row with labels.
    struct Icon {
      const char* texture;
      const char* label;
    };
    const Icon icons[] = {{art::tex::kIconTesseract, "Tesseract"}, {art::tex::kIconFoodbox, "Food box"},
                          {art::tex::kIconFuse, "Fuse"},           {art::tex::kIconPin, "Pin"},
                          {art::tex::kIconShield, "Shield"},       {art::tex::kIconSpeed, "Speed"},
                          {art::tex::kIconMinimap, "Minimap"}};
    const float rowY = vp.y - 118;
    // Centres the row: seven icons at a pitch of 88 take 616 pixels, so at a width of 1280 it
    // starts at 332. The 7 must match the length of icons.
    float x = vp.x * 0.5f - 7 * 88 * 0.5f;
    for (const Icon& icon : icons) {
      // Circle, icon and label share the centre x + 42.
      ui.AddRect({{x + 4, rowY - 6}, {x + 80, rowY + 94}}, {0.02f, 0.03f, 0.05f, 0.55f},
                 textures.Find(engine::tex::kCircle));
      ui.AddRect({{x + 14, rowY + 6}, {x + 70, rowY + 62}}, glm::vec4(1), textures.Find(icon.texture));
      if (hasFont) {
        TextLayout label;
        label.boxMin = {x - 10, rowY + 62};
        label.boxMax = {x + 94, rowY + 86};
        label.pixelSize = 15;
        label.horizontal = TextAlign::Center;
        ui.AddText(icon.label, label, dim);
      }
      x += 88;
    }

    // Joystick bottom-left, button bottom-right, pointer arrow at the top.
    ui.AddRect({{40, vp.y - 250}, {240, vp.y - 50}}, glm::vec4(1), textures.Find(art::tex::kJoystickBase));
    // The knob is 70 pixels wide and shares the base's centre, 140 from the left and 150 from the
    // bottom.
    ui.AddRect({{105, vp.y - 185}, {175, vp.y - 115}}, {1, 1, 1, 0.85f},
               textures.Find(art::tex::kJoystickKnob));
    const UiRect button{{vp.x - 260, vp.y - 120}, {vp.x - 40, vp.y - 44}};
    ui.AddNineSlice(button, textures.Find(engine::tex::kButtonRound), {128, 128}, kButtonSliceBorder, 34,
                    {0.95f, 0.62f, 0.12f, 1});
    if (hasFont) {
      TextLayout play;
      play.boxMin = button.min;
      play.boxMax = button.max;
      play.pixelSize = 30;
      play.style = FontStyle::Bold;
      play.horizontal = TextAlign::Center;
      play.vertical = TextAlign::Center;
      ui.AddText("PLAY \xE2\x96\xB6", play, {0.12f, 0.07f, 0.02f, 1});
    }
    UiQuad arrow;
    arrow.rect = {{vp.x * 0.5f - 22, 128}, {vp.x * 0.5f + 22, 172}};
    arrow.texture = textures.Find(engine::tex::kArrow);
    arrow.color = {1.0f, 0.3f, 0.2f, 0.9f};
    arrow.rotation = 0.6f;
    ui.AddQuad(arrow);
  }
};

}  // namespace

// Setup failures return before the result is written, so codes 1 and 2 leave it untouched, while
// code 3 comes after it is filled in. At least one frame is drawn, so there is always a last one
// to capture.
int RunRenderTestScene(const char* pngPath, int frames, RenderTestSceneResult* result) {
  frames = std::max(frames, 1);
  WindowConfig config;
  config.title = "Hushbox render test";
  config.hidden = true;
  config.vsync = false;
  std::string error;
  // The window comes first because it brings the GL context the renderer needs. Locals are
  // destroyed in reverse order, so the renderer also goes before the window and its context.
  auto window = Window::Create(config, &error);
  if (!window) {
    std::printf("render test scene: %s\n", error.c_str());
    return 1;
  }
  TextureLibrary textures;
  RegisterGameTextures(textures);
  RegisterBuiltinTextures(textures);
  MeshLibrary meshes;
  FontAtlas font;
  // A missing font is not fatal: the renderer then gets a null atlas and the scene is told to add
  // no text. Both decisions use font.loaded() and must agree.
  if (!font.LoadDefault(&error)) std::printf("render test scene: %s (text skipped)\n", error.c_str());
  auto renderer = CreateGlRenderer(textures, meshes, font.loaded() ? &font : nullptr, &error);
  if (!renderer) {
    std::printf("render test scene: renderer failed: %s\n", error.c_str());
    return 2;
  }
  // Done ahead of the loop, so its cost stays out of the frame times.
  renderer->Preload();

  ShowcaseScene scene{textures, font.loaded()};
  FrameDrawList frame;
  const glm::ivec2 size = window->DrawableSize();
  std::vector<double> frameMs, renderMs;
  frameMs.reserve(static_cast<size_t>(frames));
  renderMs.reserve(static_cast<size_t>(frames));
  double lastMs = 0.0;
  Image shot;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Time advances by a fixed 1/30 per frame, not by the clock, so the pose in the screenshot
    // depends only on the frame count: three frames end at about 1.067.
    scene.Build(frame, 1.0f + static_cast<float>(i) / 30.0f, renderer->stats(), lastMs,
                glm::vec2(static_cast<float>(size.x), static_cast<float>(size.y)));
    renderer->Render(frame, size.x, size.y);
    // Read before the swap, since the back buffer's contents are undefined afterwards.
    if (i == frames - 1) renderer->ReadPixels(shot);
    window->SwapBuffers();
    glFinish();  // count the GPU's share too, not only command submission
    lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The first frames compile shaders and fill caches; they are not representative.
    if (i >= 2 || frames <= 2) {
      // A run of three frames keeps just the third. Runs of one or two keep everything, so the
      // medians never come from an empty list.
      frameMs.push_back(lastMs);
      renderMs.push_back(renderer->stats().cpuMilliseconds);
    }
  }
  RenderTestSceneResult r;
  r.frames = frames;
  r.width = size.x;
  r.height = size.y;
  r.medianFrameMs = Median(frameMs);
  r.medianRenderMs = Median(renderMs);
  r.drawCalls = renderer->stats().drawCalls;
  r.triangles = renderer->stats().triangles;
  if (result) *result = r;
  std::printf(
      "render test scene: %d frames at %dx%d on %s, median frame %.2f ms (render CPU %.2f ms), %d draw "
      "calls, "
      "%d triangles\n",
      frames, size.x, size.y, window->glRenderer().c_str(), r.medianFrameMs, r.medianRenderMs, r.drawCalls,
      r.triangles);
  if (pngPath && *pngPath) {
    // The blank test runs first, so an empty frame is never written as a PNG. It needs its own
    // message because error describes only a failed write.
    if (IsBlank(shot) || !WritePng(pngPath, shot, &error)) {
      std::printf("render test scene: %s\n", IsBlank(shot) ? "the frame is blank" : error.c_str());
      return 3;
    }
  }
  return 0;
}

}  // namespace art::testing
