// Jobs run on several threads and finished in the order they were handed out.
#include "common/OrderedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Hands out jobs 0 to count - 1; each job's result is its number as text.
struct TNumbers {
  explicit TNumbers(size_t count, size_t slots) : Count(count), Jobs(slots), Results(slots) {}
  TOrderedSteps Steps() {
    // The first step puts the next number into a slot and returns false once all Count are handed
    // out; the second turns it into text, throwing at FailAt; the third appends it to Finished,
    // throwing once FinishFailsAt results are in.
    return {[this](size_t slot) {
              if (Next == Count) return false;
              Jobs[slot] = Next++;
              return true;
            },
            [this](size_t slot) {
              if (Jobs[slot] == FailAt) throw std::runtime_error("run");
              Results[slot] = std::to_string(Jobs[slot]);
              ++Ran;
            },
            [this](size_t slot) {
              if (Finished.size() == FinishFailsAt) throw std::runtime_error("finish");
              Finished.push_back(Results[slot]);
            }};
  }
  size_t Count, Next = 0;
  size_t FailAt = SIZE_MAX, FinishFailsAt = SIZE_MAX;
  std::vector<size_t> Jobs;
  std::vector<std::string> Results;
  std::vector<std::string> Finished;
  // Only Ran is atomic: it is counted in the run step, which workers may call at the same time.
  std::atomic<size_t> Ran = 0;
};

TEST(RunInOrder, FinishesEveryJobInOrder) {
  std::vector<std::string> expected;
  for (size_t k = 0; k < 200; ++k) expected.push_back(std::to_string(k));
  for (unsigned workers : {1u, 2u, 3u, 8u})
    for (size_t slots : {1u, 2u, 5u}) {
      TNumbers numbers(200, slots);
      RunInOrder(workers, slots, numbers.Steps());
      EXPECT_EQ(numbers.Finished, expected) << workers << " workers, " << slots << " slots";
    }
  // With no jobs the first hand-out returns false and nothing is finished.
  TNumbers none(0, 4);
  RunInOrder(2, 4, none.Steps());
  EXPECT_TRUE(none.Finished.empty());
}

TEST(RunInOrder, AnErrorComesOutInItsTurnAndStopsTheWork) {
  for (unsigned workers : {1u, 2u, 4u}) {
    TNumbers failing(100, 8);
    // Job 30 throws while running: jobs 0 to 29 are finished, and Ran stays under 40, as few jobs
    // past 30 have been handed out by then.
    failing.FailAt = 30;
    EXPECT_THROW(RunInOrder(workers, 8, failing.Steps()), std::runtime_error);
    EXPECT_EQ(failing.Finished.size(), 30u) << "every job before the failing one is finished";
    EXPECT_LT(failing.Ran, 40u) << "and only a few after it run";

    TNumbers finishing(100, 8);
    // The finish step throws when Finished holds 10 results, at job 10, so 10 are finished.
    finishing.FinishFailsAt = 10;
    EXPECT_THROW(RunInOrder(workers, 8, finishing.Steps()), std::runtime_error);
    EXPECT_EQ(finishing.Finished.size(), 10u);
    EXPECT_LT(finishing.Ran, 20u);
  }
}

}  // namespace
