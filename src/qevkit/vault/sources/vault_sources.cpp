/*
 * Gathers the facts a vault compile needs and shapes them into a VaultInput. `input` works only
 * from an in-memory Snapshot: it groups decisions by standardised root, builds the law's three
 * scopes and its reach receipts, and hands both to the projects. `withWork` must follow it to fill
 * each project's commits, by running git, and its ledger rows, from the project's docs folder. A
 * failed read becomes notRead rather than an empty list, while a docs folder that does not exist
 * counts as read with no rows.
 */
#include "qevkit/vault/sources/vault_sources.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/foundation/process/git_command.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit::VaultSources {

namespace {

// duration_cast truncates toward zero, so 1.5 seconds becomes exactly 1.5 s in TimePoint's own
// tick.
TimePoint vaultFromSeconds(double seconds) {
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds))};
}

// Truncates toward zero to whole epoch seconds, the form git's --since accepts here.
std::int64_t vaultWholeSeconds(TimePoint when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

}  // namespace

VaultRead<std::vector<VaultCommit>> commits(const std::string& root, TimePoint since, const ProcessRunning& runner) {
    struct stat st {};
    // Only existence is checked, and stat follows symlinks, so a ".git" file counts as well as a
    // directory.
    if (::stat((root + "/.git").c_str(), &st) != 0) return VaultRead<std::vector<VaultCommit>>::notRead();
    // Each line is short hash, committer time in unix seconds and subject, split by 0x1F, with at
    // most 1000 commits.
    const ProcessResult result = GitCommand::run(runner, GitCommand::kExecutable, root,
                                                 {"log", "--since=" + std::to_string(vaultWholeSeconds(since)),
                                                  "--date=unix", "--format=%h%x1f%ct%x1f%s", "-n", "1000"},
                                                 kGitTimeout);
    // A run that succeeds with empty output still counts as read, with no commits.
    if (result.launchFailed || result.timedOut || result.exitCode != 0)
        return VaultRead<std::vector<VaultCommit>>::notRead();
    return VaultRead<std::vector<VaultCommit>>::read(parseLog(result.stdoutText));
}

// Each non-empty line needs two separators and a middle field that parses completely as a number.
// For example "abc1234\x1F1700000000\x1FFix" gives sha "abc1234", subject "Fix" and 1700000000 s.
// Everything after the second separator is the subject, so a subject holding 0x1F stays whole.
std::vector<VaultCommit> parseLog(std::string_view output) {
    std::vector<VaultCommit> out;
    for (const std::string_view line : VaultText::split(output, '\n', true)) {
        const std::size_t first = line.find('\x1F');
        if (first == std::string_view::npos) continue;
        const std::size_t second = line.find('\x1F', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view seconds = line.substr(first + 1, second - first - 1);
        double value = 0;
        const auto parsed = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
        // The ptr check rejects trailing text such as "17x", and from_chars rejects a leading '+'
        // or a space.
        if (seconds.empty() || parsed.ec != std::errc() || parsed.ptr != seconds.data() + seconds.size()) continue;
        out.push_back(
            {std::string(line.substr(0, first)), std::string(line.substr(second + 1)), vaultFromSeconds(value)});
    }
    return out;
}

// When lstat fails, errno is re-read from a following stat. Only ENOENT means docs is truly
// absent, which yields read with no rows. Any other error yields notRead.
VaultRead<std::vector<VaultLedgerRow>> ledgerRows(const std::string& root, TimePoint changedSince) {
    using Rows = VaultRead<std::vector<VaultLedgerRow>>;
    const std::string docs = root + "/docs";
    struct stat st {};
    if (::lstat(docs.c_str(), &st) != 0) {
        struct stat followed {};
        return ::stat(docs.c_str(), &followed) == 0 || errno != ENOENT ? Rows::notRead() : Rows::read({});
    }
    // lstat does not follow links, so a symlinked docs is refused here. O_NOFOLLOW and O_DIRECTORY
    // make open refuse a symlink or a non-directory as well.
    if (!S_ISDIR(st.st_mode)) return Rows::notRead();
    UniqueFd folder(::open(docs.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) return Rows::notRead();
    std::vector<std::string> names;
    {
        // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate
        // is used and `folder` stays open for the fstatat and reads below. The duplicate is closed
        // by hand only when fdopendir fails.
        const int copy = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) {
            if (copy >= 0) ::close(copy);
            return Rows::notRead();
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // Sorting makes row order follow the byte order of file names, not readdir's order.
    std::sort(names.begin(), names.end());
    std::vector<VaultLedgerRow> rows;
    for (const std::string& name : names) {
        if (!name.ends_with(VaultLedger::suffix)) continue;
        struct stat entry {};
        // AT_SYMLINK_NOFOLLOW with S_ISREG skips symlinks and anything but regular files.
        if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode))
            continue;
        const TimePoint modified{std::chrono::duration_cast<TimePoint::duration>(
            std::chrono::seconds{entry.st_mtim.tv_sec} + std::chrono::nanoseconds{entry.st_mtim.tv_nsec})};
        // A file modified exactly at changedSince is kept, and only earlier ones are skipped.
        if (modified < changedSince) continue;
        // Reads through the folder descriptor, capped at kLedgerCap (512 KiB). A failed or empty
        // read skips just that file, so one bad ledger never turns the whole result into notRead.
        const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcomeInFolder(folder.get(), name, kLedgerCap);
        if (!read.isData() || read.bytes.empty()) continue;
        auto found = VaultLedger::openRows(repairedUtf8(read.bytes), "docs/" + name, modified);
        rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return Rows::read(std::move(rows));
}

// Any kind outside the four cases falls through to "active".
std::string_view statusWord(const DecisionStatus& status) {
    switch (status.kind) {
        case DecisionStatus::Case::active: return "active";
        case DecisionStatus::Case::superseded: return "superseded";
        case DecisionStatus::Case::deferred: return "deferred";
        case DecisionStatus::Case::dismissed: return "dismissed";
    }
    return "active";
}

// Lines are joined by '\n' and fields by '|', so the same decisions in a different order give a
// different digest. For example, id "d1", title "T", active and never drifted hashes the text
// "d1|T|active|false".
std::string decisionsKey(const std::vector<DecisionRecord>& decisions) {
    std::string text;
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        const DecisionRecord& d = decisions[i];
        if (i > 0) text += '\n';
        text += d.id + "|" + d.title + "|" + std::string(statusWord(d.status)) + "|" +
                (d.firstDriftedAt ? "true" : "false");
    }
    return VaultText::sha256(text);
}

// The drifted flag is set only for active decisions that have a firstDriftedAt. Roots that
// standardise to the same key share one list, which keeps input order.
std::map<std::string, std::vector<VaultDecision>> decisionsByRoot(const std::vector<DecisionRecord>& decisions,
                                                                  std::string_view home) {
    std::map<std::string, std::vector<VaultDecision>> out;
    for (const DecisionRecord& d : decisions) {
        if (d.status.kind == DecisionStatus::Case::dismissed) continue;
        out[VaultProject::standardRoot(d.repoRoot, home)].push_back(
            {d.id, d.title, std::string(statusWord(d.status)), d.decidedAt, d.docRef,
             d.firstDriftedAt.has_value() && d.status.kind == DecisionStatus::Case::active});
    }
    return out;
}

namespace {

// An absent or whitespace-only layer becomes a scope with only its rank set. Otherwise it is
// filled in and its body is hashed.
VaultBylawScope vaultLayerScope(VaultBylawRank rank, const std::optional<BylawLayerSnapshot>& layer) {
    if (!layer || !UnicodeText::hasNonWhitespace(layer->bodyMarkdown)) return VaultBylawScope{.rank = rank};
    return {rank,
            true,
            layer->version,
            layer->title,
            layer->bodyMarkdown,
            BylawService::hash(layer->bodyMarkdown),
            layer->updatedAt};
}

// Drifted is reported only for a reached row. A reach outside the four cases counts as notReached.
VaultReceiptState vaultReceiptStateOf(const BylawReachRow& row) {
    switch (row.reach) {
        case BylawReachRow::Reach::reached:
            return row.match == BylawReachRow::Match::drifted ? VaultReceiptState::drifted : VaultReceiptState::current;
        case BylawReachRow::Reach::notReached: return VaultReceiptState::notReached;
        case BylawReachRow::Reach::vendorAbsent: return VaultReceiptState::notOnThisMac;
        case BylawReachRow::Reach::disabledByOperator: return VaultReceiptState::turnedOff;
    }
    return VaultReceiptState::notReached;
}

}  // namespace

// Scopes come in the order enterprise, group, device. Unlike the other two, the device scope is
// always filled from the document, even when its body is blank. Without a measurement the receipts
// carry only a localized reason.
VaultBylaws bylaws(const BylawDocument& doc, const BylawReachSnapshot& reach, const VaultWords& words) {
    std::vector<VaultBylawScope> scopes{
        vaultLayerScope(VaultBylawRank::enterprise, doc.enterprise),
        vaultLayerScope(VaultBylawRank::group, doc.group),
        {VaultBylawRank::device, true, doc.version, doc.title, doc.bodyMarkdown, BylawService::hash(doc.bodyMarkdown),
         doc.updatedAt},
    };
    if (!reach.measured())
        return VaultBylaws(scopes, VaultReceipts::unmeasured(words.t("vl.vault.lawReachNotMeasured")));
    std::vector<VaultReceipt> rows;
    for (const BylawReachRow& row : reach.rows)
        rows.push_back({BylawReachCopy::toolLabel(row.target), row.path, vaultReceiptStateOf(row), row.fileChangedAt});
    return VaultBylaws(scopes, VaultReceipts::measured(reach.capturedAt, std::move(rows)));
}

// Dereferences words.l10n, which must not be null.
VaultInput input(const Snapshot& snapshot, TimePoint now, std::string timeZone, const VaultWords& words,
                 std::string_view home, const VaultProject::Listing& listing) {
    auto projects = VaultProject::fromWatchRoots(snapshot.watchRoots, snapshot.reviews,
                                                 decisionsByRoot(snapshot.decisions, home), words, home, listing);
    return VaultInput(now, std::move(timeZone), std::move(projects), bylaws(snapshot.document, snapshot.reach, words),
                      words.language, *words.l10n);
}

// Takes the input by value and returns the filled copy. Projects are read one after another, each
// git run with its own timeout.
VaultInput withWork(VaultInput input, const ProcessRunning& runner) {
    // Local midnight of `now` in the input's zone.
    const TimePoint commitsSince = VaultText::startOfDay(input.now, input.timeZone);
    // 604,800 seconds is seven days.
    const TimePoint ledgersSince = input.now - std::chrono::seconds{604'800};
    for (VaultProject& project : input.projects) {
        project.shipped = commits(project.root, commitsSince, runner);
        project.ledgers = ledgerRows(project.root, ledgersSince);
    }
    return input;
}

}  // namespace qevkit::VaultSources
