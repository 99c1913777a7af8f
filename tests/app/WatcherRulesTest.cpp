/*
 * Checks how CRestartRule decides whether a watched QEL is started again after it ends: which
 * kinds of ending qualify, the minimum run time, the cap on restarts within a span, and limits set
 * by hand. Each Decide call takes the ending, how long the run lasted and the current time, both
 * in milliseconds. A rule remembers the restarts it granted, so within one rule the order and
 * times of the calls shape later answers.
 */
#include <csignal>
#include <gtest/gtest.h>

#include "app/Watcher.h"

namespace {

// Every time given to Decide is in milliseconds.
constexpr std::int64_t kMinute = 60 * 1000;

// bAskedToStop marks an ending that came after the watcher had asked QEL to stop.
WatchedEnding Signalled(int nSignal, bool bAskedToStop = false)
{
    return {WatchedEnding::Kind::Signalled, nSignal, bAskedToStop};
}

WatchedEnding Hung(bool bAskedToStop = false)
{
    return {WatchedEnding::Kind::Hung, 0, bAskedToStop};
}

WatchedEnding Exited(int nCode)
{
    return {WatchedEnding::Kind::Exited, nCode, false};
}

}

TEST(WatcherRules, CrashesAndHangsRestartAndNothingElseDoes)
{
    struct Case {
        const char* name;
        WatchedEnding ending;
        bool bRestart;
    };
    const Case cases[] = {
        {"SIGSEGV", Signalled(SIGSEGV), true},
        {"SIGBUS", Signalled(SIGBUS), true},
        {"SIGFPE", Signalled(SIGFPE), true},
        {"SIGILL", Signalled(SIGILL), true},
        {"SIGABRT", Signalled(SIGABRT), true},
        {"a hang", Hung(), true},
        {"File > Exit", Exited(0), false},
        {"an exit with a failure", Exited(1), false},
        {"SIGTERM", Signalled(SIGTERM), false},
        {"SIGINT", Signalled(SIGINT), false},
        {"SIGHUP", Signalled(SIGHUP), false},
        {"SIGKILL", Signalled(SIGKILL), false},
        // A crash while leaving, or the watcher's SIGTERM answered by a crash.
        {"SIGSEGV after it was asked to stop", Signalled(SIGSEGV, true), false},
        {"a hang after it was asked to stop", Hung(true), false},
    };
    for (const Case& c : cases) {
        // A fresh rule for each case, so restarts granted to earlier cases never reach the cap.
        CRestartRule rule(CRestartRule::Limits{});
        // Five minutes of run time clears the default minimum, so only the kind of ending decides.
        const CRestartRule::Decision d = rule.Decide(c.ending, 5 * kMinute, 100 * kMinute);
        EXPECT_EQ(d.bRestart, c.bRestart) << c.name;
        EXPECT_FALSE(d.bShowMessage) << c.name;
        // A restart is said on stderr; an ending on purpose needs no word.
        EXPECT_EQ(d.sWhy.empty(), !c.bRestart) << c.name << ": " << d.sWhy;
    }
}

TEST(WatcherRules, AQELThatRanLessThanTheMinimumIsNotStartedAgainAndSaysSo)
{
    CRestartRule rule(CRestartRule::Limits{});
    // 59999 ms is reported as 59 s, so the seconds in the message are rounded down.
    CRestartRule::Decision d = rule.Decide(Signalled(SIGSEGV), kMinute - 1, 0);
    EXPECT_FALSE(d.bRestart);
    EXPECT_EQ(d.sWhy, "QEL ended by SIGSEGV 59 s after it started. QEL is started again only after a run of 60 s or "
                      "more, so it was not.");
    d = rule.Decide(Hung(), 1000, 0);
    EXPECT_FALSE(d.bRestart);
    EXPECT_NE(d.sWhy.find("did not answer for 60 s"), std::string::npos) << d.sWhy;
    // Exactly 60000 ms is enough: the minimum counts as reached.
    EXPECT_TRUE(rule.Decide(Signalled(SIGSEGV), kMinute, 0).bRestart);
}

TEST(WatcherRules, AtMostThreeRestartsInTenMinutesThenAMessage)
{
    CRestartRule rule(CRestartRule::Limits{});
    // Two minutes of run time each time, above the minimum, so only the count of restarts decides.
    const auto crashAt = [&](std::int64_t nNow) { return rule.Decide(Signalled(SIGABRT), 2 * kMinute, nNow); };
    EXPECT_TRUE(crashAt(0).bRestart);
    EXPECT_TRUE(crashAt(3 * kMinute).bRestart);
    EXPECT_TRUE(crashAt(6 * kMinute).bRestart);
    // A fourth within ten minutes of the first: the end, said in a window too.
    CRestartRule::Decision d = crashAt(9 * kMinute);
    EXPECT_FALSE(d.bRestart);
    EXPECT_TRUE(d.bShowMessage);
    EXPECT_NE(d.sWhy.find("started again 3 times in the last 10 minutes"), std::string::npos) << d.sWhy;
    // Refusals do not count; the first restart leaves the span ten minutes after it.
    EXPECT_FALSE(crashAt(10 * kMinute - 1).bRestart);
    // At ten minutes the restart at 0 leaves the span; the ones at 3, 6 and now 10 minutes fill
    // it, so 12 is refused and 13 is allowed once 3 leaves.
    EXPECT_TRUE(crashAt(10 * kMinute).bRestart);
    EXPECT_FALSE(crashAt(12 * kMinute).bRestart);
    EXPECT_TRUE(crashAt(13 * kMinute).bRestart);
    // Endings that do not restart neither count nor clear the count.
    EXPECT_FALSE(rule.Decide(Exited(0), kMinute, 14 * kMinute).bRestart);
    // The span still holds the restarts at 6, 10 and 13 minutes.
    EXPECT_FALSE(crashAt(15 * kMinute).bRestart);
}

TEST(WatcherRules, ShortenedLimitsApply)
{
    CRestartRule::Limits limits;
    limits.nMinUptimeMs = 2000;
    limits.nHangMs = 5000;
    CRestartRule rule(limits);
    // 1999 ms is under the 2000 ms minimum; the 5000 ms hang limit appears in the message as 5 s.
    EXPECT_FALSE(rule.Decide(Hung(), 1999, 0).bRestart);
    const CRestartRule::Decision d = rule.Decide(Hung(), 2000, 0);
    EXPECT_TRUE(d.bRestart);
    EXPECT_EQ(d.sWhy, "QEL did not answer for 5 s and was ended; starting it again.");
}
