// The texture registry, its background painters and the engine's own sprites.
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include "engine/render/ProceduralTextures.h"

namespace engine {
namespace {

// Enough to paint every registered texture in the time the slowest one takes; more would only compete
// with the driver, which is loading on the main thread meanwhile.
constexpr unsigned kMaxPainters = 8;

bool Malformed(const Image& image) {
  return image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4;
}

}  // namespace

// One texture painted off the main thread. The worker writes `image` and `mips`; the main thread
// reads them only after `done` is ready.
struct TextureLibrary::PaintJob {
  std::packaged_task<void()> task;
  std::future<void> done;
  Image image;
  std::vector<Image> mips;
};

// The jobs of one PaintInBackground call and the workers that take them in order.
struct TextureLibrary::PaintQueue {
  std::vector<std::shared_ptr<PaintJob>> jobs;
  std::atomic<size_t> next{0};
  std::atomic<size_t> finished{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;

  bool RunNext() {
    if (stop.load(std::memory_order_relaxed)) return false;
    const size_t i = next.fetch_add(1);
    if (i >= jobs.size()) return false;
    jobs[i]->task();
    ++finished;
    return true;
  }
  bool Done() const { return finished.load() == jobs.size(); }
  ~PaintQueue() {
    stop = true;
    for (std::thread& t : workers) t.join();
  }
};

TextureLibrary::TextureLibrary() {
  // Plain white looks the same under any filter. Sampling it like the surfaces (with a full mip
  // chain) lets drivers that compile a shader per sampler state reuse the surfaces' shader.
  Put(tex::kWhite, nullptr, MakeWhiteTexture(), true, {true, true, false}, PaintThread::Main);
}

TextureLibrary::~TextureLibrary() { queues_.clear(); }

TextureId TextureLibrary::Put(std::string name, Generator generator, Image image, bool generated,
                              TextureSampling sampling, PaintThread thread) {
  Entry e;
  e.generator = std::move(generator);
  e.image = std::move(image);
  e.generated = generated;
  e.sampling = sampling;
  e.thread = thread;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& old = entries_[i];
    if (old.name != name) continue;
    // A worker still painting the old texture finishes into its own job, which nobody reads.
    e.name = std::move(old.name);
    e.version = old.version + 1;
    old = std::move(e);
    return static_cast<TextureId>(i);
  }
  e.name = std::move(name);
  entries_.push_back(std::move(e));
  return static_cast<TextureId>(entries_.size() - 1);
}

TextureId TextureLibrary::Register(std::string name, Generator generator, TextureSampling sampling,
                                   PaintThread thread) {
  return Put(std::move(name), std::move(generator), Image(), false, sampling, thread);
}

TextureId TextureLibrary::Register(std::string name, Image image, TextureSampling sampling) {
  return Put(std::move(name), nullptr, std::move(image), true, sampling, PaintThread::Main);
}

TextureId TextureLibrary::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<TextureId>(i);
  return kWhiteTexture;
}

bool TextureLibrary::Contains(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

bool TextureLibrary::RunQueuedJob() {
  for (const std::unique_ptr<PaintQueue>& q : queues_)
    if (q->RunNext()) return true;
  return false;
}

TextureLibrary::Entry& TextureLibrary::Ready(TextureId id) {
  if (id >= entries_.size()) id = kWhiteTexture;
  Entry& e = entries_[id];
  if (e.job) {
    std::shared_ptr<PaintJob> job = std::move(e.job);
    // Rather than idle, paint what is still queued; with no worker left that is what finishes it.
    while (job->done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      if (!RunQueuedJob()) {
        job->done.wait();
        break;
      }
    }
    job->done.get();  // a generator's exception surfaces here, as it would painting in place
    e.image = std::move(job->image);
    e.mips = std::move(job->mips);
    e.generated = true;
    e.mipsMade = e.sampling.mipmaps;
  }
  if (!e.generated) {
    if (e.generator) e.image = e.generator();
    e.generated = true;
  }
  // A generator that fails to paint must not leave a hole: show white instead.
  if (Malformed(e.image)) {
    e.image = MakeWhiteTexture();
    e.mipsMade = false;
  }
  return e;
}

const Image& TextureLibrary::GetImage(TextureId id) { return Ready(id).image; }

const std::vector<Image>& TextureLibrary::GetMipLevels(TextureId id) {
  Entry& e = Ready(id);
  if (!e.mipsMade) {
    e.mips = e.sampling.mipmaps ? MakeMipChain(e.image) : std::vector<Image>();
    e.mipsMade = true;
  }
  return e.mips;
}

void TextureLibrary::PaintInBackground() {
  // Queues whose jobs all ran only hold workers that are leaving: join them (the jobs live on in
  // their entries until read).
  std::erase_if(queues_, [](const std::unique_ptr<PaintQueue>& q) { return q->Done(); });
  auto queue = std::make_unique<PaintQueue>();
  for (Entry& e : entries_) {
    if (e.job) continue;
    const bool paint = !e.generated && e.generator && e.thread == PaintThread::AnyThread;
    // Ready pixels that still need their mip levels hand the image to the job and get it back.
    const bool mipsOnly = e.generated && !e.mipsMade && e.sampling.mipmaps && !Malformed(e.image);
    if (!paint && !mipsOnly) continue;
    auto job = std::make_shared<PaintJob>();
    Generator generator;
    if (paint) {
      generator = e.generator;  // the job's own copy: replacing the entry cannot pull it away
    } else {
      job->image = std::move(e.image);
    }
    job->task = std::packaged_task<void()>(
        [j = job.get(), generator = std::move(generator), mipmaps = e.sampling.mipmaps] {
          if (generator) j->image = generator();
          if (mipmaps && !Malformed(j->image)) j->mips = MakeMipChain(j->image);
        });
    job->done = job->task.get_future();
    e.job = job;
    queue->jobs.push_back(std::move(job));
  }
  if (queue->jobs.empty()) return;
  const unsigned cores = std::thread::hardware_concurrency();
  const size_t count = std::min<size_t>({cores > 1 ? cores - 1 : 1, kMaxPainters, queue->jobs.size()});
  for (size_t i = 0; i < count; ++i) {
    try {
      queue->workers.emplace_back([q = queue.get()] {
        while (q->RunNext()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // no more threads: whatever no worker takes is painted when it is asked for
    }
  }
  queues_.push_back(std::move(queue));
}

const TextureSampling& TextureLibrary::Sampling(TextureId id) const {
  return entries_[id < entries_.size() ? id : kWhiteTexture].sampling;
}

const std::string& TextureLibrary::Name(TextureId id) const {
  return entries_[id < entries_.size() ? id : kWhiteTexture].name;
}

uint32_t TextureLibrary::Version(TextureId id) const {
  return id < entries_.size() ? entries_[id].version : 0;
}

void RegisterBuiltinTextures(TextureLibrary& library) {
  // UI sprites are drawn near their texel size; clamping keeps the edges clean. The painters are
  // pure functions, so they may paint on worker threads.
  const TextureSampling sprite{false, true, false};
  const PaintThread any = PaintThread::AnyThread;
  library.Register(tex::kCircle, MakeCircleSprite, sprite, any);
  library.Register(tex::kButtonRound, MakeRoundButtonSprite, sprite, any);
  library.Register(tex::kArrow, MakeArrowSprite, sprite, any);
  library.Register(tex::kGlow, MakeGlowSprite, sprite, any);
}

}  // namespace engine
