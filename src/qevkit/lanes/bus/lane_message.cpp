/*
 * Turns a message file name into a LaneMessage. It checks the ".md" extension and a leading minute
 * stamp, counted in Unicode characters rather than bytes. It then splits the rest into sender and
 * subject, trying known lane names first so that a sender containing hyphens stays whole. ICU
 * decodes and classifies the characters. LaneStamp turns the twelve digits into a time, and the
 * time of parsing stands in when they are not ASCII or name no real minute.
 */
#include "qevkit/lanes/bus/lane_message.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "qevkit/lanes/bus/lane_names.h"
#include "qevkit/lanes/bus/lane_stamp.h"

namespace qevkit {

namespace {

// Any Unicode number category counts here, so digits from other scripts pass the shape check.
bool isNumeric(UChar32 c) {
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The byte offsets of the first 17 characters (code points) of the stem:
// the first 16 and the end of the 16th; how many were found.
constexpr std::size_t kLeadCharacters = 16;
using Starts = std::array<std::size_t, kLeadCharacters + 1>;

// Walks code points with U8_NEXT and stops after 16. When all 16 were read, it also records the
// offset just past the 16th, so a return of 17 means the text has at least 16 characters.
std::size_t characterStarts(std::string_view text, Starts& starts) {
    std::size_t found = 0;
    int32_t at = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (at < length && found < kLeadCharacters) {
        starts[found++] = static_cast<std::size_t>(at);
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, length, c);
        (void)c;
    }
    if (found == kLeadCharacters) starts[found++] = static_cast<std::size_t>(at);
    return found;
}

UChar32 characterAt(std::string_view text, std::size_t offset) {
    int32_t at = static_cast<int32_t>(offset);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<int32_t>(text.size()), c);
    return c;
}

}  // namespace

std::optional<LaneMessage> LaneMessage::parse(std::string_view fileName, const std::string& lane, std::string path,
                                              bool isDone, const std::vector<std::string>& knownLanes,
                                              TimePoint parsedAt) {
    constexpr std::string_view extension = ".md";
    if (!fileName.ends_with(extension)) return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - extension.size());
    // Characters 1-8 and 10-13 are digits; 9 and 14 are the hyphens by
    // convention and go untested; the sender begins at the 15th; a stem has
    // at least 16.
    Starts starts{};
    // Shorter stems are not message names; a stem of exactly 16 characters leaves a rest of two
    // characters.
    if (characterStarts(stem, starts) < starts.size()) return std::nullopt;
    std::string digits;
    bool asciiDigits = true;
    for (std::size_t i = 0; i < 13; ++i) {
        if (i == 8) continue;
        const UChar32 c = characterAt(stem, starts[i]);
        if (!isNumeric(c)) return std::nullopt;
        // A digit outside ASCII clears asciiDigits, and the stamp is then not parsed at all.
        if (c < '0' || c > '9') asciiDigits = false;
        digits.push_back(static_cast<char>(c));
    }
    const std::string_view rest = stem.substr(starts[14]);

    std::vector<std::string_view> candidates(knownLanes.begin(), knownLanes.end());
    candidates.push_back(LaneNames::kOwnSender);
    // Longest first, so a lane that extends another with a hyphen is tried before the shorter one;
    // stable_sort keeps the given order among names of equal length.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string sender;
    std::string subject;
    bool found = false;
    for (std::string_view candidate : candidates) {
        if (candidate.empty()) continue;
        if (rest == candidate) {
            sender = candidate;
            found = true;
            break;
        }
        // With knownLanes {web-main}, the rest "web-main-fix-login" gives sender web-main and
        // subject "fix login"; the hyphen test keeps "web-mainx" from matching.
        if (rest.size() > candidate.size() && rest.starts_with(candidate) && rest[candidate.size()] == '-') {
            sender = candidate;
            subject = rest.substr(candidate.size() + 1);
            found = true;
            break;
        }
    }
    if (!found) {
        // When no known name fits, the sender runs to the first hyphen, so "web-main-fix" gives
        // sender web and subject "main fix"; a rest without any hyphen is all sender.
        const auto hyphen = rest.find('-');
        sender = rest.substr(0, hyphen);
        if (hyphen != std::string_view::npos) subject = rest.substr(hyphen + 1);
    }
    std::replace(subject.begin(), subject.end(), '-', ' ');

    LaneMessage message;
    message.id = lane + "/" + std::string(fileName);
    message.lane = lane;
    message.sender = std::move(sender);
    message.subject = std::move(subject);
    const auto stamped = asciiDigits ? LaneStamp::parse(digits) : std::nullopt;
    message.sentAt = stamped.value_or(parsedAt);
    message.path = std::move(path);
    message.isDone = isDone;
    return message;
}

}  // namespace qevkit
