#include "qevkit/crew/preview/veruru_rizu_vized.h"

namespace qevkit::crew::VeruruRizuVized {

std::optional<Crew> toSave(const Face& face, const CrewStore::Reading& existing) {
    if (face.kind != Face::Kind::drafted) return std::nullopt;
    switch (existing.kind) {
        case CrewStore::Reading::Kind::absent: return face.draft.crew;
        case CrewStore::Reading::Kind::unreadable: return std::nullopt;
        case CrewStore::Reading::Kind::read:
            if (existing.crew == face.draft.crew) return std::nullopt;
            return face.draft.crew;
    }
    return std::nullopt;
}

}  // namespace qevkit::crew::VeruruRizuVized
