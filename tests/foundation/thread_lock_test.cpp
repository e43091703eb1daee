/*
 * Exercises the re-entrant lock and the shared or per-thread lists, along with template expansion
 * and name=value lines. Lock tests use real threads and join them before reading final results.
 * The global objects outlive a single test, so whatever one test leaves in them is visible to the
 * next in the same process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "foundation/alias_list.h"
#include "foundation/environment_info.h"
#include "foundation/name_value_lines.h"
#include "foundation/settings_list.h"
#include "foundation/template_expander.h"
#include "foundation/thread_class.h"

// Every LockThread needs its own UnlockThread; the other thread gets in only when the count of
// entries is back to zero.
TEST(TGIS_ThreadClass, HolderReentersAndOthersWaitUntilEveryEntryIsLeft) {
  TGIS_ThreadClass lock;
  lock.LockThread();
  lock.LockThread();  // re-entry by the holder does not block
  std::atomic<bool> entered{false};
  std::thread other([&] {
    // The guard is deduced over the lock class itself, so the class must offer lock() and unlock()
    // besides its named methods.
    std::lock_guard guard(lock);
    entered = true;
  });
  lock.UnlockThread();
  // Gives the other thread time to reach the lock. If it starts later than that, the check still
  // passes, so a slow machine causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered) << "one entry is still held";
  lock.UnlockThread();
  other.join();
  EXPECT_TRUE(entered);
}

// The counter is a plain long, so only the lock prevents lost updates: 4 threads times 2000 rounds
// make 8000.
TEST(TGIS_ThreadClass, GuardedCountingFromManyThreadsLosesNothing) {
  const TGIS_ThreadClass& lock = GisGlobalThreadLock();
  EXPECT_EQ(&lock, &GisGlobalThreadLock());
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // Locking through a const reference requires const lock methods; the inner guard repeats
        // the re-entry on every round.
        std::scoped_lock outer(lock);
        std::scoped_lock inner(lock);
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

TEST(TGIS_AliasList, NamesIgnoreCaseEmptyValuesAreIgnoredUnknownTokensStay) {
  TGIS_AliasList list;
  list.Add("Data", "/srv/data");
  EXPECT_EQ(list.Get("DATA"), "/srv/data");
  EXPECT_EQ(list.Get("data"), "/srv/data");
  list.Add("data", "");  // ignored: Add never removes
  EXPECT_EQ(list.Get("Data"), "/srv/data");
  list.Add("dAtA", "/mnt");
  EXPECT_EQ(list.Get("data"), "/mnt");
  EXPECT_EQ(list.Get("missing"), "");
  EXPECT_EQ(list.Resolve("<#data#>/a.shp <#Other#>"), "/mnt/a.shp <#Other#>");
  list.Clear();
  EXPECT_EQ(list.Resolve("<#data#>/a.shp"), "<#data#>/a.shp");
}

// The other thread's pointer is only compared, never followed, because its list need not outlive
// the thread.
TEST(TGIS_AliasList, EachThreadHasItsOwnList) {
  TGIS_AliasList* mine = &GisAliasList();
  EXPECT_EQ(mine, &GisAliasList());
  mine->Add("HOME", "here");
  TGIS_AliasList* theirs = nullptr;
  std::string seenThere;
  std::thread([&] {
    theirs = &GisAliasList();
    seenThere = theirs->Get("HOME");
  }).join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(seenThere, "");
  EXPECT_EQ(GisAliasList().Get("home"), "here");
  // Later tests may run on this same thread and would otherwise find HOME in the list.
  mine->Clear();
}

TEST(GisExpandTemplate, TokensFromValuesOrProducer) {
  // "noequals" defines no name, so its token is treated as unknown: with keep off, the bare name
  // is written.
  const std::vector<std::string> values = {"x=1", "Y=two", "noequals"};
  struct Case {
    std::string text;
    bool keep;
    std::string expected;
  } cases[] = {
      {"a<#X#>b", true, "a1b"},
      {"a<#y#>b", false, "atwob"},
      {"a<#Z#>b", true, "a<#Z#>b"},
      {"a<#Z#>b", false, "aZb"},
      {"a<b", true, "a<b"},
      {"a<", true, "a"},
      {"a<#x", true, "a"},
      {"a<#x#", true, "a"},
      {"<#a#b#>", false, "a#b"},
      {"<#a##>", false, "a#"},
      {"<<#x#>", true, "<<#x#>"},  // "<" before a token writes it unchanged
      {"<#noequals#>", false, "noequals"},
      {"", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GisExpandTemplate(c.text, &values, nullptr, c.keep), c.expected) << c.text;
  const auto producer = [](const std::string& name) { return "[" + name + "]"; };
  EXPECT_EQ(GisExpandTemplate("p<#q#>r", nullptr, producer, false), "p[q]r");
  EXPECT_EQ(GisExpandTemplate("p<#q#>r", nullptr, nullptr, true), "pr");
}

// Indexes start at 0, with -1 for no match. The value is everything after the first "=", so
// "b=x=y" yields "x=y". Setting a value rewrites the whole line, which is why "A=1" becomes "a=2"
// with the caller's spelling; an unknown name is appended at the end.
TEST(NameValueLines, LookupIgnoresCaseAndEmptyValueRemoves) {
  std::vector<std::string> lines = {"plain", "A=1", "b=x=y"};
  EXPECT_EQ(foundation::IndexOfName(lines, "a"), 1);
  EXPECT_EQ(foundation::ValueOfName(lines, "B"), "x=y");
  EXPECT_EQ(foundation::IndexOfName(lines, "plain"), -1);
  foundation::SetValueOfName(lines, "a", "2");
  EXPECT_EQ(foundation::ValueOfName(lines, "A"), "2");
  foundation::SetValueOfName(lines, "c", "3");
  EXPECT_EQ(lines.back(), "c=3");
  foundation::SetValueOfName(lines, "B", "");
  EXPECT_EQ(lines, (std::vector<std::string>{"plain", "a=2", "c=3"}));
}

// The empty answer also depends on no earlier test having set this key, since the settings list is
// one shared object. ValueOfName gives "" for a missing name.
TEST(GlobalLists, SettingsStartEmptyAndEnvironmentIsThisPlatform) {
  EXPECT_EQ(&GisSettingsList(), &GisSettingsList());
  EXPECT_EQ(foundation::ValueOfName(GisSettingsList(), "TGIS_LayerSHP.SafeFieldName"), "");
  // Checked at compile time, so these members must stay constexpr.
  static_assert(GisEnvironmentInfo.DirSep() == '/');
  static_assert(GisEnvironmentInfo.Is64() != GisEnvironmentInfo.Is32());
  EXPECT_TRUE(GisEnvironmentInfo.IsUnix());
  EXPECT_FALSE(GisEnvironmentInfo.IsWindows());
}
