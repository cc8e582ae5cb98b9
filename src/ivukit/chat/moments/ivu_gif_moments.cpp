/*
 * Decides which assistant answers in a conversation carry a moment and which animation each one
 * plays. `plan` walks the turns in order, counting only the assistant's answers. Along the way it
 * tracks the last answer that got a moment, the last animation shown, how often each animation has
 * been used, and which days have already had an answer. From these it picks a kind per answer,
 * asks `IvuGifLibrary::choose` for an animation from the playable list, and uses `fnv1a` of the
 * turn key for the line variant.
 */
#include "ivukit/chat/moments/ivu_gif_moments.h"

#include <set>

#include <unicode/unistr.h>

#include "ivukit/chat/model/ivu_rich_line.h"
#include "ivukit/chat/model/ivu_turn_face.h"
#include "ivukit/chat/moments/ivu_gif_library.h"

namespace ivukit::IvuGifMoments {

std::uint32_t fnv1a(std::string_view text) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::uint32_t h = 2166136261U;
    // Steps by code point, not by UTF-16 unit, so a character outside the BMP is hashed once as
    // one value.
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        h ^= static_cast<std::uint32_t>(unicode.char32At(i));
        h *= 16777619U;
    }
    return h;
}

std::map<std::string, IvuMoment> plan(const std::vector<IvuTurn>& turns, std::optional<qevkit::HonestState::Kind> fleet,
                                      const std::vector<IvuGifEntry>& playable, const IvuDayCalendar& calendar) {
    using Kind = qevkit::HonestState::Kind;
    std::map<std::string, IvuMoment> result;
    if (!fleet || *fleet == Kind::neverOpened || *fleet == Kind::partiallyReviewed) return result;
    const bool clean = *fleet == Kind::completeClean;
    const IvuMomentKind quiet = clean ? IvuMomentKind::cleanSweep : IvuMomentKind::hello;

    // Counts only the assistant's answers and is raised before any answer is skipped, so skipped
    // answers still count toward the spacing between moments.
    int answer = -1;
    std::optional<int> lastMoment;
    std::optional<std::string> lastMedia;
    std::map<std::string, int> usage;
    std::set<IvuDayCalendar::TimePoint> days;
    for (const auto& turn : turns) {
        if (turn.role != IvuTurn::Role::ivu) continue;
        ++answer;
        // The day is recorded before the checks below, so an unfinished or dropped first answer
        // still uses up that day's first answer.
        const bool firstOfDay = days.insert(calendar.startOfDay(turn.at)).second;
        if (!turn.finished || turn.droppedCount != 0 || turn.unavailable || turn.lines.empty()) continue;
        const auto severity = IvuRichLine::severity(ivuJoinedLines(turn.lines));
        IvuMomentKind kind = quiet;
        if (severity) {
            if (*severity == "HIGH" || *severity == "CRITICAL") continue;
            kind = IvuMomentKind::nod;
        } else if (!clean && !firstOfDay) {
            continue;
        }
        // Example: after a moment at answer 2, answers 3 to 5 are skipped and answer 6 is the
        // earliest that can have the next one.
        if (lastMoment && answer - *lastMoment <= 3) continue;
        std::vector<std::string> avoid;
        if (lastMedia) avoid.push_back(*lastMedia);
        auto gif = IvuGifLibrary::choose(kind, turn.key, avoid, usage, &playable);
        // A moment is kept even when no animation suits. In that case neither usage nor the last
        // animation changes, but spacing still counts from it.
        if (gif) {
            ++usage[gif->mediaId];
            lastMedia = gif->mediaId;
        }
        // A value from 0 to 2 that depends only on the turn key, so planning the same turns again
        // gives the same variant.
        const int variant = static_cast<int>((fnv1a(turn.key) % 1000003U) % 3U);
        result.insert_or_assign(turn.key, IvuMoment{kind, turn.key, std::move(gif), variant});
        lastMoment = answer;
    }
    return result;
}

}  // namespace ivukit::IvuGifMoments
