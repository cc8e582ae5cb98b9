#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "qevkit/signals/views/signals_view_models.h"

class QCheckBox;
class QPlainTextEdit;

namespace qevkitui {
class KitText;
class SectionOverline;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

// The consent card over the bottom of the main window: shown only while an
// answer is owed. Object names "signals-banner", "signals-banner-yes",
// "signals-banner-no", "signals-banner-see".
class SignalsConsentBanner : public QWidget {
    Q_OBJECT
public:
    explicit SignalsConsentBanner(QWidget* parent = nullptr);
    void setModel(const qevkit::SignalsBannerModel& model);

signals:
    void answered(bool on);
    void seeRequested();

private:
    qevkitui::KitText* title_;
    qevkitui::KitText* body_;
    qevkitui::VantorButton* yes_;
    qevkitui::VantorButton* no_;
    qevkitui::VantorButton* see_;
};

// The onboarding flow's switch. Object name "onboarding-signals-toggle".
class SignalsOnboardingLine : public QWidget {
    Q_OBJECT
public:
    explicit SignalsOnboardingLine(QWidget* parent = nullptr);
    void setModel(const qevkit::SignalsOnboardingLineModel& model);

signals:
    void answered(bool on);

private:
    QCheckBox* toggle_;
    qevkitui::KitText* label_;
};

// The settings' privacy block. Object names "settings-signals-toggle",
// "settings-signals-see", "settings-signals-rotate",
// "settings-signals-region-note", "settings-signals-install-id".
class SignalsPrivacySection : public QWidget {
    Q_OBJECT
public:
    explicit SignalsPrivacySection(QWidget* parent = nullptr);
    void setModel(const qevkit::SignalsPrivacyModel& model);

signals:
    void answered(bool on);
    void seeRequested();
    void rotateRequested();

private:
    qevkitui::SectionOverline* overline_;
    QCheckBox* toggle_;
    qevkitui::KitText* help_;
    qevkitui::KitText* regionNote_;
    qevkitui::VantorButton* see_;
    qevkitui::VantorButton* rotate_;
    qevkitui::KitText* installId_;
};

// The next batch exactly as it will be sent, selectable; Return closes it.
// Object names "signals-viewer", "signals-viewer-batch", "signals-viewer-close".
class SignalsBatchViewer : public QDialog {
    Q_OBJECT
public:
    explicit SignalsBatchViewer(QWidget* parent = nullptr);
    void setModel(const qevkit::SignalsViewerModel& model);
    QString shownText() const;

private:
    qevkitui::KitText* title_;
    QPlainTextEdit* batch_;
    qevkitui::VantorButton* close_;
};

// Binds the four views to one switch model: answers, the preview and the
// install id go through it on `runOffMain`, and its changes redraw every
// bound view on the GUI thread.
class SignalsViewBinding : public QObject {
    Q_OBJECT
public:
    using Runner = std::function<void(std::function<void()>)>;
    SignalsViewBinding(qevkit::SignalsSwitchModel& model, qevkit::SignalsReach reach, Runner runOffMain,
                       QObject* parent = nullptr);
    void bind(SignalsConsentBanner& banner);
    void bind(SignalsOnboardingLine& line);
    void bind(SignalsPrivacySection& section);
    void bind(SignalsBatchViewer& viewer);
    void load();
    void refresh();

signals:
    void viewerRequested();

private:
    qevkit::SignalsSwitchModel& model_;
    qevkit::SignalsReach reach_;
    Runner runOffMain_;
    QList<QPointer<SignalsConsentBanner>> banners_;
    QList<QPointer<SignalsOnboardingLine>> lines_;
    QList<QPointer<SignalsPrivacySection>> sections_;
    QList<QPointer<SignalsBatchViewer>> viewers_;
};

}  // namespace vantorel
