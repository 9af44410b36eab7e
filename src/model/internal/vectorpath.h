#pragma once
// Which instruction set the inner loops (dot products, weight updates, pixel
// counting) run on. Every path gives the same bits: the wider one only does
// more lanes per instruction, never a fused multiply-add.

enum class VectorPath { Plain, Avx2 };

// The path in use: Avx2 when the processor has it, unless the environment
// variable ORMIQUENT_VECTOR_PATH is "plain" at the first call.
VectorPath activeVectorPath();

// Switches every inner loop to path; false (and no change) if this
// processor cannot run it. Meant for tests and benchmarks.
bool selectVectorPath(VectorPath path);

// True if this processor can run path.
bool vectorPathSupported(VectorPath path);

// "plain" or "avx2".
const char* vectorPathName(VectorPath path);
