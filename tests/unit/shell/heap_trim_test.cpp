#include "routers/app_router.h"
#include "services/heap_trim.h"

#include "support/event_loop.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Pages leaving in a burst are trimmed after once, off the UI thread; pages
// only added are not; a later removal trims again.
TEST(HeapTrimTest, OneTrimAfterEachBurstOfPagesLeavingAndNoneForPagesAdded) {
  AppRouter router;
  std::atomic<int> trims = 0;
  std::atomic<bool> offTheUiThread = true;
  const QThread* ui = QThread::currentThread();
  HeapTrim heapTrim(router, [&] {
    if (QThread::currentThread() == ui) offTheUiThread = false;
    ++trims;
  });

  // Pages that lead back down: nothing below them is released.
  router.push(MenuRoute());
  router.push(ApartmentInfoRoute(ApartmentInfoRouteArgs("15")));
  test::spin(HeapTrim::kSettle + 300ms);
  EXPECT_EQ(trims, 0) << "nothing left the screen";

  router.pop();
  router.replace(MenuRoute());
  router.replaceAll({MainRoute()});
  ASSERT_TRUE(test::waitUntil([&] { return trims > 0; }, 5s));
  test::spin(HeapTrim::kSettle + 300ms);
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(trims, 1);

  router.push(MenuRoute());
  router.pop();
  ASSERT_TRUE(test::waitUntil([&] { return trims == 2; }, 5s));
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(offTheUiThread);
}

}  // namespace
}  // namespace tovak
