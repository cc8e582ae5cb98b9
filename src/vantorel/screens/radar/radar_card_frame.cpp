#include "vantorel/screens/radar/radar_card_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"

namespace vantorel {

RadarCardFrame::RadarCardFrame(const qevkit::RadarChrome& chrome, const std::string& title,
                               const std::optional<std::string>& subtitle, QWidget* parent)
    : RadarPanel(chrome.card, chrome.line, 10, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    header_ = new QHBoxLayout;
    header_->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    title_ = radarLabel(title, 15, chrome.ink, qevkit::FontWeight::semibold);
    title_->setObjectName("radar-card-title");
    titles->addWidget(title_);
    if (subtitle) titles->addWidget(radarLabel(*subtitle, 12, chrome.muted, qevkit::FontWeight::regular, 0));
    header_->addLayout(titles, 1);
    trailing_ = radarLabel({}, 10, chrome.muted, qevkit::FontWeight::regular, 1, true);
    trailing_->setObjectName("radar-card-trailing");
    trailing_->hide();
    header_->addWidget(trailing_, 0, Qt::AlignTop);
    column->addLayout(header_);
    content_ = new QVBoxLayout;
    content_->setSpacing(0);
    column->addLayout(content_, 1);
}

void RadarCardFrame::setTrailing(const std::string& text) {
    trailing_->setText(radarText(text));
    trailing_->setVisible(!text.empty());
}

void RadarCardFrame::setAccessory(QWidget* accessory) { header_->insertWidget(1, accessory, 0, Qt::AlignVCenter); }

QString RadarCardFrame::title() const { return title_->text(); }

}  // namespace vantorel
