/*
 * Wraps one compiled ICU regular expression and runs it over UTF-8 text. forEachMatch installs two
 * callbacks that check the clock and stop the engine once a deadline passes, then maps the ICU
 * status onto finished, timedOut or failed; foundIn runs once with no deadline. Each search opens
 * its own matcher and text view, so the compiled pattern is only read.
 */
#include "qevkit/decisions/drift/drift_text_search.h"

#include <cctype>

#include <unicode/regex.h>
#include <unicode/utext.h>

namespace qevkit {

namespace {

// 128 MiB of backtracking stack per matcher.
constexpr int32_t kDriftSearchStackBytes = 128 * 1024 * 1024;

struct DriftSearchClock {
    DriftTextSearch::Deadline deadline;
    // Set by the callbacks, so a stop caused by the deadline is told apart from other failures.
    bool expired = false;
};

// Called by the engine every few thousand steps: false stops the match.
UBool U_CALLCONV driftSearchKeepGoing(const void* context, int32_t) {
    auto* clock = static_cast<DriftSearchClock*>(const_cast<void*>(context));
    // True lets the engine continue; the first call past the deadline records expiry and stops it.
    if (std::chrono::steady_clock::now() < clock->deadline) return true;
    clock->expired = true;
    return false;
}

// The find-progress callback receives an index instead, and shares the same clock.
UBool U_CALLCONV driftSearchKeepFinding(const void* context, int64_t) { return driftSearchKeepGoing(context, 0); }

// Closes the UText on every return path.
struct DriftUText {
    UText* text = nullptr;
    ~DriftUText() {
        if (text) utext_close(text);
    }
};

}  // namespace

DriftTextSearch::DriftTextSearch(std::unique_ptr<icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}
DriftTextSearch::~DriftTextSearch() = default;

std::unique_ptr<DriftTextSearch> DriftTextSearch::compile(std::string_view expression) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse;
    DriftUText source;
    source.text = utext_openUTF8(nullptr, expression.data(), static_cast<int64_t>(expression.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(source.text, 0, parse, status));
    if (U_FAILURE(status) || !pattern) return nullptr;
    return std::unique_ptr<DriftTextSearch>(new DriftTextSearch(std::move(pattern)));
}

DriftTextSearch::Outcome DriftTextSearch::forEachMatch(
    std::string_view text, Deadline deadline, const std::function<void(std::size_t, std::size_t)>& onMatch) const {
    UErrorCode status = U_ZERO_ERROR;
    DriftUText input;
    input.text = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return Outcome::failed;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    if (U_FAILURE(status) || !matcher) return Outcome::failed;
    matcher->reset(input.text);
    // Room for a pattern that backtracks over a whole 512 KiB file, so the
    // deadline, not the engine's own stack, is what ends it.
    matcher->setStackLimit(kDriftSearchStackBytes, status);
    DriftSearchClock clock{deadline};
    matcher->setMatchCallback(driftSearchKeepGoing, &clock, status);
    matcher->setFindProgressCallback(driftSearchKeepFinding, &clock, status);
    // ICU calls leave a failed status as they found it and do no work, so this one test covers the
    // stack limit and both callbacks.
    if (U_FAILURE(status)) return Outcome::failed;
    while (matcher->find(status) && U_SUCCESS(status)) {
        // With a UTF-8 UText these positions are byte offsets into text.
        const int64_t start = matcher->start64(status);
        const int64_t end = matcher->end64(status);
        if (U_FAILURE(status)) break;
        onMatch(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    }
    // A stop from either callback shows as expired or as an ICU stop status; both mean a timeout,
    // not a failure.
    if (clock.expired || status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT) return Outcome::timedOut;
    if (U_FAILURE(status)) return Outcome::failed;
    return Outcome::finished;
}

bool DriftTextSearch::foundIn(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    DriftUText input;
    input.text = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return false;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    if (U_FAILURE(status) || !matcher) return false;
    matcher->reset(input.text);
    const bool found = matcher->find(status);
    // An engine error counts as no match.
    return U_SUCCESS(status) && found;
}

std::string DriftTextSearch::escaped(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() * 2);
    for (char c : literal) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII punctuation other than '_' gets a backslash; bytes of multi-byte UTF-8 characters
        // pass through. Example: a.b() becomes a\.b\(\).
        if (byte < 0x80 && std::ispunct(byte) && c != '_') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace qevkit
