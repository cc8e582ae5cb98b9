/*
 * Converts moment kinds to and from their raw names, tells whether an entry suits a kind, and
 * builds the localized line and explanation for a moment from keys built out of those raw names.
 */
#include "ivukit/chat/moments/ivu_moment.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

std::string_view ivuMomentKindRaw(IvuMomentKind kind) {
    switch (kind) {
        case IvuMomentKind::cleanSweep: return "cleanSweep";
        case IvuMomentKind::nod: return "nod";
        case IvuMomentKind::hello: return "hello";
    }
    // Reached only for a value outside the three enumerators.
    return "hello";
}

// Exact, case-sensitive match against the three raw names; any other string gives nothing.
std::optional<IvuMomentKind> ivuMomentKindFromRaw(std::string_view raw) {
    for (const auto kind : {IvuMomentKind::cleanSweep, IvuMomentKind::nod, IvuMomentKind::hello})
        if (ivuMomentKindRaw(kind) == raw) return kind;
    return std::nullopt;
}

bool IvuGifEntry::suits(IvuMomentKind kind) const { return std::ranges::find(kinds, kind) != kinds.end(); }

// Example: a nod with variant 4 gives 4 % 3 = 1 and the key "qev.ivu.moment.nod.b". A negative
// remainder falls through to ".c".
std::string IvuMoment::line() const {
    const int v = variant % variants;
    const char* suffix = v == 0 ? ".a" : v == 1 ? ".b" : ".c";
    return qevkit::L10n::shared().t("qev.ivu.moment." + std::string(ivuMomentKindRaw(kind)) + suffix);
}

std::string IvuMoment::why() const {
    return qevkit::L10n::shared().t("qev.ivu.moment.why." + std::string(ivuMomentKindRaw(kind)));
}

}  // namespace ivukit
