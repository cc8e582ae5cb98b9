/*
 * Builds the card shown for a chat moment: a 64-pixel picture on the left and two wrapped labels
 * stacked on the right. The picture is the moment's animated image from the images folder when it
 * names one and the file is there. Otherwise `MomentArt` paints a vector figure for the moment's
 * kind, coloured and moved by its variant. Colours are read from the ink and token helpers once,
 * when the card is built. `ivuMomentImagesFolder` finds the folder the constructor reads images
 * from.
 */
#include "ivukit-ui/chat/parts/ivu_moment_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {

namespace {

// The art a moment draws when no animation plays: a burst of sparks for a
// clean sweep, a check in a ring for a nod, a rising star for a hello; the
// variant turns and recolours it.
class MomentArt final : public QWidget {
public:
    MomentArt(ivukit::IvuMomentKind kind, int variant, QWidget* parent)
        : QWidget(parent), kind_(kind), variant_(variant) {
        setObjectName(QStringLiteral("ivu-moment-art"));
        // Same size as the image label, so either picture lays out the same way.
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor stops[3] = {qevkitui::tokenColor(qevkit::IvuPlasma::ivu.a),
                                 qevkitui::tokenColor(qevkit::IvuPlasma::ivu.b),
                                 qevkitui::tokenColor(qevkit::IvuPlasma::ivu.c)};
        // The variant picks one of the three plasma stops by remainder: variant 4 uses stop `b`.
        const QColor main = stops[variant_ % 3];
        const QColor soft = qevkitui::tokenColor(qevkit::IvuPlasma::ivu.aSoft);
        const QPointF c(32, 32);
        // A halo of the main colour at 35 % alpha, fading to transparent at radius 30, sits under
        // every kind.
        QRadialGradient glow(c, 30);
        QColor halo = main;
        halo.setAlphaF(0.35);
        glow.setColorAt(0, halo);
        glow.setColorAt(1, Qt::transparent);
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 30, 30);
        switch (kind_) {
            case ivukit::IvuMomentKind::cleanSweep:
                p.setPen(QPen(soft, 2, Qt::SolidLine, Qt::RoundCap));
                for (int i = 0; i < 8; ++i) {
                    p.save();
                    p.translate(c);
                    // Eight spokes 45° apart reach from 9 to 22 px out. The variant turns the
                    // whole burst by 15° a step, so variant 3 turns it 45° and matches variant 0.
                    p.rotate(i * 45 + variant_ * 15);
                    p.drawLine(QPointF(0, -9), QPointF(0, -22));
                    p.restore();
                }
                p.setBrush(main);
                p.setPen(Qt::NoPen);
                p.drawEllipse(c, 7, 7);
                break;
            case ivukit::IvuMomentKind::nod: {
                p.setPen(QPen(main, 2.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(c, 20, 20);
                QPainterPath check;
                // The check's three points lie inside the 20 px ring drawn around the centre (32,
                // 32).
                check.moveTo(22, 33);
                check.lineTo(29, 40);
                check.lineTo(43, 25);
                p.setPen(QPen(soft, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(check);
                break;
            }
            case ivukit::IvuMomentKind::hello: {
                p.setPen(QPen(soft, 1.5));
                // Qt arc angles are in sixteenths of a degree, so `180*16` draws the upper half of
                // a 52×30 ellipse centred at y 53, a curve rising to y 38.
                p.drawArc(QRectF(6, 38, 52, 30), 0, 180 * 16);
                QPainterPath star;
                // The star rises 2 px per variant: variant 3 centres it at y 20.
                const QPointF s(32, 26 - variant_ * 2);
                // Ten points alternate between radius 11 and 4.5, 36° apart, starting straight up
                // at −90°, which gives a five-pointed star.
                for (int i = 0; i < 10; ++i) {
                    const double r = i % 2 == 0 ? 11 : 4.5;
                    const double a = (i * 36 - 90) * 3.14159265 / 180;
                    const QPointF pt(s.x() + r * std::cos(a), s.y() + r * std::sin(a));
                    if (i == 0)
                        star.moveTo(pt);
                    else
                        star.lineTo(pt);
                }
                star.closeSubpath();
                p.setPen(Qt::NoPen);
                p.setBrush(main);
                p.drawPath(star);
                break;
            }
        }
    }

private:
    ivukit::IvuMomentKind kind_;
    int variant_;
};

}  // namespace

IvuMomentCard::IvuMomentCard(const ivukit::IvuMoment& moment, qevkit::HonestState::Kind,
                             const std::optional<std::filesystem::path>& images, bool reduceMotion, QWidget* parent)
    : QWidget(parent) {
    // The turn key in the object name lets the `#id` selector below style only this card.
    setObjectName(QStringLiteral("ivu-moment-") + QString::fromStdString(moment.turnKey));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                      .arg(objectName(), IvuChatInk::css(IvuChatInk::inset()), IvuChatInk::css(IvuChatInk::line())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 12, 8);
    row->setSpacing(10);

    QWidget* picture = nullptr;
    if (moment.gif && images) {
        // Under reduce motion the still file is loaded instead of the animated one.
        const auto file = *images / (reduceMotion ? moment.gif->still() : moment.gif->file());
        // With the error-code overload a failed check returns false instead of throwing, and the
        // card falls back to the drawn art.
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("ivu-moment-gif"));
            label->setFixedSize(64, 64);
            // The movie is parented to the label, so it is destroyed with it.
            movie_ = new QMovie(QString::fromStdString(file.string()), QByteArray(), label);
            movie_->setScaledSize(QSize(64, 64));
            label->setMovie(movie_);
            // `jumpToFrame(0)` shows the first frame without starting playback.
            if (reduceMotion)
                movie_->jumpToFrame(0);
            else
                movie_->start();
            if (moment.gif->altKey)
                label->setAccessibleName(QString::fromStdString(qevkit::L10n::shared().t(*moment.gif->altKey)));
            picture = label;
        }
    }
    if (!picture) picture = new MomentArt(moment.kind, moment.variant, this);
    // Top alignment keeps the picture level with the first line when the text wraps taller.
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    auto* line = new QLabel(QString::fromStdString(moment.line()), this);
    line->setObjectName(QStringLiteral("ivu-moment-line"));
    line->setWordWrap(true);
    line->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(IvuChatInk::css(IvuChatInk::text())));
    auto* why = new QLabel(QString::fromStdString(moment.why()), this);
    why->setObjectName(QStringLiteral("ivu-moment-why"));
    why->setWordWrap(true);
    why->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(IvuChatInk::css(IvuChatInk::faint())));
    words->addWidget(line);
    words->addWidget(why);
    // The stretch keeps both labels at the top when the picture is taller than the text.
    words->addStretch();
    row->addLayout(words, 1);
}

std::optional<std::filesystem::path> ivuMomentImagesFolder(const std::string& resourceFolder) {
    // An empty name gives none rather than a folder relative to the working directory.
    if (resourceFolder.empty()) return std::nullopt;
    const auto folder = std::filesystem::path(resourceFolder) / "ivu-gifs";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return folder;
    return std::nullopt;
}

}  // namespace ivukitui
