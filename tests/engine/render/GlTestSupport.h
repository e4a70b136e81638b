// Helpers for tests that open real GL contexts.
#pragma once

namespace engine::testing {

/// Keeps the Mesa driver modules loaded to the end of the process, so the leak checker can
/// name (and the suppressions below can match) allocations that the driver never frees. Call
/// once a context exists.
void PinGlDriverModules();

}  // namespace engine::testing
