#include "platform/shell/huge_page_heap.h"

#include <gtest/gtest.h>

TEST(HugePageHeap, TunablesAddTheHugePageSettingOnce) {
  using platform::HugePageTunables;
  EXPECT_EQ(HugePageTunables(nullptr, nullptr), "glibc.malloc.hugetlb=1");
  EXPECT_EQ(HugePageTunables("", nullptr), "glibc.malloc.hugetlb=1");
  EXPECT_EQ(HugePageTunables("glibc.malloc.check=3", "1"),
            "glibc.malloc.check=3:glibc.malloc.hugetlb=1");
  // Already named (set by the user, or by the restart itself): no further restart.
  EXPECT_EQ(HugePageTunables("glibc.malloc.hugetlb=0", nullptr), std::nullopt);
  EXPECT_EQ(HugePageTunables("glibc.malloc.hugetlb=1", nullptr), std::nullopt);
  // Switched off by the user.
  EXPECT_EQ(HugePageTunables(nullptr, "0"), std::nullopt);
}
