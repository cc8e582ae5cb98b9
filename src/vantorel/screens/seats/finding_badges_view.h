#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/records/finding_lifecycle.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace qevkitui {
class KitText;
class SymbolView;
}  // namespace qevkitui

namespace vantorel {

// A tinted capsule: an optional symbol and a word, both in one colour, on
// the colour at a low opacity with a faint edge. It keeps its ideal width.
class CapsuleTag : public seats::Plate {
    Q_OBJECT
public:
    struct Face {
        std::string icon;  // symbol name; empty for none
        std::string text;
        qevkit::ColorToken color;
        double fillOpacity = 0.1;
        std::optional<double> borderOpacity = 0.25;
        double textPoints = 9;
        qevkit::FontWeight weight = qevkit::FontWeight::medium;
        double iconPoints = 8;
        int padX = 6;
        int spacing = 3;
    };
    explicit CapsuleTag(Face face, QWidget* parent = nullptr);
    QString shownText() const;
    qevkit::ColorToken color() const { return face_.color; }
    qevkitui::SymbolView* symbol() const { return symbol_; }

private:
    Face face_;
    qevkitui::KitText* text_;
    qevkitui::SymbolView* symbol_ = nullptr;
};

// A finding's analysis domain as a capsule with the domain's icon and name.
CapsuleTag* makeDomainBadge(const std::string& domain, QWidget* parent = nullptr);
// CREATED, ACK, RESOLVED... in small bold capitals; spoken "Lifecycle: ACK".
CapsuleTag* makeLifecycleBadge(qevkit::FindingLifecycle lifecycle, QWidget* parent = nullptr);
// The severity glyph and word in upper case, in the severity colour; spoken
// "Severity HIGH".
CapsuleTag* makeSeatSeverityTag(const std::string& severity, QWidget* parent = nullptr);

// The compact age of a time, in the alert colour when stale. Object name
// "finding-age".
class AgeIndicator : public QWidget {
    Q_OBJECT
public:
    AgeIndicator(qevkit::TimePoint createdAt, bool isStale, qevkit::TimePoint now, QWidget* parent = nullptr);
    QString shownText() const;

private:
    qevkitui::KitText* text_;
};

// The narrow bar in the severity colour along a card's edge.
class SeverityBorder : public seats::Bar {
    Q_OBJECT
public:
    explicit SeverityBorder(const std::string& severity, std::optional<qevkit::ColorToken> overrideColor = std::nullopt,
                            QWidget* parent = nullptr);
};

}  // namespace vantorel
