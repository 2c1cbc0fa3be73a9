/*
 * Checks that a mutex counts its holder's requests, that a request for 0 bytes gives null, and
 * that Fill clears a whole record.
 */
#include "process/Mtxs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "process/Heap.h"
#include "process/Lib2.h"

namespace {

TEST(Mtxs, HolderMayRequestAgainAndOthersWaitForTheLastRelease) {
  Mtxs::Init();
  static Mtxs::Mutex m = Mtxs::New();  // mutexes live until the process ends
  Mtxs::Req(m);
  Mtxs::Req(m);
  std::atomic<bool> got{false};
  std::thread other([&got] {
    Mtxs::Req(m);
    got = true;
    Mtxs::Rel(m);
  });
  // Two requests need two releases: after this one the count is 1, and the other thread must still
  // wait.
  Mtxs::Rel(m);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got) << "still held once";
  Mtxs::Rel(m);
  other.join();
  EXPECT_TRUE(got);
}

TEST(Heap, EmptyRequestGivesNoMemory) {
  Heap::Init();
  // Starts non-null, so the null expected below must have been written by ALLOCATE.
  void* a = &a;
  Heap::ALLOCATE(a, 0);
  EXPECT_EQ(a, nullptr);
  Heap::ALLOCATE(a, 16);
  EXPECT_NE(a, nullptr);
  std::free(a);
}

TEST(Lib2, FillSetsEveryByteOfARecord) {
  struct Record {
    char name[5];
    std::uint32_t n;
    bool flag;
  } r{{'a', 'b', 'c', 'd', 'e'}, 7, true};
  Lib2::Fill(r, 0);
  EXPECT_EQ(r.name[0], '\0');
  EXPECT_EQ(r.name[4], '\0');
  EXPECT_EQ(r.n, 0u);
  EXPECT_FALSE(r.flag);
}

}  // namespace
