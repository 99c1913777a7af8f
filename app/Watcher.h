#pragma once
// QEL started as users start it runs in a child process that a small parent, the watcher,
// starts and waits for. After a crash, or a hang of the window thread, the watcher starts
// QEL again with its case; that start offers the recovery copy of the unsaved changes.
// The child owns the socket and the windows; the watcher holds no window and no file.
#include <cstdint>
#include <deque>
#include <string>

// How a watched QEL ended.
struct WatchedEnding {
    enum class Kind {
        Exited,    // it returned or called exit: nCode is the status
        Signalled, // a signal ended it: nCode is the signal
        Hung,      // its window thread did not answer and the watcher ended it
    };
    Kind kind = Kind::Exited;
    int nCode = 0;
    // It was asked to go: File > Exit had begun, or the watcher was sent SIGTERM, SIGINT
    // or SIGHUP.
    bool bAskedToStop = false;
};

// Whether the watcher starts QEL again, as desktop restart managers decide: only after a
// crash or a hang, only for a QEL that ran a while (a start that fails at once would
// loop), and a few times in a span, so a fault that comes back is left alone. The clock
// is given, in milliseconds of any steady origin.
class CRestartRule {
public:
    struct Limits {
        std::int64_t nMinUptimeMs = 60 * 1000;
        std::int64_t nHangMs = 60 * 1000; // only for the text
        std::int64_t nSpanMs = 10 * 60 * 1000;
        int nMaxRestarts = 3;
    };
    struct Decision {
        bool bRestart = false;
        bool bShowMessage = false; // restarting stopped: the user is told in a window too
        std::string sWhy;          // for stderr; empty for an ending that needs no word
    };

    explicit CRestartRule(Limits limits) : m_Limits(limits) {}
    // Each decision to restart counts toward the limit.
    Decision Decide(const WatchedEnding& ending, std::int64_t nUptimeMs, std::int64_t nNowMs);

    static bool IsCrashSignal(int nSignal);

private:
    Limits m_Limits;
    std::deque<std::int64_t> m_Restarts;
};

// What main runs: QEL watched, or QEL alone when restarting is off ("--no-restart" or
// QEL_NO_RESTART=1), when this process is the watched child, or to show the watcher's
// last word. Returns the exit status.
int RunWatchedQEL(int argc, char** argv);

// The watched child's end of its link to the watcher; -1 when nobody watches.
int GetWatcherLink();

// A positive number of milliseconds from the environment, where tests shorten a limit;
// nDefault when the variable is unset or holds no such number.
std::int64_t MsFromEnvironment(const char* name, std::int64_t nDefault);
