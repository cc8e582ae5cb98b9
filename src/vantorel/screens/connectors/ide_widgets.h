#pragma once
#include <QScrollArea>
#include <QWidget>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/foundation/design/color_token.h"

class QLabel;

namespace vantorel {

// A 9 by 9 point mark: a filled disc, a ring, a dashed ring, or a ring with
// one half of its disc filled.
class ConnectorGlyph : public QWidget {
    Q_OBJECT
public:
    enum class Shape { disc, ring, dashedRing, halfRing };
    ConnectorGlyph(Shape shape, double lineWidth, qevkit::ColorToken color, QWidget* parent = nullptr);
    // The mark of a row's state and of a test's outcome.
    static ConnectorGlyph* forState(const qevkit::IDEConnectorState& state);
    static ConnectorGlyph* forOutcome(const qevkit::ConnectorTestOutcome& outcome);
    Shape shape() const { return shape_; }
    QSize sizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    double lineWidth_;
    qevkit::ColorToken color_;
};

// One test's outcome in a line: its mark and its sentence, read out as one.
class IDETestResultLine : public QWidget {
    Q_OBJECT
public:
    explicit IDETestResultLine(const qevkit::ConnectorTestOutcome& outcome, QWidget* parent = nullptr);
};

// Installer text in a box: monospaced, selectable, scrolling inside a height
// between `minHeight` and `maxHeight`.
class IDEInstallerText : public QScrollArea {
    Q_OBJECT
public:
    IDEInstallerText(const QString& text, int minHeight = 56, int maxHeight = 200, QWidget* parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

private:
    QLabel* label_;
    int maxHeight_;
};

}  // namespace vantorel
