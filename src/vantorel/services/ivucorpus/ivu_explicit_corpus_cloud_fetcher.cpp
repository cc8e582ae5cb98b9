/*
 * Fetches the explicit corpus from the team cloud on the worker pool, and wires a fetcher into a
 * corpus sync. Parts hold an endpoint source, an HTTP client factory and credentials. live builds
 * these with a curl client and the keyring's device vault credentials.
 */
#include "vantorel/services/ivucorpus/ivu_explicit_corpus_cloud_fetcher.h"

#include "ivukit/wording/explicit/ivu_explicit_corpus_vault.h"
#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

namespace vantorel {

IvuExplicitCorpusCloudFetcher::IvuExplicitCorpusCloudFetcher(Parts parts, std::shared_ptr<WorkerPool> pool)
    : parts_(std::move(parts)), pool_(std::move(pool)) {}

IvuExplicitCorpusCloudFetcher::Parts IvuExplicitCorpusCloudFetcher::live(
    std::function<std::optional<std::string>()> endpoint, qevkit::KeychainPrimitives keyring) {
    return {std::move(endpoint), [] { return std::make_unique<CurlTeamCloudHttp>(); },
            ivukit::IvuExplicitCorpusCloud::deviceVaultCredentials(std::move(keyring))};
}

void IvuExplicitCorpusCloudFetcher::fetchCorpus(std::function<void(ivukit::IvuExplicitCorpusFetch)> done) {
    // With no endpoint source, or one that gives none, the endpoint passed to the fetch is empty.
    const std::string endpoint = parts_.endpoint ? parts_.endpoint().value_or("") : "";
    pool_->run(
        guard_.get(),
        [endpoint, http = parts_.http, credentials = parts_.credentials] {
            using K = ivukit::IvuExplicitCorpusFetch::Kind;
            // A fresh client is made for each fetch; without a factory or a client, the result is
            // unreachable with nothing fetched.
            auto client = http ? http() : nullptr;
            if (!client) return ivukit::IvuExplicitCorpusFetch{K::unreachable, {}, 0};
            return ivukit::IvuExplicitCorpusCloud::fetch(endpoint, *client, credentials);
        },
        std::move(done));
}

void installExplicitCorpusCloud(ivukit::IvuExplicitCorpusSync& sync,
                                std::shared_ptr<IvuExplicitCorpusCloudFetcher> fetcher, const std::string& dataFolder,
                                qevkit::KeychainPrimitives keyring, std::optional<bool> explicitChosen) {
    sync.install(std::move(fetcher), ivukit::IvuExplicitCorpusVault(
                                         ivukit::IvuExplicitCorpusVault::defaultPath("vantorel", dataFolder),
                                         std::make_shared<ivukit::IvuExplicitCorpusKeychain>(std::move(keyring))));
    // After the fetcher and the vault at its default path under the data folder are installed, the
    // sync is reconciled with the user's explicit choice, which may be unset.
    sync.reconcile(explicitChosen, false);
}

}  // namespace vantorel
