// How a -hwy.cc file picks its code for the machine without Highway's
// library (whose load-time setup costs more than a short run does): only
// its headers. hwy/foreach_target.h compiles the file once per instruction
// set into a namespace of its own (N_AVX2, N_SSE4, ...); a table made with
// QUORVEL_VECTOR_FORMS lists one function's forms, best set first, and
// VectorSet() is the entry to call, the best one whose processor features
// this machine has, or the one UseVectorTarget asked for.
#pragma once

#include <hwy/targets.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/ProcessorFeatures.h"

// One entry per set Highway builds, in the order of its target bits (a
// lower bit is a better set), then the build's own set where it is none of
// those, as on processors other than x86, where only it is built.
#if HWY_TARGETS & HWY_AVX3_DL
#define QUORVEL_IN_AVX3_DL(name) N_AVX3_DL::name,
#else
#define QUORVEL_IN_AVX3_DL(name)
#endif
#if HWY_TARGETS & HWY_AVX3
#define QUORVEL_IN_AVX3(name) N_AVX3::name,
#else
#define QUORVEL_IN_AVX3(name)
#endif
#if HWY_TARGETS & HWY_AVX2
#define QUORVEL_IN_AVX2(name) N_AVX2::name,
#else
#define QUORVEL_IN_AVX2(name)
#endif
#if HWY_TARGETS & HWY_SSE4
#define QUORVEL_IN_SSE4(name) N_SSE4::name,
#else
#define QUORVEL_IN_SSE4(name)
#endif
#if HWY_TARGETS & HWY_SSSE3
#define QUORVEL_IN_SSSE3(name) N_SSSE3::name,
#else
#define QUORVEL_IN_SSSE3(name)
#endif
#if HWY_TARGETS & HWY_EMU128
#define QUORVEL_IN_EMU128(name) N_EMU128::name,
#else
#define QUORVEL_IN_EMU128(name)
#endif
#if HWY_TARGETS & HWY_SCALAR
#define QUORVEL_IN_SCALAR(name) N_SCALAR::name,
#else
#define QUORVEL_IN_SCALAR(name)
#endif
#if HWY_STATIC_TARGET & (HWY_AVX3_DL | HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3 | HWY_EMU128 | HWY_SCALAR)
#define QUORVEL_IN_STATIC(name)
#else
#define QUORVEL_IN_STATIC(name) HWY_STATIC_DISPATCH(name),
#endif

// The forms of `name` in every set built, best first: the initializer of a
// table indexed by VectorSet(). Used inside namespace quorvel_vector.
#define QUORVEL_VECTOR_FORMS(name) \
  { QUORVEL_IN_X86_SETS(name) QUORVEL_IN_OTHER_SETS(name) }
#define QUORVEL_IN_X86_SETS(name) \
  QUORVEL_IN_AVX3_DL(name) QUORVEL_IN_AVX3(name) QUORVEL_IN_AVX2(name) QUORVEL_IN_SSE4(name) QUORVEL_IN_SSSE3(name)
#define QUORVEL_IN_OTHER_SETS(name) QUORVEL_IN_EMU128(name) QUORVEL_IN_SCALAR(name) QUORVEL_IN_STATIC(name)

namespace quorvel_vector {

// How many sets Highway builds: the length of every table.
inline constexpr size_t kVectorSets = static_cast<size_t>(std::popcount(static_cast<uint64_t>(HWY_TARGETS)));

// The table entry the vector paths run on, -1 until the first call chooses.
extern std::atomic<int> gVectorSet;

// Chooses the entry again (common/VectorTargets-hwy.cc) and returns it.
size_t ChooseVectorSet();

inline size_t VectorSet() {
  const int set = gVectorSet.load(std::memory_order_relaxed);
  return set >= 0 ? static_cast<size_t>(set) : ChooseVectorSet();
}

}  // namespace quorvel_vector
