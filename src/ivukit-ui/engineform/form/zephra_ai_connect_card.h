#pragma once
#include <QPointer>
#include <QWidget>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/engineform/model/zephra_ai_connect_card_model.h"

class QVBoxLayout;

namespace ivukitui {

// "Your accounts": one row per provider with its state and actions, drawn
// from the card's model. Reads the state again each time it is shown.
class ZephraAIConnectCard final : public QWidget {
public:
    ZephraAIConnectCard(ivukit::IvuFormPalette palette, ivukit::ZephraAIFormServices services,
                        std::function<void()> onChange, QWidget* parent = nullptr);

    ivukit::ZephraAIConnectCardModel& model() { return model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* rowView(qevkit::ZephraAIProvider provider);

    ivukit::IvuFormPalette palette_;
    ivukit::ZephraAIConnectCardModel model_;
    QVBoxLayout* rows_ = nullptr;
    QPointer<QWidget> content_;
    bool pending_ = false;
};

}  // namespace ivukitui
