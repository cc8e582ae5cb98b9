#pragma once
#include <QPointer>
#include <QWidget>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/engineform/model/zephra_ai_engine_form_model.h"

class QDialog;
class QVBoxLayout;

namespace ivukitui {

class ZephraAIConnectCard;

// The engine settings: the accounts card, then a card per slot with its
// local or provider rows, the consent cards and the form's note. The
// consent and add-server questions are window-modal sheets. Detection runs
// each time the form is shown.
class ZephraAIEngineForm final : public QWidget {
public:
    ZephraAIEngineForm(ivukit::IvuFormPalette palette, qevkit::SharedSettings shared,
                       ivukit::ZephraAIFormServices services, std::string writtenBy, QWidget* parent = nullptr);
    ~ZephraAIEngineForm() override;

    ivukit::ZephraAIEngineFormModel& model() { return model_; }
    ZephraAIConnectCard* connectCard() const { return connect_; }
    QDialog* sheet() const { return sheet_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void syncSheets();
    QWidget* slotBody(ivukit::ZephraAIFormSlot slot);
    QWidget* providerRows(ivukit::ZephraAIFormSlot slot);
    QWidget* localRows(ivukit::ZephraAIFormSlot slot);
    QWidget* consentCard(ivukit::ZephraAIFormSlot slot);
    QDialog* consentSheet();
    QDialog* addServerSheet();

    ivukit::IvuFormPalette palette_;
    ivukit::ZephraAIEngineFormModel model_;
    QVBoxLayout* top_ = nullptr;
    QVBoxLayout* below_ = nullptr;
    ZephraAIConnectCard* connect_ = nullptr;
    QPointer<QWidget> unreadable_;
    QPointer<QWidget> content_;
    QPointer<QDialog> sheet_;
    bool pending_ = false;
};

}  // namespace ivukitui
