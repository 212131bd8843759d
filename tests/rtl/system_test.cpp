#include "rtl/system.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Halt, RunsExitProceduresInReverseOnceThenTheHandler) {
  std::vector<int> order;
  int haltedWith = -1;
  rtl::SetHaltHandler([&](int code) {
    order.push_back(100);
    haltedWith = code;
  });
  rtl::AddExitProc([&] { order.push_back(1); });
  rtl::AddExitProc([&] { order.push_back(2); });
  rtl::AddExitProc([&] { order.push_back(3); });
  EXPECT_EQ(rtl::PendingExitProcs(), 3);
  rtl::Halt(0);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 100}));
  EXPECT_EQ(haltedWith, 0);
  rtl::Halt(7);  // the procedures ran already
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 100, 100}));
  EXPECT_EQ(haltedWith, 7);
  rtl::SetHaltHandler({});
}
