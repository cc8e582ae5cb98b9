/*
 * Keeps one cached reading of the shared settings file and the note of the last failed write, and
 * passes change notices to registered listeners. The constructor reads once. `reload` rereads and
 * tells listeners only when the reading differs. `set` writes through the shared settings and then
 * reloads, telling listeners itself only when the note alone changed, so one call never tells
 * twice.
 */
#include "ivukit/assistantsettings/length/ivu_length_model.h"

#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

IvuLengthModel::IvuLengthModel(std::shared_ptr<const qevkit::SharedSettings> settings, std::string writer)
    : settings_(std::move(settings)), writer_(std::move(writer)), reading_(settings_->read()) {}

// Values without a length and an absent file both give the standard length; only an unreadable
// file gives none.
std::optional<qevkit::IvuResponseLength> IvuLengthModel::current() const {
    switch (reading_.kind) {
        case Reading::Kind::values:
            return reading_.values.ivuResponseLength.value_or(qevkit::IvuResponseLengths::standard);
        case Reading::Kind::absent: return qevkit::IvuResponseLengths::standard;
        case Reading::Kind::unreadable: return std::nullopt;
    }
    // Reached only for a kind outside the enum.
    return std::nullopt;
}

void IvuLengthModel::reload() {
    Reading fresh = settings_->read();
    if (fresh == reading_) return;
    reading_ = std::move(fresh);
    tell();
}

void IvuLengthModel::set(qevkit::IvuResponseLength length) {
    const qevkit::SharedSettings::WriteResult written = settings_->setIvuResponseLength(length, writer_);
    std::optional<std::string> note;
    if (!written) note = qevkit::L10n::shared().t("qev.ivu.chat.lengthNotSaved", {{"error", written.error().text}});
    const bool noteChanged = note != note_;
    note_ = std::move(note);
    const Reading before = reading_;
    reload();
    // If the reload saw a new reading, it has already told. For example, a failing write against
    // an unchanged file sets the note, the readings compare equal, and this line tells once.
    if (noteChanged && before == reading_) tell();
}

IvuLengthModel::ListenerId IvuLengthModel::listen(Listener listener) {
    const ListenerId id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void IvuLengthModel::tell() const {
    // A listener may stop listening, or another start, while it is told.
    std::vector<Listener> now;
    // Listeners are told from this copy, so one stopped during the round is still called once in
    // it.
    now.reserve(listeners_.size());
    for (const auto& [id, listener] : listeners_) now.push_back(listener);
    for (const auto& listener : now)
        if (listener) listener();
}

std::string IvuLengthModel::name(qevkit::IvuResponseLength length) {
    switch (length) {
        case qevkit::IvuResponseLength::short_: return qevkit::L10n::shared().t("qev.settings.ivu.length.short");
        case qevkit::IvuResponseLength::medium: return qevkit::L10n::shared().t("qev.settings.ivu.length.medium");
        case qevkit::IvuResponseLength::long_: return qevkit::L10n::shared().t("qev.settings.ivu.length.long");
    }
    // An out-of-range value gives an empty name.
    return {};
}

}  // namespace ivukit
