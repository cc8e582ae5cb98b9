// The application at scale, on generated homes of 1,000, 10,000 and 30,000
// review records in 40 watched projects beside 300 agent sessions
// (scale_home.h):
// - GuiStall: the real main window and its destinations (findings,
//   overview, bylaw, decisions, team) over a real hub, from start until every
//   review is published, then 50 destination switches; a 1 ms heartbeat
//   timer on the GUI thread records its longest wait. Counters:
//   start_stall_ms, switch_stall_ms, max_stall_ms, the worst switch onto
//   each destination (to_*_ms), and the median and worst of the switches
//   onto a destination already made (again_*, and per destination
//   again_<destination>_median_ms); against
//   IdleHeartbeat, the same heartbeat over an idle event loop. Aim: 16 ms.
//   Also where the memory is once every review is published: heap_MiB (what
//   malloc holds for the whole process) and list_MiB (the published reviews
//   themselves, their structures and text blocks, shared blocks once).
// - IdleResident: `vantorel` itself started on the home and opened on a
//   destination (0 overview, 1 findings, 2 bylaw, 3 decisions, 4 team, as
//   its own link would), its resident memory after it has idled
//   (VANTOREL_IDLE_SECONDS, default 70: past the assistant's first periodic
//   pass, about 50 s after start), the empty home (0) as reference.
//   Aim: 100 MB at 10,000 reviews, 150 MB at 30,000, on any destination.
// - ResidentAfterNewRecords: the same on Findings, with one new record
//   written into each watched project a third of the way into the idle
//   time (picked up about 30 s later).
// - QuitDuringScan: SIGTERM to `vantorel` while its start-up scan runs;
//   milliseconds to exit, and whether the clean-quit marker was written;
//   against a bare Qt window quitting on SIGTERM, in turn. Aim: 200 ms.
// - QuitAtIdle: the same once the reviews are published and the
//   application idles (VANTOREL_IDLE_SECONDS): what the quit itself costs
//   with every review held.
// VANTOREL_BENCH_BINARY names another `vantorel` to start (an earlier build,
// for figures before and after a change). For the quits,
// VANTOREL_BENCH_BASELINE names one more, quit in turn with it, each
// iteration (baseline_* counters), and VANTOREL_QUIT_ITERATIONS how many
// quits of each (default 3); the median of the quits is given beside the
// worst. Widgets run offscreen; children get no session bus, so no running
// Vantorel is reached.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <vector>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/records/qev_review.h"
#include "scale_home.h"
#include "support/build_places.h"
#include "support/gui_stall.h"
#include "support/median.h"
#include "support/qt_bench_main.h"
#include "support/review_records.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/decisions/decisions_view.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/team/destination/team_destination_hub.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/shell/app/application_state_bridge.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/shell/window/shell_context.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using scalebench::ScaleHome;

QString program() {
    const char* other = std::getenv("VANTOREL_BENCH_BINARY");
    return other ? QString::fromLocal8Bit(other) : QString(testsupport::builtVantorel());
}

using benchsupport::Heartbeat;
using benchsupport::medianOf;
using benchsupport::spin;
using benchsupport::spinUntil;

// The bytes the published reviews hold: their structures and the heap
// blocks of their texts, a block shared between reviews counted once.
class ListBytes {
public:
    std::size_t of(const std::vector<qevkit::QevReview>& reviews) {
        std::size_t n = reviews.capacity() * sizeof(qevkit::QevReview);
        for (const auto& r : reviews) {
            n += r.members.capacity() * sizeof(qevkit::QevMemberResult);
            n += box(r.target) + box(r.bodiesLeftOut);
            n +=
                texts(r.id, r.projectId, r.projectName, r.repoRoot, r.scope, r.headline, r.triggerEvent,
                      r.triggerSource, r.model, r.path, r.status, r.claimedRepoRoot, r.readerLanguage, r.readerHeadline,
                      r.triggerSessionId, r.triggerAgentId, r.triggerSessionCwd, r.targetCommit, r.projectBranch);
            for (const auto& m : r.members) {
                n += m.findings.capacity() * sizeof(qevkit::QevFindingItem);
                n += texts(m.name, m.verdict, m.summary, m.error, m.model, m.provider, m.effort, m.costSource);
                for (const auto& f : m.findings)
                    n += texts(f.severity, f.title, f.detail, f.file, f.domain, f.evidence, f.fingerprint, f.disproof,
                               f.readerTitle, f.readerLanguage, f.issueFingerprint, f.fix);
            }
        }
        return n;
    }

private:
    static std::size_t chunk(std::size_t bytes) { return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16); }
    std::size_t text(const std::string& s) { return s.capacity() > 15 ? chunk(s.capacity() + 1) : 0; }
    std::size_t text(const qevkit::QevSharedText& s) { return text(s.shared()); }
    std::size_t text(const qevkit::QevOptionalText& s) {
        if (!s || !seen_.insert(&*s).second) return 0;
        return chunk(8 + sizeof(std::string)) + text(*s);
    }
    template <class... T>
    std::size_t texts(const T&... t) {
        return (text(t) + ... + 0);
    }
    // A part held in a block of its own.
    template <class T>
    std::size_t box(const qevkit::QevSharedBox<T>& b) {
        if (!b || !seen_.insert(&*b).second) return 0;
        return chunk(sizeof(std::size_t) + sizeof(T));
    }
    std::unordered_set<const void*> seen_;
};

void BM_GuiStall(benchmark::State& state) {
    const ScaleHome& home = ScaleHome::of(static_cast<int>(state.range(0)));
    double startWorst = 0, switchWorst = 0, heapMiB = 0, listMiB = 0;
    std::array<double, vantorel::allSidebarItems.size()> ontoWorst{};
    std::vector<double> again;  // switches onto a destination made before
    std::array<std::vector<double>, vantorel::allSidebarItems.size()> againOnto;
    for (auto _ : state) {
        const std::string scratch = home.home + "/stall-run";
        std::filesystem::remove_all(scratch);
        qevkit::AppPaths paths;
        paths.home = home.home;
        paths.supportFolder = scratch + "/support";
        paths.configFolder = scratch + "/config";
        qevkit::InMemoryDefaults defaults;
        qevkit::QevConfigService configService(defaults, home.home);
        auto config = configService.loadConfig();
        config.watchRoots = home.roots;
        configService.saveConfig(config);
        vantorel::QtScheduler scheduler;

        Heartbeat heartbeat;
        {
            vantorel::AppState hub(vantorel::HubContext{paths, defaults, configService, scheduler});
            vantorel::ApplicationStateBridge bridge(hub);
            vantorel::ShellContext context{hub.navigation(), bridge, hub.crashRecovery(), defaults};
            // The destinations the program itself makes.
            context.makeScreen = [&hub](vantorel::SidebarItem destination) -> QWidget* {
                switch (destination) {
                    case vantorel::SidebarItem::findings: return vantorel::makeFindingsDestination(hub);
                    case vantorel::SidebarItem::overview: return vantorel::makeOverviewDestination(hub);
                    case vantorel::SidebarItem::bylaw: return vantorel::makeBylawDestination(hub);
                    case vantorel::SidebarItem::decisions: return vantorel::makeDecisionsDestination(hub);
                    case vantorel::SidebarItem::team: return vantorel::makeTeamDestination(hub);
                }
                return nullptr;
            };
            vantorel::MainWindowView window(context);
            window.resize(1360, 840);
            // The findings destination on screen while the reviews arrive.
            hub.navigation().setSidebarSelection(vantorel::SidebarItem::findings);
            window.show();
            const auto wanted = static_cast<std::size_t>(home.reviews);
            if (!spinUntil([&] { return hub.reviews().qevReviews().size() == wanted; }, 120'000)) {
                state.SkipWithError("the reviews were not all published within 120 s");
                return;
            }
            spin(1500);
            startWorst = std::max(startWorst, heartbeat.takeWorstMs());
            ::malloc_trim(0);
            heapMiB = static_cast<double>(::mallinfo2().uordblks) / 1048576.0;
            listMiB = static_cast<double>(ListBytes().of(hub.reviews().qevReviews())) / 1048576.0;
            heartbeat.takeWorstMs();

            static constexpr vantorel::SidebarItem others[] = {
                vantorel::SidebarItem::overview, vantorel::SidebarItem::bylaw, vantorel::SidebarItem::decisions,
                vantorel::SidebarItem::team};
            for (int i = 0; i < 50; ++i) {
                const auto to = i % 2 ? vantorel::SidebarItem::findings : others[(i / 2) % 4];
                hub.navigation().setSidebarSelection(to);
                spin(120);
                const double ms = heartbeat.takeWorstMs();
                switchWorst = std::max(switchWorst, ms);
                // The first eight make each destination; the rest show one again.
                if (i >= 8) {
                    again.push_back(ms);
                    againOnto[static_cast<std::size_t>(to)].push_back(ms);
                }
                double& onto = ontoWorst[static_cast<std::size_t>(to)];
                onto = std::max(onto, ms);
            }
            window.hide();
        }
        heartbeat.takeWorstMs();
    }
    state.counters["start_stall_ms"] = startWorst;
    state.counters["switch_stall_ms"] = switchWorst;
    state.counters["max_stall_ms"] = std::max(startWorst, switchWorst);
    std::sort(again.begin(), again.end());
    state.counters["again_median_ms"] = again.empty() ? 0 : again[again.size() / 2];
    state.counters["again_worst_ms"] = again.empty() ? 0 : again.back();
    // The worst switch onto each destination, and the median of its repeats.
    for (const auto item : vantorel::allSidebarItems) {
        const std::string name(qevkit::rawValue(item));
        state.counters["to_" + name + "_ms"] = ontoWorst[static_cast<std::size_t>(item)];
        auto& repeats = againOnto[static_cast<std::size_t>(item)];
        std::sort(repeats.begin(), repeats.end());
        state.counters["again_" + name + "_median_ms"] = repeats.empty() ? 0 : repeats[repeats.size() / 2];
    }
    state.counters["heap_MiB"] = heapMiB;
    state.counters["list_MiB"] = listMiB;
    state.counters["reviews"] = static_cast<double>(home.reviews);
}
BENCHMARK(BM_GuiStall)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The heartbeat over an idle event loop: what the machine itself adds.
void BM_IdleHeartbeat(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        Heartbeat heartbeat;
        spin(8000);
        worst = std::max(worst, heartbeat.takeWorstMs());
    }
    state.counters["max_stall_ms"] = worst;
}
BENCHMARK(BM_IdleHeartbeat)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

QProcessEnvironment childEnvironment(const ScaleHome& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString h = QString::fromStdString(home.home);
    env.insert("HOME", h);
    env.insert("XDG_DATA_HOME", h + "/.local/share");
    env.insert("XDG_CONFIG_HOME", h + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-bench-bus");
    return env;
}

double residentMiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The home with no watched project: the reference. The homes share one
// folder: the settings an earlier start kept (its watched roots among them)
// go first, so each start watches this home's projects alone, never also
// the last one's (30,000 reviews after the 10,000 home were 40,000).
const ScaleHome& homeOf(int reviews) {
    const ScaleHome& home = ScaleHome::of(reviews);
    std::error_code ignored;
    std::filesystem::remove_all(home.home + "/.config/Vantorel", ignored);
    if (reviews == 0)
        (void)qevkit::SharedWatchList::inSupportFolder(home.support, home.home).save({});
    else
        home.publishWatchList();
    return home;
}

constexpr std::array<const char*, 5> kDestinationLinks{"vantorel://overview", "vantorel://findings", "vantorel://bylaw",
                                                       "vantorel://decisions", "vantorel://team"};

// `vantorel` started on the home and opened on a destination, as its own
// link would open it.
bool startOn(const ScaleHome& home, std::size_t destination, QProcess& child) {
    child.setProcessEnvironment(childEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program(), {QString::fromLatin1(kDestinationLinks.at(destination))});
    return child.waitForStarted(10'000);
}

void BM_IdleResident(benchmark::State& state) {
    const ScaleHome& home = homeOf(static_cast<int>(state.range(0)));
    const auto destination = static_cast<std::size_t>(state.range(1));
    const char* configured = std::getenv("VANTOREL_IDLE_SECONDS");
    const int idle = configured ? std::atoi(configured) : 70;
    for (auto _ : state) {
        QProcess child;
        if (!startOn(home, destination, child)) {
            state.SkipWithError("vantorel did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(idle));
        state.counters["resident_MiB"] = residentMiB(child.processId());
        child.terminate();
        child.waitForFinished(20'000);
    }
    state.counters["reviews"] = static_cast<double>(home.reviews);
    state.counters["idle_s"] = idle;
}
BENCHMARK(BM_IdleResident)
    ->ArgsProduct({{0, 10'000, 30'000}, {0, 1, 2, 3, 4}})
    ->ArgNames({"reviews", "destination"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same on Findings, while the agents go on: a third of the way into the
// idle time one new review record lands in each watched project. The bus
// lists each findings folder that changed (its first listing holds every
// record back for its widest batch window, 30 s) and the reviews are
// published again, as in any session past its start; the records are taken
// away afterwards.
void BM_ResidentAfterNewRecords(benchmark::State& state) {
    const ScaleHome& home = homeOf(static_cast<int>(state.range(0)));
    const char* configured = std::getenv("VANTOREL_IDLE_SECONDS");
    const int idle = configured ? std::atoi(configured) : 70;
    for (auto _ : state) {
        QProcess child;
        if (!startOn(home, 1, child)) {
            state.SkipWithError("vantorel did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(idle / 3));
        std::vector<std::string> added;
        for (std::size_t project = 0; project < home.roots.size(); ++project) {
            const int n = home.reviews + static_cast<int>(project);
            added.push_back(home.roots[project] + "/.qev/findings/qev_scale_" + std::to_string(n) + ".json");
            std::ofstream(added.back()) << benchsupport::fullRecord(home.roots[project], static_cast<int>(project), n);
        }
        std::this_thread::sleep_for(std::chrono::seconds(idle - idle / 3));
        state.counters["resident_MiB"] = residentMiB(child.processId());
        child.terminate();
        child.waitForFinished(20'000);
        std::error_code ignored;
        for (const auto& path : added) std::filesystem::remove(path, ignored);
    }
    state.counters["reviews"] = static_cast<double>(home.reviews);
    state.counters["idle_s"] = idle;
}
BENCHMARK(BM_ResidentAfterNewRecords)
    ->Arg(10'000)
    ->Arg(30'000)
    ->ArgName("reviews")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

bool cleanQuitMarked(const std::string& support) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(support, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() != "heartbeat.json") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        if (s.find("\"clean_quit\":true") != std::string::npos || s.find("\"clean_quit\" : true") != std::string::npos)
            return true;
    }
    return false;
}

// The reference: a bare Qt window that leaves its event loop on SIGTERM
// and returns from main, started, left `after`, then sent SIGTERM.
double bareWindowQuitMs(std::chrono::milliseconds after) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {"--bare-window-quit"});
    if (!child.waitForStarted(10'000)) return -1;
    std::this_thread::sleep_for(after);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    child.waitForFinished(60'000);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
}

// SIGTERM to `binary` started on the home, `after` its start; the
// milliseconds it took to exit (negative when it did not start), and
// whether it left the clean-quit marker.
double quitOnce(const ScaleHome& home, const QString& binary, std::chrono::milliseconds after, bool& marked) {
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(binary, {});
    if (!child.waitForStarted(10'000)) return -1;
    std::this_thread::sleep_for(after);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    child.waitForFinished(60'000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    marked = marked && cleanQuitMarked(home.support);
    return ms;
}

int quitIterations() {
    const char* configured = std::getenv("VANTOREL_QUIT_ITERATIONS");
    return configured ? std::max(1, std::atoi(configured)) : 3;
}

// SIGTERM to `vantorel` `after` its start; the worst and the median time
// to exit, and whether each quit left the clean-quit marker; the baseline's
// quits alternated with them, and the bare window's worst quit in turn.
void quitAfter(benchmark::State& state, std::chrono::milliseconds after) {
    const ScaleHome& home = homeOf(static_cast<int>(state.range(0)));
    const char* baseline = std::getenv("VANTOREL_BENCH_BASELINE");
    std::vector<double> quits, baselineQuits;
    double bareWorst = 0;
    bool marked = true, baselineMarked = true;
    for (auto _ : state) {
        const double ms = quitOnce(home, program(), after, marked);
        if (ms < 0) {
            state.SkipWithError("vantorel did not start");
            return;
        }
        quits.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (baseline) baselineQuits.push_back(quitOnce(home, QString::fromLocal8Bit(baseline), after, baselineMarked));
        bareWorst =
            std::max(bareWorst, bareWindowQuitMs(std::min<std::chrono::milliseconds>(after, std::chrono::seconds(2))));
    }
    state.counters["quit_ms"] = std::ranges::max(quits);
    state.counters["quit_median_ms"] = medianOf(quits);
    state.counters["bare_window_quit_ms"] = bareWorst;
    state.counters["clean_quit_marked"] = marked ? 1 : 0;
    if (baseline) {
        state.counters["baseline_quit_ms"] = std::ranges::max(baselineQuits);
        state.counters["baseline_quit_median_ms"] = medianOf(baselineQuits);
        state.counters["baseline_clean_quit_marked"] = baselineMarked ? 1 : 0;
    }
    state.counters["reviews"] = static_cast<double>(home.reviews);
}

// Inside the start-up scan of the reviews.
void BM_QuitDuringScan(benchmark::State& state) { quitAfter(state, std::chrono::milliseconds(1200)); }
BENCHMARK(BM_QuitDuringScan)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(quitIterations())
    ->UseManualTime();

void BM_QuitAtIdle(benchmark::State& state) {
    const char* configured = std::getenv("VANTOREL_IDLE_SECONDS");
    quitAfter(state, std::chrono::seconds(configured ? std::atoi(configured) : 20));
}
BENCHMARK(BM_QuitAtIdle)->Arg(30'000)->Unit(benchmark::kMillisecond)->Iterations(quitIterations())->UseManualTime();

}  // namespace

namespace {

int quitPipe[2] = {-1, -1};

// The bare window's quit: SIGTERM is written to a pipe the event loop reads.
int runBareWindowUntilTerminated(int argc, char** argv) {
    QApplication app(argc, argv);
    if (::pipe(quitPipe) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        (void)!::write(quitPipe[1], &byte, 1);
    };
    ::sigaction(SIGTERM, &action, nullptr);
    QSocketNotifier notifier(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QApplication::quit(); });
    QWidget window;
    window.resize(1360, 840);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window-quit") == 0) return runBareWindowUntilTerminated(argc, argv);
    return benchsupport::runQtBenchmarks(argc, argv);
}
