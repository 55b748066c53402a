/*
 * Pool threads and callers of Wait share one mutex-guarded queue of task pointers. Add appends to
 * it, and Work on each thread or Wait on a caller takes the front through RunNext. RunNext runs
 * the task unlocked and marks it done under the lock. Queued_ wakes idle threads, and Finished_
 * wakes callers sleeping in Wait.
 */
#include "common/WorkerPool.h"

TWorkerPool::TWorkerPool(unsigned threads) {
  Threads_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) Threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // The threads that did start are stopped again before the pool is gone.
    {
      std::lock_guard lock(Mutex_);
      Stopping_ = true;
    }
    Queued_.notify_all();
    for (std::thread& t : Threads_) t.join();
    throw;
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard lock(Mutex_);
    Stopping_ = true;
    // Queued tasks are dropped under the lock, so once the running ones end, only joining remains.
    Queue_.clear();
  }
  Queued_.notify_all();
  for (std::thread& t : Threads_) t.join();
}

void TWorkerPool::Add(TPoolTask& task) {
  std::unique_lock lock(Mutex_);
  task.Done_ = false;
  Queue_.push_back(&task);
  const bool wake = Idle_ > 0;
  lock.unlock();
  if (wake) Queued_.notify_one();
}

namespace {

thread_local unsigned TasksRunning = 0;

}  // namespace

bool TWorkerPool::InTask() { return TasksRunning > 0; }

void TWorkerPool::RunNext(std::unique_lock<std::mutex>& lock) {
  TPoolTask* task = Queue_.front();
  Queue_.pop_front();
  lock.unlock();
  // The count is per thread and nests, so a task run inside Wait within another task still reads
  // as in a task.
  ++TasksRunning;
  task->Run();
  --TasksRunning;
  lock.lock();
  // Done_ is set only after the lock is retaken, so Wait, which reads it under the lock, sees the
  // task's results complete.
  task->Done_ = true;
}

void TWorkerPool::Wait(TPoolTask& task) {
  std::unique_lock lock(Mutex_);
  while (!task.Done_) {
    if (!Queue_.empty()) {
      RunNext(lock);
      continue;
    }
    ++Waiting_;
    Finished_.wait(lock);
    --Waiting_;
  }
}

void TWorkerPool::Work() {
  std::unique_lock lock(Mutex_);
  for (;;) {
    if (Stopping_) return;
    if (Queue_.empty()) {
      ++Idle_;
      Queued_.wait(lock);
      --Idle_;
      continue;
    }
    RunNext(lock);
    if (Waiting_ > 0) Finished_.notify_all();
  }
}
