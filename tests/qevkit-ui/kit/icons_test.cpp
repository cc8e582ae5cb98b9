/*
 * Checks that every symbol the kit draws (the icon set plus kKitSymbols) maps to a glyph the
 * installed icon font supports. When the package's SCSS listing is present, the glyph must also
 * match the codepoint listed there under its material name. Further tests check that the glyph
 * table holds one row per symbol, that an icon view is a silent 20-pixel square drawn in its hue
 * or in a destructive button's alert colour, and that the icon family resolves only to TrueType
 * files.
 */
#include <QAccessible>
#include <QFile>
#include <QFontMetrics>
#include <QRawFont>
#include <QRegularExpression>

#include "kit_fixture.h"
#include "qevkit-ui/kit/icon_font.h"
#include "qevkit-ui/kit/kit_environment.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "support/fontconfig_files.h"

using namespace qevkitui;
using qevkit::IconHue;
using qevkit::VantorIcon;

namespace {

// Every symbol the kit draws itself, beyond the icon set.
const char* const kKitSymbols[] = {"exclamationmark.triangle.fill",
                                   "gearshape.fill",
                                   "folder",
                                   "exclamationmark.triangle",
                                   "info.circle",
                                   "square.and.pencil",
                                   "book.closed",
                                   "list.bullet.rectangle",
                                   "lightbulb"};

// The glyph names and codepoints the installed font package lists.
std::map<std::string, char32_t> packageCodepoints() {
    std::map<std::string, char32_t> names;
    QFile file("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    if (!file.open(QIODevice::ReadOnly)) return names;
    static const QRegularExpression line(R"re("([a-z0-9_]+)":\s*([0-9a-f]+),)re");
    for (const QString& text : QString::fromUtf8(file.readAll()).split('\n')) {
        const auto match = line.match(text);
        if (match.hasMatch()) names[match.captured(1).toStdString()] = match.captured(2).toUInt(nullptr, 16);
    }
    return names;
}

// Unions every pixel above alpha 60 into one rectangle, which stays empty when no pixel qualifies.
QRect inkedBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 60) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Renders the widget and its children onto a transparent image of the widget's size, so only its
// own ink is read.
QImage renderAlone(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST_F(KitTest, EverySymbolHasAGlyphTheInstalledFontDraws) {
    ASSERT_FALSE(iconFontFamily().isEmpty()) << "fonts-material-design-icons-iconfont is not installed";
    const QRawFont raw(iconFontFile(), 20);
    ASSERT_TRUE(raw.isValid());
    const auto listed = packageCodepoints();

    std::vector<std::string> symbols;
    for (VantorIcon icon : qevkit::allVantorIcons()) symbols.emplace_back(qevkit::symbolName(icon));
    for (const char* symbol : kKitSymbols) symbols.emplace_back(symbol);
    for (const std::string& symbol : symbols) {
        SCOPED_TRACE(symbol);
        const auto glyph = glyphForSymbol(symbol);
        ASSERT_TRUE(glyph) << "no glyph in the table";
        EXPECT_TRUE(raw.supportsCharacter(glyph->codepoint));
        if (!listed.empty()) {
            ASSERT_TRUE(listed.contains(std::string(glyph->materialName)));
            EXPECT_EQ(listed.at(std::string(glyph->materialName)), glyph->codepoint);
        }
    }
    // One row per symbol.
    std::set<std::string_view> seen;
    // insert's second member is false for a name already seen, which flags a duplicate row.
    for (const auto& row : symbolGlyphTable()) EXPECT_TRUE(seen.insert(row.symbolName).second) << row.symbolName;
}

TEST_F(KitTest, IconSitsInItsSquareBoxInTheToneItIsGivenOrImposed) {
    VantorIconView icon(VantorIcon::settings, IconHue::sky, 20);
    EXPECT_EQ(icon.size(), QSize(20, 20));
    // Not an element of its own for assistive tools.
    EXPECT_TRUE(icon.accessibleName().isEmpty());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&icon);
    ASSERT_NE(accessible, nullptr);
    // Assistive tools must not present the icon: its state is invisible and its name is empty.
    EXPECT_TRUE(accessible->state().invisible);
    EXPECT_TRUE(accessible->text(QAccessible::Name).isEmpty());
    const QRect bounds = inkedBounds(renderAlone(icon));
    // An ink height of 14 to 20 and a centre within 1.5 of x = 10 keep the glyph centred in its
    // 20-pixel box.
    EXPECT_GE(bounds.height(), 14);
    EXPECT_LE(bounds.height(), 20);
    EXPECT_NEAR(bounds.center().x(), 10, 1.5);

    // The glyph's own colour, then the alert that a destructive button imposes.
    auto strongest = [](const QImage& image) {
        QColor best(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
        return best;
    };
    EXPECT_LT(distance(strongest(renderAlone(icon)), tokenColor(qevkit::color(IconHue::sky))), 12);
    // A destructive button must override the sky hue of the icon inside it, drawing it near the
    // alert role colour.
    VantorButton destructive(VantorDestructiveButtonStyle{});
    auto* inside = new VantorIconView(VantorIcon::settings, IconHue::sky, 20);
    destructive.setContent(inside);
    EXPECT_LT(distance(strongest(renderAlone(*inside)), tokenColor(qevkit::VantorRole::alert)), 12);
}

// The icon family resolves to the installed TrueType file, not to the web
// copies its package puts beside it under the same family.
TEST_F(KitTest, TheIconFamilyListsOnlyItsTrueTypeFile) {
    if (iconFontFile().isEmpty()) GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    // preferIconFontFile runs first. The family's fontconfig listing must then include the
    // resolved file and only .ttf files.
    preferIconFontFile();
    const QStringList files = testsupport::fontconfigFilesOfFamily(iconFontFamily());
    EXPECT_TRUE(files.contains(iconFontFile())) << files.join(", ").toStdString();
    for (const QString& file : files) EXPECT_TRUE(file.endsWith(".ttf")) << file.toStdString();
}
