// Named textures: CPU images made on demand from generators, handed to the renderer by TextureId.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// Names of the engine's own textures that RegisterBuiltinTextures adds. A game registers its
/// textures under names of its own (see TextureLibrary::Register).
namespace tex {
inline constexpr const char* kWhite = "ui/white";
inline constexpr const char* kCircle = "ui/circle";
inline constexpr const char* kButtonRound = "ui/button_round";
inline constexpr const char* kArrow = "ui/arrow";
inline constexpr const char* kGlow = "fx/glow";
}  // namespace tex

struct TextureSampling {
  bool repeat = true;    // REPEAT wrapping, else clamp to edge
  bool mipmaps = true;   // trilinear filtering
  bool nearest = false;  // pixel-exact magnification
};

/// Where a generator may run. Main: on the main thread only, when its pixels are first asked for.
/// AnyThread: the generator reads nothing but its own code and constants (no library, no shared
/// state), so PaintInBackground may run it on a worker thread.
enum class PaintThread : uint8_t { Main, AnyThread };

/// Registry of textures by name. Images are generated the first time someone asks for their
/// pixels (the renderer at upload, or a test), so a headless run that only looks up ids never
/// paints anything; a windowed start calls PaintInBackground to paint them on worker threads
/// while it opens the window. Id 0 is always white. Main thread only (the workers see nothing of
/// the library but their own generator and result).
class TextureLibrary {
 public:
  using Generator = std::function<Image()>;

  TextureLibrary();
  /// Stops background painting that has not started and waits for the one in progress.
  ~TextureLibrary();
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

  /// Adds (or replaces, keeping the id and bumping the version) a texture made by `generator`.
  TextureId Register(std::string name, Generator generator, TextureSampling sampling = {},
                     PaintThread thread = PaintThread::Main);
  /// Adds (or replaces) a texture from ready pixels.
  TextureId Register(std::string name, Image image, TextureSampling sampling = {});
  /// The id for `name`, or kWhiteTexture when there is none (so a missing texture draws plain).
  TextureId Find(std::string_view name) const;
  bool Contains(std::string_view name) const;
  /// The pixels, generated now if needed (or awaited, when a worker is painting them). An unknown id
  /// gives the white image; so does a generator that returns no pixels or pixels that do not match
  /// the stated size. The reference lasts until the next Register or PaintInBackground.
  const Image& GetImage(TextureId id);
  /// Mip levels 1..n (level 0 is GetImage) of a texture sampled with mipmaps, down to 1x1; empty
  /// for one without. Made now if needed, or awaited like GetImage.
  const std::vector<Image>& GetMipLevels(TextureId id);
  /// Starts painting, on worker threads, every AnyThread texture not painted yet (mip levels
  /// included) and the missing mip levels of ready pixels, and returns at once. GetImage and
  /// GetMipLevels wait for the one they need, helping with the queue meanwhile. For windowed
  /// starts: call it before the slow work of opening a window.
  void PaintInBackground();
  const TextureSampling& Sampling(TextureId id) const;
  const std::string& Name(TextureId id) const;
  /// Changes whenever the texture is replaced; the renderer re-uploads on change.
  uint32_t Version(TextureId id) const;
  size_t Count() const { return entries_.size(); }

 private:
  struct PaintJob;
  struct PaintQueue;
  struct Entry {
    std::string name;
    Generator generator;
    Image image;
    std::vector<Image> mips;
    bool generated = false;
    bool mipsMade = false;
    PaintThread thread = PaintThread::Main;
    std::shared_ptr<PaintJob> job;  // set while a worker may be painting it
    TextureSampling sampling;
    uint32_t version = 1;
  };
  TextureId Put(std::string name, Generator generator, Image image, bool generated, TextureSampling sampling,
                PaintThread thread);
  Entry& Ready(TextureId id);
  bool RunQueuedJob();
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<PaintQueue>> queues_;
};

/// Registers the engine's own sprites under the names in `tex` (id 0, white, is always there).
void RegisterBuiltinTextures(TextureLibrary& library);

}  // namespace engine
