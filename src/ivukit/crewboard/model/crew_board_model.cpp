/*
 * Holds the crew board's state and the user's edits. reload() and take() publish a reading and
 * whether drafting is possible. The edit methods reload, write through the store and reload again.
 * assign() notifies listeners only of fields whose value changed. face() remembers one built face,
 * keyed by the input without its time.
 */
#include "ivukit/crewboard/model/crew_board_model.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ivukit/crewboard/faces/crew_board_face_maker.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/findings/opening/finding_opener.h"
#include "qevkit/foundation/core/lexical_path.h"

namespace ivukit {

namespace crew = qevkit::crew;
using RKind = crew::CrewStore::Reading::Kind;

CrewBoardModel::CrewBoardModel(crew::CrewStore store, crew::CompanyProfileStore profiles, const qevkit::Clock& clock,
                               const qevkit::L10n& l10n)
    : CrewBoardModel(Unread{}, std::move(store), std::move(profiles), clock, l10n) {
    // The delegating constructor leaves the fields default; this reads the files right away.
    reload();
}

CrewBoardModel::CrewBoardModel(Unread, crew::CrewStore store, crew::CompanyProfileStore profiles,
                               const qevkit::Clock& clock, const qevkit::L10n& l10n)
    : store_(std::move(store)), profiles_(std::move(profiles)), clock_(clock), l10n_(l10n) {}

std::optional<std::string> CrewBoardModel::keptAsName() const {
    if (setAside_.kind == SetAsideStage::Kind::keptAs) return setAside_.keptAs;
    return std::nullopt;
}

template <class T>
void CrewBoardModel::assign(T& field, T value, Property property) {
    // Equal values are neither stored nor announced.
    if (field == value) return;
    field = std::move(value);
    notify(property);
}

void CrewBoardModel::notify(Property property) {
    // A listener may add or remove listeners: call a copy.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) listener(property);
}

CrewBoardModel::ListenerToken CrewBoardModel::addListener(Listener listener) {
    // Tokens start at 1 and only grow, so a removed token is not handed out again.
    const ListenerToken token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void CrewBoardModel::removeListener(ListenerToken token) {
    // Removing an unknown token does nothing.
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

namespace {

std::optional<crew::CrewCompanyLine> companyLineOf(const crew::CompanyProfileStore& profiles) {
    const auto profile = profiles.read();
    // Any profile reading other than read yields no company line, which makes canDraft false and
    // stops reroll and resize.
    if (profile.kind != crew::CompanyProfileStore::Reading::Kind::read) return std::nullopt;
    return profile.profile.crewCompanyLine();
}

}  // namespace

std::optional<crew::CrewCompanyLine> CrewBoardModel::companyLine() const { return companyLineOf(profiles_); }

CrewBoardModel::Loaded CrewBoardModel::load(const crew::CrewStore& store, const crew::CompanyProfileStore& profiles) {
    return {store.read(), companyLineOf(profiles).has_value()};
}

void CrewBoardModel::reload() { take(load(store_, profiles_)); }

void CrewBoardModel::take(Loaded loaded) {
    // The count goes up even when neither value changed.
    ++readings_;
    // The reading is announced before canDraft, so a listener hearing of the reading still sees
    // the previous canDraft.
    assign(reading_, std::move(loaded.reading), Property::reading);
    assign(canDraft_, loaded.canDraft, Property::canDraft);
}

const CrewBoardFace& CrewBoardModel::face(const CrewBoardInput& input) {
    // The key keeps only the persona's id, so a new display name under the same id returns the
    // remembered face. The locale is part of the key, so a language switch rebuilds.
    FaceKey key{
        input.reading,   input.projects, input.host,   input.persona ? std::optional(input.persona->id) : std::nullopt,
        input.storePath, input.home,     input.keptAs, l10n_.locale()};
    if (faceMemo_ && faceMemo_->first == key) return faceMemo_->second;
    ++faceBuilds_;
    // Replacing the single memo entry ends the life of a face reference returned by an earlier
    // call.
    faceMemo_.emplace(std::move(key), CrewBoardFaceMaker::make(input, l10n_));
    return faceMemo_->second;
}

void CrewBoardModel::requestSetAside() {
    // Setting aside can be requested only while the file reads as unreadable.
    if (reading_.kind != RKind::unreadable) return;
    assign(setAside_, SetAsideStage::confirming(), Property::setAside);
}

void CrewBoardModel::cancelSetAside() {
    if (setAside_.kind != SetAsideStage::Kind::confirming) return;
    assign(setAside_, SetAsideStage::idle(), Property::setAside);
}

void CrewBoardModel::confirmSetAside(qevkit::TimePoint now) {
    if (setAside_.kind != SetAsideStage::Kind::confirming) return;
    SetAsideStage next;
    try {
        const auto moved = store_.setAside(now);
        next = moved ? SetAsideStage::kept(qevkit::LexicalPath::lastComponent(*moved))
                     : SetAsideStage::refusedWith(moved.error());
    } catch (...) {
        // Any exception from the store is reported as a failed refusal with 0.
        next = SetAsideStage::refusedWith({crew::CrewStore::SetAsideRefusal::Kind::failed, 0});
    }
    assign(setAside_, std::move(next), Property::setAside);
    // A reload follows, so the reading reflects the file that was moved away.
    reload();
}

bool CrewBoardModel::write(const crew::Crew& crewToSave, crew::CrewStore::Writer writer) {
    bool saved = false;
    try {
        saved = store_.save(crewToSave, writer, clock_.now()).has_value();
    } catch (...) {
        saved = false;
    }
    assign(writeRefused_, !saved, Property::writeRefused);
    // Reloads whether or not the write succeeded, so the board shows what is really on disk.
    reload();
    return !writeRefused_;
}

bool CrewBoardModel::reroll() {
    // Each edit first reloads, so it works from the current file rather than a stale reading.
    reload();
    if (reading_.kind != RKind::read) return false;
    const auto company = companyLine();
    if (!company) return false;
    const std::uint32_t next = reading_.crew.reroll + 1u;  // wraps at 2^32
    const auto drafted = crew::RivuveRizare::draft(*company, reading_.crew.size, next, crew::CrewNameBank::standard());
    return write(drafted.crew, crew::CrewStore::Writer::oracle);
}

bool CrewBoardModel::resize(crew::CrewSize size) {
    reload();
    if (reading_.kind != RKind::read) return false;
    const auto company = companyLine();
    if (!company) return false;
    // Asking for the current size succeeds without writing.
    if (reading_.crew.size == size) return true;
    const auto drafted = crew::RivuveRizare::resize(reading_.crew, size, *company, crew::CrewNameBank::standard());
    return write(drafted.crew, crew::CrewStore::Writer::oracle);
}

bool CrewBoardModel::rename(crew::CompanyRole role, const std::string& name) {
    reload();
    if (reading_.kind != RKind::read) return false;
    if (!reading_.crew.seat(role)) return false;
    // Drafts are written as the oracle and renames as the owner.
    return write(reading_.crew.renaming(role, trimmedBlanks(name)), crew::CrewStore::Writer::owner);
}

std::string CrewBoardModel::trimmedBlanks(std::string_view name) {
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && u_isblank(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t before = text.moveIndex32(end, -1);
        if (!u_isblank(text.char32At(before))) break;
        end = before;
    }
    std::string out;
    text.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

std::optional<std::string> CrewBoardActions::revealable(const std::string& path, const crew::CrewStore& store) {
    // Relative paths are never revealed.
    if (!path.starts_with('/')) return std::nullopt;
    const std::string standard = qevkit::LexicalPath::standardize(path);
    const std::string last = qevkit::LexicalPath::lastComponent(standard);
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    const auto folderOf = [](const std::string& p) {
        const auto slash = p.find_last_of('/');
        // A path directly under the root, such as "/x", has "/" as its folder.
        return slash == 0 ? std::string("/") : p.substr(0, slash);
    };
    const std::string crewFolder = folderOf(qevkit::LexicalPath::standardize(store.path()));
    // Only a file in the same folder as the crew file passes; subfolders and other folders do not.
    if (folderOf(standard) != crewFolder) return std::nullopt;
    return standard;
}

std::function<void(const std::string&)> CrewBoardActions::revealThrough(const qevkit::FindingOpener& opener,
                                                                        crew::CrewStore store) {
    // The opener is captured by reference and the store by value.
    return [&opener, store = std::move(store)](const std::string& path) {
        if (const auto file = revealable(path, store)) opener.reveal(*file);
    };
}

}  // namespace ivukit
