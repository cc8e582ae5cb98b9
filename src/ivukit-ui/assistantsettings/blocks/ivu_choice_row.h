#pragma once
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ivukitui {

// One chip of a choice row: a capsule with the option's name.
class IvuChoiceChip final : public QAbstractButton {
    Q_OBJECT
public:
    IvuChoiceChip(const std::string& name, bool selected, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
};

// Chips for a set of choices, wrapped into lines. A tap reports the chip's
// id, also for the chip already selected; the row never changes its own
// selection: the caller rebuilds it with a new `selected`.
class IvuChoiceRow final : public QWidget {
    Q_OBJECT
public:
    struct Option {
        std::string id;
        std::string name;
    };

    IvuChoiceRow(const std::vector<std::pair<std::string, std::string>>& options,
                 const std::optional<std::string>& selected, std::function<void(const std::string&)> pick,
                 QWidget* parent = nullptr);

    const std::vector<Option>& options() const { return options_; }
    // The chip of an option's id; null for an unknown id.
    IvuChoiceChip* chip(const std::string& id) const;

private:
    std::vector<Option> options_;
    std::vector<IvuChoiceChip*> chips_;
};

}  // namespace ivukitui
