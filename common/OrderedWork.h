// Work spread over a few threads and finished on the calling thread in the
// order it was handed out, as the chunks of a large text must be written.
#pragma once

#include <cstddef>
#include <functional>

// The most threads a run spreads its work over: the finishing is on one
// thread, which more workers than this could not keep up with.
inline constexpr unsigned kMaxWorkers = 4;

// One thread per usable processor, at most kMaxWorkers.
unsigned DefaultWorkers();

// The three steps of each job, which lives in one of a fixed number of slots
// while it is in flight, so that its buffers are reused by the jobs after it.
struct TOrderedSteps {
  // Readies the next job in slot; false when there are no more. On the
  // calling thread, in order.
  std::function<bool(size_t slot)> Fill;
  // Does the job, on any thread. What it throws comes out of RunInOrder in
  // the job's turn, after every job before it is finished.
  std::function<void(size_t slot)> Run;
  // Finishes the job, on the calling thread, in order.
  std::function<void(size_t slot)> Finish;
};

// Runs the jobs steps.Fill hands out, on up to workers threads (the calling
// one among them) with at most slots jobs in flight. With one worker or
// one slot, each job is filled, run and finished before the next is filled.
// When no thread can be started, the jobs run on the calling thread alone.
void RunInOrder(unsigned workers, size_t slots, const TOrderedSteps& steps);
