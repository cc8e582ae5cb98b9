#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "qevkit/crew/store/company_profile_store.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {
class FindingOpener;
}

namespace ivukit {

// The state behind the crew board: the last reading of the crew file,
// whether the company profile lets Dovava draft, the user's changes to the
// crew (reroll, resize, rename) through the crew store, the setting aside of
// an unreadable file, and the board face of an input, built again only when
// the input changed. Used from the GUI thread; the files are small and read
// and written synchronously, but a host may read them elsewhere with load()
// and hand the reading over with take(). Listeners hear only of values that
// changed.
class CrewBoardModel {
public:
    struct SetAsideStage {
        enum class Kind { keptAs, refused, idle, confirming };
        Kind kind = Kind::idle;
        std::string keptAs;                                  // keptAs
        qevkit::crew::CrewStore::SetAsideRefusal refusal{};  // refused
        bool operator==(const SetAsideStage&) const = default;

        static SetAsideStage idle() { return {}; }
        static SetAsideStage confirming() { return {Kind::confirming, {}, {}}; }
        static SetAsideStage kept(std::string name) { return {Kind::keptAs, std::move(name), {}}; }
        static SetAsideStage refusedWith(qevkit::crew::CrewStore::SetAsideRefusal r) { return {Kind::refused, {}, r}; }
    };

    // What a face is remembered by: everything of the input but the time,
    // with the persona reduced to its id, and the active language.
    struct FaceKey {
        qevkit::crew::CrewStore::Reading reading;
        std::vector<CrewBoardProject> projects;
        CrewBoardHost host = CrewBoardHost::vantorel;
        std::optional<std::string> persona;
        std::string storePath;
        std::string home;
        std::optional<std::string> keptAs;
        qevkit::AppLocale locale{};
        bool operator==(const FaceKey&) const = default;
    };

    enum class Property { reading, setAside, writeRefused, canDraft };
    using Listener = std::function<void(Property)>;
    using ListenerToken = std::uint64_t;

    CrewBoardModel(qevkit::crew::CrewStore store, qevkit::crew::CompanyProfileStore profiles,
                   const qevkit::Clock& clock, const qevkit::L10n& l10n = qevkit::L10n::shared());
    // Made without reading the files: no crew, and no drafting, until a
    // reading is taken.
    struct Unread {};
    CrewBoardModel(Unread, qevkit::crew::CrewStore store, qevkit::crew::CompanyProfileStore profiles,
                   const qevkit::Clock& clock, const qevkit::L10n& l10n = qevkit::L10n::shared());

    // What reload() reads: the crew file and whether the company profile lets
    // Dovava draft. Reads only the files: safe on any thread.
    struct Loaded {
        qevkit::crew::CrewStore::Reading reading;
        bool canDraft = false;
    };
    static Loaded load(const qevkit::crew::CrewStore& store, const qevkit::crew::CompanyProfileStore& profiles);

    const qevkit::crew::CrewStore& store() const { return store_; }
    const qevkit::crew::CompanyProfileStore& profiles() const { return profiles_; }
    const qevkit::crew::CrewStore::Reading& reading() const { return reading_; }
    const SetAsideStage& setAside() const { return setAside_; }
    bool writeRefused() const { return writeRefused_; }
    bool canDraft() const { return canDraft_; }
    // The kept file's name while the stage is keptAs, else none: what the
    // board passes into its input.
    std::optional<std::string> keptAsName() const;

    void reload();
    // Publishes a reading load() made, as reload() would.
    void take(Loaded loaded);
    // How many readings were published, by reload() or take().
    std::uint64_t readings() const { return readings_; }
    const CrewBoardFace& face(const CrewBoardInput& input);
    // How many faces were built so far (a memo hit builds none).
    std::size_t faceBuilds() const { return faceBuilds_; }

    void requestSetAside();
    void cancelSetAside();
    void confirmSetAside(qevkit::TimePoint now);

    bool reroll();
    bool resize(qevkit::crew::CrewSize size);
    bool rename(qevkit::crew::CompanyRole role, const std::string& name);

    ListenerToken addListener(Listener listener);
    void removeListener(ListenerToken token);

    // Spaces, tabs and the other blanks trimmed at both ends; line breaks kept.
    static std::string trimmedBlanks(std::string_view name);

private:
    bool write(const qevkit::crew::Crew& crew, qevkit::crew::CrewStore::Writer writer);
    std::optional<qevkit::crew::CrewCompanyLine> companyLine() const;
    template <class T>
    void assign(T& field, T value, Property property);
    void notify(Property property);

    qevkit::crew::CrewStore store_;
    qevkit::crew::CompanyProfileStore profiles_;
    const qevkit::Clock& clock_;
    const qevkit::L10n& l10n_;
    qevkit::crew::CrewStore::Reading reading_;
    SetAsideStage setAside_;
    bool writeRefused_ = false;
    bool canDraft_ = false;
    std::optional<std::pair<FaceKey, CrewBoardFace>> faceMemo_;
    std::size_t faceBuilds_ = 0;
    std::uint64_t readings_ = 0;
    std::vector<std::pair<ListenerToken, Listener>> listeners_;
    ListenerToken nextToken_ = 1;
};

// The board's outward actions, which its host supplies.
struct CrewBoardActions {
    std::function<void()> meetOracle;
    std::function<void(const std::string& path)> revealInFileManager;
    std::function<void(const qevkit::crew::CrewSeat& seat)> openFindings;

    // The path, standardised, when it names a file directly in the crew
    // folder (the crew file or one set aside beside it); else none.
    static std::optional<std::string> revealable(const std::string& path, const qevkit::crew::CrewStore& store);
    // The reveal action a host hands the board: a revealable file goes to
    // the file manager through the finding actions' opener; anything else
    // is dropped. The opener must outlive the action.
    static std::function<void(const std::string& path)> revealThrough(const qevkit::FindingOpener& opener,
                                                                      qevkit::crew::CrewStore store);
};

}  // namespace ivukit
