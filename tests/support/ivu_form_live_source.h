/*
 * Lets settings form tests steer what the form reads and watch what it writes. The public fields
 * set the values reported, and `updates` counts save attempts. A set `failure` makes every save a
 * no-op. IvuClearsRecorder only counts the clears posted to it.
 */
#pragma once
// The running assistant as the settings form sees it: settings in force,
// changes published to its listeners, a save that can be made to fail; and
// a recorder of history clears told to the other processes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

namespace testsupport {

class IvuFormLiveSource final : public ivukit::IvuLiveSettings {
public:
    ivukit::IvuSettings current;
    ivukit::IvuSettingsStore::Outcome outcome = ivukit::IvuSettingsStore::Outcome::loaded;
    std::optional<std::string> failure;
    ivukit::IvuMicReadiness readiness = ivukit::IvuMicReadiness::ready;
    bool taken = false;
    bool unavailable = false;
    int updates = 0;
    std::map<std::uint64_t, std::function<void(const ivukit::IvuSettings&)>> listeners;

    const ivukit::IvuSettings& settings() const override { return current; }
    // The new listener is called with the current settings before it is registered. Ids start at 1
    // and are never reused.
    std::uint64_t settingsChanges(std::function<void(const ivukit::IvuSettings&)> listener) override {
        listener(current);
        const std::uint64_t id = ++lastId_;
        listeners.emplace(id, std::move(listener));
        return id;
    }
    // Erasing an id that is not registered does nothing.
    void stopSettingsChanges(std::uint64_t id) override { listeners.erase(id); }
    ivukit::IvuSettingsStore::Outcome settingsOutcome() const override { return outcome; }
    const std::optional<std::string>& settingsSaveFailure() const override { return failure; }
    ivukit::IvuMicReadiness micReadiness() const override { return readiness; }
    bool chordTaken() const override { return taken; }
    bool chordUnavailable() const override { return unavailable; }
    void update(const std::function<void(ivukit::IvuSettings&)>& change) override {
        // Counted even when the save fails. With `failure` set, the change is not applied and no
        // listener is told.
        ++updates;
        if (failure) return;
        change(current);
        publish();
    }
    void publish() {
        // Iterates over a copy, so a listener that subscribes or unsubscribes during the call
        // cannot disturb the loop. A listener removed mid-round is still called this round.
        const auto copy = listeners;
        for (const auto& [id, listener] : copy) listener(current);
    }

private:
    std::uint64_t lastId_ = 0;
};

struct IvuClearsRecorder final : ivukit::IvuHistoryClears {
    int posted = 0;
    void postCleared() override { ++posted; }
    // Returns no handle and never calls the callback.
    std::shared_ptr<void> observeClears(std::function<void()>) override { return nullptr; }
};

}  // namespace testsupport
