// A few threads that run tasks in the order they are added, each task's end
// awaited by whoever added it, who runs queued tasks itself while it waits.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// One piece of work for the pool. Run is called on one of the pool's threads
// or on the thread waiting; what it leaves in the task is safe to read once
// Wait has returned for it.
class TPoolTask {
 public:
  virtual ~TPoolTask() = default;
  // Never throws: a task keeps its own errors for its owner.
  virtual void Run() = 0;

 private:
  friend class TWorkerPool;
  bool Done_ = false;  // guarded by the pool's mutex
};

class TWorkerPool {
 public:
  // Starts threads threads; with none, every task runs in Wait.
  explicit TWorkerPool(unsigned threads);
  // Tasks not yet started are left as they are, never run; the running ones
  // end first, so no thread touches a task after the pool is gone.
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Queues task, which must outlive the pool or Wait for it.
  void Add(TPoolTask& task);
  // Returns once task has run. Rather than sleep, the caller runs the oldest
  // queued tasks itself, task among them when no thread has started it.
  void Wait(TPoolTask& task);

  // True on a thread while it runs a pool's task, so that the task's own
  // work is not spread over more threads than the pool already has busy.
  static bool InTask();

 private:
  void Work();
  // Runs the oldest queued task; the lock is let go meanwhile.
  void RunNext(std::unique_lock<std::mutex>& lock);

  std::mutex Mutex_;
  std::condition_variable Queued_, Finished_;
  std::deque<TPoolTask*> Queue_;
  // Threads asleep for want of tasks, and callers asleep in Wait: a thread
  // is woken only when one sleeps, since waking is most of a small task's cost.
  unsigned Idle_ = 0, Waiting_ = 0;
  bool Stopping_ = false;
  std::vector<std::thread> Threads_;
};
