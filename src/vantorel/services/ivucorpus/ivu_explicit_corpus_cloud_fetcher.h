#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/wording/explicit/ivu_explicit_corpus_cloud.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

// The word list's fetcher in the application: the endpoint read on the GUI
// thread, the credentials and the request on the worker pool, the answer
// back on the GUI thread while the fetcher lives.
class IvuExplicitCorpusCloudFetcher final : public ivukit::IvuExplicitCorpusFetching {
public:
    struct Parts {
        std::function<std::optional<std::string>()> endpoint;  // GUI thread; none: not signed in
        std::function<std::unique_ptr<qevkit::TeamCloudHttp>()> http;
        ivukit::IvuExplicitCorpusCloud::CredentialsRead credentials;
    };

    IvuExplicitCorpusCloudFetcher(Parts parts, std::shared_ptr<WorkerPool> pool);
    // The team cloud's libcurl client and the device vault on `keyring`.
    static Parts live(std::function<std::optional<std::string>()> endpoint, qevkit::KeychainPrimitives keyring);

    void fetchCorpus(std::function<void(ivukit::IvuExplicitCorpusFetch)> done) override;

private:
    Parts parts_;
    std::shared_ptr<WorkerPool> pool_;
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};

// Hands the fetcher and the sealed file under `dataFolder` (its key in
// `keyring`) to the synchroniser, then settles it with the user's choice.
void installExplicitCorpusCloud(ivukit::IvuExplicitCorpusSync& sync,
                                std::shared_ptr<IvuExplicitCorpusCloudFetcher> fetcher, const std::string& dataFolder,
                                qevkit::KeychainPrimitives keyring, std::optional<bool> explicitChosen);

}  // namespace vantorel
