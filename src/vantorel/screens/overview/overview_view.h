#pragma once
#include <QWidget>

class QVBoxLayout;

namespace vantorel {

class AppState;
class OverviewPage;
class ProjectPageView;

// The main window's home: the overview list, or the page of the project
// the hub names as open (when discovery found it). Showing the list starts
// a discovery; so does a change of the watch roots while it is shown, and
// no other change of the review configuration. No discovery runs while a
// project page is shown.
class OverviewView : public QWidget {
    Q_OBJECT
public:
    explicit OverviewView(AppState& state, QWidget* parent = nullptr);

    OverviewPage* page() const { return page_; }
    ProjectPageView* projectPage() const { return projectPage_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose();
    void refreshList();

    AppState& state_;
    QVBoxLayout* column_ = nullptr;
    OverviewPage* page_ = nullptr;
    ProjectPageView* projectPage_ = nullptr;
};

QWidget* makeOverviewDestination(AppState& state);

}  // namespace vantorel
