#pragma once
#include <QWidget>
#include <optional>
#include <string>

namespace ivukitui {

// A titled card of the assistant settings sheet: the symbol and the title in
// capitals, an optional note, then the content inset behind a hairline.
// Draws no background of its own: it stands on the sheet's night surface.
class IvuSettingsBlock final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    IvuSettingsBlock(const std::string& icon, const std::string& title, const std::optional<std::string>& note,
                     QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

}  // namespace ivukitui
