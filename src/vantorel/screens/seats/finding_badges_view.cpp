/*
 * Builds the small widgets that label a finding: capsules for its domain, lifecycle and severity,
 * its age text, and the coloured bar along a card's edge. CapsuleTag turns a Face into the fill
 * and edge of a seats::Plate, then lays out an optional symbol and one word, both in the face's
 * colour. The three make functions differ only in the Face they pass and in the object and spoken
 * names they set; their words and colours come from qevkit's badge tables. AgeIndicator and
 * SeverityBorder likewise take their text or colour from qevkit and only place it.
 */
#include "vantorel/screens/seats/finding_badges_view.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/seatviews/finding_badges.h"
#include "qevkit/review/seatviews/severity_colors.h"

namespace vantorel {

using qevkitui::kitText;
using qevkitui::qtext;

// The Plate is built from `face` before `face_` takes it by move, which works because a base class
// is initialised before members; a face whose borderOpacity is empty gets no border and an opacity
// of 0.
CapsuleTag::CapsuleTag(Face face, QWidget* parent)
    : seats::Plate({.fill = face.color,
                    .fillOpacity = face.fillOpacity,
                    .border = face.borderOpacity ? std::optional(face.color) : std::nullopt,
                    .borderOpacity = face.borderOpacity.value_or(0),
                    .borderWidth = 0.5,
                    .capsule = true},
                   parent),
      face_(std::move(face)) {
    auto* row = new QHBoxLayout(this);
    // Horizontal padding comes from the face (6 by default, 5 for lifecycle badges); the vertical
    // padding is always 2.
    row->setContentsMargins(face_.padX, 2, face_.padX, 2);
    row->setSpacing(face_.spacing);
    if (!face_.icon.empty()) {
        // The symbol is drawn two points larger than iconPoints, so the default 8 gives 10 and the
        // severity tag's 9 gives 11.
        symbol_ = new qevkitui::SymbolView(qtext(face_.icon), face_.color, face_.iconPoints + 2);
        row->addWidget(symbol_, 0, Qt::AlignVCenter);
    }
    text_ = kitText(face_.text, qevkitui::kitFont(face_.textPoints, face_.weight, qevkit::FontDesign::rounded),
                    face_.color, "capsule-text");
    row->addWidget(text_, 0, Qt::AlignVCenter);
    // A fixed policy keeps the capsule at its size hint, so a row never stretches it wider than
    // its content.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Reads the text back from the label rather than from the face.
QString CapsuleTag::shownText() const { return text_->text(); }

CapsuleTag* makeDomainBadge(const std::string& domain, QWidget* parent) {
    const qevkit::BadgeFace face = qevkit::FindingBadges::domain(domain);
    // The domain badge keeps every other Face default: fill at 0.1, edge at 0.25, 9-point medium
    // text.
    auto* badge = new CapsuleTag({.icon = face.icon, .text = face.text, .color = face.color}, parent);
    badge->setObjectName("finding-domain-badge");
    return badge;
}

CapsuleTag* makeLifecycleBadge(qevkit::FindingLifecycle lifecycle, QWidget* parent) {
    const qevkit::BadgeFace face = qevkit::FindingBadges::lifecycle(lifecycle);
    // No icon is passed, so no symbol is made, and the text is smaller and bold on a slightly
    // stronger fill with tighter padding.
    auto* badge = new CapsuleTag({.text = face.text,
                                  .color = face.color,
                                  .fillOpacity = 0.12,
                                  .textPoints = 8,
                                  .weight = qevkit::FontWeight::bold,
                                  .padX = 5},
                                 parent);
    badge->setObjectName("finding-lifecycle-badge");
    // The spoken name comes from lifecycleLabel, not from the capsule's visible word.
    badge->setAccessibleName(qtext(qevkit::FindingBadges::lifecycleLabel(lifecycle)));
    return badge;
}

CapsuleTag* makeSeatSeverityTag(const std::string& severity, QWidget* parent) {
    // borderOpacity is set to nullopt, so this tag has no edge, unlike the Face default of 0.25.
    auto* tag = new CapsuleTag({.icon = std::string(qevkit::SeatSeverityTag::glyph(severity)),
                                .text = qevkit::UnicodeText::uppercased(severity),
                                .color = qevkit::SeverityBorder::color(severity),
                                .fillOpacity = 0.12,
                                .borderOpacity = std::nullopt,
                                .textPoints = 9,
                                .weight = qevkit::FontWeight::semibold,
                                .iconPoints = 9},
                               parent);
    tag->setObjectName("finding-severity-tag");
    tag->setAccessibleName(qtext(qevkit::SeatSeverityTag::accessibilityLabel(severity)));
    return tag;
}

AgeIndicator::AgeIndicator(qevkit::TimePoint createdAt, bool isStale, qevkit::TimePoint now, QWidget* parent)
    : QWidget(parent) {
    setObjectName("finding-age");
    // The text, colour and spoken label are worked out once against the `now` passed in; nothing
    // here updates them later.
    const auto age = qevkit::FindingBadges::age(createdAt, isStale, now);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    text_ = kitText(age.text, qevkitui::kitFont(qevkit::Theme::monoSmall), age.color, "finding-age-text");
    row->addWidget(text_);
    setAccessibleName(qtext(age.accessibilityLabel));
}

QString AgeIndicator::shownText() const { return text_->text(); }

// When overrideColor holds a value it replaces the severity's colour; otherwise the colour comes
// from the severity.
SeverityBorder::SeverityBorder(const std::string& severity, std::optional<qevkit::ColorToken> overrideColor,
                               QWidget* parent)
    : seats::Bar(overrideColor.value_or(qevkit::SeverityBorder::color(severity)), 1, 4, parent) {
    setObjectName("finding-severity-border");
}

}  // namespace vantorel
