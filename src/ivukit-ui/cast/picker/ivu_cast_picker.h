#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/cast/picker/ivu_cast_picker_model.h"
#include "qevkit/foundation/design/vantor_icon.h"

class QVBoxLayout;

namespace qevkitui {
class VantorButton;
}

namespace ivukitui {

// The cast picker ("ivu-cast-picker"): the personality screen (the staged
// persona on a night stage, then a card per persona) and the voice screen
// (the English voices in groups, hear buttons, the voice install banner and
// the Use and Reset footer). It draws its model's faces and rebuilds them
// after every change; coming on screen rereads the casting file, leaving
// it stops any sample.
class IvuCastPicker : public QWidget {
    Q_OBJECT
public:
    IvuCastPicker(ivukit::IvuFormPalette palette, ivukit::IvuCastPickerModel::Inputs inputs, QWidget* parent = nullptr);

    ivukit::IvuCastPickerModel& model() { return model_; }
    // The voice rows and the disclosure the voice screen drew, in order.
    QStringList drawnRows() const { return drawnRows_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    QWidget* personalityScreen(const std::optional<std::string>& hearOff);
    QWidget* stage(const std::optional<std::string>& hearOff);
    QWidget* personaCard(const ivukit::IvuCastRows::PersonaCard& card);
    QWidget* voiceScreen(const std::optional<std::string>& hearOff);
    QWidget* noVoiceBanner(const ivukit::IvuCastPickerModel::VoiceScreen& face);
    QWidget* group(const ivukit::IvuCastRows::VoiceGroup& group, qevkit::VantorIcon icon,
                   const ivukit::IvuCastPickerModel::VoiceScreen& face);
    QWidget* voiceColumns(const std::vector<ivukit::IvuCastRows::VoiceGroup>& groups,
                          const ivukit::IvuCastPickerModel::VoiceScreen& face);
    QWidget* voiceRow(const ivukit::IvuCastRows::VoiceRow& row, const ivukit::IvuCastPickerModel::VoiceScreen& face);
    QWidget* footer(const ivukit::IvuCastPickerModel::VoiceScreen& face);
    QWidget* hearOffLine(const std::string& why);
    QWidget* partView(const ivukit::IvuCastRows::Part& part, bool small);
    QWidget* badge(const std::string& text, qevkit::VantorIcon icon, qevkit::ColorToken fill, qevkit::ColorToken ink);
    QWidget* chip(const std::string& text, qevkit::ColorToken fill, qevkit::ColorToken ink);
    // Why the last sample was not heard: beside the hear button that asked
    // for it, else (that button is not drawn now) at the foot of the screen.
    QWidget* shownLineFor(const std::string& key, qevkit::ColorToken ink);
    QWidget* shownLine();
    qevkitui::VantorButton* hearButton(const std::string& key, const std::optional<std::string>& text,
                                       const std::optional<ivukit::IvuCast>& cast, bool enabled,
                                       const std::string& label, const std::optional<std::string>& select);

    ivukit::IvuFormPalette palette_;
    ivukit::IvuCastPickerModel model_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QStringList drawnRows_;
    bool shownPlaced_ = false;
};

}  // namespace ivukitui
