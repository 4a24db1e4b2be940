/*
 * Checks how callbacks are installed, called and removed, above all when a handler changes the
 * subscriptions while a notification is still running. Each Listener appends its name and the
 * event's value to one shared log, so comparing that log shows who was called and in which order.
 * A test installs callbacks, may give a listener an action, then calls fire(), which empties the
 * log, notifies and returns what was logged. The action runs inside the handler, which is how
 * installs, removals and nested notifications happen in the middle of a pass.
 */
#include "EventCallback.h"
#include "EventOperator.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A subscriber whose handlers log their calls and may run a scripted action.
class Listener
{
public:
    Listener(const std::string& name, std::vector<std::string>& log)
        : m_name(name)
        , m_log(log)
    {
    }

    void onJoin(RSP_JoinBattle* e)
    {
        m_log.push_back(m_name + ":" + std::to_string(e->battleId));
        if (m_action)
        {
            // The action is cleared before it runs, so a nested notification that reaches this
            // handler again only logs. The local copy keeps the callable alive while it runs.
            std::function<void()> action = m_action;
            m_action = nullptr;
            action();
        }
    }
    void onEnter(RSP_PlayerEnter* e)
    {
        m_log.push_back(m_name + ":enter" + std::to_string(e->playerId));
    }

    EventCallback join() { return EventCallback(this, &Listener::onJoin); }
    EventCallback enter() { return EventCallback(this, &Listener::onEnter); }

    std::string m_name;
    // Held by reference, so the log must outlive the listener.
    std::vector<std::string>& m_log;
    std::function<void()> m_action;
};

class EventOperatorTest : public ::testing::Test
{
protected:
    EventOperatorTest()
        : a("A", log)
        , b("B", log)
        , c("C", log)
    {
    }

    std::vector<std::string> fire(int battleId)
    {
        log.clear();
        RSP_JoinBattle e;
        e.battleId = battleId;
        // Notifying succeeds even when nobody is subscribed; several tests fire with no subscriber
        // left.
        EXPECT_TRUE(op.notify(&e));
        return log;
    }

    typedef std::vector<std::string> Log;
    Log log;
    Listener a, b, c;
    EventOperator op;
};

} // namespace

TEST(EventCallbackTest, DefaultAndBound)
{
    EventCallback none;
    EXPECT_EQ(65535, none.m_eventId);
    EXPECT_TRUE(none.m_callback == EventCallback::EventCallbackBase());

    std::vector<std::string> log;
    Listener x("X", log), y("Y", log);
    // No id is passed in: it follows from the event type that the handler takes.
    EXPECT_EQ(137, x.join().m_eventId);
    EXPECT_EQ(141, x.enter().m_eventId);
    // Each join() builds a new EventCallback, so equality has to come from the bound object and
    // method. Calls such as uninstall(a.join()) depend on this.
    EXPECT_TRUE(x.join().m_callback == x.join().m_callback);
    EXPECT_TRUE(x.join().m_callback != y.join().m_callback);
    EXPECT_TRUE(x.join().m_callback != x.enter().m_callback);
    EXPECT_TRUE(x.join().m_callback != none.m_callback);
    EXPECT_TRUE(none.m_callback != x.join().m_callback);
}

TEST_F(EventOperatorTest, NewestFirstAndNoDuplicates)
{
    op.install(a.join());
    op.install(b.join());
    op.install(a.join());
    // The second install of A neither adds an entry nor moves the old one, or A would be logged
    // twice or first.
    EXPECT_EQ(Log({"B:1", "A:1"}), fire(1));
}

TEST_F(EventOperatorTest, NullAndUnsubscribedEvents)
{
    EXPECT_FALSE(op.notify(NULL));
    RSP_PlayerEnter other;
    EXPECT_TRUE(op.notify(&other));
    op.install(a.enter());
    other.playerId = 3;
    EXPECT_TRUE(op.notify(&other));
    EXPECT_EQ(Log({"A:enter3"}), log);
    // A is subscribed to the other id only, so a join event must not reach it.
    EXPECT_EQ(Log(), fire(1));
}

TEST_F(EventOperatorTest, UninstallOutsideNotification)
{
    op.install(a.join());
    op.install(b.join());
    op.uninstall(a.join());
    op.uninstall(c.join()); // not there: nothing happens
    EXPECT_EQ(Log({"B:1"}), fire(1));
    op.uninstall(b.join());
    EXPECT_EQ(Log(), fire(2));
}

TEST_F(EventOperatorTest, HandlerUninstallsItself)
{
    op.install(a.join());
    a.m_action = [this] { op.uninstall(a.join()); };
    EXPECT_EQ(Log({"A:1"}), fire(1));
    EXPECT_EQ(Log(), fire(2));
    // The id is gone, so a new subscription is the only one.
    op.install(b.join());
    EXPECT_EQ(Log({"B:3"}), fire(3));
}

TEST_F(EventOperatorTest, HandlerUninstallsALaterOne)
{
    op.install(a.join());
    op.install(b.join()); // called first
    // B runs before A, so A's entry is removed while the pass has yet to reach it and must be
    // skipped in that same pass.
    b.m_action = [this] { op.uninstall(a.join()); };
    EXPECT_EQ(Log({"B:1"}), fire(1));
    EXPECT_EQ(Log({"B:2"}), fire(2));
}

TEST_F(EventOperatorTest, HandlerInstallsANewOne)
{
    op.install(a.join());
    // B goes in front of A, which the pass has already reached, so B is first called by the next
    // notification.
    a.m_action = [this] { op.install(b.join()); };
    EXPECT_EQ(Log({"A:1"}), fire(1));
    EXPECT_EQ(Log({"B:2", "A:2"}), fire(2));
}

TEST_F(EventOperatorTest, ClearInsideAHandler)
{
    op.install(a.join());
    op.install(b.join());
    // A subscription to a second id shows that clear() empties every id, not just the one being
    // notified.
    op.install(c.enter());
    b.m_action = [this] { op.clear(); };
    EXPECT_EQ(Log({"B:1"}), fire(1));
    EXPECT_EQ(Log(), fire(2));
    RSP_PlayerEnter other;
    op.notify(&other);
    EXPECT_EQ(Log(), log);
    // Usable again afterwards.
    op.install(a.join());
    EXPECT_EQ(Log({"A:3"}), fire(3));
}

TEST_F(EventOperatorTest, ClearAtRest)
{
    op.install(a.join());
    op.clear();
    EXPECT_EQ(Log(), fire(1));
}

TEST_F(EventOperatorTest, NestedNotificationErasesOnlyAtTheOuterEnd)
{
    op.install(a.join());
    op.install(b.join()); // called first
    b.m_action = [this]
    {
        // B removes A, then notifies the same id again from inside.
        op.uninstall(a.join());
        RSP_JoinBattle inner;
        inner.battleId = 9;
        op.notify(&inner);
    };
    // A must stay skipped in both passes, and the end of the inner pass must not disturb the outer
    // one. B's action was used up at battleId 1, so battleId 9 is only logged.
    EXPECT_EQ(Log({"B:1", "B:9"}), fire(1));
    EXPECT_EQ(Log({"B:2"}), fire(2));
}

TEST_F(EventOperatorTest, NestedNotificationOfAnotherIdDuringRemoval)
{
    op.install(a.join());
    op.install(b.enter());
    a.m_action = [this]
    {
        op.uninstall(a.join());
        RSP_PlayerEnter e;
        e.playerId = 4;
        op.notify(&e); // ends at depth 1: must not erase A yet
        op.uninstall(b.enter());
    };
    EXPECT_EQ(Log({"A:1", "B:enter4"}), fire(1));
    EXPECT_EQ(Log(), fire(2));
    RSP_PlayerEnter e;
    op.notify(&e);
    // The log is still empty from fire(2), so B's removal, made during the pass of another id, has
    // held.
    EXPECT_EQ(Log(), log);
}

TEST_F(EventOperatorTest, UninstallThenInstallDuringANotification)
{
    op.install(a.join());
    op.install(b.join());
    b.m_action = [this]
    {
        op.uninstall(a.join());
        op.install(a.join());
    };
    // A's old entry is skipped; its new one is at the front, not visited now.
    EXPECT_EQ(Log({"B:1"}), fire(1));
    EXPECT_EQ(Log({"A:2", "B:2"}), fire(2));
}

TEST(EventOperatorDeath, InstallingAnEmptyCallbackAsserts)
{
    EventOperator op;
    // The statement runs in a child process, whose error output must match the text of the
    // asserted expression.
    EXPECT_DEATH(op.install(EventCallback()), "e.m_callback!=EventCallback::EventCallbackBase");
}
