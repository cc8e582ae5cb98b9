/*
 * Maps each updater status kind onto one of four coarse classes. It also converts those classes to
 * and from fixed text names, relying on the name array listing them in the same order as the
 * HonestClass enumerators.
 */
#include "appupdate/updater/controller/update_status.h"

#include <array>

namespace appupdate {

namespace {

// Index i holds the name of HonestClass(i), so this order must match the enum.
constexpr std::array<std::string_view, 4> kHonestClassNames = {"neverOpened", "partiallyReviewed", "completeClean",
                                                               "completeFindings"};

}  // namespace

UpdateStatus::HonestClass UpdateStatus::honestClass() const {
    switch (kind) {
        case Kind::notChecked:
        case Kind::checking: return HonestClass::neverOpened;
        case Kind::cantCheck: return HonestClass::partiallyReviewed;
        case Kind::upToDate: return HonestClass::completeClean;
        case Kind::downloading:
        case Kind::ready:
        case Kind::cantInstall: return HonestClass::completeFindings;
    }
    // Reached only by a Kind value outside its enumerators, which then reads as neverOpened.
    return HonestClass::neverOpened;
}

std::string_view UpdateStatus::rawValue(HonestClass c) { return kHonestClassNames[std::size_t(c)]; }

// Exact, case-sensitive search: "completeClean" gives completeClean, while "CompleteClean" or an
// unknown name gives none.
std::optional<UpdateStatus::HonestClass> UpdateStatus::honestClassOf(std::string_view raw) {
    for (std::size_t i = 0; i < kHonestClassNames.size(); ++i) {
        if (kHonestClassNames[i] == raw) return HonestClass(i);
    }
    return std::nullopt;
}

}  // namespace appupdate
