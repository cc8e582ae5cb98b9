/*
 * Builds the dark caption card's widgets from the face derived from one caption, then paints the
 * card's background behind them. The constructor stacks an optional eyebrow row, the voice word,
 * the spoken line, a footnote and a right-aligned button row in a vertical layout inside the fixed
 * card width, and adjustSize then sets the height. Each label comes from captionText with the dark
 * appearance's colours, since the card stays dark in either appearance. sizeHint reports the
 * height the layout needs at that width, and paintEvent draws the rounded fill, a gradient strip
 * along the top and a one-pixel border.
 */
#include "ivukit-ui/orb/caption/ivu_caption_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ivukit-ui/orb/floating/ivu_state_chip.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace ivukitui {

namespace {

// The card is a night surface: its colours are the dark appearance's.
QColor captionInk(const qevkit::ColorToken& token) { return qevkitui::tokenColor(token, qevkit::Appearance::dark); }

// Builds one label in the kit font. A given colour wins over the token's dark colour, and
// plain-text format keeps caption words from being read as rich text.
QLabel* captionText(const QString& text, double points, qevkit::FontWeight weight, const qevkit::ColorToken& token,
                    QWidget* parent, const QColor* colour = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setFont(qevkitui::kitFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour ? *colour : captionInk(token));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Sets absolute letter spacing: Qt adds that many pixels between letters, whatever the parameter's
// name says.
void captionTracking(QLabel* label, double points) {
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, points);
    label->setFont(font);
}

// Wraps a titled, iconed label in a kit button, tags it with an object name and calls the action
// on each click.
qevkitui::VantorButton* captionButton(qevkitui::VantorButtonKind kind, const std::string& title,
                                      qevkit::VantorIcon icon, const char* id, std::function<void()> action,
                                      QWidget* parent) {
    auto* button = new qevkitui::VantorButton(kind, parent);
    const QString text = QString::fromStdString(title);
    auto* label = new qevkitui::VantorLabel(text, icon, qevkit::IconHue::violet);
    // On the night card a quiet button's words stay light in either appearance.
    if (kind.kind() == qevkitui::VantorButtonKind::Kind::quiet) label->titleText()->setColor(qevkit::IvuColor::onNight);
    button->setContent(label);
    button->setAccessibleText(text);
    button->setObjectName(id);
    // The button is the connection's context object, so the lambda and the action it owns go away
    // with the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

}  // namespace

// face_ is filled in the initialiser list before the body runs, and every branch below reads it.
IvuCaptionCard::IvuCaptionCard(const ivukit::IvuCaption& caption, std::function<void()> mute,
                               std::function<void()> open, QWidget* parent)
    : QWidget(parent), face_(ivukit::IvuCaptionFace::of(caption)) {
    setObjectName("ivu-caption-card");
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth);
    const auto& l10n = qevkit::L10n::shared();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(10);

    // The eyebrow row is built only when the face has an eyebrow. Within it a state chip wins over
    // the not-measured word, and the row shows at most one of them.
    if (face_.eyebrow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* eyebrow = captionText(QString::fromStdString(*face_.eyebrow).toUpper(), 10, qevkit::FontWeight::semibold,
                                    qevkit::IvuColor::onNightMuted, this);
        eyebrow->setObjectName("ivu-caption-eyebrow");
        captionTracking(eyebrow, 0.6);
        eyebrow->setWordWrap(false);
        // An ignored horizontal size policy with stretch 1 keeps a long upper-case eyebrow from
        // pushing the fixed-width row wider. It takes whatever space the chip leaves.
        eyebrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(eyebrow, 1);
        if (face_.state) {
            auto* chip = new IvuStateChip(this);
            chip->setObjectName("ivu-caption-chip");
            chip->setContent(face_.state, false, {}, false, 11);
            row->addWidget(chip);
        } else if (face_.notMeasured) {
            auto* word = captionText(QString::fromStdString(*face_.notMeasured), 11, qevkit::FontWeight::semibold,
                                     qevkit::IvuColor::onNightMuted, this);
            word->setObjectName("ivu-caption-not-measured");
            row->addWidget(word);
        }
        row->addStretch(0);
        stack->addLayout(row);
    }

    // A spoken caption's voice word takes the middle plasma colour. Any other caption's voice word
    // keeps the muted night ink.
    const QColor spokenInk = qevkitui::toQColor(qevkit::IvuPlasma::ivu.b.resolve(qevkit::Appearance::dark));
    auto* voiceWord = captionText(QString::fromStdString(face_.voiceWord).toUpper(), 11, qevkit::FontWeight::bold,
                                  qevkit::IvuColor::onNightMuted, this, face_.spoken ? &spokenInk : nullptr);
    voiceWord->setObjectName("ivu-caption-voice");
    captionTracking(voiceWord, 0.88);
    stack->addWidget(voiceWord);

    auto* line = captionText(QString::fromStdString(face_.line), 13, qevkit::FontWeight::regular,
                             qevkit::IvuColor::onNight, this);
    line->setObjectName("ivu-caption-line");
    line->setWordWrap(true);
    stack->addWidget(line);

    auto* footnote = captionText(QString::fromStdString(face_.footnote), 11, qevkit::FontWeight::regular,
                                 qevkit::IvuColor::onNightMuted, this);
    footnote->setObjectName("ivu-caption-footnote");
    footnote->setWordWrap(true);
    stack->addWidget(footnote);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The leading stretch pushes the buttons to the right edge, so Open always ends the row.
    buttons->addStretch(1);
    // When the face hides Mute, the mute callback is never moved into a button and is dropped with
    // the constructor's argument.
    if (face_.showsMute)
        buttons->addWidget(captionButton(qevkitui::VantorQuietButtonStyle{}, l10n.t("qev.ivu.caption.mute"),
                                         qevkit::VantorIcon::voiceMissing, "ivu-caption-mute", std::move(mute), this));
    buttons->addWidget(captionButton(qevkitui::VantorPrimaryButtonStyle{}, l10n.t("qev.ivuOrb.open"),
                                     qevkit::VantorIcon::open, "ivu-caption-open", std::move(open), this));
    stack->addLayout(buttons);
    // adjustSize runs after the layout is complete, so the first size already fits the wrapped
    // words.
    adjustSize();
}

// Asks the layout for its height at the fixed card width, so wrapped labels count. If there is no
// layout or the answer is zero or less, the widget's own hint height is used instead.
QSize IvuCaptionCard::sizeHint() const {
    const int height = layout() ? layout()->heightForWidth(cardWidth) : 0;
    return {cardWidth, height > 0 ? height : QWidget::sizeHint().height()};
}

void IvuCaptionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    // The corner radius of 14 matches the clip below, so the accent strip gets the same rounded
    // corners.
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, captionInk(qevkit::IvuColor::night));
    // save and restore limit the clip to the accent strip, so the border drawn afterwards is not
    // clipped to the shape.
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient accent(box.topLeft(), box.topRight());
    const auto& plasma = qevkit::IvuPlasma::ivu;
    accent.setColorAt(0, qevkitui::toQColor(plasma.a.resolve(qevkit::Appearance::dark)));
    accent.setColorAt(0.5, qevkitui::toQColor(plasma.b.resolve(qevkit::Appearance::dark)));
    accent.setColorAt(1, qevkitui::toQColor(plasma.c.resolve(qevkit::Appearance::dark)));
    // A 3-pixel strip across the top, running from the first plasma colour at the left through the
    // second to the third at the right.
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), 3), accent);
    painter.restore();
    QPainterPath border;
    // The half-pixel inset and radius 13.5 put the one-pixel stroke fully inside the filled shape
    // on whole pixels.
    border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    painter.setPen(QPen(captionInk(qevkit::IvuColor::line), 1));
    painter.drawPath(border);
}

}  // namespace ivukitui
