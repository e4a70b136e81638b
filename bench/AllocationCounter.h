// Heap allocations of the benchmark program, counted by its replaced global operator new.
#pragma once

/// Allocations so far; frames read the difference.
long long AllocationCount();
