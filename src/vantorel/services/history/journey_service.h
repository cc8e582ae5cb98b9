#pragma once
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantorel {

class JourneyState;
class SessionHistoryService;
class SessionHistoryState;
class ActivityState;
class WorkerPool;

// Loads the journey surface for the selected project (all projects without
// one): the days, then the operator's inputs, then, for a project, its
// resume brief, one request after the other, each published as it arrives.
// A failing request becomes a note and the others still load. Loads have a
// generation of their own: a load started later makes an earlier one stop
// publishing, so the newest scope's answers are the ones on show.
class JourneyService : public QObject {
    Q_OBJECT
public:
    static constexpr double kJourneyTimeout = 15;
    static constexpr double kResumeTimeout = 20;
    static constexpr std::int64_t kInputsLimit = 40;
    static constexpr std::int64_t kResumeDays = 7;

    JourneyService(JourneyState& journey, SessionHistoryState& history, SessionHistoryService& service,
                   ActivityState& activity, WorkerPool& pool,
                   std::function<std::chrono::system_clock::time_point()> now, std::string version = {},
                   QObject* parent = nullptr);

    // Loads unless a load runs or the loaded scope is the current one.
    void ensureJourneyLoaded(std::function<void()> done = {});
    // Loads whatever was loaded before.
    void loadJourneySurface(std::function<void()> done = {});
    // The brief to copy, stamped with this build's version.
    std::optional<std::string> briefMarkdown() const;

private:
    struct Load;
    template <class Work, class Publish>
    void loadList(std::shared_ptr<Load> load, Work work, Publish publish,
                  void (JourneyService::*next)(std::shared_ptr<Load>));
    void loadDays(std::shared_ptr<Load> load);
    void loadInputs(std::shared_ptr<Load> load);
    void loadResume(std::shared_ptr<Load> load);
    void finish(std::shared_ptr<Load> load);
    bool current(const Load& load) const;

    JourneyState& journey_;
    SessionHistoryState& history_;
    SessionHistoryService& service_;
    ActivityState& activity_;
    WorkerPool& pool_;
    std::function<std::chrono::system_clock::time_point()> now_;
    std::string version_;
    std::uint64_t generation_ = 0;
};

}  // namespace vantorel
