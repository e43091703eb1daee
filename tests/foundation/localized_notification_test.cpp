/*
 * Checks that a notification object calls its subscribers in the order they were added, and that
 * unsubscribing goes by the routine alone. The tests bind member functions to objects through
 * GisLocalizedNotificationProc, run Update, and compare what the calls left behind in a log or in
 * counters. Two tests unsubscribe from inside a running Update, which fixes what must happen when
 * the subscriptions change halfway through a round of calls.
 */
#include "foundation/localized_notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/resource_text.h"

namespace {

// Log is borrowed, so the vector must outlive every Update that can reach the listener. Having two
// routines on one type lets a test tell removal by routine from removal by object.
struct Listener {
  std::vector<std::string>* Log;
  std::string Name;
  void First() { Log->push_back(Name + ".First"); }
  void Second() { Log->push_back(Name + ".Second"); }
};

}  // namespace

TEST(LocalizedNotification, UpdateCallsInSubscriptionOrder) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  TGIS_LocalizedNotification n;
  n.Subscribe(GisLocalizedNotificationProc<&Listener::Second>(b));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::First>(a));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::First>(b));
  n.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"b.Second", "a.First", "b.First"}));
}

TEST(LocalizedNotification, UnSubscribeRemovesEveryUseOfTheRoutineWhateverItsObject) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"}, other{&log, "other"};
  TGIS_LocalizedNotification n;
  n.Subscribe(GisLocalizedNotificationProc<&Listener::First>(a));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::Second>(a));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::First>(b));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::Second>(b));
  // The object other was never subscribed; the call still drops First of both a and b, and the two
  // Second entries keep their order.
  n.UnSubscribe(GisLocalizedNotificationProc<&Listener::First>(other));
  n.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Second", "b.Second"}));

  log.clear();
  n.UnSubscribe(GisLocalizedNotificationProc<&Listener::Second>(a));
  n.Update();
  EXPECT_TRUE(log.empty());
}

TEST(LocalizedNotification, ACallbackMayUnsubscribeDuringUpdate) {
  struct SelfRemover {
    TGIS_LocalizedNotification* Owner;
    int Calls = 0;
    void Run() {
      ++Calls;
      Owner->UnSubscribe(GisLocalizedNotificationProc<&SelfRemover::Run>(*this));
    }
  };
  TGIS_LocalizedNotification n;
  SelfRemover first{&n}, second{&n};
  n.Subscribe(GisLocalizedNotificationProc<&SelfRemover::Run>(first));
  n.Subscribe(GisLocalizedNotificationProc<&SelfRemover::Run>(second));
  n.Update();
  n.Update();
  // The first call removed every subscription of the routine, the second one's too, before its
  // turn came.
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 0);
}

TEST(LocalizedNotification, ASubscriptionRemovedDuringUpdateIsNotCalled) {
  std::vector<std::string> log;
  TGIS_LocalizedNotification n;
  Listener later{&log, "later"};
  struct Remover {
    TGIS_LocalizedNotification* Owner;
    Listener* Target;
    void Run() { Owner->UnSubscribe(GisLocalizedNotificationProc<&Listener::First>(*Target)); }
  } remover{&n, &later};
  // The remover has to be subscribed first, so that it runs before later.First. The entry for
  // later.Second shows that the round goes on past the removed one.
  n.Subscribe(GisLocalizedNotificationProc<&Remover::Run>(remover));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::First>(later));
  n.Subscribe(GisLocalizedNotificationProc<&Listener::Second>(later));
  n.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"later.Second"}));
}

TEST(LocalizedNotification, TheTableHasOneNotificationObject) {
  EXPECT_EQ(&GisLocalizedNotification(), &GisLocalizedNotification());
}
