/*
 * Wraps a pipeline for the screens, runs its daily step on a scheduler, and keeps one pipeline,
 * model and loop per product. Each model operation calls the pipeline first and then publishes a
 * new snapshot to the observer. The loop runs one step at once and reschedules itself every six
 * hours.
 */
#include "qevkit/signals/pipeline/signals_switch.h"

namespace qevkit {

SignalsSwitchModel::SignalsSwitchModel(SignalsPipeline& pipeline, std::string appName)
    : pipeline_(pipeline), appName_(std::move(appName)) {}

void SignalsSwitchModel::setObserver(std::function<void(const Snapshot&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

SignalsSwitchModel::Snapshot SignalsSwitchModel::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

// The change and the copy happen under the lock, but the observer runs after it is released, so an
// observer that calls snapshot() doesn't lock the non-recursive mutex twice.
void SignalsSwitchModel::publish(const std::function<void(Snapshot&)>& change) {
    Snapshot copy;
    std::function<void(const Snapshot&)> observer;
    {
        std::lock_guard lock(mutex_);
        change(snapshot_);
        copy = snapshot_;
        observer = observer_;
    }
    if (observer) observer(copy);
}

void SignalsSwitchModel::load() {
    // The pipeline is read before the model's lock is taken, so the two mutexes are never held
    // together here.
    const auto state = pipeline_.state();
    publish([&](Snapshot& s) {
        s.isOn = state.isOn();
        s.bannerOwed = state.bannerOwed();
        s.installId = state.installId;
    });
}

void SignalsSwitchModel::set(bool on) {
    pipeline_.choose(on ? SignalsChoice::on : SignalsChoice::off);
    load();
    // The preview is refreshed only if it was read before, so turning off at once replaces a shown
    // batch with none.
    if (snapshot().previewRead) loadPreview();
}

void SignalsSwitchModel::loadPreview() {
    const auto bytes = pipeline_.nextBatchBytes();
    publish([&](Snapshot& s) {
        s.preview = bytes;
        s.previewRead = true;
    });
}

void SignalsSwitchModel::rotateInstallId() {
    pipeline_.rotateInstallId();
    load();
}

SignalsDaily::SignalsDaily(SignalsPipeline& pipeline, SignalsTransport& transport, Scheduler& scheduler,
                           Runner runOffMain)
    : pipeline_(pipeline), transport_(transport), scheduler_(scheduler), runOffMain_(std::move(runOffMain)) {}

// Cancels the pending step, whose callback captures this.
SignalsDaily::~SignalsDaily() {
    std::lock_guard lock(mutex_);
    if (next_) scheduler_.cancel(*next_);
}

void SignalsDaily::start() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    step();
}

void SignalsDaily::step() {
    // The run is handed off and the next step is posted without waiting for the run, so the six
    // hours count from posting.
    runOffMain_([this] { pipeline_.runDailyIfDue(&transport_); });
    const auto id =
        scheduler_.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(every), [this] { step(); });
    std::lock_guard lock(mutex_);
    next_ = id;
}

struct SignalsHub::Entry {
    std::unique_ptr<SignalsPipeline> pipeline;
    std::unique_ptr<SignalsSwitchModel> model;
    std::unique_ptr<SignalsDaily> daily;
};

SignalsHub::SignalsHub(Inputs inputs) : inputs_(std::move(inputs)) {}
SignalsHub::~SignalsHub() = default;

std::string_view SignalsHub::appName(SignalProduct product) {
    return product == SignalProduct::vl ? "Vantorel" : "QEV Pipeline";
}

SignalsSwitchModel& SignalsHub::shared(SignalProduct product) {
    auto& entry = entries_[product];
    if (!entry) {
        entry = std::make_unique<Entry>();
        // Each pipeline gets the no-op transport as its own, so runDailyIfDue without an argument
        // sends nothing; only the daily loop passes the real transport.
        entry->pipeline = std::make_unique<SignalsPipeline>(inputs_.folder, noTransport_, inputs_.regionCode,
                                                            inputs_.facts(product), *inputs_.clock);
        entry->model = std::make_unique<SignalsSwitchModel>(*entry->pipeline, std::string(appName(product)));
    }
    return *entry->model;
}

void SignalsHub::startDaily(SignalProduct product, SignalsTransport& transport) {
    shared(product);
    auto& entry = *entries_[product];
    if (entry.daily) return;
    entry.daily = std::make_unique<SignalsDaily>(*entry.pipeline, transport, *inputs_.scheduler, inputs_.runOffMain);
    entry.daily->start();
}

}  // namespace qevkit
