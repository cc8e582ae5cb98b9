/*
 * make fills each service closure of the form's services value from this recorder's tables and
 * failure flags, and logs every call. Tests set the tables and flags, call make, drive the form
 * and then inspect the logs. With answerAtOnce false, save and disconnect park their completions.
 * Connect always parks, and key statuses park when statusesLater is set. answerStatuses and
 * finishConnect release the oldest parked completion, while cancelConnect releases the newest.
 */
#pragma once
// A services value for the engine form that records every call and answers
// from fixed tables. Slow operations keep their completions until the test
// answers them, so the form's waiting states can be seen.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/engineform/services/zephra_ai_form_services.h"

namespace testsupport {

struct RecordingFormServices {
    using Provider = qevkit::ZephraAIProvider;
    using Services = ivukit::ZephraAIFormServices;

    std::map<Provider, qevkit::ZephraAIKeyStatus> keys;
    std::map<Provider, qevkit::ZephraAIConnection> connections;
    std::map<Provider, ivukit::ZephraAISignInReadiness> readiness;
    std::vector<ivukit::ZephraAIFormProject> projects;
    std::vector<qevkit::ZephraAILocalServer> servers;
    qevkit::QevConfig legacy;
    std::string saveError;    // non-empty: saving fails with it
    std::string removeError;  // non-empty: removing fails with it
    bool disconnectFails = false;
    bool answerAtOnce = true;    // false: completions wait in the lists below
    bool statusesLater = false;  // true: the key statuses wait in `pendingStatuses`

    // Each detect call logs the extra servers it was given, so a test can check what the form
    // asked to probe.
    std::vector<std::vector<ivukit::ZephraAIExtraServer>> detectCalls;
    std::vector<std::pair<std::string, Provider>> savedKeys;
    std::vector<Provider> removedKeys, keyPages, revokePages, disconnects, cancels;
    std::vector<Provider> connectCalls;
    std::vector<Services::Done<ivukit::ZephraAIConnectOutcome>> pendingConnects;
    std::vector<Services::Done<Services::KeyResult>> pendingKeys;
    std::vector<Services::Done<bool>> pendingDisconnects;
    std::vector<Services::Done<Services::KeyStatuses>> pendingStatuses;

    // The value handed to the form; it calls back into this recorder, which
    // must outlive it.
    Services make(bool withRevoke = true, bool withConnection = true) {
        Services services;
        services.detect = [this](std::vector<ivukit::ZephraAIExtraServer> extra,
                                 Services::Done<std::vector<qevkit::ZephraAILocalServer>> done) {
            detectCalls.push_back(std::move(extra));
            done(servers);
        };
        services.keyStatus = [this](Provider p) {
            const auto found = keys.find(p);
            // A provider missing from `keys` reads as not saved.
            return found == keys.end() ? qevkit::ZephraAIKeyStatus::notSaved() : found->second;
        };
        // When statusesLater is false, keyStatuses stays unset, so the form only has the
        // per-provider keyStatus reader.
        if (statusesLater)
            services.keyStatuses = [this](Services::Done<Services::KeyStatuses> done) {
                pendingStatuses.push_back(std::move(done));
            };
        services.saveKey = [this](std::string key, Provider p, Services::Done<Services::KeyResult> done) {
            // The key is logged before its outcome is known, so a failed save still appears in
            // savedKeys.
            savedKeys.emplace_back(key, p);
            auto answer = [this, p, done = std::move(done)] {
                // On success the key turns saved and the provider connected through the key; on
                // failure saveError goes back as the unexpected value.
                if (!saveError.empty()) return done(std::unexpected(saveError));
                keys[p] = qevkit::ZephraAIKeyStatus::saved();
                connections[p] = qevkit::ZephraAIConnection::connected(qevkit::ZephraAIConnection::Via::key, {});
                done({});
            };
            if (answerAtOnce)
                answer();
            else
                pendingKeys.push_back([answer](Services::KeyResult) { answer(); });
        };
        services.removeKey = [this](Provider p, Services::Done<Services::KeyResult> done) {
            removedKeys.push_back(p);
            // Removal always answers at once; on failure the key status is left as it was.
            if (!removeError.empty()) return done(std::unexpected(removeError));
            keys[p] = qevkit::ZephraAIKeyStatus::notSaved();
            done({});
        };
        services.projects = [this](Services::Done<std::vector<ivukit::ZephraAIFormProject>> done) { done(projects); };
        services.legacy = [this] { return legacy; };
        // Without a connection, the connection, readiness, connect, cancel and disconnect services
        // all stay unset.
        if (withConnection) {
            services.connection = [this](Provider p) {
                const auto found = connections.find(p);
                return found == connections.end() ? qevkit::ZephraAIConnection::notConnected() : found->second;
            };
            services.readiness = [this](Provider p) {
                const auto found = readiness.find(p);
                // A provider missing from `readiness` reads as key-only.
                return found == readiness.end() ? ivukit::ZephraAISignInReadiness::keyOnly : found->second;
            };
            services.connect = [this](Provider p, Services::Done<ivukit::ZephraAIConnectOutcome> done) {
                connectCalls.push_back(p);
                // Connect never answers on its own; finishConnect or cancelConnect completes it.
                pendingConnects.push_back(std::move(done));
            };
            services.cancelConnect = [this](Provider p) {
                cancels.push_back(p);
                // Cancelling with nothing waiting only logs the cancel; otherwise the newest
                // waiting connect completes as cancelled.
                if (pendingConnects.empty()) return;
                auto done = std::move(pendingConnects.back());
                pendingConnects.pop_back();
                done(ivukit::ZephraAIConnectOutcome::cancelled);
            };
            services.disconnect = [this](Provider p, Services::Done<bool> done) {
                disconnects.push_back(p);
                auto answer = [this, p, done = std::move(done)] {
                    // A failing disconnect leaves the connection in place and reports false.
                    if (!disconnectFails) connections[p] = qevkit::ZephraAIConnection::notConnected();
                    done(!disconnectFails);
                };
                if (answerAtOnce)
                    answer();
                else
                    pendingDisconnects.push_back([answer](bool) { answer(); });
            };
        }
        services.openKeyPage = [this](Provider p) { keyPages.push_back(p); };
        if (withRevoke) services.openRevokePage = [this](Provider p) { revokePages.push_back(p); };
        return services;
    }

    // Answers the oldest waiting key-status read from `keys`.
    void answerStatuses() {
        // There must be a waiting read; the oldest goes first.
        auto done = std::move(pendingStatuses.front());
        pendingStatuses.erase(pendingStatuses.begin());
        Services::KeyStatuses all;
        // Every provider gets an entry, defaulting to not saved, so the answer is complete even
        // when `keys` is sparse.
        for (Provider p : qevkit::ZephraAIProviders::allCases)
            all[p] = keys.contains(p) ? keys.at(p) : qevkit::ZephraAIKeyStatus::notSaved();
        done(std::move(all));
    }

    void finishConnect(ivukit::ZephraAIConnectOutcome outcome) {
        // Connects finish oldest first here, while cancelConnect takes the newest.
        auto done = std::move(pendingConnects.front());
        pendingConnects.erase(pendingConnects.begin());
        done(outcome);
    }
};

}  // namespace testsupport
