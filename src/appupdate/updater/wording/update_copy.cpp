/*
 * Turns an UpdateStatus into the localized text and flags of the update card. Every string is
 * looked up in L10n::shared() at call time, and dates and relative times use its format locale.
 * Text therefore follows whatever locale is active when UpdateCardModel::make runs. make asks the
 * UpdateCopy functions for headline, detail, reason and action, and derives from the status kind
 * whether the primary button shows, is enabled or restarts. toneOf picks the card colour from the
 * status's honest class.
 */
#include "appupdate/updater/wording/update_copy.h"

#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace appupdate {

namespace {

using qevkit::L10n;
namespace L10nFormat = qevkit::L10nFormat;

// args supply the named values the looked-up text takes; the default is none.
std::string copyText(const char* key, const qevkit::L10nArgs& args = {}) { return L10n::shared().t(key, args); }

std::string copyLocale() { return L10n::shared().formatLocale(); }

std::string channelProblemKey(UpdateChannel::Problem problem) {
    switch (problem) {
        case UpdateChannel::Problem::noFeed: return "qev.update.why.noFeed";
        case UpdateChannel::Problem::insecureFeed: return "qev.update.why.insecureFeed";
        case UpdateChannel::Problem::noPublicKey: return "qev.update.why.noPublicKey";
        case UpdateChannel::Problem::malformedPublicKey: return "qev.update.why.malformedPublicKey";
    }
    // Reached only for a value outside the four enumerators; it falls back to the noFeed text.
    return "qev.update.why.noFeed";
}

std::string cantCheckReason(const CantCheck& why, const std::string& app) {
    using K = CantCheck::Kind;
    switch (why.kind) {
        // A missing channel is explained by its problem, through channelProblemKey.
        case K::noChannel: return L10n::shared().t(channelProblemKey(why.problem));
        case K::httpStatus: return copyText("qev.update.why.httpStatus", {{"status", std::to_string(why.code)}});
        case K::feedStale:
            // The signing time is shown as a date without time of day.
            return copyText("qev.update.why.feedStale",
                            {{"signed", L10nFormat::date(why.signedAt, L10nFormat::DateStyle::abbreviated,
                                                         L10nFormat::TimeStyle::omitted, copyLocale())}});
        case K::unreachable: return copyText("qev.update.why.unreachable");
        case K::unsignedFeed: return copyText("qev.update.why.unsignedFeed");
        case K::badFeedSignature: return copyText("qev.update.why.badFeedSignature");
        case K::feedRolledBack: return copyText("qev.update.why.feedRolledBack");
        case K::unreadableFeed: return copyText("qev.update.why.unreadableFeed");
        case K::notOurs: return copyText("qev.update.why.notOurs");
        case K::downloadFailed: return copyText("qev.update.why.downloadFailed");
        case K::noBuildDate: return copyText("qev.update.why.noBuildDate");
        case K::feedFromTheFuture: return copyText("qev.update.why.feedFromTheFuture");
        case K::feedOlderThanBuild: return copyText("qev.update.why.feedOlderThanBuild", {{"app", app}});
    }
    // Reached only for a kind outside the listed enumerators, giving the unreachable text.
    return copyText("qev.update.why.unreachable");
}

std::string refusalReason(const InstallRefusal& refusal, const std::string& app) {
    using K = InstallRefusal::Kind;
    switch (refusal.kind) {
        case K::unsignedRunningBuild: return copyText("qev.update.why.unsignedRunningBuild", {{"app", app}});
        case K::notWritable: return copyText("qev.update.why.notWritable", {{"app", app}, {"path", refusal.text}});
        case K::notInApplications:
            return copyText("qev.update.why.notInApplications", {{"app", app}, {"path", refusal.text}});
        case K::needsNewerSystem: return copyText("qev.update.why.needsNewerSystem", {{"version", refusal.text}});
        // Every other refusal kind shares the generic install failure text, naming only the
        // application.
        default: return copyText("qev.update.why.installFailed", {{"app", app}});
    }
}

}  // namespace

namespace UpdateCopy {

std::string headline(const UpdateStatus& status) {
    using K = UpdateStatus::Kind;
    switch (status.kind) {
        case K::notChecked: return copyText("qev.update.state.notChecked");
        case K::checking: return copyText("qev.update.state.checking");
        case K::upToDate: return copyText("qev.update.state.upToDate");
        // Only downloading, ready and cantInstall name the offered version, from status.version.
        case K::downloading: return copyText("qev.update.state.downloading", {{"version", status.version}});
        case K::ready: return copyText("qev.update.state.ready", {{"version", status.version}});
        case K::cantCheck: return copyText("qev.update.state.cantCheck");
        case K::cantInstall: return copyText("qev.update.state.cantInstall", {{"version", status.version}});
    }
    return {};
}

std::string detail(const UpdateStatus& status, const std::string& app, const std::string& version,
                   const std::string& build, bool automaticInstall, qevkit::TimePoint now) {
    using K = UpdateStatus::Kind;
    // The running application's name, version and build, shared by the details that describe the
    // installed copy.
    const qevkit::L10nArgs running{{"app", app}, {"version", version}, {"build", build}};
    switch (status.kind) {
        case K::notChecked: return copyText("qev.update.detail.notChecked", running);
        case K::upToDate: {
            auto args = running;
            // The check time is told relative to now, and the feed's signing time as a date only,
            // both in the format locale.
            args["checked"] =
                L10nFormat::relative(status.checkedAt, now, L10nFormat::RelativeUnitsStyle::full, copyLocale());
            args["signed"] = L10nFormat::date(status.feedSigned, L10nFormat::DateStyle::abbreviated,
                                              L10nFormat::TimeStyle::omitted, copyLocale());
            return copyText("qev.update.detail.upToDate", args);
        }
        case K::ready:
            // Which text is used depends on whether the update installs by itself on quit.
            return copyText(automaticInstall ? "qev.update.detail.readyOnQuit" : "qev.update.detail.readyManual");
        case K::cantCheck: {
            // Only the time of day of the last attempt is shown; without one, the not-measured
            // text takes its place.
            const auto time = status.lastTried ? L10nFormat::date(*status.lastTried, L10nFormat::DateStyle::omitted,
                                                                  L10nFormat::TimeStyle::shortened, copyLocale())
                                               : copyText("qev.honest.notMeasured");
            return copyText("qev.update.detail.cantCheck", {{"time", time}});
        }
        case K::checking:
        case K::downloading:
        // These kinds all show only which version is running.
        case K::cantInstall: return copyText("qev.update.detail.youAreOn", running);
    }
    return {};
}

std::optional<std::string> reason(const UpdateStatus& status, const std::string& app, qevkit::TimePoint) {
    // Only a failing state that carries its cause gets a reason line; every other status, and a
    // failing one without a cause, gets none.
    if (status.kind == UpdateStatus::Kind::cantCheck && status.reason) return cantCheckReason(*status.reason, app);
    if (status.kind == UpdateStatus::Kind::cantInstall && status.refusal) return refusalReason(*status.refusal, app);
    return std::nullopt;
}

std::string primaryAction(const UpdateStatus& status) {
    using K = UpdateStatus::Kind;
    if (status.kind == K::ready) return copyText("qev.update.action.restart");
    // Both failure states offer a retry; every other state, checking included, offers a check.
    if (status.kind == K::cantCheck || status.kind == K::cantInstall) return copyText("qev.update.action.tryAgain");
    return copyText("qev.update.action.checkNow");
}

std::string updatedFrom(const std::string& version) {
    return copyText("qev.update.updatedFrom", {{"version", version}});
}

}  // namespace UpdateCopy

qevkit::ColorToken UpdateCardModel::toneOf(const UpdateStatus& status) {
    using HC = UpdateStatus::HonestClass;
    switch (status.honestClass()) {
        case HC::neverOpened: return qevkit::StateColor::unverified;
        case HC::partiallyReviewed: return qevkit::StateColor::attention;
        case HC::completeClean: return qevkit::StateColor::observed;
        case HC::completeFindings:
            // Findings read as attention when the update cannot install, and otherwise in the
            // accent's plate colour.
            return status.kind == UpdateStatus::Kind::cantInstall ? qevkit::StateColor::attention
                                                                  : qevkit::plateTop(qevkit::VantorAccent::vantorel);
    }
    // Fallback for an honest class outside the enumerators.
    return qevkit::StateColor::unverified;
}

UpdateCardModel UpdateCardModel::make(const Inputs& in) {
    UpdateCardModel m;
    m.overline = copyText("qev.update.overline");
    m.headline = UpdateCopy::headline(in.status);
    m.detail = UpdateCopy::detail(in.status, in.appName, in.version, in.build, in.automaticInstall, in.now);
    m.reason = UpdateCopy::reason(in.status, in.appName, in.now);
    if (in.updatedFrom) m.updatedFrom = UpdateCopy::updatedFrom(*in.updatedFrom);
    m.primaryTitle = UpdateCopy::primaryAction(in.status);
    const bool retries =
        in.status.kind == UpdateStatus::Kind::cantCheck || in.status.kind == UpdateStatus::Kind::cantInstall;
    // The button hides only when it would retry and there is no channel to retry with.
    m.primaryShown = in.hasChannel || !retries;
    m.primaryEnabled =
        in.status.kind != UpdateStatus::Kind::checking && in.status.kind != UpdateStatus::Kind::downloading;
    // Only the ready state turns the button into a restart.
    m.primaryRestarts = in.status.kind == UpdateStatus::Kind::ready;
    m.tone = toneOf(in.status);
    m.automaticChecks = in.automaticChecks;
    m.automaticInstall = in.automaticInstall;
    m.automaticChecksTitle = copyText("qev.update.automaticChecks");
    m.automaticChecksHelp = copyText("qev.update.automaticChecksHelp");
    m.automaticInstallTitle = copyText("qev.update.automaticInstall");
    m.automaticInstallHelp = copyText("qev.update.automaticInstallHelp");
    return m;
}

}  // namespace appupdate
