#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/providers/catalog/zephra_ai_provider.h"

namespace qevkit {

// How the user connects a provider: a browser sign-in with PKCE (some need
// an OAuth client registered for this application), or a pasted key.
struct ZephraAISignIn {
    enum class Kind { browser, keyOnly };
    Kind kind = Kind::keyOnly;
    bool needsRegisteredClient = false;  // for browser
    bool operator==(const ZephraAISignIn&) const = default;
};

// What a provider itself states about free use; data shown with the day it
// was measured, not a rule this system enforces.
struct ZephraAIFreeTier {
    struct Free {
        int perMinute = 0;
        int perDay = 0;
        bool operator==(const Free&) const = default;
    };
    struct FreeLimitsInConsole {
        bool dataUsedToImprove = false;
        bool operator==(const FreeLimitsInConsole&) const = default;
    };
    struct MonthlyCredit {
        int cents = 0;
        bool operator==(const MonthlyCredit&) const = default;
    };
    struct Trial {
        int dollars = 0;
        int days = 0;
        bool operator==(const Trial&) const = default;
    };
    struct EvaluationOnly {
        bool operator==(const EvaluationOnly&) const = default;
    };
    std::variant<Free, FreeLimitsInConsole, MonthlyCredit, Trial, EvaluationOnly> value;
    bool operator==(const ZephraAIFreeTier&) const = default;
};

struct ZephraAIProviderEntry {
    ZephraAIProvider provider = ZephraAIProvider::openrouter;
    ZephraAISignIn signIn;
    std::optional<ZephraAIFreeTier> free;  // none: the provider states no free tier
    std::vector<std::string> freeModels;
    bool operator==(const ZephraAIProviderEntry&) const = default;
};

namespace ZephraAIProviderCatalog {

// The day the free-tier figures and free models were taken from the providers.
inline constexpr std::string_view measuredOn = "2026-09-24";

// The order in which providers are listed everywhere.
const std::vector<ZephraAIProvider>& ranked();
// All of `ranked` for the assistant; for reviews only the review-capable ones, order kept.
std::vector<ZephraAIProvider> offered(bool forIvu);
const ZephraAIProviderEntry& entry(ZephraAIProvider provider);

}  // namespace ZephraAIProviderCatalog

}  // namespace qevkit
