#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/signals/pipeline/signals_pipeline.h"

namespace qevkit {

// The face of one product's pipeline that the banner, the onboarding line
// and the privacy section bind: snapshots that change only through its own
// operations. Operations block on the pipeline; the application runs them
// off the GUI thread and the observer hears each change.
class SignalsSwitchModel {
public:
    struct Snapshot {
        std::optional<bool> isOn;
        bool bannerOwed = false;
        std::optional<std::string> installId;
        std::optional<std::string> preview;
        bool previewRead = false;
        bool operator==(const Snapshot&) const = default;
    };

    SignalsSwitchModel(SignalsPipeline& pipeline, std::string appName);

    void setObserver(std::function<void(const Snapshot&)> observer);
    Snapshot snapshot() const;
    SignalsBannerMode bannerMode() const { return pipeline_.bannerMode(); }
    const std::string& appName() const { return appName_; }
    SignalsPipeline& pipeline() { return pipeline_; }

    void load();
    void set(bool on);
    void loadPreview();
    void rotateInstallId();

private:
    void publish(const std::function<void(Snapshot&)>& change);
    SignalsPipeline& pipeline_;
    std::string appName_;
    mutable std::mutex mutex_;
    Snapshot snapshot_;
    std::function<void(const Snapshot&)> observer_;
};

// The daily step at once and then every six hours, through the scheduler
// (each step handed to `runOffMain`, as it may send).
class SignalsDaily {
public:
    static constexpr std::chrono::hours every{6};
    using Runner = std::function<void(std::function<void()>)>;

    SignalsDaily(SignalsPipeline& pipeline, SignalsTransport& transport, Scheduler& scheduler, Runner runOffMain);
    ~SignalsDaily();
    void start();

private:
    void step();
    SignalsPipeline& pipeline_;
    SignalsTransport& transport_;
    Scheduler& scheduler_;
    Runner runOffMain_;
    std::mutex mutex_;
    std::optional<Scheduler::TaskId> next_;
    bool started_ = false;
};

// One pipeline and one switch model per product, made on first request,
// and at most one daily loop per product. The application owns one hub.
class SignalsHub {
public:
    struct Inputs {
        std::string folder;
        std::optional<std::string> regionCode;
        std::function<SignalAppFacts(SignalProduct)> facts;
        const Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        SignalsDaily::Runner runOffMain;
    };

    explicit SignalsHub(Inputs inputs);
    ~SignalsHub();
    SignalsSwitchModel& shared(SignalProduct product);
    void startDaily(SignalProduct product, SignalsTransport& transport);
    static std::string_view appName(SignalProduct product);

private:
    struct Entry;
    Inputs inputs_;
    SignalsNoTransport noTransport_;
    std::map<SignalProduct, std::unique_ptr<Entry>> entries_;
};

}  // namespace qevkit
