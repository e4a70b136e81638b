// The app-open advertisement manager; here only its flag that skips the app-open ad once.
#pragma once
#include "src/core/MonoSingleton.h"

class AppOpenAdsManager : public MonoSingleton<AppOpenAdsManager> {
 public:
  /// Set just before any full-screen ad is shown, so that returning from that ad does not
  /// bring up an app-open ad.
  static inline bool isBlockAppOpenAdsOnce = false;

  const char* typeName() const override { return "AppOpenAdsManager"; }
};
