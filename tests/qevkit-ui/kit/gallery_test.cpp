/*
 * Renders every kit component on one sheet in dark and light, saves each render as a PNG, and
 * checks that each icon of the set draws ink. A separate test scans the source tree for the symbol
 * names handed to symbol-drawing widgets and asserts that each has a glyph. buildGallery assembles
 * a 760-wide page plus a 200-wide narrow column beside it, and sends events beforehand to put some
 * buttons into hovered and pressed states.
 */
#include <QEnterEvent>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "kit_fixture.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/chip_tab_bar.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/env_banner.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/live_dot.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit-ui/kit/vantor_settings_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "support/test_env.h"
#include "support/widget_render.h"

using namespace qevkitui;
using qevkit::IconHue;
using qevkit::VantorIcon;

namespace {

// Only pixels above alpha 40 of 255 count, so faint antialiasing fringes are not taken for ink.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40) ++count;
    return count;
}

// The items sit left to right with 8 pixels between them. The trailing stretch keeps each at its
// natural width instead of spreading them across the row.
QWidget* row(std::initializer_list<QWidget*> items) {
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* item : items) layout->addWidget(item);
    layout->addStretch(1);
    return w;
}

QWidget* buildGallery() {
    auto* page = new QWidget;
    page->setFixedWidth(760);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    column->addWidget(
        new EnvBanner("The review worker could not find node. Reviews stay paused until it is found.", [] {}));

    auto* icons = new QWidget;
    auto* grid = new QGridLayout(icons);
    grid->setSpacing(6);
    int i = 0;
    // Icons fill a grid of 19 columns, with index i at row i / 19 and column i % 19, so icon 20
    // sits at row 1, column 1. Hues cycle through allIconHues by the same index.
    for (VantorIcon icon : qevkit::allVantorIcons()) {
        const IconHue hue = qevkit::allIconHues[static_cast<std::size_t>(i) % qevkit::allIconHues.size()];
        grid->addWidget(new VantorIconView(icon, hue, 20), i / 19, i % 19);
        ++i;
    }
    column->addWidget(new SectionOverline("Icons"));
    column->addWidget(icons);

    column->addWidget(new SectionOverline("Buttons"));
    auto* disabled = new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "Disabled");
    disabled->setEnabled(false);
    auto* primaryLabel = new VantorButton(VantorPrimaryButtonStyle{});
    primaryLabel->setContent(new VantorLabel("Start review", VantorIcon::continue_, IconHue::sky));
    auto* destructiveLabel = new VantorButton(VantorDestructiveButtonStyle{});
    destructiveLabel->setContent(new VantorLabel("Remove", VantorIcon::remove, IconHue::sky));
    column->addWidget(
        row({primaryLabel, new VantorButton(VantorPrimaryButtonStyle{qevkit::VantorAccent::qevPipeline}, "QEV"),
             new VantorButton(VantorTintedButtonStyle{IconHue::orchid}, "Tinted"),
             new VantorButton(VantorQuietButtonStyle{}, "Quiet"), destructiveLabel, disabled,
             new VantorSettingsButton([] {}),
             new VantorIconButton("Refresh", VantorIcon::refresh, IconHue::cyan, false, [] {})}));

    // One style in each of its states.
    auto* hovered = new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "Hovered");
    // An enter event at (4, 4) puts a button into its hovered state without a real pointer. The
    // same event object is sent to the primary button as well.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(hovered, &enter);
    auto* pressed = new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "Pressed");
    // adjustSize gives the button its height first, so the press lands at its vertical middle. No
    // release is sent, so the button stays pressed for the render.
    pressed->adjustSize();
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(4, pressed->height() / 2));
    auto* primaryHovered = new VantorButton(VantorPrimaryButtonStyle{}, "Primary hovered");
    QApplication::sendEvent(primaryHovered, &enter);
    auto* primaryPressed = new VantorButton(VantorPrimaryButtonStyle{}, "Primary pressed");
    primaryPressed->adjustSize();
    QTest::mousePress(primaryPressed, Qt::LeftButton, {}, QPoint(4, primaryPressed->height() / 2));
    column->addWidget(row({new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "At rest"), hovered, pressed,
                           primaryHovered, primaryPressed}));

    column->addWidget(new SectionOverline("Cards, badges and dots"));
    auto* cardBody = row({new LiveDot(true, false, false), new LiveDot(false, false, false),
                          new LiveDot(true, false, true), new Badge("live", qevkit::Theme::signal),
                          new Badge("high", qevkit::Theme::alert), new Badge("stale", qevkit::Theme::beacon)});
    column->addWidget(new VantorCard(12, cardBody));

    column->addWidget(new StatusNote("info.circle.fill", "Watching 3 roots. The newest review finished 2 minutes ago.",
                                     qevkit::color(IconHue::sky), QString("Open"), [] {}));

    // The variable is static so the capture-less getter and setter lambdas share the selected tab
    // id, which starts at findings.
    static QString selected = "findings";
    column->addWidget(new VantorChipTabBar(
        "Panes", {{"overview", "Overview"}, {"findings", "Findings"}, {"decisions", "Decisions"}, {"team", "Team"}},
        {[] { return selected; }, [](const QString& id) { selected = id; }}));

    EmptyStateContent empty;
    empty.icon = "folder.fill";
    empty.title = "No projects yet";
    empty.bodyText = "Add a folder to watch and its reviews will show up here.";
    empty.cta = "Add folder";
    empty.action = [] {};
    empty.secondaryCta = "Learn more";
    empty.secondaryAction = [] {};
    auto* emptyState = new EmptyState(empty);
    emptyState->setMinimumHeight(240);

    // The narrow arrangements: the banner's gear and stacked buttons.
    auto* narrowBanner = new EnvBanner("node could not be found on this computer.", [] {});
    auto* narrowEmpty = new EmptyState(empty);
    auto* narrow = new QWidget;
    auto* narrowColumn = new QVBoxLayout(narrow);
    narrowColumn->setContentsMargins(0, 0, 0, 0);
    narrowColumn->addWidget(narrowBanner);
    narrowColumn->addWidget(narrowEmpty);
    narrowColumn->addStretch(1);
    column->addWidget(emptyState);

    // The narrow column stands beside the page at a width of its own.
    auto* sheet = new QWidget;
    // The sheet fills its own background, so the saved image has no transparent gaps around the
    // page and the column.
    sheet->setAutoFillBackground(true);
    page->setParent(sheet);
    // The page must be sized before the narrow column is placed, because the column's x position
    // is the page's width.
    page->adjustSize();
    narrow->setParent(sheet);
    narrow->setGeometry(page->width(), 16, 200, narrow->heightForWidth(200));
    // The width allows for the 200-pixel column plus a 16-pixel margin, so a 760-wide page gives a
    // 976-wide sheet. The height is the taller of the page and the column's bottom plus 16.
    sheet->setFixedSize(page->width() + 216, std::max(page->height(), narrow->geometry().bottom() + 16));
    return sheet;
}

// The symbol names the sources hand the kit as written: the first argument
// of a symbol view, a symbol icon or a status note, and an empty state's
// icon. Every text literal in that argument counts (both arms of a choice).
std::set<std::string> symbolNamesInSources(const std::string& folder) {
    // Matches the opening of a SymbolView, symbolIcon or StatusNote call, or an assignment to
    // .icon. The lookahead skips comparisons written as .icon ==.
    static const std::regex sink(R"((SymbolView|symbolIcon|StatusNote)\s*\(|\.icon\s*=(?!=))");
    // Captures a double-quoted literal with no backslash or inner quote, so literals containing
    // escapes are not collected.
    static const std::regex literal("\"([^\"\\\\]*)\"");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sink); it != std::sregex_iterator(); ++it) {
            // The argument runs to the first comma, closing bracket or
            // semicolon outside brackets.
            std::size_t at = static_cast<std::size_t>(it->position() + it->length());
            int depth = 0;
            std::size_t end = at;
            // Quotes are tracked so brackets, commas and semicolons inside a literal do not end
            // the argument, and a backslash skips the character after it. For StatusNote(ok ? "a"
            // : "b", x) the argument is ok ? "a" : "b", which gives both a and b.
            for (bool inText = false; end < text.size(); ++end) {
                const char c = text[end];
                if (inText) {
                    if (c == '\\')
                        ++end;
                    else if (c == '"')
                        inText = false;
                    continue;
                }
                if (c == '"')
                    inText = true;
                else if (c == '(' || c == '{')
                    ++depth;
                else if ((c == ')' || c == '}') && depth-- == 0)
                    break;
                else if ((c == ',' || c == ';') && depth == 0)
                    break;
            }
            const std::string argument = text.substr(at, end - at);
            for (auto m = std::sregex_iterator(argument.begin(), argument.end(), literal); m != std::sregex_iterator();
                 ++m)
                if (!(*m)[1].str().empty()) names.insert((*m)[1].str());
        }
    }
    return names;
}

}  // namespace

TEST_F(KitTest, EverySymbolNameTheSourcesAskForHasAGlyph) {
    const std::string sources = testsupport::fixturePath("../../src");
    // Fails early, with the path in the message, when the source folder is not a directory.
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << sources;
    const std::set<std::string> names = symbolNamesInSources(sources);
    // The scan finds the screens' names at all.
    EXPECT_TRUE(names.contains("antenna.radiowaves.left.and.right"));
    EXPECT_TRUE(names.contains("shield.lefthalf.filled"));
    for (const std::string& name : names) EXPECT_TRUE(glyphForSymbol(name)) << "no glyph for symbol " << name;
}

class Gallery : public KitTest, public ::testing::WithParamInterface<qevkit::Appearance> {};

TEST_P(Gallery, EveryComponentRendersAndEveryIconInks) {
    useAppearance(GetParam());
    std::unique_ptr<QWidget> page(buildGallery());
    const std::string name = GetParam() == qevkit::Appearance::dark ? "kit_gallery_dark" : "kit_gallery_light";
    // renderToPng returns the written file's path, and reading that file back checks that a real
    // image was saved.
    const std::string path = testsupport::renderToPng(*page, name);
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    // After the whole gallery has rendered, symbolsWithoutGlyph() must report no names.
    EXPECT_TRUE(symbolsWithoutGlyph().empty());

    // Every icon of the set draws ink of its own, in both appearances.
    for (VantorIcon icon : qevkit::allVantorIcons()) {
        SCOPED_TRACE(std::string(qevkit::rawValue(icon)));
        VantorIconView view(icon, IconHue::violet, 20);
        // Each icon is rendered alone at size 20 onto a transparent image, so only its own glyph
        // adds ink, and at least 13 pixels must be inked.
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_GT(inkedPixels(image), 12);
    }
}

// The name generator labels the two instances Dark and Light.
INSTANTIATE_TEST_SUITE_P(BothAppearances, Gallery,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });
