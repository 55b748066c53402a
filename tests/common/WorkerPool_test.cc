#include "common/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct TCount : TPoolTask {
  std::atomic<int>* Runs;
  int Ran = 0;
  std::thread::id On;
  explicit TCount(std::atomic<int>& runs) : Runs(&runs) {}
  void Run() override {
    ++Ran;
    ++*Runs;
    On = std::this_thread::get_id();
  }
};

}  // namespace

// Every task runs once, whichever thread takes it, and its result is there
// once Wait returns; with no threads, the waiting caller runs them all.
TEST(TWorkerPool, RunsEveryTaskOnceAndWaitSeesItsResult) {
  for (unsigned threads : {0u, 1u, 3u}) {
    std::atomic<int> runs = 0;
    std::vector<std::unique_ptr<TCount>> tasks;
    TWorkerPool pool(threads);
    for (int i = 0; i < 200; ++i) {
      tasks.push_back(std::make_unique<TCount>(runs));
      pool.Add(*tasks.back());
    }
    for (auto& task : tasks) {
      pool.Wait(*task);
      EXPECT_EQ(task->Ran, 1) << threads << " threads";
      if (threads == 0) {
        EXPECT_EQ(task->On, std::this_thread::get_id());
      }
    }
    EXPECT_EQ(runs, 200) << threads << " threads";
  }
}

// A pool let go with tasks still queued runs none of those afterwards.
TEST(TWorkerPool, QueuedTasksAreNotRunAfterThePoolIsGone) {
  std::atomic<int> runs = 0;
  std::vector<std::unique_ptr<TCount>> tasks;
  {
    TWorkerPool pool(0);
    for (int i = 0; i < 5; ++i) {
      tasks.push_back(std::make_unique<TCount>(runs));
      pool.Add(*tasks.back());
    }
  }
  EXPECT_EQ(runs, 0);
}

// A task knows it runs on a pool, on the pool's threads and on the waiting
// caller's alike, and nothing else does.
TEST(TWorkerPool, TasksKnowTheyRunOnAPool) {
  struct TAsk : TPoolTask {
    bool InTask = false;
    void Run() override { InTask = TWorkerPool::InTask(); }
  };
  EXPECT_FALSE(TWorkerPool::InTask());
  for (unsigned threads : {0u, 2u}) {
    TWorkerPool pool(threads);
    std::vector<TAsk> tasks(8);
    for (TAsk& task : tasks) pool.Add(task);
    for (TAsk& task : tasks) {
      pool.Wait(task);
      EXPECT_TRUE(task.InTask) << threads << " threads";
    }
  }
  EXPECT_FALSE(TWorkerPool::InTask());
}
