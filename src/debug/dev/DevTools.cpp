// The developer panel, drawn with ImGui: each option under its category label (value fields and
// buttons), the debug view switches, the labels of the views and the frame statistics.
#include "src/debug/dev/DevTools.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/devtools/ImGuiOverlay.h"
#include "engine/platform/Host.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/boosters/P_Booster.h"
#include "src/debug/dev/DebugViews.h"
#include "src/debug/dev/SROptions.h"
#include "src/game/CommandLine.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/world/ObjectPooling.h"

namespace dev {

namespace {

// Connects an ImGui overlay and the world debug views to a windowed host, and queues the start-up
// presses the command line asks for. AttachDevTools builds one object that owns both; its
// constructor registers callbacks that capture it, and its destructor takes them back. The world
// callback lets the views append lines and refresh their labels, while the overlay callback reads
// those labels and the renderer's statistics. The panel's checkboxes write the same `enabled` bits
// that the next world draw reads.
ImU32 ToImColor(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The hooks capture a bare `this`, so the object must stay at one address while they are
// installed; it is therefore held through a pointer and not moved.
class DevTools final : public game::WindowedExtra {
 public:
  DevTools(engine::Host& host, std::unique_ptr<engine::ImGuiOverlay> overlay)
      : host_(host), overlay_(std::move(overlay)), views_(host.engine()) {
    overlay_->SetDraw([this](bool& open) { Draw(open); });
    host_.SetEventTap(overlay_.get());
    host_.SetOverlayDraw([this] { overlay_->Render(); });
    if (engine::RenderSystem* render = host_.renderSystem()) {
      render->SetWorldDrawCallback([this](engine::FrameDrawList& frame) { views_.AppendWorld(frame); });
    }
  }
  // Runs before the members are destroyed, so no hook is left pointing at a dead overlay_ or
  // views_.
  ~DevTools() override {
    if (engine::RenderSystem* render = host_.renderSystem()) render->SetWorldDrawCallback({});
    host_.SetOverlayDraw({});
    host_.SetEventTap(nullptr);
  }

  engine::ImGuiOverlay& overlay() { return *overlay_; }
  DebugViews& views() { return views_; }

 private:
  // Sampling comes first and ignores the switches, so the graph already has a history when the
  // statistics are turned on. Labels and statistics do not depend on `open`: they stay on screen
  // after the panel is closed.
  void Draw(bool& open) {
    SampleFrameTime();
    DrawLabels();
    if (views_.enabled & kViewStats) DrawStats();
    if (open) DrawPanel(open);
  }

  // Fills a ring of real frame times. The first call only stores the time, having no earlier one
  // to subtract; later calls write one slot and step on, from 239 back to 0.
  void SampleFrameTime() {
    const auto now = std::chrono::steady_clock::now();
    if (haveLast_) {
      frameMs_[frameNext_] = std::chrono::duration<float, std::milli>(now - last_).count();
      frameNext_ = (frameNext_ + 1) % frameMs_.size();
    }
    last_ = now;
    haveLast_ = true;
  }

  void DrawPanel(bool& open) {
    ImGui::SetNextWindowPos(ImVec2(16, 16), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(430, 0), ImGuiCond_FirstUseEver);
    // Begin returns false while the window is collapsed, and ImGui still requires the matching
    // End, hence the call before the early return.
    if (!ImGui::Begin("Developer options  (F1)", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::End();
      return;
    }
    SROptions& options = SROptions::Current();
    for (const SROptions::Option& o : SROptions::Options()) {
      ImGui::PushID(o.name);
      ImGui::TextDisabled("%s", o.category);
      // The member pointer decides the widget: a set `value` gives a number field that edits the
      // shared instance in place, a null one gives a button that runs `action`. "SetLevel" has a
      // null value, so it becomes a button.
      if (o.value) {
        ImGui::SetNextItemWidth(160);
        ImGui::InputInt(o.name, &(options.*o.value));
      } else if (ImGui::Button(o.name, ImVec2(200, 0))) {
        (options.*o.action)();
      }
      ImGui::PopID();
    }
    ImGui::Separator();
    ImGui::TextDisabled("Debug views");
    for (const ViewInfo& v : Views()) {
      bool on = (views_.enabled & v.view) != 0;
      // The checkbox edits a copy, then only this view's bit changes. With navmesh and triggers on
      // (1 | 4 = 5), unticking triggers leaves 1.
      if (ImGui::Checkbox(v.label, &on))
        views_.enabled = on ? views_.enabled | v.view : views_.enabled & ~v.view;
    }
    ImGui::End();
  }

  void DrawLabels() {
    const engine::RenderSystem* render = host_.renderSystem();
    if (!render || views_.labels().empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 viewport(render->viewportSize());
    // The projected position is in framebuffer pixels but ImGui draws in points: at a scale of 2,
    // pixel 800 becomes point 400. A scale of zero falls back to 1 to avoid the division.
    const float toPoints = io.DisplayFramebufferScale.x > 0 ? 1.0f / io.DisplayFramebufferScale.x : 1.0f;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (const DebugLabel& label : views_.labels()) {
      glm::vec2 screen;
      // A position that cannot be projected gets no label this frame.
      if (!engine::WorldToScreen(render->frame().camera, viewport, label.at, screen)) continue;
      const ImVec2 at(screen.x * toPoints, screen.y * toPoints);
      const ImVec2 size = ImGui::CalcTextSize(label.text.c_str());
      // Centres the text over the point with its lower edge on it. A 100 by 14 text at (400, 300)
      // starts at (350, 286), and its padded box runs from (346, 284) to (454, 302).
      const ImVec2 corner(at.x - size.x * 0.5f, at.y - size.y);
      draw->AddRectFilled(ImVec2(corner.x - 4, corner.y - 2),
                          ImVec2(corner.x + size.x + 4, corner.y + size.y + 2), IM_COL32(0, 0, 0, 160), 3.0f);
      draw->AddText(corner, ToImColor(label.color), label.text.c_str());
    }
  }

  void DrawStats() {
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (1, 0) places the window's top right corner, so the margin of 16 holds whatever
    // width the contents give it.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 16, 16), ImGuiCond_FirstUseEver, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.75f);
    if (!ImGui::Begin("Frame", nullptr,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
      ImGui::End();
      return;
    }
    float worst = 0.0f, sum = 0.0f;
    for (float ms : frameMs_) {
      worst = std::max(worst, ms);
      sum += ms;
    }
    const float mean = sum / static_cast<float>(frameMs_.size());
    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "mean %.1f ms, worst %.1f ms", static_cast<double>(mean),
                  static_cast<double>(worst));
    // frameNext_ is the next slot to overwrite and so the oldest sample; passing it as the offset
    // draws the ring from oldest to newest. The scale reaches at least 50 ms, so small variations
    // stay small, and grows to 80 when the worst frame took 80.
    ImGui::PlotLines("##frame", frameMs_.data(), static_cast<int>(frameMs_.size()),
                     static_cast<int>(frameNext_), overlay, 0.0f, std::max(50.0f, worst), ImVec2(300, 70));
    if (engine::RenderSystem* render = host_.renderSystem()) {
      const engine::RenderStats& st = render->renderer().stats();
      ImGui::Text("draw calls %d   triangles %d", st.drawCalls, st.triangles);
      ImGui::Text("meshes %d (+%d culled)   lines %d", st.meshesDrawn, st.meshesCulled, st.lineStrips);
      ImGui::Text("rooms seen %d of %d   %d renderers behind walls", render->visibleCells(),
                  render->cells().cellCount(), render->meshesCulledByCells());
      ImGui::Text("3D view %dx%d (scale %.2f)", st.sceneWidth, st.sceneHeight,
                  static_cast<double>(render->renderer().sceneScale()));
      ImGui::Text("render CPU %.2f ms", static_cast<double>(st.cpuMilliseconds));
    }
    if (const ObjectPooling* pool = ObjectPooling::Existing()) {
      int inUse = 0, total = 0;
      // Empty entries are left out of both counts. In use means active in the hierarchy, so a copy
      // under an inactive parent counts as free.
      for (const auto& copy : pool->pooledObjects) {
        if (!copy) continue;
        ++total;
        if (copy->activeInHierarchy()) ++inUse;
      }
      ImGui::Text("pooled objects %d (%d in use)", total, inUse);
    }
    ImGui::Text("debug lines %d   self-drawing objects %zu", views_.linesAdded(), views_.drawables());
    ImGui::End();
  }

  engine::Host& host_;
  std::unique_ptr<engine::ImGuiOverlay> overlay_;
  DebugViews views_;
  // Eight seconds at 30 frames per second.
  std::array<float, 240> frameMs_{};
  size_t frameNext_ = 0;
  std::chrono::steady_clock::time_point last_;
  bool haveLast_ = false;
};

}  // namespace

namespace {
/// Waits (polling on real time) until the level runs, then unlocks the minimap as its reward does
/// and presses the minimap button, which opens it.
void OpenMinimapWhenRunning(engine::Engine& engine) {
  engine.tweens().DelayedCall(
      0.5f,
      [&engine] {
        GameManager* gm = GameManager::Existing();
        UIManager* ui = UIManager::Existing();
        // Looked up afresh on each try, since the managers and screens can appear later. If
        // anything is missing or the level is not running, another try is queued half a second on,
        // without a limit on tries.
        if (!gm || gm->GAMESTATE() != GAME_STATE::RUNNING || !ui || !ui->pfb_JoystickController ||
            !ui->pfb_GamePlay || !ui->pfb_GamePlay->P_Booster) {
          OpenMinimapWhenRunning(engine);
          return;
        }
        // Changed before the refresh and the press, so that both run with the new number in place.
        ui->pfb_GamePlay->P_Booster->number_Minimap = 3;
        ui->pfb_GamePlay->P_Booster->UpdateAllBoostUI();
        ui->pfb_JoystickController->onClickBtnMinimap();
      },
      true);
}
}  // namespace

// The null returns come before any hook is set or start-up press queued. The caller owns the
// result, and destroying it detaches the tools; the queued presses do not use it.
std::unique_ptr<game::WindowedExtra> AttachDevTools(game::GameHost& gameHost, const game::CommandLine& cl) {
  engine::Host& host = gameHost.host();
  engine::Window* window = host.window();
  if (!window) return nullptr;
  std::unique_ptr<engine::ImGuiOverlay> overlay = engine::ImGuiOverlay::Create(*window);
  if (!overlay) return nullptr;
  auto tools = std::make_unique<DevTools>(host, std::move(overlay));
  tools->overlay().SetOpen(cl.devPanel);
  if (!cl.devViews.empty()) {
    uint32_t views = 0;
    std::string bad;
    // Parsed into a local first, so one unknown name switches nothing on: "navmesh,foo" only logs
    // the warning.
    if (ParseViews(cl.devViews, views, bad)) {
      tools->views().enabled = views;
    } else {
      engine::Log::Warning("--dev-view: no view named '" + bad + "'");
    }
  }
  if (cl.devPlay) {
    // Once the start-up screens have settled; the booster panel's play button is what
    // tap-to-play presses on the first levels and what a player presses after choosing boosters.
    host.engine().tweens().DelayedCall(
        0.5f,
        [] {
          // Tried once: if the booster panel is not there by now, nothing is pressed. The minimap
          // helper, by contrast, keeps trying.
          UIManager* ui = UIManager::Existing();
          if (ui && ui->pfb_GamePlay && ui->pfb_GamePlay->P_Booster)
            ui->pfb_GamePlay->P_Booster->onClickBtnPlay();
        },
        true);
  }
  // Combines with devPlay: the polling simply waits until that press, or the player, has the level
  // running.
  if (cl.devMinimap) OpenMinimapWhenRunning(host.engine());
  return tools;
}

}  // namespace dev
