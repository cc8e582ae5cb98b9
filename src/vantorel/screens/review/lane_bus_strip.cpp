/*
 * Builds the lane messages strip from a Content snapshot and reports clicks through Actions. It
 * keeps no state, so any change means building a new strip. Each row shows sender, lane, subject,
 * send time and file path, with a done button and an open button that openRefusal enables only for
 * a plain file inside the lane bus. The not-saved note and the show-all toggle follow the rows.
 */
#include "vantorel/screens/review/lane_bus_strip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/review/console/console_summaries.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

std::optional<std::string> LaneBusStrip::openRefusal(const std::string& path, const std::string& home) {
    // The path is judged as text before the file system is asked, so a path outside the bus is
    // never looked up.
    const std::string root = qevkit::laneBusRoot(home);
    const std::string standard = qevkit::LexicalPath::standardize(path, {.home = home});
    // The trailing slash refuses the root itself and its siblings: with a root of /h/bus,
    // /h/bus2/m fails while /h/bus/m passes.
    if (!standard.starts_with(root + "/")) return L10n::shared().t("vl.qev.laneFileOutside");
    std::error_code error;
    // symlink_status looks at the entry itself, so a link is reported as a link and not as the
    // file it points to.
    const auto status = std::filesystem::symlink_status(standard, error);
    // A failed lookup counts as a missing file.
    if (error || status.type() == std::filesystem::file_type::not_found)
        return L10n::shared().t("vl.qev.laneFileMissing");
    if (status.type() == std::filesystem::file_type::symlink) return L10n::shared().t("vl.qev.laneFileLink");
    if (status.type() != std::filesystem::file_type::regular) return L10n::shared().t("vl.qev.laneFileNotPlain");
    return std::nullopt;
}

LaneBusStrip::LaneBusStrip(const Content& content, Actions actions, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const auto& messages = content.messages;
    // Without messages the widget keeps only its empty, margin-free layout.
    if (messages.empty()) return;
    auto* strip = new console::Panel(
        {.fill = Theme::signal, .fillOpacity = 0.06, .bottomLine = Theme::vantorBorder, .bottomLineOpacity = 0.5});
    strip->setObjectName("findings-lanebus-strip");
    outer->addWidget(strip);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 6, 20, 2);
    header->setSpacing(8);
    header->addWidget(new qevkitui::SymbolView("antenna.radiowaves.left.and.right", Theme::signal, 11));
    header->addWidget(console::kitText(L10n::shared().t("vl.qev.laneMessages"),
                                       qevkitui::kitFont(11, qevkit::FontWeight::semibold), Theme::vantorInk));
    header->addWidget(console::kitText("(" + std::to_string(messages.size()) + ")", qevkitui::kitFont(Theme::monoSmall),
                                       qevkit::SystemColor::secondaryLabel, "findings-lanebus-count"));
    header->addStretch(1);
    column->addLayout(header);

    // Every message shows when showAll is set or when they fit in kCollapsedRows; were it 3, for
    // example, five collapsed messages would show three rows, and four messages with showAll would
    // show four.
    const std::size_t shown =
        content.showAll || messages.size() <= qevkit::kCollapsedRows ? messages.size() : qevkit::kCollapsedRows;
    // Fetched once for the whole list instead of once per row.
    const std::string locale = qevkit::L10nFormat::currentLocale();
    for (std::size_t i = 0; i < shown; ++i) {
        const qevkit::LaneMessage& message = messages[i];
        auto* row = new QWidget;
        row->setObjectName("lanebus-row");
        row->setProperty("messageId", console::qtext(message.id));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(20, 4, 20, 4);
        line->setSpacing(8);
        line->addWidget(new console::Dot(Theme::signal, 6), 0, Qt::AlignVCenter);
        auto* words = new QVBoxLayout;
        words->setSpacing(1);
        auto* who = new QHBoxLayout;
        who->setSpacing(4);
        who->addWidget(console::kitText(message.sender, qevkitui::kitFont(11, qevkit::FontWeight::semibold),
                                        Theme::signal, "lanebus-sender"));
        who->addWidget(console::kitText("→", qevkitui::kitFont(10), qevkit::SystemColor::secondaryLabel));
        who->addWidget(console::kitText(message.lane, qevkitui::kitFont(11), Theme::vantorInk, "lanebus-lane"));
        who->addStretch(1);
        words->addLayout(who);
        words->addWidget(
            console::kitText(message.subject, qevkitui::kitFont(11), Theme::vantorInk, "lanebus-subject", 2));
        auto* where = new QHBoxLayout;
        where->setSpacing(6);
        where->addWidget(
            console::kitText(qevkit::L10nFormat::date(message.sentAt, qevkit::L10nFormat::DateStyle::abbreviated,
                                                      qevkit::L10nFormat::TimeStyle::shortened, locale),
                             qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "lanebus-sent"));
        auto* path =
            console::kitText(message.path, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "lanebus-path");
        path->setColor(Theme::vantorMuted, 0.7);
        path->setToolTip(console::qtext(message.path));
        // An ignored horizontal policy lets a long path shrink instead of widening the row; the
        // tooltip still holds the whole path.
        path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        where->addWidget(path, 1);
        words->addLayout(where);
        line->addLayout(words, 1);

        const auto refusal = openRefusal(message.path, content.home);
        // A refused file turns the button's text into the reason and disables it. The click lambda
        // holds copies of the open action and the message, so it does not depend on content or
        // actions once built.
        auto* open = new qevkitui::VantorIconButton(
            console::qtext(refusal ? *refusal : L10n::shared().t("vl.qev.open")), qevkit::VantorIcon::open,
            qevkit::IconHue::indigo, false, [open = actions.open, message] {
                if (open) open(message);
            });
        open->setObjectName(console::qtext("lanebus-open-" + message.id));
        open->setEnabled(!refusal);
        line->addWidget(open);
        line->addWidget(console::labelButton(L10n::shared().t("vl.qev.done"), qevkit::VantorIcon::selected,
                                             qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                                             ("lanebus-done-" + message.id).c_str(), [done = actions.done, message] {
                                                 if (done) done(message);
                                             }));
        column->addWidget(row);
    }
    // The note shows only while doneNotSaved holds text, comes after every row, and carries that
    // text as its accessible name.
    if (content.doneNotSaved) {
        auto* note = new QWidget;
        note->setObjectName("lanebus-done-not-saved");
        note->setAccessibleName(console::qtext(*content.doneNotSaved));
        auto* line = new QHBoxLayout(note);
        line->setContentsMargins(20, 4, 20, 4);
        line->setSpacing(6);
        line->addWidget(new qevkitui::SymbolView("exclamationmark.triangle.fill", Theme::beacon, 11));
        line->addWidget(console::kitText(*content.doneNotSaved, qevkitui::kitFont(10, qevkit::FontWeight::medium),
                                         Theme::vantorInk, "lanebus-note-text", 2),
                        1);
        auto* dismiss = new qevkitui::VantorIconButton(console::qtext(L10n::shared().t("vl.window.dismissLaneBusNote")),
                                                       qevkit::VantorIcon::dismiss, qevkit::IconHue::indigo, false,
                                                       actions.dismissNote);
        dismiss->setObjectName("lanebus-dismiss-note");
        line->addWidget(dismiss);
        column->addWidget(note);
    }
    // The toggle shows whenever there are more messages than kCollapsedRows, expanded or not, so
    // the list can collapse again; its label comes from the count and showAll.
    if (messages.size() > qevkit::kCollapsedRows) {
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(20, 0, 20, 0);
        holder->addWidget(console::textButton(qevkit::showAllMessagesText(messages.size(), content.showAll),
                                              qevkitui::kitFont(10, qevkit::FontWeight::medium), Theme::signal,
                                              "findings-lanebus-show-all", actions.toggleShowAll));
        holder->addStretch(1);
        column->addLayout(holder);
    }
}

}  // namespace vantorel
