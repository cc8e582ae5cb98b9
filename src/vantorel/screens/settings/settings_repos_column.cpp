/*
 * Draws the review tab's list of watched repositories and rebuilds it whole whenever the
 * configuration, the shared watch list's error, the reviews or the view store signal a change.
 * Each redraw empties the column and lays it out in order: the header with the add button, the
 * explanation, the operator-key line, any watch-list error, then the repo rows or the empty
 * message. After those come the add-root note, up to six suggested roots and the open-all button.
 * Row buttons call openFindings, which sets the findings focus and selects the findings sidebar
 * item. pickWatchRootFolder adds the chosen folder and records a note in the view state.
 */
#include "vantorel/screens/settings/settings_repos_column.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/console/console_filters.h"
#include "qevkit/review/panes/first_run.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/settings/catalog/settings_repo_row.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_rows.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

namespace {

// Looks up a localized string by key, with optional arguments, and returns it as a QString.
QString reposWords(const std::string& key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(L10n::shared().t(key, args));
}

// A rule between two rows, 1 point in the border colour.
class ReposRule : public QWidget {
public:
    // Fixed at one point tall, so the layout gives it the full row width but never more height.
    ReposRule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), qevkitui::tokenColor(Theme::vantorBorder));
    }
};

// A suggestion's frame: a rounded outline in the border colour.
class SuggestionFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(qevkitui::tokenColor(Theme::vantorBorder), 1));
        // Inset by half a point so the one-point pen lies on whole pixels inside the widget
        // instead of being half clipped at its edges; the corner radius is 6.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

QPushButton* reposSmallButton(const QString& title, const QString& name) {
    auto* button = new QPushButton(title);
    button->setObjectName(name);
    // A fixed policy keeps the button at its size hint, so the rows and the column never stretch
    // it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// The operator key: checking, resolved, missing from the worker's key files
// but saved in the keyring, or missing from both.
QWidget* operatorKeyLine(const std::optional<bool>& resolved, bool inKeyring) {
    auto* line = new QWidget;
    line->setObjectName("settings-qev-key-status");
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Found in neither place: the alert.
    const bool missing = resolved == false && !inKeyring;
    // An empty `resolved` means still checking; false counts as missing only when the keyring
    // lacks the key too. The dot is muted while checking, signal when resolved, alert when missing
    // everywhere, and muted when only the keyring has the key. For example, resolved=false with
    // inKeyring=true gives muted.
    auto* dot = new qevkitui::Dot(!resolved   ? Theme::vantorMuted
                                  : *resolved ? Theme::signal
                                  : missing   ? Theme::alert
                                              : Theme::vantorMuted,
                                  8);
    row->addWidget(dot);
    // The text follows the same four cases; only the missing case uses a fixed wording instead of
    // a localized key.
    QString text = !resolved   ? reposWords("vl.settings.operatorKeyChecking")
                   : *resolved ? reposWords("vl.settings.operatorKeyResolved")
                   : !missing  ? reposWords("vl.settings.operatorKeyInKeyring")
                              // A fixed text, as the review worker's own files are named.
                              : QString::fromUtf8("Missing OpenRouter key — qev.env / .env");
    auto* words = settingsui::body(text.toStdString(), "settings-qev-key-status-text");
    // Only the missing case is drawn in the alert colour; the other three stay muted.
    words->setColor(missing ? Theme::alert : Theme::vantorMuted);
    row->addWidget(words, 1);
    return line;
}

}  // namespace

SettingsReposColumn::SettingsReposColumn(SettingsTabParts parts, QWidget* parent)
    : QWidget(parent), context_(parts.context), view_(parts.view) {
    setObjectName("settings-repos-column");
    list_ = settingsui::column(this, 12);
    AppState& state = context_.state;
    // Any of these four signals rebuilds the whole column, and the redraw at the end of the
    // constructor gives the first draw.
    connect(&state.configuration(), &ConfigurationState::qevConfigChanged, this, &SettingsReposColumn::redraw);
    connect(&state.configuration(), &ConfigurationState::sharedWatchListErrorChanged, this,
            &SettingsReposColumn::redraw);
    connect(&state.reviews(), &ReviewsState::qevReviewsChanged, this, &SettingsReposColumn::redraw);
    connect(&view_, &SettingsViewStore::changed, this, &SettingsReposColumn::redraw);
    redraw();
}

void SettingsReposColumn::redraw() {
    // The column is emptied first, so every redraw lays out all the sections below anew and in the
    // same order.
    settingsui::clear(list_);
    AppState& state = context_.state;
    const SettingsViewState& view = view_.state();
    const std::string& home = state.context().paths.home;

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(new qevkitui::SectionOverline(reposWords("vl.settings.overline.reposReviewed")), 1);
    auto* add = new qevkitui::VantorButton(qevkitui::VantorButtonKind::primary(), reposWords("vl.settings.addFolder"));
    add->setObjectName("settings-add-root-folder");
    connect(add, &QAbstractButton::clicked, this, &SettingsReposColumn::pickWatchRootFolder);
    headerRow->addWidget(add);
    list_->addWidget(header);

    auto* explanation = settingsui::body(L10n::shared().t("vl.settings.everyRepoBelowIsReviewed"));
    explanation->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    list_->addWidget(explanation);
    list_->addWidget(operatorKeyLine(view.operatorKeyResolved, view.operatorKeyInKeyring));

    // Built for this redraw from the home folder, then handed to the row builder along with the
    // watch roots and the review records.
    qevkit::QevService::CanonicalRootCache canonical(home);
    const auto rows = qevkit::SettingsRepoRow::rows(state.configuration().qevConfig().watchRoots,
                                                    state.reviews().qevReviews(), canonical);
    // A shared watch list that could not be read or written: its repos may
    // be missing here, so the list never claims that none is watched.
    const auto& listError = state.configuration().sharedWatchListError();
    // The error is shown above the rows in the alert colour, whether or not any rows were found.
    if (listError) {
        auto* error = settingsui::body(*listError, "settings-watch-list-error");
        error->setColor(Theme::alert);
        list_->addWidget(error);
    }
    // With no rows, an error shows alone, and the muted "no repos" line appears only when there is
    // no error.
    if (rows.empty()) {
        if (!listError)
            list_->addWidget(
                settingsui::muted(L10n::shared().t("vl.settings.noReposAreBeingReviewed"), "settings-no-repos"));
    } else {
        auto* box = new QWidget;
        box->setObjectName("settings-repo-list");
        QVBoxLayout* rowsColumn = settingsui::column(box, 0);
        // The system time zone is read once per redraw and used for every row's newest line.
        const std::string zone = qevkit::L10nFormat::systemTimeZone();
        for (size_t i = 0; i < rows.size(); ++i) {
            const qevkit::SettingsRepoRow& row = rows[i];
            // Rules go only between rows, so n rows get n−1 rules.
            if (i > 0) rowsColumn->addWidget(new ReposRule);
            auto* line = new QWidget;
            line->setObjectName(QString::fromStdString("settings-repo-" + row.name));
            auto* lineRow = new QHBoxLayout(line);
            lineRow->setContentsMargins(16, 12, 16, 12);
            lineRow->setSpacing(12);
            lineRow->addWidget(new RepoStandingDot(row.standing));
            auto* name = new qevkitui::MiddleCutText(QString::fromStdString(row.name), qevkitui::kitFont(Theme::mono),
                                                     Theme::vantorInk);
            // At the window's narrowest the name is cut in its middle, never
            // the count; the newest line goes under the count.
            name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            // The name takes 72 to 150 points. The facts column has stretch 1, so width beyond
            // that goes to the count and the newest line.
            name->setMinimumWidth(72);
            name->setMaximumWidth(150);
            lineRow->addWidget(name);
            auto* facts = new QWidget;
            QVBoxLayout* factsColumn = settingsui::column(facts, 2);
            // Zero reviews gives the no-review wording, while one or more gives the key's plural
            // form for that count; 3 reviews, for example, picks the plural for 3.
            const std::string count = row.reviewCount > 0
                                          ? L10n::shared().plural("vl.settings.repo.reviewsOnRecord", row.reviewCount)
                                          : L10n::shared().t("vl.settings.repo.noReview");
            auto* countText = settingsui::body(count);
            countText->setObjectName("settings-repo-count");
            countText->setMaxLines(2);
            // A repo that was never opened has its count drawn in ink rather than muted.
            countText->setColor(row.standing == qevkit::SettingsRepoRow::Standing::neverOpened ? Theme::vantorInk
                                                                                               : Theme::vantorMuted);
            factsColumn->addWidget(countText);
            auto* newest = new qevkitui::KitText(QString::fromStdString(row.newestLine(zone, L10n::shared())));
            newest->setFont(qevkitui::kitFont(Theme::monoSmall));
            newest->setColor(Theme::vantorMuted);
            factsColumn->addWidget(newest);
            lineRow->addWidget(facts, 1);
            auto* open = reposSmallButton(reposWords("vl.settings.open"),
                                          QString::fromStdString("settings-qev-open-" + row.name));
            // The root is copied by value into the click handler, because `row` lives in `rows`,
            // which is gone once redraw returns.
            const std::string root = row.root;
            connect(open, &QPushButton::clicked, this, [this, root] { openFindings(root); });
            lineRow->addWidget(open);
            rowsColumn->addWidget(line);
        }
        list_->addWidget(box);
    }

    // The note from the last added folder is shown on every redraw for as long as the view state
    // holds it.
    if (view.addRootNote) {
        auto* note = settingsui::body(*view.addRootNote, "settings-add-root-note");
        note->setColor(Theme::signal);
        list_->addWidget(note);
    }

    if (!view.suggestedRoots.empty()) {
        auto* group = new QWidget;
        group->setObjectName("settings-suggested-roots");
        QVBoxLayout* groupColumn = settingsui::column(group, 8);
        // Only the first six suggestions are drawn, and their indices 0 to 5 also name their
        // widgets.
        groupColumn->addWidget(new qevkitui::SectionOverline(reposWords("vl.settings.overline.suggestedRoots")));
        // Six at most.
        for (size_t i = 0; i < view.suggestedRoots.size() && i < 6; ++i) {
            const std::string root = view.suggestedRoots[i];
            auto* frame = new SuggestionFrame;
            frame->setObjectName(QString::fromStdString("settings-suggested-root-" + std::to_string(i)));
            auto* frameRow = new QHBoxLayout(frame);
            frameRow->setContentsMargins(16, 8, 16, 8);
            frameRow->setSpacing(12);
            std::string shown = root;
            // A root at or under home shows with "~". With home /h/u, /h/u/src shows as ~/src and
            // /h/u shows as ~. The "/" in the check keeps /h/uv as it is.
            if (!home.empty() && (root == home || root.starts_with(home + "/"))) shown = "~" + root.substr(home.size());
            auto* path = new qevkitui::MiddleCutText(QString::fromStdString(shown), qevkitui::kitFont(Theme::monoSmall),
                                                     Theme::vantorInk);
            frameRow->addWidget(path, 1);
            auto* addOne = reposSmallButton(reposWords("vl.settings.add"),
                                            QString::fromStdString("settings-suggested-add-" + std::to_string(i)));
            // Adds the full root, not the shortened form that is shown.
            connect(addOne, &QPushButton::clicked, this, [this, root] { context_.state.addQevWatchRoot(root); });
            frameRow->addWidget(addOne);
            groupColumn->addWidget(frame);
        }
        list_->addWidget(group);
    }

    auto* all = reposSmallButton(reposWords("vl.settings.openAllFindings"), "settings-qev-open-all");
    // nullopt asks for the findings of every project rather than one.
    connect(all, &QPushButton::clicked, this, [this] { openFindings(std::nullopt); });
    list_->addWidget(all, 0, Qt::AlignLeft);
}

void SettingsReposColumn::openFindings(const std::optional<std::string>& root) {
    AppState& state = context_.state;
    if (root) {
        // With a root, the focus is set to the project discovered from that root, relative to
        // home.
        state.reviews().setQevFocusProjectRoot(qevkit::ProjectDiscovery::standard(*root, state.context().paths.home));
    } else {
        // Without a root, the focus is cleared and an empty project filter is written into the
        // defaults under the console's project key.
        state.reviews().setQevFocusProjectRoot(std::nullopt);
        state.context().defaults.set(qevkit::ConsoleFilters::kProjectKey, std::string());
    }
    // Both branches end by selecting the findings sidebar item, after the focus is set.
    state.navigation().setSidebarSelection(SidebarItem::findings);
}

void SettingsReposColumn::pickWatchRootFolder() {
    // With no folder-chooser door, the button does nothing.
    if (!context_.platform.chooseFolder) return;
    AppState& state = context_.state;
    // The chooser opens at the first live session that has a git root, or at home when no session
    // has one.
    std::string start = state.context().paths.home;
    for (const auto& session : state.live().liveSessions())
        if (session.gitRoot) {
            start = *session.gitRoot;
            break;
        }
    const auto chosen =
        context_.platform.chooseFolder(window(), reposWords("vl.settings.addRepo"), QString::fromStdString(start));
    // A cancelled choice (nullopt) or an empty path adds nothing and leaves the previous note in
    // place.
    if (!chosen || chosen->empty()) return;
    state.addQevWatchRoot(*chosen);
    // The note names only the last path component of the chosen folder.
    const std::string note = qevkit::FindingsFirstRun::watchAddedNote(qevkit::LexicalPath::lastComponent(*chosen), 0);
    view_.update([&](SettingsViewState& v) { v.addRootNote = note; });
}

}  // namespace vantorel
