// HB_ASSERT: checks of the program's own wiring (a component used before it is attached, a
// subscription outliving its event). Active in Debug and sanitizer builds, where a failure logs
// the condition and aborts; compiled out of release builds, where the condition is not evaluated.
// Authored data is never checked with it: bad data logs and the game carries on.
#pragma once

#if !defined(NDEBUG) || defined(HB_SANITIZE_BUILD)
#define HB_ASSERTS_ENABLED 1
#define HB_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define HB_ASSERTS_ENABLED 0
#define HB_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

namespace engine {
/// Logs the failed wiring check as an error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine
