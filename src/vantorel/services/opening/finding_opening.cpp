/*
 * Sets up what opens or reveals a finding's file: an editor registry that types files with Qt's
 * MIME database, the installed editors, a process runner with an allow list of the home folder and
 * the opener's programs, the session-bus file manager, and the opener over them. Opening gates the
 * file, asks the registry for its preferred editor, makes a plan and relays the opener's answer to
 * the GUI thread.
 */
#include "vantorel/services/opening/finding_opening.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPointer>
#include <cstdlib>

#include "qevkit/findings/opening/finding_file_gate.h"
#include "qevkit/findings/opening/finding_open_host.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/review/records/qev_review.h"
#include "vantorel/services/opening/dbus_file_manager.h"

namespace vantorel {

namespace {

// The file's MIME type from its name and contents, then every type it
// inherits from, so a default set for text/plain covers source files.
std::vector<std::string> mimeTypesOf(const std::string& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    // A file Qt cannot type gives an empty list.
    if (!type.isValid()) return {};
    std::vector<std::string> out{type.name().toStdString()};
    for (const QString& parent : type.allAncestors()) out.push_back(parent.toStdString());
    return out;
}

}  // namespace

FindingOpening::Setup FindingOpening::fromEnvironment(const std::string& home) {
    Setup setup;
    setup.places = qevkit::EditorPlaces::fromEnvironment(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        home);
    setup.home = home;
    const QString desktopId = QGuiApplication::desktopFileName();
    // An empty desktop file name leaves appId unset rather than empty.
    if (!desktopId.isEmpty()) setup.appId = desktopId.toStdString();
    setup.executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    return setup;
}

FindingOpening::FindingOpening(Setup setup)
    : setup_(std::move(setup)), registry_(setup_.places, mimeTypesOf), installed_(registry_) {
    runner_ = std::make_unique<qevkit::ProcessRunner>(
        qevkit::ProcessRunner::AllowList{setup_.home, qevkit::FindingOpener::programs(registry_), {}});
    fileManager_ = std::make_unique<DBusFileManager>(setup_.bus);
    opener_ = std::make_unique<qevkit::FindingOpener>(registry_, *runner_, *fileManager_);
}

FindingOpening::~FindingOpening() = default;

std::string FindingOpening::hostName() const { return qevkit::FindingOpenHost::name(setup_.appId, setup_.executable); }

void FindingOpening::perform(const qevkit::FindingOpenPlan& plan) const { opener_->perform(plan); }

void FindingOpening::revealFindingFile(const qevkit::QevFindingItem& item, const qevkit::QevReview& review) const {
    if (!item.file || item.file->empty()) return;
    std::string path = *item.file;
    // A relative name is joined to the review's root; with no root it stays relative to the
    // process's working folder.
    if (!path.starts_with('/') && !review.repoRoot.empty()) path = review.repoRoot + "/" + path;
    struct stat st {};
    // Nothing at the path, or a path stat cannot read, ends here with nothing revealed.
    if (::stat(path.c_str(), &st) != 0) return;
    opener_->reveal(path);
}

void FindingOpening::openFindingFile(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                                     OpenAnswered answered) const {
    const std::string root = review.repoRoot;
    const auto gated = qevkit::FindingFileGate::resolve(item.file, root);
    // A file the gate rejects gets no preferred editor, but a plan is still made from the
    // finding's own name.
    const auto preferred = gated ? registry_.preferred(*gated) : std::nullopt;
    const auto plan = qevkit::FindingOpenPlan::make(item.file, item.line, root, installedEditors(), preferred);
    // The opener may answer from its reaping thread; the caller hears on ours.
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    opener_->open(plan, item.file.toOptional(), hostName(),
                  [app, answered = std::move(answered)](std::optional<std::string> failure) {
                      if (!app || !answered) return;
                      QMetaObject::invokeMethod(
                          app, [answered, failure = std::move(failure)] { answered(failure); }, Qt::QueuedConnection);
                  });
}

}  // namespace vantorel
