/*
 * Saves the review settings into each watch root and reports the result repository by repository.
 * The pane decides, through routingWriteFor and enabledWriteFor, whether the models and the
 * enabled flag overwrite what a repository already holds. writeConfigToDisk then runs once for
 * each root, with a copy of the config narrowed to that root. Incomplete writes are merged into
 * one tally, hard failures are listed, and afterwards the full configuration is stored whatever
 * happened.
 */
#include "qevkit/review/settingssave/review_settings_save.h"

#include <sys/stat.h>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"

namespace qevkit {

namespace {

void append(std::vector<QevService::ConfigWriteIncomplete::Repo>& into,
            const std::vector<QevService::ConfigWriteIncomplete::Repo>& from) {
    // Appends in order, keeping entries that repeat across roots.
    into.insert(into.end(), from.begin(), from.end());
}

}  // namespace

std::string ReviewSettingsSaveOutcome::errorDescription() const {
    // The merged tally's own description comes first, then one sentence for each failed
    // repository, each preceded by a space.
    std::string out = repos.errorDescription();
    for (const auto& f : failed) {
        out += ' ';
        out += L10n::shared().t(
            "vl.qev.saveRepoFailed",
            {{"repo", LexicalPath::lastComponentOrRoot(f.root)}, {"path", f.path}, {"reason", f.reason}});
    }
    return out;
}

ReviewSettingsSaveOutcome saveReviewSettings(const ReviewSettingsSaveRequest& request,
                                             const ReviewSettingsSaveContext& context) {
    const auto routing = routingWriteFor(request.pane);
    const auto enabled = enabledWriteFor(request.pane, request.pipelineEnabledAtOpen, request.config.enabled);

    // The writer stops at the first repository it cannot write; handing it
    // one root at a time lets the others be saved all the same.
    ReviewSettingsSaveOutcome outcome;
    // The same writer context, with the caller's clock, is used for every per-root write.
    QevService::ConfigWriteContext writer{context.clock, {}};
    // A copy of the full config whose watchRoots alone is replaced on each pass.
    QevConfig one = request.config;
    const std::size_t total = request.config.watchRoots.size();
    for (std::size_t i = 0; i < total; ++i) {
        const std::string& root = request.config.watchRoots[i];
        one.watchRoots = {root};
        auto written = QevService::writeConfigToDisk(one, routing, enabled, request.readerLanguage,
                                                     request.readerTable.get(), writer);
        if (written) {
            // The writer passes over a root that is not there; it counts as nothing.
            struct stat st {};
            // An empty root, or one that stat cannot examine for any reason, leaves the written
            // count unchanged.
            if (!root.empty() && ::stat(root.c_str(), &st) == 0) ++outcome.repos.written;
        } else if (written.error().kind == QevService::ConfigWriteError::Kind::incomplete) {
            const auto& part = written.error().incomplete;
            outcome.repos.written += part.written;
            append(outcome.repos.notRewritten, part.notRewritten);
            append(outcome.repos.staysOff, part.staysOff);
            append(outcome.repos.refusedLinks, part.refusedLinks);
        } else {
            // Any other error records the root with the error's path and reason, and the loop goes
            // on to the next root.
            outcome.failed.push_back({root, written.error().path, written.error().reason});
        }
        // Progress is reported after every root, whether or not it succeeded: with three roots,
        // (1, 3), (2, 3), (3, 3). With no roots there is no call.
        if (context.progress) context.progress(i + 1, total);
    }
    // The request's config, with all its roots, is stored even when no repository was written.
    if (context.storeConfig) context.storeConfig(request.config);
    return outcome;
}

}  // namespace qevkit
