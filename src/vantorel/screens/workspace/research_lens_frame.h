#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QScrollArea>

#include "qevkit/workspace/lenses/research_store.h"

class QVBoxLayout;

namespace vantorel {

// A research lens: a vertical scroll area over one column that the lens
// builds afresh from its controller on every change.
class ResearchLensFrame : public QScrollArea {
public:
    explicit ResearchLensFrame(const char* identifier, QWidget* parent = nullptr);
    // Clears the column and asks the lens to fill it again.
    void render();

protected:
    virtual void fill(QVBoxLayout* column) = 0;
    // The plate instead of the list, with the button that reads the file
    // again when what is stored is unknown; false when there is a list.
    bool addEmptyPlate(QVBoxLayout* column, const std::optional<qevkit::ResearchEmptyState>& empty,
                       const char* reloadIdentifier, const std::function<void()>& reload);
    // An item's delete: the first press arms it (disarming any other), the
    // second removes the item.
    QWidget* armedDelete(const std::string& identifier, const std::string& id, std::optional<std::string>& armed,
                         bool enabled, std::function<void()> remove, QWidget* parent);

private:
    QWidget* content_;
    QVBoxLayout* column_;
};

}  // namespace vantorel
