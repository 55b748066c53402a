#include "common/OrderedWork.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <vector>

#include "common/Processors.h"
#include "common/WorkerPool.h"

unsigned DefaultWorkers() { return std::min(UsableProcessors(), kMaxWorkers); }

namespace {

// A job's run on a pool thread, its error kept for its turn.
class TSlotTask final : public TPoolTask {
 public:
  const TOrderedSteps* Steps = nullptr;
  size_t Slot = 0;
  std::exception_ptr Error;

  void Run() override {
    try {
      Steps->Run(Slot);
    } catch (...) {
      Error = std::current_exception();
    }
  }
};

void RunOneByOne(const TOrderedSteps& steps) {
  while (steps.Fill(0)) {
    steps.Run(0);
    steps.Finish(0);
  }
}

}  // namespace

void RunInOrder(unsigned workers, size_t slots, const TOrderedSteps& steps) {
  if (workers <= 1 || slots <= 1) return RunOneByOne(steps);
  // The tasks outlive the pool, which leaves those not started alone when an
  // error ends the call.
  std::vector<TSlotTask> tasks(slots);
  std::unique_ptr<TWorkerPool> pool;
  try {
    pool = std::make_unique<TWorkerPool>(workers - 1);  // the caller runs jobs too while it waits
  } catch (const std::system_error&) {
    return RunOneByOne(steps);  // no thread to be had
  }
  // Job n lives in slot n % slots; a slot is filled again once its job is finished.
  size_t filled = 0;
  bool more = true;
  const auto fill = [&] {
    const size_t slot = filled % slots;
    more = steps.Fill(slot);
    if (!more) return;
    TSlotTask& task = tasks[slot];
    task.Steps = &steps;
    task.Slot = slot;
    task.Error = nullptr;
    pool->Add(task);
    ++filled;
  };
  while (more && filled < slots) fill();
  for (size_t finished = 0; finished < filled; ++finished) {
    TSlotTask& task = tasks[finished % slots];
    pool->Wait(task);
    if (task.Error) std::rethrow_exception(task.Error);
    steps.Finish(task.Slot);
    if (more) fill();
  }
}
