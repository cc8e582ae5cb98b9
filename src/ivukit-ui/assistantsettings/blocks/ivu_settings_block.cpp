/*
 * Builds a settings card as one vertical column: a header line with an 11-point symbol and the
 * title in capitals, an optional muted note, then the content inside an inset that paints a 1 px
 * hairline at its left edge. Every colour is the dark value, from ivuNight.
 */
#include "ivukit-ui/assistantsettings/blocks/ivu_settings_block.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ivukit-ui/assistantsettings/blocks/ivu_night_token.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {
namespace {

// The content's inset with its leading hairline.
class IvuBlockInset final : public QWidget {
public:
    explicit IvuBlockInset(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        // The 12 px left margin leaves room for the hairline at x = 0 and a gap before the
        // content.
        layout->setContentsMargins(12, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Paints only the hairline; the rest of the inset stays transparent over the sheet.
        painter.fillRect(QRect(0, 0, 1, height()), qevkitui::tokenColor(ivuNight(qevkit::IvuColor::line)));
    }
};

}  // namespace

IvuSettingsBlock::IvuSettingsBlock(const std::string& icon, const std::string& title,
                                   const std::optional<std::string>& note, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    // The block and its header both carry the title as accessible name.
    setAccessibleName(QString::fromStdString(title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QWidget;
    header->setObjectName("ivu-block-header");
    header->setAccessibleName(QString::fromStdString(title));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new qevkitui::SymbolView(QString::fromStdString(icon), ivuNight(qevkit::IvuColor::core), 11));
    // The title is upper-cased with QString, which handles letters beyond ASCII, and is then
    // turned back into a std::string for kitText.
    auto* heading = qevkitui::kitText(QString::fromStdString(title).toUpper().toStdString(),
                                      qevkitui::kitFont(10, qevkit::FontWeight::semibold),
                                      ivuNight(qevkit::IvuColor::onNightMuted), "ivu-block-title", 1);
    heading->setTracking(1.1);
    line->addWidget(heading, 1);
    column->addWidget(header);

    if (note)
        column->addWidget(qevkitui::kitText(*note, qevkitui::kitFont(11), ivuNight(qevkit::IvuColor::onNightMuted),
                                            "ivu-block-note", 0));
    // Adding the inset to the layout reparents the content under this block, so `content_` stays
    // valid for the block's lifetime.
    column->addWidget(new IvuBlockInset(content));
}

}  // namespace ivukitui
