/*
 * Drives the scratchpad state: it reads the stored payload once, saves and clears it through the
 * store on the worker pool, and copies a headed snapshot to the clipboard. Store results arrive on
 * callbacks that update the state's text, time and status line. A successful save and an
 * activation that finishes both copy automatically when auto-copy is on. The auto-copy setting is
 * written to the state and to the defaults together.
 */
#include "vantorel/services/history/scratchpad_driver.h"

#include <cstdio>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/history/scratchpad_state.h"

namespace vantorel {

namespace {

using qevkit::history::KestruneScratchpadConfig;
using qevkit::history::KestruneScratchpadPayload;
using StoreError = qevkit::history::KestruneScratchpadStoreError;

// Looks up a localised string with arg1 as its only argument, which is empty when none is given.
std::string scratchpadText(const char* key, const std::string& arg1 = {}) {
    return qevkit::L10n::shared().t(key, {{"arg1", arg1}});
}

// "2026-01-05T14:03:07.123Z".
std::string withMilliseconds(qevkit::TimePoint at) {
    const std::string whole = qevkit::InternetDateTime::utcSeconds(at);
    // The remainder is taken on a signed count, so times before the epoch give a negative value
    // that is shifted by 1000: -877 becomes 123 and prints as ".123".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
    // Drops the last character of the whole-second form, then adds the fraction and a new "Z".
    return whole.substr(0, whole.size() - 1) + fraction + "Z";
}

}  // namespace

ScratchpadDriver::ScratchpadDriver(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

KestruneScratchpadConfig ScratchpadDriver::loadConfig(const qevkit::Defaults& defaults) {
    const auto stored = defaults.value(KestruneScratchpadConfig::kDefaultsKey);
    if (!stored) return {};
    // The setting may be stored as a JSON string or as a JSON value. A value is dumped back to
    // text so both go through fromJson, and text that does not parse gives the default.
    const std::string text = stored->is_string() ? stored->get<std::string>() : stored->dump();
    return KestruneScratchpadConfig::fromJson(text).value_or(KestruneScratchpadConfig{});
}

void ScratchpadDriver::setAutoCopyEnabled(bool enabled) {
    // Version 1 with the new flag; the same pair is stored as a JSON object, which loadConfig
    // reads back through its dump path.
    const KestruneScratchpadConfig config{1, enabled};
    parts_.state.setConfig(config);
    parts_.defaults.set(KestruneScratchpadConfig::kDefaultsKey,
                        nlohmann::json{{"auto_copy_enabled", config.autoCopyEnabled}, {"version", config.version}});
    parts_.state.setStatus(scratchpadText(enabled ? "vl.app.autoCopyEnabledForKestrune" : "vl.app.autoCopyDisabled"),
                           ScratchpadStatusTone::neutral);
}

std::optional<std::string> ScratchpadDriver::clipboardSnapshot() const {
    const std::string text = KestruneScratchpadPayload::normalize(parts_.state.text());
    if (text.empty()) return std::nullopt;
    // The header shows the last update time, or the current clock time when the text has never
    // been saved.
    const qevkit::TimePoint at = parts_.state.updatedAt().value_or(parts_.clock->now());
    return KestruneScratchpadPayload::normalize("Vantorel · Kestrune scratchpad\nUpdated: " + withMilliseconds(at) +
                                                "\n\n" + text);
}

bool ScratchpadDriver::copyNow(bool isAutomatic) {
    const auto snapshot = clipboardSnapshot();
    if (!snapshot) {
        if (!isAutomatic)
            parts_.state.setStatus(scratchpadText("vl.app.nothingToCopyYet"), ScratchpadStatusTone::neutral);
        return false;
    }
    // A refused write shows the clipboard's message as an error, whether the copy was automatic or
    // not, and leaves lastCopiedAt unchanged.
    if (auto written = parts_.clipboard->write(*snapshot); !written) {
        parts_.state.setStatus(scratchpadText("vl.app.clipboardCopyFailed", written.error()),
                               ScratchpadStatusTone::error);
        return false;
    }
    parts_.state.setLastCopiedAt(parts_.clock->now());
    parts_.state.setStatus(scratchpadText("vl.app.scratchpadCopiedToTheSystem"), ScratchpadStatusTone::success);
    return true;
}

void ScratchpadDriver::activate(std::function<void()> done) {
    auto& state = parts_.state;
    // A second activation during a read returns at once with its callback, without waiting for the
    // first.
    if (state.isLoading()) {
        if (done) done();
        return;
    }
    state.setLoading(true);
    state.setStatus(std::nullopt, ScratchpadStatusTone::neutral);
    auto finish = [this, done = std::move(done)](bool copy) {
        if (copy && parts_.state.config().autoCopyEnabled) copyNow(true);
        parts_.state.setLoading(false);
        if (done) done();
    };
    // Once the scratchpad is loaded, an activation reads nothing more but still copies when
    // auto-copy is on.
    if (state.loaded()) return finish(true);
    parts_.pool.run(
        this, [store = parts_.store] { return store->load(); },
        [this,
         finish](qevkit::history::KestruneScratchpadStore::Result<std::optional<KestruneScratchpadPayload>> read) {
            // A failed read leaves the state not loaded, so the next activation asks the store
            // again, and no copy is made.
            if (!read) {
                parts_.state.setStatus(scratchpadText("vl.app.scratchpadUnavailable", read.error().description()),
                                       ScratchpadStatusTone::error);
                return finish(false);
            }
            // An absent payload keeps the current text but still marks the scratchpad loaded.
            if (*read) {
                parts_.state.setText((*read)->text);
                parts_.state.setUpdatedAt((*read)->updatedAt);
            }
            parts_.state.setLoaded();
            finish(true);
        });
}

void ScratchpadDriver::save(std::function<void()> done) {
    auto& state = parts_.state;
    if (state.isSaving()) {
        if (done) done();
        return;
    }
    state.setSaving(true);
    // The payload is version 1, with normalised text stamped by the store's own clock; on success
    // the state takes the text and time the store returns.
    const KestruneScratchpadPayload payload{1, KestruneScratchpadPayload::normalize(state.text()), parts_.store->now()};
    parts_.pool.run(
        this, [store = parts_.store, payload] { return store->save(payload); },
        [this,
         done = std::move(done)](qevkit::history::KestruneScratchpadStore::Result<KestruneScratchpadPayload> saved) {
            if (!saved) {
                parts_.state.setStatus(scratchpadText("vl.app.scratchpadCouldNotBeSaved", saved.error().description()),
                                       ScratchpadStatusTone::error);
            } else {
                parts_.state.setText(saved->text);
                parts_.state.setUpdatedAt(saved->updatedAt);
                parts_.state.setStatus(scratchpadText("vl.app.savedLocallyInAnEncrypted"),
                                       ScratchpadStatusTone::success);
                if (parts_.state.config().autoCopyEnabled) copyNow(true);
            }
            // Saving is reset on both outcomes, so a failed save does not block the next one.
            parts_.state.setSaving(false);
            if (done) done();
        });
}

void ScratchpadDriver::clear(std::function<void()> done) {
    // Clearing has no in-progress guard; on success both the text and the update time are emptied.
    parts_.pool.run(
        this, [store = parts_.store] { return store->clear(); },
        [this, done = std::move(done)](qevkit::history::KestruneScratchpadStore::Result<void> cleared) {
            if (!cleared) {
                parts_.state.setStatus(
                    scratchpadText("vl.app.scratchpadCouldNotBeCleared", cleared.error().description()),
                    ScratchpadStatusTone::error);
            } else {
                parts_.state.setText("");
                parts_.state.setUpdatedAt(std::nullopt);
                parts_.state.setStatus(scratchpadText("vl.app.scratchpadClearedTheExistingClipboard"),
                                       ScratchpadStatusTone::success);
            }
            if (done) done();
        });
}

}  // namespace vantorel
