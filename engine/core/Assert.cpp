// The failure path of HB_ASSERT.
#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Logs before aborting, because abort ends the process and nothing after it could report which
// check failed.
void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  Log::Error(std::string("Assertion failed: ") + condition + " (" + message + ") at " + file + ":" +
             std::to_string(line));
  std::abort();
}

}  // namespace engine
