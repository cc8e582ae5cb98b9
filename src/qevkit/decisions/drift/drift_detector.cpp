/*
 * Decides for each decision record whether its acceptance checks still hold in the repository on
 * disk. sweep asks git once per repository for the head commit, reuses answers remembered by
 * repository, head and check, and otherwise calls evaluate. evaluate resolves the check's scope,
 * lists its files (git first, a folder walk when git lists none), reads each through
 * DriftFolderReader and counts matches with DriftTextSearch, all under one deadline. Remembered
 * answers last until invalidate, while file listings are dropped at the start of every sweep. Both
 * maps are touched only under the mutex; git, file reads and matching run without it.
 */
#include "qevkit/decisions/drift/drift_detector.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "qevkit/decisions/drift/drift_text_search.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/process/git_command.h"
#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

namespace {

namespace fs = std::filesystem;

// Lookbehind and lookahead that make a name match only as a whole word: no letter, digit or
// underscore may touch it on either side, so "save" does not match inside "autosave" or
// "save_all".
constexpr std::string_view kBefore = "(?<![A-Za-z0-9_])";
constexpr std::string_view kAfter = "(?![A-Za-z0-9_])";
// Optional whitespace then an opening parenthesis marks a call site, so "foo(" and "foo (" both
// count.
constexpr std::string_view kCallTail = "\\s*\\(";
// Joined with '|' into one alternation by driftDeclarationSearch; a line with one of these words
// before the name is taken as declaring it, not calling it.
constexpr std::array<std::string_view, 9> kDeclarationKeywords = {"func",   "function", "def",      "fn",       "class",
                                                                  "struct", "enum",     "protocol", "interface"};
// Compared with the lowercased file name as prefix or suffix, so ".env.local", "server.pem" and
// "credentials.json" are all left unread.
constexpr std::array<std::string_view, 7> kCredentialMarkers = {".env",   ".pem",        ".p12",     ".key",
                                                                "id_rsa", "credentials", ".keychain"};
// The only extensions read; a name whose text after its last dot is not listed here is skipped.
constexpr std::array<std::string_view, 37> kTextExtensions = {
    "swift", "ts",   "tsx",  "js",  "jsx",     "mjs",    "cjs",   "json", "md",  "mdx", "yml",  "yaml", "sh",
    "bash",  "zsh",  "py",   "rb",  "go",      "rs",     "java",  "kt",   "kts", "php", "html", "htm",  "css",
    "scss",  "sass", "toml", "sql", "graphql", "gradle", "plist", "xml",  "txt", "cfg", "conf"};
constexpr std::string_view kOpenQuote = "\u201C";
constexpr std::string_view kCloseQuote = "\u201D";

bool driftTimeIsUp(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::steady_clock::now() >= deadline;
}

// The resolved path shown relative to the repository when it lies below it.
std::string driftShownPath(const std::string& path, const std::string& repo) {
    // The trailing slash keeps a sibling such as /work/apple from matching the repository
    // /work/app; for the root folder the prefix is the lone slash. Example: /work/app/src/a.swift
    // shows as src/a.swift.
    const std::string prefix = repo == "/" ? "/" : repo + "/";
    return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

// Seconds for the timed-out summary: 10000 ms gives "10"; 1500 ms gives "1.500000" from to_string,
// trimmed to "1.5". Trimming stops at a nonzero digit, since whole seconds took the first branch.
std::string driftBudgetText(std::chrono::milliseconds budget) {
    if (budget.count() % 1000 == 0) return std::to_string(budget.count() / 1000);
    std::string text = std::to_string(static_cast<double>(budget.count()) / 1000.0);
    while (text.back() == '0') text.pop_back();
    return text;
}

// Every answer starts here with no locations and no head commit; callers add those afterwards.
DriftEvaluation driftAnswer(DriftVerdict verdict, std::optional<AcceptanceCheck::Kind> kind, std::string summary,
                            TimePoint now) {
    DriftEvaluation evaluation;
    evaluation.verdict = verdict;
    evaluation.checkKind = kind;
    evaluation.summary = std::move(summary);
    evaluation.evaluatedAt = now;
    return evaluation;
}

// The line around [start, end): from the line break before to the one after.
std::string_view driftLineAround(std::string_view text, std::size_t start, std::size_t end) {
    // The search for the previous break starts one byte before the match; at offset 0 there is
    // nothing before it, so the line starts at 0. Example: in "ab\ncd(x)\n" a match at 3..6 finds
    // the break at 2, so the line runs from 3 to the break at 8, giving "cd(x)".
    std::size_t from = text.find_last_of("\r\n", start == 0 ? std::string_view::npos : start - 1);
    from = (start == 0 || from == std::string_view::npos) ? 0 : from + 1;
    std::size_t to = text.find_first_of("\r\n", end);
    if (to == std::string_view::npos) to = text.size();
    return text.substr(from, to - from);
}

// For the name save this matches "func save" or "def  save" but not "func saveAll". Returns none
// when the engine refuses the pattern, and callers test for that.
std::unique_ptr<DriftTextSearch> driftDeclarationSearch(std::string_view name) {
    std::string keywords;
    for (auto keyword : kDeclarationKeywords) keywords += (keywords.empty() ? "" : "|") + std::string(keyword);
    return DriftTextSearch::compile(std::string(kBefore) + "(?:" + keywords + ")\\s+" + DriftTextSearch::escaped(name) +
                                    std::string(kAfter));
}

// Reads the files of one check below the repository: each folder is opened
// once, walked from the repository without following a link, and its files
// are read from it (regular files only, never more than the cap, never
// blocking on a special file), into one buffer reused from file to file.
class DriftFolderReader {
public:
    explicit DriftFolderReader(std::string repo) : repo_(std::move(repo)) {}

    // The file's text when it is a regular UTF-8 file within the cap.
    const std::string* read(const std::string& path) {
        // A path with no name part reads as nothing.
        const auto split = LexicalPath::folderAndName(path);
        if (split.name.empty()) return nullptr;
        // The folder stays open while consecutive files share it, so a listing grouped by folder
        // opens each folder once; a different folder, or an earlier failed open, opens anew.
        if (!folder_ || split.folder != folderPath_) {
            folderPath_ = split.folder;
            auto opened = OnboardingFileIO::openFolder(split.folder, repo_, false);
            folder_ = opened ? std::optional<UniqueFd>(std::move(*opened)) : std::nullopt;
        }
        // A folder that could not be opened from the repository makes its file unreadable, and the
        // caller skips it.
        if (!folder_) return nullptr;
        // Reads into buffer_, replacing the previous file's text, bounded by kMaxFileBytes.
        const auto outcome =
            QevSafeRead::regularFileInFolderInto(folder_->get(), split.name, DriftDetector::kMaxFileBytes, buffer_);
        // Anything other than data, or bytes that are not valid UTF-8 such as a binary file,
        // counts as unreadable.
        if (!outcome.isData() || !isValidUtf8(buffer_)) return nullptr;
        // The pointer stays valid only until the next read, which overwrites the same buffer.
        return &buffer_;
    }

private:
    std::string repo_;
    // The folder that folder_ was opened for, compared on every read.
    std::string folderPath_;
    std::optional<UniqueFd> folder_;
    std::string buffer_;
};

}  // namespace

DriftDetector::DriftDetector(std::shared_ptr<const ProcessRunning> runner, Options options)
    : runner_(std::move(runner)), options_(std::move(options)) {}

// Drops remembered answers and file listings, so the next sweep evaluates every check again even
// at an unchanged head commit.
void DriftDetector::invalidate() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    scanMemo_.clear();
}

std::size_t DriftDetector::cachedAnswers() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

DriftEvaluationMap DriftDetector::sweep(const std::vector<DecisionRecord>& decisions, TimePoint now) {
    {
        std::lock_guard lock(mutex_);
        // Listings live only within one sweep: files added since the last sweep are seen, while
        // decisions sharing a scope list it once.
        scanMemo_.clear();
    }
    DriftEvaluationMap results;
    // Head commit per repository for this sweep, so git runs once per repository however many
    // decisions point at it; none when git gives no head.
    std::map<std::string, std::optional<std::string>> heads;
    for (const auto& decision : decisions) {
        // Dismissed decisions get no entry in the result.
        if (decision.status.kind == DecisionStatus::Case::dismissed) continue;
        if (decision.checks.empty()) {
            // Without checks there is nothing to run: unverifiable, with a summary that depends on
            // whether the decision came from git history.
            const std::string summary = decision.origin == DecisionOrigin::gitHistory
                                            ? L10n::shared().t("vl.services.recordedFromACommitSubject")
                                            : "No mechanical check is attached to this decision yet.";
            results[decision.id] = driftAnswer(DriftVerdict::unverifiable, std::nullopt, summary, now);
            continue;
        }
        // Standardised against the configured home first, so cache keys and file paths use one
        // spelling.
        const std::string repo = standardDecisionPath(decision.repoRoot, options_.home);
        std::error_code error;
        // A missing or non-folder root yields repoMissing without running any check, reporting the
        // first check's kind.
        if (repo.empty() || !fs::is_directory(repo, error)) {
            results[decision.id] = driftAnswer(DriftVerdict::repoMissing, decision.checks.front().kind,
                                               repo + " is not on this computer right now.", now);
            continue;
        }
        auto head = heads.find(repo);
        if (head == heads.end()) head = heads.emplace(repo, headSha(repo)).first;
        std::vector<DriftEvaluation> answers;
        for (const auto& check : decision.checks) {
            // Key of repository, head commit and check signature joined by '|'; with no head
            // commit the key stays empty and the cache is neither read nor written, since the head
            // is what ties a remembered answer to the code it came from.
            const std::string key = head->second ? repo + "|" + *head->second + "|" + check.signature() : "";
            if (head->second) {
                std::lock_guard lock(mutex_);
                auto hit = cache_.find(key);
                if (hit != cache_.end()) {
                    answers.push_back(hit->second);
                    continue;
                }
            }
            // Evaluated outside the lock, so overlapping calls read files at the same time.
            DriftEvaluation answer = evaluate(check, repo, head->second, now);
            // Only these verdicts are remembered; timedOut and checkFailed answers are computed
            // again on every sweep.
            const bool keep = answer.verdict == DriftVerdict::holding || answer.verdict == DriftVerdict::drifted ||
                              answer.verdict == DriftVerdict::unverifiable;
            if (head->second && keep) {
                std::lock_guard lock(mutex_);
                cache_[key] = answer;
            }
            answers.push_back(std::move(answer));
        }
        // The checks' answers are combined into one per decision; when rollUp yields nothing the
        // decision gets no entry.
        if (auto rolled = DecisionRecord::rollUp(answers)) results[decision.id] = std::move(*rolled);
    }
    return results;
}

DriftEvaluation DriftDetector::evaluate(const AcceptanceCheck& check, const std::string& repoGiven,
                                        const std::optional<std::string>& headSha, TimePoint now) {
    // One deadline covers the whole check: listing, reading and matching all count against
    // checkBudget.
    const auto deadline = std::chrono::steady_clock::now() + options_.checkBudget;
    // Standardised again because evaluate is also called directly, not only from sweep.
    const std::string repo = standardDecisionPath(repoGiven, options_.home);
    // An empty scope means the whole repository; a scope that leaves it fails the check instead of
    // reading outside.
    const auto scope = resolveScope(check.pathScope, repo, options_.home);
    if (!scope)
        return driftAnswer(DriftVerdict::checkFailed, check.kind,
                           "the path scope " + std::string(kOpenQuote) + check.pathScope + std::string(kCloseQuote) +
                               " is outside " + repoGiven + ".",
                           now);
    if (check.kind == AcceptanceCheck::Kind::filePresent) {
        // The subject is a path here, resolved like the scope and held to the repository.
        const auto target = resolveScope(check.subject, repo, options_.home);
        if (!target)
            return driftAnswer(DriftVerdict::checkFailed, check.kind,
                               "the path " + std::string(kOpenQuote) + check.subject + std::string(kCloseQuote) +
                                   " is outside " + repoGiven + ".",
                               now);
        const std::string shown = driftShownPath(*target, repo);
        std::error_code error;
        // symlink_status looks at a link itself, so a link that leads nowhere still counts as
        // present; a failed status reads as absent and the check drifts.
        const bool present = fs::exists(fs::symlink_status(*target, error));
        DriftEvaluation answer = driftAnswer(present ? DriftVerdict::holding : DriftVerdict::drifted, check.kind,
                                             shown + (present ? " is present" : " is not on disk"), now);
        if (present) answer.locations.push_back(shown);
        answer.headSha = headSha;
        return answer;
    }
    // Only the search kinds get here; an empty subject or a pattern the engine refuses fails the
    // check.
    const auto pattern = expression(check);
    std::unique_ptr<DriftTextSearch> search = pattern ? DriftTextSearch::compile(*pattern) : nullptr;
    if (!search)
        return driftAnswer(DriftVerdict::checkFailed, check.kind,
                           "the pattern " + std::string(kOpenQuote) + check.subject + std::string(kCloseQuote) +
                               " is not a valid expression.",
                           now);
    // An empty list fails the check; otherwise a check forbidding a match would hold with no file
    // read at all.
    const std::vector<std::string> files = filesInScope(*scope, repo);
    if (files.empty())
        return driftAnswer(DriftVerdict::checkFailed, check.kind,
                           "no readable files under " +
                               (check.pathScope.empty() ? std::string("the repo root") : check.pathScope) + ".",
                           now);
    std::unique_ptr<DriftTextSearch> declaration;
    // For call-site checks a match on a line that declares the name, such as "func save(", is not
    // a call and is dropped below.
    if (check.kind == AcceptanceCheck::Kind::callSitePresent) declaration = driftDeclarationSearch(check.subject);

    // For the literal kinds every match must contain the trimmed subject, so a plain substring
    // test serves as a cheap prefilter; a textMatch subject is an expression, so it gets none.
    const std::string literal = check.kind == AcceptanceCheck::Kind::textMatch
                                    ? std::string()
                                    : std::string(UnicodeText::trimmed(check.subject));
    std::size_t filesRead = 0;
    std::size_t matches = 0;
    std::vector<std::string> locations;
    // Reports progress such as "read 120 of 300 files in 10s."; filesRead includes files the
    // prefilter passed over.
    auto timedOut = [&] {
        return driftAnswer(DriftVerdict::timedOut, check.kind,
                           "read " + std::to_string(filesRead) + " of " + std::to_string(files.size()) + " files in " +
                               driftBudgetText(options_.checkBudget) + "s.",
                           now);
    };
    DriftFolderReader reader(repo);
    for (const auto& file : files) {
        // Checked before each file as well as inside matching, so a long list of small files also
        // stops at the deadline.
        if (driftTimeIsUp(deadline)) return timedOut();
        const std::string* text = reader.read(file);
        // Unreadable files are skipped and do not count toward filesRead.
        if (!text) continue;
        ++filesRead;
        // A name that is not in the text cannot match: most files are
        // passed over without running the expression.
        if (!literal.empty() && text->find(literal) == std::string::npos) continue;
        const std::string shown = driftShownPath(file, repo);
        // Matches arrive in increasing order, so line feeds are counted only from the previous
        // match onward, not from the file start each time.
        std::size_t counted = 0;  // line feeds before `counted`
        std::size_t lineFeeds = 0;
        const auto outcome = search->forEachMatch(*text, deadline, [&](std::size_t start, std::size_t end) {
            // Declarations are tested on the whole surrounding line, not the matched text alone.
            if (declaration && declaration->foundIn(driftLineAround(*text, start, end))) return;
            ++matches;
            // Every match counts, but at most kMaxLocations positions are kept, and line numbers
            // are worked out only for those.
            if (locations.size() >= kMaxLocations) return;
            // Example: a first match at offset 40 with two line feeds before it gives location
            // src/a.swift:3; a next match at 90 counts only bytes 40 to 90. A lone carriage return
            // does not start a line here.
            lineFeeds += static_cast<std::size_t>(std::count(text->begin() + static_cast<std::ptrdiff_t>(counted),
                                                             text->begin() + static_cast<std::ptrdiff_t>(start), '\n'));
            counted = start;
            locations.push_back(shown + ":" + std::to_string(lineFeeds + 1));
        });
        // A timeout inside matching ends the whole check with the progress so far.
        if (outcome == DriftTextSearch::Outcome::timedOut) return timedOut();
        // An engine failure on any file fails the whole check, naming that file.
        if (outcome == DriftTextSearch::Outcome::failed)
            return driftAnswer(DriftVerdict::checkFailed, check.kind,
                               "the pattern " + std::string(kOpenQuote) + check.subject + std::string(kCloseQuote) +
                                   " could not be matched in " + shown + ".",
                               now);
    }
    const std::string scopeLabel = check.pathScope.empty() ? "the repo" : check.pathScope;
    const std::string count = std::to_string(matches);
    const std::string plural = matches == 1 ? "" : "es";
    // mustMatch only matters for textMatch: symbol and call-site checks always expect a match,
    // while a textMatch with mustMatch false forbids any.
    const bool expectPresent = check.kind != AcceptanceCheck::Kind::textMatch || check.mustMatch;
    DriftEvaluation answer;
    // Four outcomes: expected and found holds, forbidden and absent holds, forbidden but found
    // drifts, expected but absent drifts.
    if (expectPresent && matches > 0) {
        std::string summary = "found " + count + " match" + plural + " in " + scopeLabel;
        // At 200 matches or more the check still holds, with a note that it is too broad to mean
        // much.
        if (matches >= kTooBroad) summary += " \u2014 " + count + " matches is too broad to be useful";
        answer = driftAnswer(DriftVerdict::holding, check.kind, summary, now);
    } else if (!expectPresent && matches == 0) {
        answer = driftAnswer(
            DriftVerdict::holding, check.kind,
            "no match in " + scopeLabel + " across " + std::to_string(filesRead) + " files, as required", now);
    } else if (!expectPresent) {
        answer = driftAnswer(
            DriftVerdict::drifted, check.kind,
            "found " + count + " match" + plural + " in " + scopeLabel + ", which the decision forbids", now);
    } else {
        answer = driftAnswer(DriftVerdict::drifted, check.kind,
                             "no match in " + scopeLabel + " across " + std::to_string(filesRead) + " files", now);
    }
    // Locations are attached whatever the verdict: the places found for an expected match, the
    // offending places for a forbidden one.
    answer.locations = std::move(locations);
    answer.headSha = headSha;
    return answer;
}

std::optional<std::string> DriftDetector::headSha(const std::string& repo) const {
    const ProcessResult result =
        GitCommand::run(*runner_, options_.gitExecutable, repo, {"rev-parse", "HEAD"}, kHeadTimeout);
    // A failed launch, timeout or non-zero exit, as outside a git work tree, gives none, which
    // turns off caching for that repository's checks.
    if (result.launchFailed || result.timedOut || result.exitCode != 0) return std::nullopt;
    std::string head(UnicodeText::trimmed(result.stdoutText));
    // Output that trims to nothing also reads as none.
    if (head.empty()) return std::nullopt;
    return head;
}

std::optional<std::string> DriftDetector::resolveScope(std::string_view path, std::string_view repo,
                                                       std::string_view home) {
    const std::string root = standardDecisionPath(repo, home);
    const std::string_view trimmed = UnicodeText::trimmed(path);
    // An empty or blank path means the repository itself.
    if (trimmed.empty()) return root;
    const std::string joined = trimmed.starts_with('/') ? std::string(trimmed) : root + "/" + std::string(trimmed);
    // Standardised lexically, so ".." steps are folded before the containment test.
    std::string resolved = LexicalPath::standardize(joined);
    // Inside means equal to the root or below it after a slash: for root /r, "../x" becomes /x and
    // /r2/a lacks the /r/ prefix, so both give none; root / admits every absolute path.
    if (resolved == root || resolved.starts_with(root == "/" ? root : root + "/")) return resolved;
    return std::nullopt;
}

bool DriftDetector::isReadableTextPath(std::string_view path) {
    // Only the last component is judged, lowercased so .PEM or .Swift compare like .pem and
    // .swift.
    const std::string name = UnicodeText::lowercased(LexicalPath::lastComponentView(path));
    // Credential-like names are refused before the extension test, even with a listed extension.
    for (auto marker : kCredentialMarkers)
        if (name.starts_with(marker) || name.ends_with(marker)) return false;
    const auto dot = name.rfind('.');
    // A name without a dot, such as Makefile, is not read.
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    return std::find(kTextExtensions.begin(), kTextExtensions.end(), extension) != kTextExtensions.end();
}

bool DriftDetector::looksLikeADeclaration(std::string_view line, std::string_view name) {
    // Compiles the declaration pattern on each call; a refused pattern means no declaration.
    auto search = driftDeclarationSearch(name);
    return search && search->foundIn(line);
}

std::optional<std::string> DriftDetector::expression(const AcceptanceCheck& check) {
    const std::string subject(UnicodeText::trimmed(check.subject));
    if (subject.empty()) return std::nullopt;
    switch (check.kind) {
        case AcceptanceCheck::Kind::symbolPresent:
            // Whole word on both sides, so "save" finds "save()" and "self.save" but not
            // "saveAll".
            return std::string(kBefore) + DriftTextSearch::escaped(subject) + std::string(kAfter);
        // A textMatch subject is used as written, as an expression of its own.
        case AcceptanceCheck::Kind::textMatch: return subject;
        case AcceptanceCheck::Kind::callSitePresent:
            // Start boundary only: the call tail itself ends the name, so "save(" and "save ("
            // match but "saveAll(" does not.
            return std::string(kBefore) + DriftTextSearch::escaped(subject) + std::string(kCallTail);
        case AcceptanceCheck::Kind::filePresent: return std::nullopt;
    }
    // Reached only for a kind value outside the named cases.
    return std::nullopt;
}

std::vector<std::string> DriftDetector::filesInScope(const std::string& scope, const std::string& repo) {
    {
        std::lock_guard lock(mutex_);
        // The scope is an absolute resolved path, so it alone identifies a listing within a sweep.
        auto memo = scanMemo_.find(scope);
        if (memo != scanMemo_.end()) return memo->second;
    }
    // When git lists nothing, as outside a work tree or when no tracked file passes the filters,
    // the folder is walked instead.
    std::vector<std::string> files = gitTrackedFiles(scope, repo);
    if (files.empty()) files = walk(scope);
    // Both sources are capped at kMaxFiles; an empty listing is remembered too.
    if (files.size() > kMaxFiles) files.resize(kMaxFiles);
    std::lock_guard lock(mutex_);
    scanMemo_[scope] = files;
    return files;
}

std::vector<std::string> DriftDetector::gitTrackedFiles(const std::string& scope, const std::string& repo) const {
    // -z separates names with NUL so names with spaces or line breaks arrive whole, and "--" keeps
    // a scope starting with a dash from being read as an option.
    const ProcessResult result =
        GitCommand::run(*runner_, options_.gitExecutable, repo, {"ls-files", "-z", "--", scope}, kListingTimeout);
    // Any git failure gives an empty list, which makes filesInScope fall back to walking.
    if (result.launchFailed || result.timedOut || result.exitCode != 0) return {};
    std::vector<std::string> files;
    std::string_view rest = result.stdoutText;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const std::string_view piece = rest.substr(0, end);
        // The last piece, with no NUL after it, is taken whole and ends the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Skips the empty piece after the trailing NUL and anything inside a node_modules folder
        // at any depth.
        if (piece.empty() || piece.starts_with("node_modules/") ||
            piece.find("/node_modules/") != std::string_view::npos)
            continue;
        // Names are joined to the repository root here; links and special files are filtered only
        // later, when read.
        std::string path = repo + "/" + std::string(piece);
        if (isReadableTextPath(path)) files.push_back(std::move(path));
    }
    return files;
}

// Depth first, never through a link (so no folder is visited twice), never
// into the top .git folder or any node_modules folder; only regular files.
std::vector<std::string> DriftDetector::walk(const std::string& root) {
    std::error_code error;
    // symlink_status, so a root that is itself a link yields nothing rather than being followed.
    const auto rootStatus = fs::symlink_status(root, error);
    if (error || !fs::exists(rootStatus)) return {};
    if (!fs::is_directory(rootStatus)) {
        // A scope naming one file gives just that file, if its name passes the filter.
        if (fs::is_regular_file(rootStatus) && isReadableTextPath(root)) return {root};
        return {};
    }
    std::vector<std::string> files;
    // Unreadable folders are skipped; the iterator does not descend through folder links by
    // default.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    const fs::recursive_directory_iterator end;
    // An error ends the walk early with the files gathered so far.
    while (!error && it != end && files.size() < kMaxFiles) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // A link to a folder is not treated as a folder, so it is neither pruned nor entered, and
        // as a link it is not listed either.
        const bool folder = entry.is_directory(error) && !entry.is_symlink(error);
        // node_modules is pruned at any depth, .git only directly under the root.
        if (folder && (name == "node_modules" || (name == ".git" && it.depth() == 0))) {
            it.disable_recursion_pending();
        } else if (!folder && entry.is_regular_file(error) && !entry.is_symlink(error) && isReadableTextPath(name)) {
            files.push_back(entry.path().string());
        }
        // Incremented with an error code, so a failure ends the loop instead of throwing.
        it.increment(error);
    }
    return files;
}

}  // namespace qevkit
