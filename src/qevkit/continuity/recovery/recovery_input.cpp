/*
 * Builds one frozen project's RecoveryInput from its recovery folder: the copied pre-crash
 * manifest, the frozen status and worktree.txt. For each manifest lane it reads the transcript
 * tail and counts the checklist items of each ledger that tail touched, reading them in the lane's
 * worktree. Blocked items become decisions, scratchpad citations become evidence, and each
 * attributed file gets a state. Status paths that no lane attributes are listed as unattributed.
 */
#include "qevkit/continuity/recovery/recovery_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::ContinuityRecovery {

namespace {

// A linear search that keeps first-seen order, so it is meant for short lists.
template <class T>
void addOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

// Uses stat, so a symbolic link reports its target's size. A missing file gives no size.
std::optional<std::int64_t> fileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

LedgerCount ledgerCounts(std::string_view text) {
    LedgerCount count;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // A final line without a newline is still counted, because npos as a length takes the rest
        // of the text.
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // Leading spaces and tabs are allowed so that nested items count.
        const std::size_t first = line.find_first_not_of(" \t");
        const std::string_view item = first == std::string_view::npos ? std::string_view{} : line.substr(first);
        // The marker is the character at index 3. "  - [!] ask" counts as blocked and stores "-
        // [!] ask". "- [?]" and "-[x]" count as nothing.
        if (item.size() >= 5 && item.starts_with("- [") && item[4] == ']') {
            switch (item[3]) {
                case 'x':
                case 'X': ++count.done; break;
                case '~': ++count.inFlight; break;
                case ' ': ++count.notStarted; break;
                case '!':
                    ++count.blocked;
                    count.blockedLines.emplace_back(item);
                    break;
                default: break;
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return count;
}

std::vector<std::string> scratchpadCitations(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        // Backticks pair up in order. An unmatched final backtick ends the search.
        const std::size_t open = text.find('`', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view span = text.substr(open + 1, close - open - 1);
        // A pair that encloses a newline is skipped but still uses up both backticks. For "`a`
        // then `scratchpad/n.md`" the result is ["scratchpad/n.md"].
        if (span.find("scratchpad/") != std::string_view::npos && span.find('\n') == std::string_view::npos)
            addOnce(out, std::string(span));
        at = close + 1;
    }
    return out;
}

RecoveryInput recoveryInput(const Frozen& frozen, const ContinuityVerdict& verdict, const std::string& version,
                            TimePoint now) {
    const std::string& folder = frozen.directory;
    // The manifest is read from the copy inside the recovery folder, so later changes to the
    // original baton do not matter.
    const auto manifestBytes = QevSafeRead::regularFile(folder + "/pre-crash-baton.json", kMaxManifestBytes);
    const std::optional<ContinuityManifest> manifest =
        manifestBytes ? ContinuityManifest::decode(*manifestBytes) : std::nullopt;
    const std::optional<std::vector<std::string>> status = statusPaths(folder);
    std::optional<std::string> worktreeText;
    if (auto bytes = QevSafeRead::regularFile(folder + "/worktree.txt", 4096))
        worktreeText = std::string(UnicodeText::trimmed(repairedUtf8(*bytes)));

    RecoveryInput input;
    input.project = frozen.project;
    input.verdict = verdict;
    input.frozen = frozen;
    input.generatedAt = now;
    input.version = version;
    // The hash is taken over the raw bytes, so it is set even when decoding failed.
    if (manifestBytes) input.prevManifestSHA = sha256Hex(*manifestBytes);

    std::set<std::string> attributed;
    if (manifest) {
        // With no status, dirty stays empty. Such files become unmeasured below rather than clean.
        const std::set<std::string> dirty =
            status ? std::set<std::string>(status->begin(), status->end()) : std::set<std::string>{};
        for (const ContinuityManifest::Lane& m : manifest->lanes) {
            attributed.insert(m.attributed.begin(), m.attributed.end());
            // Built whole rather than assigned member by member: GCC 12 takes
            // the assignment into an empty optional for a read of it.
            RecoveryInput::Lane lane{
                .laneID = m.laneID, .surface = m.surface, .brief = m.brief, .transcriptPath = m.transcriptPath};
            // The lane's own worktree is used first, then the frozen worktree.txt, then the lane's
            // cwd.
            const std::string worktree = m.worktree ? *m.worktree : worktreeText ? *worktreeText : m.cwd;
            if (m.transcriptPath) {
                lane.tail = laneTail(*m.transcriptPath, m.cwd, worktree, kLaneTailWindow);
                // The size comes from stat whether or not the tail could be read.
                lane.transcriptBytes = fileSize(*m.transcriptPath);
            }
            if (lane.tail) {
                for (const std::string& path : lane.tail->ledgers) {
                    const QevSafeRead::Outcome read =
                        QevSafeRead::regularFileOutcome(worktree + "/" + path, kMaxLedgerBytes);
                    // A ledger counts as zero items until it is read. A failed read changes only
                    // its reading.
                    RecoveryInput::Ledger ledger{path, 0, 0, 0, 0, RecoveryInput::Ledger::Reading::counted};
                    if (read.isData()) {
                        const std::string text = repairedUtf8(read.bytes);
                        const LedgerCount count = ledgerCounts(text);
                        ledger.done = count.done;
                        ledger.inFlight = count.inFlight;
                        ledger.notStarted = count.notStarted;
                        ledger.blocked = count.blocked;
                        for (const std::string& line : count.blockedLines)
                            addOnce(input.decisions, RecoveryInput::Decision{path, line});
                        for (std::string& cite : scratchpadCitations(text)) addOnce(lane.evidence, std::move(cite));
                    } else {
                        ledger.reading = read.kind == QevSafeRead::Outcome::Kind::absent
                                             ? RecoveryInput::Ledger::Reading::absent
                                             : RecoveryInput::Ledger::Reading::unreadable;
                    }
                    lane.ledgers.push_back(std::move(ledger));
                }
            }
            for (const std::string& path : m.attributed) {
                using State = RecoveryInput::Write::State;
                State state = State::clean;
                // Precedence: a pending write in the tail makes the file midEdit even if it is
                // dirty. Then comes unmeasured, then dirty. A file is clean only when the status
                // was read and does not list it.
                if (lane.tail && lane.tail->pendingWrites.contains(path))
                    state = State::midEdit;
                else if (!status)
                    state = State::unmeasured;
                else if (dirty.contains(path))
                    state = State::dirty;
                lane.wrote.push_back({path, state});
            }
            input.lanes.push_back(std::move(lane));
        }
    }
    // unattributed stays unset when the status could not be read, which tells "unknown" apart from
    // "none". Status order and duplicates are kept.
    if (status) {
        input.unattributed.emplace();
        for (const std::string& path : *status)
            if (!attributed.contains(path)) input.unattributed->push_back(path);
    }
    return input;
}

}  // namespace qevkit::ContinuityRecovery
