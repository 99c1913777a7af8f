#include "app/Watcher.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/AppMain.h"
#include "app/LineCoding.h"
#include "platform/win/MessageBox.h"

namespace {

// The child finds its end of the link in this variable, and the process that shows the
// watcher's last word its text in the other; both are taken out before QEL starts anything.
constexpr const char* kLinkVariable = "QEL_WATCHER_LINK";
constexpr const char* kMessageVariable = "QEL_WATCHER_MESSAGE";
constexpr const char* kNoRestartOption = "--no-restart";
// A hung QEL is sent SIGABRT first, so that it leaves a core dump to tell why it hung.
constexpr std::int64_t kAbortGraceMs = 10 * 1000;
// Far beyond any line the child sends; a longer one is dropped.
constexpr std::size_t kMaxLine = 1 << 16;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_nLink = -1;
volatile std::sig_atomic_t g_nChild = 0;
volatile std::sig_atomic_t g_nStopSignal = 0;

void OnStopSignal(int nSignal)
{
    g_nStopSignal = nSignal;
    if (g_nChild > 0)
        ::kill(static_cast<pid_t>(g_nChild), nSignal);
}

// Only there to wake the wait for the link when the child ends.
void OnChildSignal(int) {}

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

// Whole seconds, never rounded up past a limit.
std::string Seconds(std::int64_t nMs)
{
    return std::to_string(nMs / 1000) + " s";
}

std::string SignalName(int nSignal)
{
    if (const char* abbrev = ::sigabbrev_np(nSignal))
        return std::string("SIG") + abbrev;
    return "signal " + std::to_string(nSignal);
}

void SetHandler(int nSignal, void (*handler)(int), int nFlags)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = nFlags; // no SA_RESTART: a signal ends the wait at once
    sigemptyset(&sa.sa_mask);
    ::sigaction(nSignal, &sa, nullptr);
}

// In a forked child: the watcher's handlers and mask go before the new program runs, so a
// signal forwarded meanwhile ends it as it would end QEL.
[[noreturn]] void ExecSelf(const std::vector<std::string>& args, const sigset_t& mask)
{
    for (int s : kStopSignals)
        ::signal(s, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::execvp(argv[0], argv.data());
    const std::string sError = "qel: cannot start QEL: " + std::string(std::strerror(errno)) + "\n";
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, sError.data(), sError.size());
    ::_exit(127);
}

// One run of the child, from its start to its end.
struct ChildRun {
    int nStatus = 0; // as waitpid gives it
    bool bHung = false;
    bool bLeaving = false;   // it said it leaves on purpose
    bool bCaseKnown = false; // it said which case a restart opens
    std::string sCase;
    std::int64_t nUptimeMs = 0;
};

// A line from the child: "U" its window is up and beats from now on, "H" a beat, "C" and
// the percent-encoded case file (none: a case never saved), "X" it leaves on purpose.
void TakeLine(const std::string& line, ChildRun& run, bool& bArmed)
{
    if (line.empty())
        return;
    switch (line.front()) {
    case 'U': bArmed = true; break;
    case 'X':
        bArmed = false;
        run.bLeaving = true;
        break;
    case 'C':
        run.sCase = QFile::encodeName(DecodeLine(QByteArrayView(line).sliced(1))).toStdString();
        run.bCaseKnown = true;
        break;
    default: break;
    }
}

// A debugger holds the child at a breakpoint: its silence is no hang.
bool IsTraced(pid_t pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f)
        return false;
    char line[256];
    long nTracer = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "TracerPid: %ld", &nTracer) == 1)
            break;
    std::fclose(f);
    return nTracer != 0;
}

int WaitFor(pid_t pid, int nOptions)
{
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, nOptions);
        if (r == pid)
            return status;
        if (r == 0)
            return -1;
        if (errno != EINTR)
            return 0; // not our child any more: nothing to pass on
    }
}

// SIGABRT (a stopped QEL is let go on to take it), and SIGKILL when that does not end it.
int EndHung(pid_t pid)
{
    ::kill(pid, SIGABRT);
    ::kill(pid, SIGCONT);
    const std::int64_t end = NowMs() + kAbortGraceMs;
    while (NowMs() < end) {
        const int status = WaitFor(pid, WNOHANG);
        if (status != -1)
            return status;
        ::poll(nullptr, 0, 100);
    }
    ::kill(pid, SIGKILL);
    return WaitFor(pid, 0);
}

ChildRun RunChild(const std::vector<std::string>& args, std::int64_t nHangMs)
{
    ChildRun run;
    int link[2] = {-1, -1};
    // Without the link QEL runs all the same; only a hang goes unseen.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0)
        link[0] = link[1] = -1;
    sigset_t stops, mask;
    sigemptyset(&stops);
    for (int s : kStopSignals)
        sigaddset(&stops, s);
    ::sigprocmask(SIG_BLOCK, &stops, &mask);
    const std::int64_t start = NowMs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (link[1] >= 0) {
            ::fcntl(link[1], F_SETFD, 0);
            ::setenv(kLinkVariable, std::to_string(link[1]).c_str(), 1);
        }
        ExecSelf(args, mask);
    }
    if (pid > 0) {
        g_nChild = pid;
        if (g_nStopSignal != 0)
            ::kill(pid, g_nStopSignal);
    }
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (link[1] >= 0)
        ::close(link[1]);
    int fd = link[0];
    if (pid < 0) {
        std::fprintf(stderr, "qel: cannot start QEL: %s\n", std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        run.nStatus = 1 << 8; // exit status 1
        return run;
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    bool bArmed = false;
    std::int64_t nLastBeat = start;
    std::int64_t nLastLook = start;
    std::string line;
    for (;;) {
        const int status = WaitFor(pid, WNOHANG);
        if (status != -1) {
            run.nStatus = status;
            break;
        }
        const std::int64_t now = NowMs();
        // The watcher looks every second; a longer gap means it was stopped itself (Ctrl+Z
        // stops both), and the child has had no time to answer since.
        if (now - nLastLook > 5000 || (bArmed && IsTraced(pid)))
            nLastBeat = now;
        nLastLook = now;
        if (bArmed && g_nStopSignal == 0 && now - nLastBeat >= nHangMs) {
            run.bHung = true;
            run.nStatus = EndHung(pid);
            break;
        }
        const std::int64_t wait = bArmed ? std::clamp<std::int64_t>(nLastBeat + nHangMs - now, 0, 1000) : 1000;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait)) <= 0 || fd < 0)
            continue;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            nLastBeat = NowMs();
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\n') {
                    if (line.size() < kMaxLine)
                        line += buffer[i];
                    continue;
                }
                TakeLine(line, run, bArmed);
                line.clear();
            }
        }
        // The child closed its end: no beats come any more.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            ::close(fd);
            fd = -1;
            bArmed = false;
        }
    }
    g_nChild = 0;
    if (fd >= 0)
        ::close(fd);
    run.nUptimeMs = NowMs() - start;
    return run;
}

// The watcher's last word in a window of its own, where there is a display for one; the
// watcher does not wait for it to be read.
void ShowLater(const std::string& sArgv0, const std::string& sText)
{
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        return;
    sigset_t mask;
    ::sigprocmask(SIG_SETMASK, nullptr, &mask);
    if (::fork() == 0) {
        ::setenv(kMessageVariable, sText.c_str(), 1);
        ExecSelf({sArgv0}, mask);
    }
}

int ShowMessage(int argc, char** argv, const std::string& sText)
{
    QApplication app(argc, argv);
    AfxMessageBox(QString::fromStdString(sText).toStdWString(), MB_OK | MB_ICONERROR);
    return 0;
}

// Ends the watcher as the child ended, so that whoever started QEL sees what it would have
// seen of QEL alone.
int PassOn(int nStatus)
{
    if (WIFEXITED(nStatus))
        return WEXITSTATUS(nStatus);
    if (!WIFSIGNALED(nStatus))
        return 1;
    const int nSignal = WTERMSIG(nStatus);
    const rlimit noCore{0, 0}; // the child's core dump is the one that tells
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(nSignal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, nSignal);
    ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(nSignal);
    return 128 + nSignal;
}

int Watch(const std::vector<std::string>& original)
{
    CRestartRule::Limits limits;
    limits.nMinUptimeMs = MsFromEnvironment("QEL_RESTART_MIN_UPTIME_MS", limits.nMinUptimeMs);
    limits.nHangMs = MsFromEnvironment("QEL_HANG_TIMEOUT_MS", limits.nHangMs);
    CRestartRule rule(limits);
    for (int s : kStopSignals)
        SetHandler(s, OnStopSignal, 0);
    SetHandler(SIGCHLD, OnChildSignal, SA_NOCLDSTOP);

    std::vector<std::string> args = original;
    for (;;) {
        const ChildRun run = RunChild(args, limits.nHangMs);
        WatchedEnding ending;
        if (run.bHung)
            ending.kind = WatchedEnding::Kind::Hung;
        else if (WIFSIGNALED(run.nStatus)) {
            ending.kind = WatchedEnding::Kind::Signalled;
            ending.nCode = WTERMSIG(run.nStatus);
        } else
            ending.nCode = WIFEXITED(run.nStatus) ? WEXITSTATUS(run.nStatus) : 1;
        ending.bAskedToStop = run.bLeaving || g_nStopSignal != 0;
        const CRestartRule::Decision decision = rule.Decide(ending, run.nUptimeMs, NowMs());
        if (!decision.sWhy.empty())
            std::fprintf(stderr, "qel: %s\n", decision.sWhy.c_str());
        if (decision.bRestart) {
            // The case it had open, as far as it said; else the command line it had.
            if (run.bCaseKnown) {
                args = {original.front()};
                if (!run.sCase.empty())
                    args.push_back(run.sCase);
            }
            continue;
        }
        if (decision.bShowMessage)
            ShowLater(original.front(), decision.sWhy);
        return PassOn(run.nStatus);
    }
}

}

bool CRestartRule::IsCrashSignal(int nSignal)
{
    return nSignal == SIGSEGV || nSignal == SIGBUS || nSignal == SIGFPE || nSignal == SIGILL || nSignal == SIGABRT;
}

CRestartRule::Decision CRestartRule::Decide(const WatchedEnding& ending, std::int64_t nUptimeMs, std::int64_t nNowMs)
{
    Decision d;
    const bool bHung = ending.kind == WatchedEnding::Kind::Hung;
    const bool bCrashed = ending.kind == WatchedEnding::Kind::Signalled && IsCrashSignal(ending.nCode);
    if (ending.bAskedToStop || (!bHung && !bCrashed))
        return d;
    const std::string what = bHung ? "QEL did not answer for " + Seconds(m_Limits.nHangMs) + " and was ended"
                                   : "QEL ended by " + SignalName(ending.nCode);
    if (nUptimeMs < m_Limits.nMinUptimeMs) {
        d.sWhy = what + " " + Seconds(nUptimeMs) + " after it started. QEL is started again only after a run of " +
                 Seconds(m_Limits.nMinUptimeMs) + " or more, so it was not.";
        return d;
    }
    while (!m_Restarts.empty() && nNowMs - m_Restarts.front() >= m_Limits.nSpanMs)
        m_Restarts.pop_front();
    if (static_cast<int>(m_Restarts.size()) >= m_Limits.nMaxRestarts) {
        d.bShowMessage = true;
        d.sWhy = what + ". It was started again " + std::to_string(m_Restarts.size()) + " times in the last " +
                 std::to_string(m_Limits.nSpanMs / 60000) +
                 " minutes, so it was not started again. The next start offers the unsaved changes that "
                 "its recovery copies hold.";
        return d;
    }
    m_Restarts.push_back(nNowMs);
    d.bRestart = true;
    d.sWhy = what + "; starting it again.";
    return d;
}

int GetWatcherLink()
{
    return g_nLink;
}

std::int64_t MsFromEnvironment(const char* name, std::int64_t nDefault)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return nDefault;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(value, &end, 10);
    return errno == 0 && *end == '\0' && n > 0 ? n : nDefault;
}

int RunWatchedQEL(int argc, char** argv)
{
    if (const char* text = std::getenv(kMessageVariable)) {
        const std::string sText = text;
        ::unsetenv(kMessageVariable);
        return ShowMessage(argc, argv, sText);
    }
    if (const char* link = std::getenv(kLinkVariable)) {
        // The processes QEL starts are watched, or not, as their own starts say.
        g_nLink = std::atoi(link);
        ::unsetenv(kLinkVariable);
        if (g_nLink <= STDERR_FILENO || ::fcntl(g_nLink, F_SETFD, FD_CLOEXEC) != 0)
            g_nLink = -1;
        return RunQELApplication(argc, argv);
    }
    std::vector<char*> args{argv, argv + argc};
    bool bOff = IsSet("QEL_NO_RESTART");
    const auto option = std::find_if(args.begin(), args.end(),
                                     [](const char* a) { return a && std::strcmp(a, kNoRestartOption) == 0; });
    if (option != args.end()) {
        args.erase(option);
        bOff = true;
    }
    if (bOff) {
        int n = static_cast<int>(args.size());
        args.push_back(nullptr);
        return RunQELApplication(n, args.data());
    }
    std::vector<std::string> command(args.begin(), args.end());
    if (command.empty())
        command.emplace_back("qel");
    return Watch(command);
}
