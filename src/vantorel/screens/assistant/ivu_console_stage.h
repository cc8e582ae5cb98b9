#pragma once
#include <QWidget>

namespace vantorel {

class IvuConsole;

// The stage as the assistant window shows it beside the conversation: the
// orb as its face, following the live voice, the console as its host and
// the fleet's state as its kind, in a column of fixed width. None for a
// console without a voice.
class IvuConsoleStage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr double kFaceSize = 160;

    static IvuConsoleStage* make(IvuConsole& console, QWidget* parent = nullptr);

private:
    IvuConsoleStage(IvuConsole& console, QWidget* parent);
};

}  // namespace vantorel
