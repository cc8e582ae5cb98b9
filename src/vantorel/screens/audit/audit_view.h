#pragma once
#include <functional>

#include <QWidget>

#include "qevkit/live/sessions/audit_repo.h"

class QVBoxLayout;

namespace vantorel {

class LiveState;

// The tray popup's audit tab: a glance at the collisions between live
// sessions, then one section per audited repository (branch, newest time,
// most touched paths, latest commits). It has no buttons; when it comes on
// screen with no repositories it asks for an audit.
//
// Object names: "audit-view"; "audit-collisions" with "audit-collision-note"
// per note and "audit-more"; then "audit-reading", "audit-repos" (one
// "audit-repo" per repository, with "audit-file" and "audit-commit" rows)
// or "audit-empty".
class AuditView : public QWidget {
    Q_OBJECT
public:
    AuditView(LiveState& live, std::function<void()> refreshAudit, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    LiveState& live_;
    std::function<void()> refreshAudit_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
};

// One repository of the audit.
QWidget* makeLeanRepoSection(const qevkit::AuditRepo& repo);
// One commit of a repository.
QWidget* makeLeanCommitRow(const qevkit::AuditCommit& commit);

}  // namespace vantorel
