// The desktop program over a home holding 2,000 review records in 20 watched
// projects and a 300-session live corpus (the live scan benchmark's
// generator, 64 MiB unless VANTOREL_LIVESCAN_BENCH_BYTES says otherwise):
// - start-up: from spawning `vantorel` to its main window's first frame and
//   to the window shown, its start's steps run (it says so at each and
//   quits, VANTOREL_QUIT_AFTER_SHOWN), against spawning this program as
//   a bare QApplication that shows an empty window, to that window's first
//   frame, in the same run, with the shared objects each loads before its
//   first line (and, given VANTOREL_STARTUP_BENCH_OTHER, another build of
//   the program in turn); offscreen, then in a real window on an X server
//   of the benchmark's own (Xvfb), when there is one;
// - idle cost: resident memory and CPU share after idling with its loops
//   running and the floating orb shown (60 s, or VANTOREL_IDLE_SECONDS;
//   VANTOREL_IDLE_ROUNDS rounds, medians kept), against a bare window idling and the program with the orb hidden, in
//   turn, on the home of a returning user (past the first-run flow) and on
//   a first-run home (the flow's overlay open). Aim: under 80 MB, and under
//   0.5% of a core over the bare window for the returning user.
// Both run offscreen and without a session bus, so no running Vantorel is
// reached.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "live_scan_corpus.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/onboarding/progress/onboarding_gate_store.h"
#include "support/build_places.h"

namespace {

constexpr int kRoots = 20;
constexpr int kRecords = 2'000;

std::string record(const std::string& root, int n) {
    std::string findings;
    for (int i = 0; i < 4; ++i)
        findings += std::string(i ? "," : "") + R"({"severity":"MED","title":"Finding )" + std::to_string(i) +
                    R"(","detail":"the index may run past the end of the buffer","file":"src/m.c","line":)" +
                    std::to_string(10 + i) + "}";
    return R"({"id":"qev_)" + std::to_string(n) + R"(","created_at":"2026-02-01T10:00:00Z","project":{"id":"p)" +
           std::to_string(n % kRoots) + R"(","display_name":"Project","repo_root":")" + root +
           R"(","branch":"main"},"scope":"last-commit","model":"m","panel":{"complete":true,"expected":4},)" +
           R"("members":{"zizev":{"ran":true,"verdict":"FLAG","findings":[)" + findings + "]}}}";
}

// The home under measure: the live corpus's home with review records and a
// shared watch list beside it.
const std::string& benchHome() {
    static const std::string home = [] {
        if (!std::getenv("VANTOREL_LIVESCAN_BENCH_BYTES")) setenv("VANTOREL_LIVESCAN_BENCH_BYTES", "67108864", 1);
        const auto& corpus = livescanbench::Corpus::shared();
        std::vector<std::string> roots;
        for (int i = 0; i < kRoots; ++i) {
            const std::string root = corpus.home + "/reviewed/project" + std::to_string(i);
            std::filesystem::create_directories(root + "/.qev/findings");
            roots.push_back(root);
        }
        for (int n = 0; n < kRecords; ++n) {
            const std::string& root = roots[static_cast<std::size_t>(n % kRoots)];
            std::ofstream(root + "/.qev/findings/qev_" + std::to_string(n) + ".json") << record(root, n);
        }
        const std::string support = corpus.home + "/.local/share/Vantorel";
        std::filesystem::create_directories(support);
        (void)qevkit::SharedWatchList::inSupportFolder(support, corpus.home).save(roots);
        return corpus.home;
    }();
    return home;
}

QProcessEnvironment childEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(benchHome());
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-bench-bus");
    return env;
}

// An X server of the benchmark's own, on a display it picks itself, for as
// long as the object lives; `display` is empty when none could be started
// (no Xvfb installed, say).
class PrivateXServer {
public:
    PrivateXServer() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return;
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10'000)) number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty()) return;
        display_ = ":" + QString::fromLatin1(number.trimmed());
    }
    ~PrivateXServer() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5'000)) server_.kill();
        server_.waitForFinished(5'000);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// Seconds from spawning the program to its lines on standard output saying
// the window's first frame is painted (the same as shown for a program that
// does not say so) and the window is shown; the exit after them (workers
// finishing) is not counted.
struct StartTimes {
    double painted = -1;
    double shown = -1;
};

StartTimes secondsToShown(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto start = std::chrono::steady_clock::now();
    child.start(program, args);
    StartTimes times;
    QByteArray out;
    while (times.shown < 0 && child.waitForReadyRead(60'000)) {
        out += child.readAllStandardOutput();
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (times.painted < 0 && out.contains("main window painted")) times.painted = now;
        if (out.contains("main window shown")) times.shown = now;
    }
    if (times.painted < 0) times.painted = times.shown;
    if (!child.waitForFinished(60'000) || child.exitCode() != 0) return {};
    return times;
}

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe"); }

// How many shared objects the dynamic loader maps for a program before its
// first line runs, as ldd lists them.
int sharedObjectsAtStart(const QString& program) {
    QProcess trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_TRACE_LOADED_OBJECTS", "1");
    trace.setProcessEnvironment(env);
    trace.start(program, {});
    if (!trace.waitForFinished(30'000)) return -1;
    return static_cast<int>(trace.readAllStandardOutput().count("=>"));
}

// The start-up of the built program against the bare window, in turn; with
// VANTOREL_STARTUP_BENCH_OTHER naming another build of the program (an
// earlier one, say), that one is started in turn too, so the two compare
// on the same machine at the same moment.
struct StartTurns {
    double app = 0, appPainted = 0, bare = 0, earlier = 0, earlierPainted = 0;
    double lastShown = 0;
    int runs = 0;

    // One start of each; false when a child did not start and quit.
    bool take(const QProcessEnvironment& env, const QString& other) {
        const StartTimes a = secondsToShown(testsupport::builtVantorel(), {}, env);
        const StartTimes b = secondsToShown(QString::fromStdString(selfPath()), {"--bare-window"}, env);
        const StartTimes o = other.isEmpty() ? StartTimes{0, 0} : secondsToShown(other, {}, env);
        if (a.shown < 0 || b.shown < 0 || o.shown < 0) return false;
        app += a.shown;
        appPainted += a.painted;
        bare += b.shown;
        earlier += o.shown;
        earlierPainted += o.painted;
        ++runs;
        lastShown = a.shown;
        return true;
    }
};

// The bare window's line comes once its window's first frame is painted:
// `ratio` is the program shown against it, `first_frame_ratio` the
// program's first frame. The `real_window_` counters are the same starts in
// a real window on the benchmark's own X server, where the window is mapped
// and exposed before its first frame.
void BM_StartupToMainWindowShown(benchmark::State& state) {
    QProcessEnvironment env = childEnvironment();
    env.insert("VANTOREL_QUIT_AFTER_SHOWN", "1");
    const char* otherProgram = std::getenv("VANTOREL_STARTUP_BENCH_OTHER");
    const QString other = otherProgram ? QString::fromLocal8Bit(otherProgram) : QString();
    PrivateXServer xserver;
    QProcessEnvironment realWindow = env;
    realWindow.insert("QT_QPA_PLATFORM", "xcb");
    realWindow.insert("DISPLAY", xserver.display());
    StartTurns offscreen, real;
    for (auto _ : state) {
        if (!offscreen.take(env, other) || (!xserver.display().isEmpty() && !real.take(realWindow, other))) {
            state.SkipWithError("a child did not start and quit");
            return;
        }
        state.SetIterationTime(offscreen.lastShown);
    }
    const auto report = [&](const std::string& prefix, const StartTurns& t) {
        state.counters[prefix + "vantorel_ms"] = 1000 * t.app / t.runs;
        state.counters[prefix + "bare_window_ms"] = 1000 * t.bare / t.runs;
        state.counters[prefix + "ratio"] = t.app / t.bare;
        state.counters[prefix + "first_frame_ms"] = 1000 * t.appPainted / t.runs;
        state.counters[prefix + "first_frame_ratio"] = t.appPainted / t.bare;
        if (other.isEmpty()) return;
        state.counters[prefix + "other_ms"] = 1000 * t.earlier / t.runs;
        state.counters[prefix + "other_ratio"] = t.earlier / t.bare;
        state.counters[prefix + "other_first_frame_ms"] = 1000 * t.earlierPainted / t.runs;
        state.counters[prefix + "other_first_frame_ratio"] = t.earlierPainted / t.bare;
    };
    report("", offscreen);
    if (real.runs > 0) report("real_window_", real);
    state.counters["shared_objects"] = sharedObjectsAtStart(testsupport::builtVantorel());
    state.counters["bare_shared_objects"] = sharedObjectsAtStart(QString::fromStdString(selfPath()));
    if (!other.isEmpty()) state.counters["other_shared_objects"] = sharedObjectsAtStart(other);
}
BENCHMARK(BM_StartupToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// CPU seconds a process has used, all its threads, those gone included, to
// the nanosecond: the kernel's own count, where /proc/<pid>/stat gives
// whole clock ticks (a third of a hundredth of a core over 30 seconds).
double cpuSeconds(qint64 pid) {
    clockid_t clock{};
    if (::clock_getcpuclockid(static_cast<pid_t>(pid), &clock) != 0) return -1;
    timespec now{};
    if (::clock_gettime(clock, &now) != 0) return -1;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// User and system ticks of the children a process has waited for (git,
// say), from /proc/<pid>/stat.
long long childrenCpuTicks(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    const int first = 16;
    long long user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == first) user = std::stoll(field);
        if (i == first + 1) {
            system = std::stoll(field);
            break;
        }
    }
    return user + system;
}

double residentMiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// How the floating orb is set in the home's assistant settings: shown (the
// default), or hidden by the user's choice.
void setOrbShown(bool shown) {
    const std::string folder = benchHome() + "/.local/share/Vantorel/ivu";
    std::filesystem::create_directories(folder);
    if (shown) {
        std::filesystem::remove(folder + "/settings.json");
        return;
    }
    std::ofstream(folder + "/settings.json") << R"({"settingsVersion":3,"orbVisible":false,"orbVisibleChosen":true})";
}

// Whether the home's user is past the first-run flow (a returning user), or
// has never opened the program (the flow's overlay opens at launch).
void setFirstRunFinished(bool finished) {
    const std::string support = benchHome() + "/.local/share/Vantorel";
    using qevkit::onboarding::OnboardingGateStore;
    const std::string path = OnboardingGateStore::defaultPath(qevkit::onboarding::OnboardingApp::vantorel, support);
    if (!finished) {
        std::filesystem::remove(path);
        return;
    }
    const OnboardingGateStore store(path, qevkit::onboarding::OnboardingApp::vantorel, qevkit::L10n::shared());
    (void)store.write(qevkit::onboarding::OnboardingProgress::finished(), std::nullopt,
                      std::chrono::system_clock::now());
}

struct IdleSample {
    double cpu = -1;       // the program itself, percent of one core
    double children = -1;  // the children it ran and waited for (git, say)
    double resident = -1;  // MiB at the end
};

// Share of one core a child uses over `idle` seconds, after five to settle.
IdleSample idleCpu(const QString& program, const QStringList& args, int idle) {
    QProcess child;
    child.setProcessEnvironment(childEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    if (!child.waitForStarted(10'000)) return {};
    // Past its start-up before the window is measured.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double before = cpuSeconds(child.processId());
    const long long childrenBefore = childrenCpuTicks(child.processId());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idle));
    const double after = cpuSeconds(child.processId());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long childrenAfter = childrenCpuTicks(child.processId());
    IdleSample sample;
    sample.resident = residentMiB(child.processId());
    child.terminate();
    child.waitForFinished(10'000);
    if (before < 0 || after < 0 || childrenBefore < 0 || childrenAfter < 0) return {};
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    sample.cpu = 100.0 * (after - before) / wall;
    sample.children = 100.0 * static_cast<double>(childrenAfter - childrenBefore) / tick / idle;
    return sample;
}

// The samples of one way of idling over the rounds.
struct IdleSamples {
    std::vector<double> cpu, children;
    bool add(const IdleSample& s) {
        cpu.push_back(s.cpu);
        children.push_back(s.children);
        return s.cpu >= 0;
    }
    static double median(std::vector<double> values) {
        if (values.empty()) return -1;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    double spread() const {
        if (cpu.empty()) return 0;
        const auto [low, high] = std::minmax_element(cpu.begin(), cpu.end());
        return *high - *low;
    }
};

// The program idling with the floating orb shown (its default), against a
// bare window idling and the program with the orb hidden, taken in turn in
// the same run, on a returning user's home and then on a first-run home;
// with VANTOREL_IDLE_BENCH_OTHER naming another build of the program (an
// earlier one, say), that one idles in turn too, in each of the four ways.
// VANTOREL_IDLE_ROUNDS repeats the whole turn (one round unless it says
// otherwise): the counters are the medians over the rounds, and the spread
// (highest less lowest) of the orb shown for the returning user.
// Aim: under 0.5% of a core more than the bare window with the orb shown,
// for the returning user.
void BM_IdleCost(benchmark::State& state) {
    const char* configured = std::getenv("VANTOREL_IDLE_SECONDS");
    const int idle = configured ? std::atoi(configured) : 60;
    const char* configuredRounds = std::getenv("VANTOREL_IDLE_ROUNDS");
    const int rounds = std::max(1, configuredRounds ? std::atoi(configuredRounds) : 1);
    const QString self = QString::fromStdString(selfPath());
    const char* otherProgram = std::getenv("VANTOREL_IDLE_BENCH_OTHER");
    const QString other = otherProgram ? QString::fromLocal8Bit(otherProgram) : QString();
    // [first run][orb shown], for this build and the other.
    IdleSamples mine[2][2], earlier[2][2];
    IdleSamples bare;
    double rss = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            bool ok = bare.add(idleCpu(self, {"--bare-window-idle"}, idle));
            for (int firstRun = 0; firstRun < 2; ++firstRun) {
                setFirstRunFinished(firstRun == 0);
                for (int shown = 1; shown >= 0; --shown) {
                    setOrbShown(shown == 1);
                    const IdleSample s = idleCpu(testsupport::builtVantorel(), {}, idle);
                    ok = mine[firstRun][shown].add(s) && ok;
                    if (firstRun == 0 && shown == 1) rss = s.resident;
                    if (!other.isEmpty()) ok = earlier[firstRun][shown].add(idleCpu(other, {}, idle)) && ok;
                }
            }
            setOrbShown(true);
            setFirstRunFinished(false);
            if (!ok) {
                state.SkipWithError("a child did not start");
                return;
            }
        }
    }
    const auto median = [](const std::vector<double>& values) { return IdleSamples::median(values); };
    state.counters["resident_MiB"] = rss;
    state.counters["bare_window_cpu_percent"] = median(bare.cpu);
    state.counters["over_bare_percent"] = median(mine[0][1].cpu) - median(bare.cpu);
    state.counters["idle_s"] = idle;
    state.counters["rounds"] = rounds;
    const auto report = [&](const std::string& prefix, IdleSamples(&samples)[2][2]) {
        state.counters[prefix + "cpu_percent_of_core"] = median(samples[0][1].cpu);
        state.counters[prefix + "cpu_percent_spread"] = samples[0][1].spread();
        state.counters[prefix + "orb_hidden_cpu_percent"] = median(samples[0][0].cpu);
        state.counters[prefix + "first_run_cpu_percent"] = median(samples[1][1].cpu);
        state.counters[prefix + "first_run_orb_hidden_cpu_percent"] = median(samples[1][0].cpu);
        state.counters[prefix + "children_cpu_percent"] = median(samples[0][1].children);
    };
    report("", mine);
    if (!other.isEmpty()) report("other_", earlier);
}
BENCHMARK(BM_IdleCost)->Unit(benchmark::kSecond)->Iterations(1);

// The start-up baseline's window: it says so once its first frame is
// painted, then quits.
class FirstFrameWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        std::fputs("bare: main window shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // The baseline child: a bare application that shows an empty window and
    // quits once it is shown.
    // The idle baseline: the same bare window, left open until terminated.
    if (argc > 1 && std::strcmp(argv[1], "--bare-window-idle") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(1360, 840);
        window.show();
        return QApplication::exec();
    }
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) {
        QApplication app(argc, argv);
        FirstFrameWindow window;
        window.resize(1360, 840);
        window.show();
        return QApplication::exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
