/*
 * Listeners hear a change of the active state once, in the order they were added, and not at all
 * after removal.
 */
#include "platform/runtime/AppLifecycle.h"

#include <gtest/gtest.h>

using platform::AppLifecycle;

TEST(AppLifecycle, NotifiesOnlyRealChangesAndRemovedListenersHearNothing)
{
    AppLifecycle::reset();
    std::string calls;
    auto a = AppLifecycle::addListener({[&] { calls += "A+"; }, [&] { calls += "A-"; }});
    // A listener may leave out a callback; the later activation passes over this one.
    AppLifecycle::addListener({nullptr, [&] { calls += "B-"; }});
    AppLifecycle::notifyActivated();  // already active
    AppLifecycle::notifyDeactivated();
    AppLifecycle::notifyDeactivated();
    AppLifecycle::removeListener(a);
    AppLifecycle::notifyActivated();
    EXPECT_EQ(calls, "A-B-");
    EXPECT_TRUE(AppLifecycle::isActive());
    AppLifecycle::reset();
}
