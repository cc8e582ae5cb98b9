/*
 * Holds the engine form's state for two slots, reviews and ivu, and turns user actions into picks
 * written to the shared settings. Each pick change (family, provider, typed or free model, local
 * model, consent) builds a ZephraAIPick and goes through write, which saves it, keeps any error as
 * the note and calls reload to read the file back into state_. Drafts, family flags and providers
 * live in maps keyed by the slot's key string and survive reloads. Slow work (projects, server
 * detection, keyring reads, saves and removals) answers through callbacks that first check a
 * weak_ptr to life_, so answers that arrive after the model is destroyed are dropped. Every
 * visible change ends in updated(), which calls the view's onUpdate.
 */
#include "ivukit/engineform/model/zephra_ai_engine_form_model.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "ivukit/engineform/copy/zephra_ai_form_copy.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/providers/catalog/zephra_ai_consent.h"
#include "qevkit/providers/catalog/zephra_ai_engine.h"
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/settings/review/settings_engine_legacy.h"

namespace ivukit {

namespace {

using qevkit::ZephraAILocalApp;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIPickState;
using qevkit::ZephraAIProvider;

// Model id put in the draft and committed when OpenRouter is chosen and nothing was typed.
constexpr std::string_view kFormOpenRouterModel = "deepseek/deepseek-v4-flash";

std::string formAppName(ZephraAILocalApp app) { return std::string(qevkit::ZephraAILocalApps::brandName(app)); }

// Null unless the slot holds a chosen pick; otherwise whatever the pick's provider accessor
// yields.
const ZephraAIPick::Provider* formProviderPick(const ZephraAIPickState& state) {
    if (state.kind != ZephraAIPickState::Kind::chosen || !state.pick) return nullptr;
    return state.pick->provider();
}

// Same guard as formProviderPick, for the local part of the pick.
const ZephraAIPick::Local* formLocalPick(const ZephraAIPickState& state) {
    if (state.kind != ZephraAIPickState::Kind::chosen || !state.pick) return nullptr;
    return state.pick->local();
}

// Matches on port and loopback only, so a server already listed under any app is not added twice.
bool formHasExtra(const std::vector<ZephraAIExtraServer>& list, int port, ZephraAILoopback loopback) {
    return std::ranges::any_of(list,
                               [&](const ZephraAIExtraServer& e) { return e.port == port && e.loopback == loopback; });
}

// Links resolved as far as the path exists; the rest kept as written.
std::string formResolved(const std::string& path) {
    // The error_code overload keeps weakly_canonical from throwing; on failure the path is only
    // normalized by text, e.g. "/a/b/../c" becomes "/a/c".
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    return error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
}

}  // namespace

// services_ is declared before clock_, so withDefaults still sees the clock before it is moved
// into clock_.
ZephraAIEngineFormModel::ZephraAIEngineFormModel(qevkit::SharedSettings shared, ZephraAIFormServices services,
                                                 std::string writtenBy, std::shared_ptr<const qevkit::Clock> clock)
    : shared_(std::move(shared)),
      services_(services.withDefaults(clock)),
      writtenBy_(std::move(writtenBy)),
      clock_(std::move(clock)) {}

// With no view attached, updates are silently dropped.
void ZephraAIEngineFormModel::updated() const {
    if (onUpdate_) onUpdate_();
}

// The strings key every per-slot map in State.
std::string ZephraAIEngineFormModel::key(ZephraAIFormSlot slot) {
    return slot == ZephraAIFormSlot::reviews ? "reviews" : "ivu";
}

const ZephraAIPickState& ZephraAIEngineFormModel::pickState(ZephraAIFormSlot slot) const {
    return slot == ZephraAIFormSlot::reviews ? state_.reviews : state_.ivu;
}

bool ZephraAIEngineFormModel::unreadable() const { return state_.reviews.kind == ZephraAIPickState::Kind::unreadable; }

// A slot with no entry reads as the local family.
bool ZephraAIEngineFormModel::providerFamily(ZephraAIFormSlot slot) const {
    const auto found = state_.family.find(key(slot));
    return found != state_.family.end() && found->second;
}

ZephraAIProvider ZephraAIEngineFormModel::provider(ZephraAIFormSlot slot) const {
    const auto found = state_.draftProvider.find(key(slot));
    return found == state_.draftProvider.end() ? ZephraAIProvider::openrouter : found->second;
}

qevkit::ZephraAIKeyStatus ZephraAIEngineFormModel::keyStatus(ZephraAIProvider provider) const {
    const auto found = state_.keys.find(provider);
    return found == state_.keys.end() ? qevkit::ZephraAIKeyStatus::notSaved() : found->second;
}

// Only when the reviews slot has no pick and a legacy source is bound; joins the first three
// legacy words with " · ".
std::optional<std::string> ZephraAIEngineFormModel::notChosenLine() const {
    if (state_.reviews.kind != ZephraAIPickState::Kind::notChosen || !services_.legacy) return std::nullopt;
    const auto words = qevkit::SettingsEngine::legacyReviewsWords(services_.legacy(), qevkit::L10n::shared());
    return ZephraAIFormCopy::notChosenLegacy(words[0] + " · " + words[1] + " · " + words[2]);
}

// Counts distinct values among the three last review models, skipping absent ones: {"a","a",none}
// gives 1, so false; {"a","b",none} gives 2, so true.
bool ZephraAIEngineFormModel::modelsDiffer() const {
    std::set<std::string> present;
    for (const auto& model : state_.reviewModels)
        if (model) present.insert(*model);
    return present.size() >= 2;
}

// An empty draft is not flagged; only non-empty text that is not a plain model id.
bool ZephraAIEngineFormModel::modelInvalid(ZephraAIFormSlot slot) const {
    const auto found = state_.modelDraft.find(key(slot));
    return found != state_.modelDraft.end() && !found->second.empty() &&
           !qevkit::ZephraAIEngine::isPlainModelID(found->second);
}

bool ZephraAIEngineFormModel::selected(const qevkit::ZephraAILocalModel& model,
                                       const qevkit::ZephraAILocalServer& server, ZephraAIFormSlot slot) const {
    const auto* local = formLocalPick(pickState(slot));
    if (!local || local->port != server.port || local->loopback != server.loopback) return false;
    // The app must match, except on port 8080 when the pick is not ollama: a pick saved as one app
    // on 8080 still selects a server detected there as another.
    if (local->app != server.app && !(server.port == 8080 && local->app != ZephraAILocalApp::ollama)) return false;
    // The ivu pick carries its model; the reviews model is kept apart, as the last-work model.
    const std::optional<std::string>& chosen = slot == ZephraAIFormSlot::ivu ? local->model : state_.reviewModels[0];
    return chosen && *chosen == model.name;
}

// False when the slot has no provider pick or that pick has no consent record.
bool ZephraAIEngineFormModel::consentAllowed(ZephraAIFormSlot slot, const ZephraAIFormProject& project) const {
    const auto* pick = formProviderPick(pickState(slot));
    return pick && pick->consent && qevkit::ZephraAIConsents::allows(*pick->consent, project.root, pick->provider);
}

// Rebuilds state_ from the settings file; drafts, extra servers and key statuses already read are
// kept.
void ZephraAIEngineFormModel::reload(bool detect) {
    const auto picks = shared_.zephraai();
    state_.reviews = picks.reviews;
    state_.ivu = picks.ivu;
    // When the values cannot be loaded, the previous review models stay.
    if (const auto values = shared_.load())
        state_.reviewModels = {values->modelLastWork, values->modelLastCommit, values->modelLastWave};
    // Refreshes key statuses with nothing to do after; readKeys itself redraws if the answer comes
    // later.
    readKeys([](const ZephraAIFormServices::KeyStatuses&) {});
    for (ZephraAIFormSlot slot : {ZephraAIFormSlot::reviews, ZephraAIFormSlot::ivu}) {
        const std::string slotKey = key(slot);
        const ZephraAIPickState& pick = pickState(slot);
        if (const auto* chosen = formProviderPick(pick)) {
            state_.family[slotKey] = true;
            state_.draftProvider[slotKey] = chosen->provider;
            // A draft typed by the user is never overwritten by a reload; reviews fall back to the
            // last-work model.
            if (!state_.modelDraft.contains(slotKey)) {
                std::optional<std::string> model = chosen->model;
                if (!model && slot == ZephraAIFormSlot::reviews) model = state_.reviewModels[0];
                if (model) state_.modelDraft[slotKey] = *model;
            }
        } else {
            // try_emplace keeps an existing true, so choosing the provider family survives a
            // failed write and its reload.
            state_.family.try_emplace(slotKey, false);
        }
        const auto* local = formLocalPick(pick);
        // A custom local pick joins the extra servers so detection keeps probing it.
        if (local && local->app == ZephraAILocalApp::custom &&
            !formHasExtra(state_.extraServers, local->port, local->loopback))
            state_.extraServers.push_back({ZephraAILocalApp::custom, local->port, local->loopback});
    }
    // No server list means detection is running.
    if (detect) state_.servers.reset();
    // Draws the state read so far before any asynchronous answer.
    updated();
    // Each callback holds only this weak reference; once life_ is destroyed with the model, late
    // answers return without touching it.
    std::weak_ptr<int> alive = life_;
    services_.projects([this, alive](std::vector<ZephraAIFormProject> projects) {
        if (alive.expired()) return;
        state_.projects = std::move(projects);
        updated();
    });
    // Projects are refreshed on every reload; servers are probed only when asked.
    if (!detect) return;
    services_.detect(state_.extraServers, [this, alive](std::vector<qevkit::ZephraAILocalServer> servers) {
        if (alive.expired()) return;
        state_.servers = std::move(servers);
        updated();
    });
}

void ZephraAIEngineFormModel::write(ZephraAIFormSlot slot, const ZephraAIPick& pick,
                                    const std::optional<std::string>& model) {
    // Nothing is written while the file cannot be read.
    if (unreadable()) return;
    // The ivu pick carries its model; for reviews the model goes as a separate argument.
    const auto result = slot == ZephraAIFormSlot::ivu ? shared_.setZephraAIIvu(pick, writtenBy_)
                                                      : shared_.setZephraAIReviews(pick, model, writtenBy_);
    if (result) {
        state_.note.reset();
    } else {
        // The error kind's numeric value picks the name, so this order must follow the kind enum;
        // kind 1 with text "x" gives io("x").
        static constexpr const char* kinds[] = {"refusedUnreadable", "io", "refusedName"};
        state_.note = ZephraAIFormCopy::notSaved(std::string(kinds[static_cast<int>(result.error().kind)]) + "(\"" +
                                                 result.error().text + "\")");
    }
    // Re-reads the file so the form shows what was saved, not what was asked, without probing
    // servers again.
    reload(false);
}

void ZephraAIEngineFormModel::chooseFamily(ZephraAIFormSlot slot, bool provider) {
    if (unreadable()) return;
    const std::string slotKey = key(slot);
    state_.family[slotKey] = provider;
    // Local family: writes ollama on its default port over IPv4 with the default local model.
    if (!provider) {
        const int port = qevkit::ZephraAIDefaults::ollamaPort;
        if (slot == ZephraAIFormSlot::reviews) {
            write(slot, ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, port, ZephraAILoopback::ipv4),
                  std::string(qevkit::ZephraAIDefaults::localModel));
        } else {
            write(slot,
                  ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, port, ZephraAILoopback::ipv4,
                                          std::string(qevkit::ZephraAIDefaults::localModel)),
                  std::nullopt);
        }
        return;
    }
    // Provider family: uses the drafted provider, OpenRouter when none is drafted.
    const ZephraAIProvider chosen = this->provider(slot);
    state_.draftProvider[slotKey] = chosen;
    // operator[] creates the draft entry when missing.
    std::string& draft = state_.modelDraft[slotKey];
    // An empty draft is seeded only for OpenRouter; other providers wait for a typed model.
    if (draft.empty()) draft = chosen == ZephraAIProvider::openrouter ? std::string(kFormOpenRouterModel) : "";
    // A draft that is not a plain id is left in the field but not written.
    const std::optional<std::string> model =
        qevkit::ZephraAIEngine::isPlainModelID(draft) ? std::optional(draft) : std::nullopt;
    if (slot == ZephraAIFormSlot::reviews)
        write(slot, ZephraAIPick::makeProvider(chosen), model);
    else
        write(slot, ZephraAIPick::makeProvider(chosen, model), std::nullopt);
}

void ZephraAIEngineFormModel::chooseProvider(ZephraAIFormSlot slot, ZephraAIProvider provider) {
    if (unreadable()) return;
    const std::string slotKey = key(slot);
    state_.draftProvider[slotKey] = provider;
    // Switching provider drops any typed model; only OpenRouter starts with one.
    state_.modelDraft[slotKey] = provider == ZephraAIProvider::openrouter ? std::string(kFormOpenRouterModel) : "";
    const std::optional<std::string> model =
        provider == ZephraAIProvider::openrouter ? std::optional(std::string(kFormOpenRouterModel)) : std::nullopt;
    if (slot == ZephraAIFormSlot::reviews)
        write(slot, ZephraAIPick::makeProvider(provider), model);
    else
        write(slot, ZephraAIPick::makeProvider(provider, model), std::nullopt);
}

// Neither writes nor redraws; the model is written only by commitModel.
void ZephraAIEngineFormModel::setModelDraft(ZephraAIFormSlot slot, std::string text) {
    // The field already shows the text; the view follows the invalid-model line itself.
    state_.modelDraft[key(slot)] = std::move(text);
}

void ZephraAIEngineFormModel::commitModel(ZephraAIFormSlot slot) {
    const auto found = state_.modelDraft.find(key(slot));
    // Nothing happens for a missing or invalid draft, or when the slot has no provider pick.
    if (found == state_.modelDraft.end() || !qevkit::ZephraAIEngine::isPlainModelID(found->second)) return;
    const auto* pick = formProviderPick(pickState(slot));
    if (!pick) return;
    const std::string typed = found->second;
    // Keeps the pick's provider and consent; only the model changes.
    if (slot == ZephraAIFormSlot::reviews)
        write(slot, ZephraAIPick::makeProvider(pick->provider, std::nullopt, pick->consent), typed);
    else
        write(slot, ZephraAIPick::makeProvider(pick->provider, typed, pick->consent), std::nullopt);
}

void ZephraAIEngineFormModel::chooseFreeModel(ZephraAIFormSlot slot, const std::string& id) {
    if (unreadable()) return;
    state_.modelDraft[key(slot)] = id;
    commitModel(slot);
    // Redraws even when commitModel wrote nothing, so the chosen id shows in the field.
    updated();
}

void ZephraAIEngineFormModel::setKeyDraft(ZephraAIFormSlot slot, std::string text) {
    state_.keyDraft[key(slot)] = std::move(text);
}

void ZephraAIEngineFormModel::saveKey(ZephraAIFormSlot slot, ZephraAIProvider provider) {
    std::string& draft = state_.keyDraft[key(slot)];
    const std::string text = draft;
    // Blank input, after trimming spaces and tabs, or a provider already waiting leaves the draft
    // as it is.
    if (qevkit::trimmedOf(text, " \t").empty() || state_.keyBusy.contains(provider)) return;
    // The draft is cleared and the provider marked busy before the call, so a second press cannot
    // send it again.
    draft.clear();
    state_.keyBusy.insert(provider);
    updated();
    std::weak_ptr<int> alive = life_;
    services_.saveKey(text, provider, [this, alive, provider](ZephraAIFormServices::KeyResult result) {
        if (!alive.expired()) keyAnswered(provider, result);
    });
}

// Shared by saveKey and removeKey.
void ZephraAIEngineFormModel::keyAnswered(ZephraAIProvider provider, const ZephraAIFormServices::KeyResult& result) {
    // A failed removal shows the same line as a failed save.
    if (result)
        state_.note.reset();
    else
        state_.note = ZephraAIFormCopy::keyNotSavedError(result.error());
    // The row stays busy until the keyring says what is saved now.
    readKeys([this, provider](const ZephraAIFormServices::KeyStatuses&) { state_.keyBusy.erase(provider); });
    // Shows the note at once, while the row is still busy.
    updated();
}

// The keyring answers on the GUI thread when it answers; the form is drawn
// meanwhile, each row checking. An answer within the call (a binding that
// answers at once) redraws with the caller's own redraw.
void ZephraAIEngineFormModel::readKeys(std::function<void(const ZephraAIFormServices::KeyStatuses&)> then) {
    std::weak_ptr<int> alive = life_;
    // True only while keyStatuses runs; an answer given within the call skips its own redraw.
    auto within = std::make_shared<bool>(true);
    services_.keyStatuses([this, alive, within, then = std::move(then)](ZephraAIFormServices::KeyStatuses keys) {
        if (alive.expired()) return;
        // Merges the answer; providers it leaves out keep their last status.
        for (auto& [provider, status] : keys) state_.keys[provider] = std::move(status);
        then(state_.keys);
        if (!*within) updated();
    });
    *within = false;
}

void ZephraAIEngineFormModel::removeKey(ZephraAIProvider provider) {
    // Ignores a second request while a save or removal for this provider waits.
    if (state_.keyBusy.contains(provider)) return;
    state_.keyBusy.insert(provider);
    updated();
    std::weak_ptr<int> alive = life_;
    services_.removeKey(provider, [this, alive, provider](ZephraAIFormServices::KeyResult result) {
        if (!alive.expired()) keyAnswered(provider, result);
    });
}

void ZephraAIEngineFormModel::chooseLocalModel(ZephraAIFormSlot slot, const qevkit::ZephraAILocalServer& server,
                                               const qevkit::ZephraAILocalModel& model) {
    // Models on a remote locality are never written.
    if (unreadable() || model.locality == qevkit::ZephraAILocality::remote) return;
    if (slot == ZephraAIFormSlot::reviews)
        write(slot, ZephraAIPick::makeLocal(server.app, server.port, server.loopback), model.name);
    else
        write(slot, ZephraAIPick::makeLocal(server.app, server.port, server.loopback, model.name), std::nullopt);
}

void ZephraAIEngineFormModel::toggleConsent(ZephraAIFormSlot slot, const ZephraAIFormProject& project, bool on) {
    if (unreadable()) return;
    if (!on) {
        setConsent(slot, project, false);
        return;
    }
    // Kept until answerConsent; the view shows the question while it is set.
    state_.consentAsk = State::ConsentAsk{slot, project};
    updated();
}

void ZephraAIEngineFormModel::answerConsent(bool allow) {
    if (!state_.consentAsk) return;
    const State::ConsentAsk ask = *state_.consentAsk;
    // Cleared before writing, so the reload and redraw after write no longer show the question.
    state_.consentAsk.reset();
    if (allow)
        setConsent(ask.slot, ask.project, true);
    else
        updated();
}

void ZephraAIEngineFormModel::setConsent(ZephraAIFormSlot slot, const ZephraAIFormProject& project, bool allowed) {
    const auto* pick = formProviderPick(pickState(slot));
    // Consent belongs to provider picks; a local pick is left alone.
    if (!pick) return;
    std::vector<std::string> list;
    // A record made for another provider is not reused; the list starts empty.
    if (pick->consent && pick->consent->provider == pick->provider) list = pick->consent->projects;
    const std::string resolved = formResolved(project.root);
    // Drops every entry that resolves to the same root, so "/p/./x" and "/p/x" collapse; allowing
    // appends the resolved form once.
    std::erase_if(list, [&](const std::string& path) { return formResolved(path) == resolved; });
    if (allowed) list.push_back(resolved);
    // Each change restamps the record with the current UTC time in seconds.
    qevkit::ZephraAIConsent consent{pick->provider, std::move(list),
                                    qevkit::InternetDateTime::utcSeconds(clock_->now())};
    write(slot, ZephraAIPick::makeProvider(pick->provider, pick->model, std::move(consent)), std::nullopt);
}

void ZephraAIEngineFormModel::openAddServer() {
    if (unreadable()) return;
    state_.serverError.reset();
    state_.addingServer = true;
    updated();
}

void ZephraAIEngineFormModel::setServerHost(std::string text) { state_.serverHost = std::move(text); }

void ZephraAIEngineFormModel::setServerPort(std::string text) { state_.serverPort = std::move(text); }

void ZephraAIEngineFormModel::cancelAddServer() {
    state_.addingServer = false;
    updated();
}

void ZephraAIEngineFormModel::addServer() {
    // The host is checked before the port, so only one error shows at a time; either error keeps
    // the sheet open.
    const auto loopback = typedLoopback(state_.serverHost);
    if (!loopback) {
        state_.serverError =
            ZephraAIFormCopy::addServerRefused(std::string(qevkit::trimmedOf(state_.serverHost, " \t")));
        updated();
        return;
    }
    const auto port = typedPort(state_.serverPort);
    if (!port) {
        state_.serverError = ZephraAIFormCopy::addServerBadPort();
        updated();
        return;
    }
    // A port and loopback already listed are not added again.
    if (!formHasExtra(state_.extraServers, *port, *loopback))
        state_.extraServers.push_back({ZephraAILocalApp::custom, *port, *loopback});
    state_.addingServer = false;
    // Reload with detection so the new server is probed at once.
    reload(true);
}

std::optional<ZephraAILoopback> ZephraAIEngineFormModel::typedLoopback(std::string_view text) {
    // Trims all ASCII whitespace and lowercases, so "  LocalHost " gives IPv4.
    std::string lowered(qevkit::trimmedOf(text, " \t\n\r\v\f"));
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lowered == "127.0.0.1" || lowered == "localhost") return ZephraAILoopback::ipv4;
    if (lowered == "::1" || lowered == "[::1]") return ZephraAILoopback::ipv6;
    return std::nullopt;
}

std::optional<int> ZephraAIEngineFormModel::typedPort(std::string_view text) {
    // Only spaces and tabs are trimmed here, unlike the host.
    std::string_view trimmed = qevkit::trimmedOf(text, " \t");
    if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
    // Rejects empty text and a second sign: "+8080" gives 8080, "++8080" gives none.
    if (trimmed.empty() || trimmed.front() == '+') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // Fails on overflow or trailing text: "80x" stops at "x" and gives none.
    if (error != std::errc{} || end != trimmed.data() + trimmed.size()) return std::nullopt;
    // A negative number that reads is refused here if it is not a valid port.
    if (!qevkit::ZephraAIEngine::isValidPort(value)) return std::nullopt;
    return static_cast<int>(value);
}

ZephraAIEngineFormModel::StateLook ZephraAIEngineFormModel::stateLook(const std::optional<std::string>& word) {
    using Kind = qevkit::HonestState::Kind;
    // The text shown is the word itself, or the not-read line when there is none.
    const std::string text = word.value_or(ZephraAIFormCopy::stateNotRead());
    if (word) {
        for (Kind kind : qevkit::kAllHonestStateKinds) {
            // Only a word equal to one kind's word is matched.
            if (qevkit::word(kind) != *word) continue;
            switch (kind) {
                case Kind::neverOpened: return {"circle.dashed", true, text};
                case Kind::partiallyReviewed: return {"circle.lefthalf.filled", true, text};
                // A complete clean review is the one state that does not warn.
                case Kind::completeClean: return {"circle", false, text};
                case Kind::completeWithFindings: return {"circle.fill", true, text};
            }
        }
    }
    // No word, an unknown word or a kind outside the four cases gets the warning question mark.
    return {"questionmark.circle", true, text};
}

std::string ZephraAIEngineFormModel::serverTitle(const qevkit::ZephraAILocalServer& server) {
    // A custom server is titled by its port alone.
    if (server.app == ZephraAILocalApp::custom) return ZephraAIFormCopy::customServer(server.port);
    // llama.cpp on 8080 is titled with the brand names of llamacpp, localai and mlx together.
    if (server.app == ZephraAILocalApp::llamacpp && server.port == 8080)
        return ZephraAIFormCopy::port8080(formAppName(ZephraAILocalApp::llamacpp) + ", " +
                                          formAppName(ZephraAILocalApp::localai) + ", " +
                                          formAppName(ZephraAILocalApp::mlx));
    return formAppName(server.app);
}

std::string ZephraAIEngineFormModel::memoryLine(const qevkit::ZephraAILocalModel& model) {
    using Memory = qevkit::ZephraAIMemory;
    // Remote models say they are refused before any size.
    if (model.locality == qevkit::ZephraAILocality::remote) return ZephraAIFormCopy::remoteRefused();
    // Loaded models show their memory size, and the download size when known.
    if (const auto* loaded = std::get_if<Memory::InMemory>(&model.memory.value)) {
        if (loaded->download)
            return ZephraAIFormCopy::memoryLoaded(ZephraAIFormCopy::bytes(loaded->bytes),
                                                  ZephraAIFormCopy::bytes(*loaded->download));
        return ZephraAIFormCopy::memoryLoadedOnly(ZephraAIFormCopy::bytes(loaded->bytes));
    }
    if (const auto* download = std::get_if<Memory::DownloadOnly>(&model.memory.value))
        return ZephraAIFormCopy::memoryDownloadOnly(ZephraAIFormCopy::bytes(download->bytes));
    // No size is known in any other case.
    return ZephraAIFormCopy::memoryNotMeasured();
}

}  // namespace ivukit
