/*
 * Keeps the cast picker's own state (the staged pick, the selected voice, the last read of the
 * casting overrides and a note) and derives every screen value from it and from `inputs_` on each
 * call. Nothing is cached, so a host redraws from `stage()`, `cards()` or `voiceScreen()` whenever
 * the change callback fires. Actions change the state and then call `changed()`. Voice writes go
 * through the casting, which is then reread. The audition's own change callback is wired to the
 * same `changed()`, so starting or stopping a sample also redraws.
 */
#include "ivukit/cast/picker/ivu_cast_picker_model.h"

#include <algorithm>
#include <utility>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/cast/rows/ivu_quotes.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"

namespace ivukit {
namespace {

// Every cast read and written by the picker uses the rows' English locale, held once as a
// `std::string`.
const std::string castPickerLocale(IvuCastRows::locale);

// Gives no persona for an absent id or for an id not among the shipped personas, so callers fall
// back with `value_or`.
std::optional<IvuPersona> shippedPersona(const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    const auto& personas = IvuPanelCopy::personas();
    const auto found = std::ranges::find(personas, *id, &IvuPersona::id);
    if (found == personas.end()) return std::nullopt;
    return *found;
}

}  // namespace

// `audition_` is built from `inputs_.auditioner` after `inputs_` has been moved in. This depends
// on `inputs_` being declared before `audition_`. With no start screen given, the first-run voice
// step opens on the voice screen and settings opens on the personality screen.
IvuCastPickerModel::IvuCastPickerModel(Inputs inputs, const qevkit::L10n& l10n)
    : inputs_(std::move(inputs)),
      l10n_(l10n),
      audition_(inputs_.auditioner, l10n),
      screen_(inputs_.screen.value_or(inputs_.placement == IvuCastPlacement::onboardingVoice ? Screen::voice
                                                                                             : Screen::personality)),
      picked_(inputs_.picked),
      selectedVoice_(inputs_.selectedVoice),
      allVoicesShown_(inputs_.allVoicesShown) {
    // The callback captures `this`, so the model should not be copied or moved once built.
    audition_.setOnChange([this] { changed(); });
}

IvuPersona IvuCastPickerModel::inUse() const {
    return IvuPersonaDefaults::resolve(inputs_.personaId, IvuPersonaDefaults::hostDefaultId);
}

// A pick that is not a shipped persona stages the persona in use instead.
IvuPersona IvuCastPickerModel::staged() const { return shippedPersona(picked_).value_or(inUse()); }

// Falls back to the persona in use when the host default is not among the shipped personas.
IvuPersona IvuCastPickerModel::defaultPersona() const {
    return shippedPersona(std::string(IvuPersonaDefaults::hostDefaultId)).value_or(inUse());
}

std::optional<IvuCast> IvuCastPickerModel::currentCast() const { return castOf(staged().id); }

// Without a casting there is no cast for any persona, so every Hear that needs one stays disabled.
std::optional<IvuCast> IvuCastPickerModel::castOf(const std::string& personaId) const {
    if (!inputs_.casting) return std::nullopt;
    return inputs_.casting->cast(personaId, castPickerLocale);
}

IvuCastPickerModel::Stage IvuCastPickerModel::stage() const {
    const IvuPersona persona = staged();
    const std::string inUseId = inUse().id;
    const auto off = hearOff();
    Stage out;
    out.id = persona.id;
    out.name = IvuPanelCopy::name(persona, l10n_);
    // A pick equal to the persona in use, for example one seeded through `Inputs::picked`, counts
    // as no pick. It gets no badge and Use stays off.
    const bool isPicked = picked_ && *picked_ != inUseId;
    if (isPicked) out.pickedBadge = l10n_.t("qev.ivu.cast.pickedNotSaved");
    out.hearText = IvuCastRows::hearText(persona.id, l10n_);
    // The sample shown is quoted in the format locale's marks, while `hearText` stays unquoted
    // because that is what the audition speaks.
    if (out.hearText) out.sample = IvuQuotes::quoted(*out.hearText, l10n_);
    out.cast = currentCast();
    if (out.cast) out.voice = IvuOnboardingPort::line(out.cast->voice, l10n_);
    out.useLabel = l10n_.t("qev.ivu.cast.use", {{"name", out.name}});
    out.useEnabled = isPicked && inputs_.settingsReadable;
    out.hearKey = IvuCastRows::stageKey(persona.id);
    // The stage's key is "stage:noir" while the card for the same persona uses "persona:noir", so
    // a sample started from a card does not turn the stage's button into Stop.
    const bool playing = audition_.playing() == out.hearKey;
    out.hear = IvuCastRows::Part{IvuCastRows::Part::Kind::hear,
                                 l10n_.t(playing ? "qev.onboard.ivu.stop" : "qev.onboard.ivu.hear"),
                                 !off && out.hearText.has_value() && out.cast.has_value()};
    out.voiceLabel = l10n_.t("qev.ivu.cast.voiceFor", {{"name", out.name}});
    out.defaultLine = l10n_.t("qev.ivu.cast.defaultLine", {{"name", IvuPanelCopy::name(defaultPersona(), l10n_)}});
    return out;
}

std::vector<IvuCastRows::PersonaCard> IvuCastPickerModel::cards() const {
    // With no casting the personality screen gets no cards at all.
    if (!inputs_.casting) return {};
    return IvuCastRows::personaCards(IvuPanelCopy::personas(), *inputs_.casting, inUse().id,
                                     IvuPersonaDefaults::hostDefaultId, picked_, audition_.playing(), hearOff(), l10n_);
}

IvuCastRows::Context IvuCastPickerModel::voiceContext() const {
    const auto current = currentCast();
    return IvuCastRows::Context{current ? std::optional<std::string>(current->voice) : std::nullopt, selectedVoice_,
                                audition_.playing(), hearOff()};
}

// The audition's off reason is matched by its localized text, so both must come from the same
// `L10n`.
bool IvuCastPickerModel::voiceNotInstalled(const std::optional<std::string>& off) const {
    return off && *off == l10n_.t("qev.ivu.voice.notInstalled");
}

IvuCastPickerModel::VoiceScreen IvuCastPickerModel::voiceScreen() const {
    const IvuPersona persona = staged();
    const auto context = voiceContext();
    const bool notInstalled = voiceNotInstalled(context.hearOff);
    VoiceScreen out;
    out.backShown = inputs_.placement == IvuCastPlacement::settings;
    out.title = l10n_.t("qev.ivu.cast.voiceFor", {{"name", IvuPanelCopy::name(persona, l10n_)}});
    // `castingRead_` is refreshed only by `appeared()` and `write()`. Before either runs it is
    // `absent`, so no unreadable notice shows.
    if (castingRead_ == IvuCasting::OverrideRead::Kind::unreadable)
        out.unreadable = l10n_.t("qev.ivu.cast.castingUnreadable");
    out.banner = notInstalled && !bannerDismissed_;
    out.offerInstall = inputs_.setupScript.has_value() && static_cast<bool>(inputs_.install);
    // Only the first pinned and the first in-use group are kept. Female and male groups are
    // appended in the order `groups()` returns them.
    for (auto& group : IvuCastRows::groups(context, inputs_.placement, allVoicesShown_, l10n_)) {
        if (group.kind == IvuCastRows::GroupKind::pinned && !out.pinned)
            out.pinned = std::move(group);
        else if (group.kind == IvuCastRows::GroupKind::inUse && !out.inUse)
            out.inUse = std::move(group);
        else if (group.kind == IvuCastRows::GroupKind::female || group.kind == IvuCastRows::GroupKind::male)
            out.gendered.push_back(std::move(group));
    }
    out.disclosure = IvuCastRows::allVoicesDisclosure(inputs_.placement, l10n_);
    out.current = currentCast();
    out.sampleText = IvuCastRows::hearText(persona.id, l10n_);
    const bool unreadable = castingRead_ == IvuCasting::OverrideRead::Kind::unreadable;
    out.footer.resetLabel = l10n_.t("qev.ivu.cast.resetTo", {{"name", IvuPanelCopy::name(persona, l10n_)}});
    // Use needs a selection that differs from the current cast's voice. With the current voice
    // af_jessica and af_jessica selected, Use is off.
    out.footer.canUse = !unreadable && selectedVoice_ && (!out.current || out.current->voice != *selectedVoice_);
    // Reset is offered only while the staged persona has an English override row to remove.
    out.footer.canReset =
        !unreadable && inputs_.casting && inputs_.casting->overrideRow(persona.id, castPickerLocale).has_value();
    // In settings the picker owns the primary action, but it gives that up while the not-installed
    // banner is up and a setup script exists.
    out.footer.usePrimary =
        ownsPrimary(inputs_.placement) && !(notInstalled && !bannerDismissed_ && inputs_.setupScript.has_value());
    return out;
}

IvuCastRows::DrawnRows IvuCastPickerModel::drawnRows() const {
    IvuCastRows::DrawnRows out;
    const VoiceScreen face = voiceScreen();
    // Pinned rows come first, then in-use rows, then the disclosure's fixed id, then the gendered
    // rows. This matches the screen's drawing order, and the pointers stay valid because `face`
    // lives through the loop.
    for (const auto* group : {face.pinned ? &*face.pinned : nullptr, face.inUse ? &*face.inUse : nullptr})
        if (group)
            for (const auto& row : group->rows) out.ids.push_back(row.id);
    if (face.disclosure) out.ids.push_back("ivu-cast-all-voices");
    for (const auto& group : face.gendered)
        for (const auto& row : group.rows) out.ids.push_back(row.id);
    return out;
}

void IvuCastPickerModel::tapCard(const std::string& id) {
    // Tapping the in-use card clears the pick. Tapping any other card, including the one already
    // picked, makes it the pick.
    picked_ = id == inUse().id ? std::nullopt : std::optional<std::string>(id);
    changed();
}

void IvuCastPickerModel::usePicked() {
    // These guards match `stage().useEnabled`, so Use does nothing while its button would be
    // disabled.
    if (!picked_ || *picked_ == inUse().id || !inputs_.settingsReadable) return;
    const std::string id = staged().id;
    if (inputs_.usePersona) inputs_.usePersona(id);
    picked_.reset();
    changed();
}

void IvuCastPickerModel::openVoiceScreen() {
    // The audition is stopped before the switch so a sample started on the screen being left does
    // not keep playing with its button gone.
    audition_.stop();
    screen_ = Screen::voice;
    changed();
}

void IvuCastPickerModel::back() {
    audition_.stop();
    screen_ = Screen::personality;
    changed();
}

void IvuCastPickerModel::appeared() {
    // The casting is reread only when it changed, and its override state is captured for the
    // unreadable notice and the footer.
    if (inputs_.casting) {
        inputs_.casting->reloadIfChanged();
        castingRead_ = inputs_.casting->overrideRead().kind;
    }
    changed();
}

void IvuCastPickerModel::disappeared() { audition_.stop(); }

void IvuCastPickerModel::selectVoice(const std::string& voiceId) {
    selectedVoice_ = voiceId;
    changed();
}

void IvuCastPickerModel::hear(const std::string& key, const std::optional<std::string>& text,
                              const std::optional<IvuCast>& cast, const std::optional<std::string>& select) {
    // A missing sample or cast is the disabled-Hear case, so nothing plays and no voice is
    // selected.
    if (!text || !cast) return;
    // A row's voice is selected before its audition is toggled, so the footer's Use reflects the
    // row being heard.
    if (select) selectVoice(*select);
    audition_.toggle(key, *text, *cast);
}

void IvuCastPickerModel::setAllVoicesShown(bool shown) {
    // Setting the same value again neither stops the audition nor redraws.
    if (shown == allVoicesShown_) return;
    allVoicesShown_ = shown;
    // Collapsing can remove the row whose sample is playing, so the audition stops on every
    // change.
    audition_.stop();
    changed();
}

void IvuCastPickerModel::dismissBanner() {
    bannerDismissed_ = true;
    changed();
}

void IvuCastPickerModel::runInstall() {
    if (inputs_.setupScript && inputs_.install) inputs_.install(*inputs_.setupScript);
}

void IvuCastPickerModel::useVoice() {
    // `canUse` is rebuilt from the voice screen, so the same rules decide the button and the
    // action.
    if (!voiceScreen().footer.canUse || !selectedVoice_) return;
    const auto current = currentCast();
    // The current cast's speed is kept. A persona without a cast gets speed 1.0.
    write(IvuCast{*selectedVoice_, current ? current->speed : 1.0});
}

void IvuCastPickerModel::resetVoice() {
    // Reset writes no cast for the staged persona, and only while an override row exists.
    if (!voiceScreen().footer.canReset) return;
    write(std::nullopt);
}

void IvuCastPickerModel::write(const std::optional<IvuCast>& cast) {
    if (!inputs_.casting) return;
    const auto result = inputs_.casting->write(cast, staged().id, castPickerLocale);
    using Kind = IvuCasting::WriteResult::Kind;
    // Refused and failed writes leave a note with the casting's reason. A save clears the note and
    // the selection, which turns Use off again. An unreadable result clears the note and leaves
    // the notice to `castingRead_`.
    switch (result.kind) {
        case Kind::refused: note_ = l10n_.t("qev.ivu.cast.refused", {{"why", result.reason}}); break;
        case Kind::failed: note_ = l10n_.t("qev.settings.ivu.notSaved", {{"error", result.reason}}); break;
        case Kind::saved:
            note_.reset();
            selectedVoice_.reset();
            break;
        case Kind::unreadable: note_.reset(); break;
    }
    castingRead_ = inputs_.casting->overrideRead().kind;
    // The revision counts every write attempt, whatever its result.
    ++revision_;
    changed();
}

void IvuCastPickerModel::changed() {
    if (onChange_) onChange_();
}

}  // namespace ivukit
