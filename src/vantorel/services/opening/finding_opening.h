#pragma once
#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/opening/editor_registry.h"
#include "qevkit/findings/opening/finding_opener.h"

namespace qevkit {
class ProcessRunner;
struct QevFindingItem;
struct QevReview;
}  // namespace qevkit

namespace vantorel {

class DBusFileManager;

// Opening findings' files on this desktop: the editor registry over the
// environment's PATH and MIME-application lists with Qt's MIME database,
// the installed editors taken once, a process runner that may start only
// the launchers and the desktop's opener it found, and the file manager on
// the session bus. One per application; GUI thread.
class FindingOpening {
public:
    struct Setup {
        qevkit::EditorPlaces places;
        std::string home;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // This application's id and executable name, for the sentences.
        std::optional<std::string> appId;
        std::string executable;
    };
    // Places from the process environment, the session bus, this process.
    static Setup fromEnvironment(const std::string& home);

    explicit FindingOpening(Setup setup);
    ~FindingOpening();

    const qevkit::EditorRegistry& registry() const { return registry_; }
    const std::vector<qevkit::FindingEditor>& installedEditors() const { return installed_.list(); }
    // "Vantorel", or the sibling application's name.
    std::string hostName() const;

    void perform(const qevkit::FindingOpenPlan& plan) const;
    // Shows a finding's file selected in the file manager: a relative name
    // is taken under the review's root; nothing happens when the finding
    // names no file or nothing is at that path.
    void revealFindingFile(const qevkit::QevFindingItem& item, const qevkit::QevReview& review) const;
    // Opens a finding's file itself (a relative name under the review's
    // root, through the file gate) at its line: in the editor the desktop
    // opens its type with when that is an installed one, else the first
    // installed editor, else the desktop's opener. `answered` is called once
    // on the GUI thread, with none when the file went to a program, else the
    // sentence saying why it did not open.
    using OpenAnswered = std::function<void(std::optional<std::string> failure)>;
    void openFindingFile(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                         OpenAnswered answered) const;

private:
    Setup setup_;
    qevkit::EditorRegistry registry_;
    qevkit::InstalledEditors installed_;
    std::unique_ptr<qevkit::ProcessRunner> runner_;
    std::unique_ptr<DBusFileManager> fileManager_;
    std::unique_ptr<qevkit::FindingOpener> opener_;
};

}  // namespace vantorel
