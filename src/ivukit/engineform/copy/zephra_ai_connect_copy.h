#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/providers/connection/zephra_ai_provider_catalog.h"

namespace ivukit {

// Every text of the accounts card and the two free-model lines of the
// provider rows, in the active language. Numbers and dates follow the
// active language's locale.
namespace ZephraAIConnectCopy {

std::string overline();
std::string lead();
std::string connectedBrowser();
std::string connectedKey();
std::string notConnected();
std::string unreadable();
std::string notSetUp();
std::string checking();
std::string connect();
std::string signInAgain();
std::string getKey();
std::string pasteKey();
std::string disconnect();
std::string retry();
std::string cancelThere();
std::string badgeFree();
std::string badgeCredit();
std::string badgeTesting();
std::string badgeTrial();
std::string freeNone();
std::string helpBrowser();
std::string helpNotSetUp();
std::string helpUnreadable();
std::string helpExpired();
std::string helpDisconnected();
std::string outcomeCancelled();
std::string outcomeStateMismatch();
std::string outcomeFailed();
std::string outcomeDisconnectFailed();
std::string freeModels();
std::string anyModel();
// The new text of a waiting browser sign-in's button.
std::string cancelSignIn();

// "expired {{date}}": abbreviated date and shortened time.
std::string expired(qevkit::L10nFormat::TimePoint on);
// The day the free-tier facts were taken, in the language's abbreviated
// form, named as that day in every time zone.
std::string measuredDate();
std::string freeInConsole();
std::string freeEvaluation();
std::string freeLimits(int perMinute, int perDay);
std::string freeCredit(int cents);
std::string freeTrial(int dollars, int days);

struct FreeLine {
    std::optional<std::string> badge;
    std::string line;
    bool operator==(const FreeLine&) const = default;
};
// The badge chip (if any) and the free-tier line of one provider.
FreeLine free(const std::optional<qevkit::ZephraAIFreeTier>& tier);

}  // namespace ZephraAIConnectCopy

}  // namespace ivukit
