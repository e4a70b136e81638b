// The ad-mediation seam: initialise, load and show ads by placement, and the SDK's notifications.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The ad formats the mediation layer reports on; only the first two are loaded and shown.
enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MRec = 3 };
inline constexpr size_t kAdFormatCount = 4;

/// What the network tells about one ad.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     ///< the format as the network spells it ("INTER", "REWARDED", ...)
  std::string NetworkName;  ///< the network that served the ad
  double Revenue = 0.0;     ///< USD for this impression
};

struct AdErrorInfo {
  int Code = 0;
  std::string Message;
};

/// A notification with any number of subscribers, run in subscription order on the main thread.
template <typename... Args>
class AdSignal {
 public:
  void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  void Raise(Args... args) const {
    // By index: a handler may subscribe another one while this runs.
    for (size_t i = 0; i < handlers_.size(); ++i) {
      auto h = handlers_[i];
      h(args...);
    }
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

/// The notifications of one format. `rewardReceived` is raised for rewarded ads only, before
/// `hidden` of the same ad.
struct AdFormatEvents {
  AdSignal<const std::string&, const AdInfo&> loaded;
  AdSignal<const std::string&, const AdErrorInfo&> loadFailed;
  AdSignal<const std::string&, const AdInfo&> displayed;
  AdSignal<const std::string&, const AdErrorInfo&, const AdInfo&> displayFailed;
  AdSignal<const std::string&, const AdInfo&> clicked;
  AdSignal<const std::string&, const AdInfo&> hidden;
  AdSignal<const std::string&, const AdInfo&> revenuePaid;
  AdSignal<const std::string&, const AdInfo&> rewardReceived;
};

/// An ad-mediation SDK. Main thread only; every notification is raised on the main thread.
/// Contract: loads and shows before `initialized` is raised are ignored; a load of a placement
/// that is loading or loaded is ignored; ShowAd of a placement that is not loaded raises
/// `displayFailed`; a shown ad raises `displayed` and `revenuePaid`, then (rewarded, earned)
/// `rewardReceived`, then `hidden` when the player closes it.
class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;

  AdSignal<> initialized;
  AdFormatEvents& events(AdFormat format) { return events_[static_cast<size_t>(format)]; }

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  /// Starts the SDK; `initialized` follows (possibly a frame later).
  virtual void Initialize() = 0;
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void ShowAd(AdFormat format, const std::string& adUnitId) = 0;
  /// The mediation platform's name, as reported with each paid impression.
  virtual std::string_view platformName() const = 0;

 private:
  std::array<AdFormatEvents, kAdFormatCount> events_;
};
