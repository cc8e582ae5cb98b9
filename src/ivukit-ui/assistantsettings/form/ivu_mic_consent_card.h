#pragma once
#include <QDialog>

#include "ivukit/cast/palette/ivu_form_palette.h"

namespace ivukitui {

// Asks before the assistant's microphone is turned on: window-modal over
// the settings window. Allow accepts; Keep it off, Escape or closing
// rejects. The texts do not name the mode.
class IvuMicConsentCard final : public QDialog {
    Q_OBJECT
public:
    explicit IvuMicConsentCard(const ivukit::IvuFormPalette& palette, QWidget* parent = nullptr);
};

}  // namespace ivukitui
