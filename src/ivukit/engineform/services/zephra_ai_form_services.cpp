/*
 * Fills the form's service callbacks left empty, deriving them from keyStatus and removeKey.
 * Supplied callbacks stay as given.
 */
#include "ivukit/engineform/services/zephra_ai_form_services.h"

namespace ivukit {

ZephraAIFormServices ZephraAIFormServices::withDefaults(std::shared_ptr<const qevkit::Clock> clock) const {
    ZephraAIFormServices filled = *this;
    if (!filled.connection) {
        // Knows keys only, with no OAuth record.
        filled.connection = [key = keyStatus, clock](qevkit::ZephraAIProvider provider) {
            return qevkit::ZephraAIConnection::derive(key(provider), qevkit::ZephraAIOAuthRecordStatus::none(),
                                                      clock->now());
        };
    }
    if (!filled.keyStatuses) {
        // Answers within the call, so the form redraws with its caller.
        filled.keyStatuses = [key = keyStatus](Done<KeyStatuses> done) {
            KeyStatuses all;
            for (qevkit::ZephraAIProvider provider : qevkit::ZephraAIProviders::allCases) all[provider] = key(provider);
            done(std::move(all));
        };
    }
    if (!filled.connections) {
        // Filled after connection, so it uses the default when none was given.
        filled.connections = [connection = filled.connection](Done<Connections> done) {
            Connections all;
            for (qevkit::ZephraAIProvider provider : qevkit::ZephraAIProviders::allCases)
                all[provider] = connection(provider);
            done(std::move(all));
        };
    }
    if (!filled.disconnect) {
        // Only success reaches done; the error text is dropped.
        filled.disconnect = [remove = removeKey](qevkit::ZephraAIProvider provider, Done<bool> done) {
            remove(provider, [done = std::move(done)](KeyResult result) { done(result.has_value()); });
        };
    }
    if (!filled.readiness) {
        filled.readiness = [](qevkit::ZephraAIProvider) { return ZephraAISignInReadiness::keyOnly; };
    }
    return filled;
}

}  // namespace ivukit
