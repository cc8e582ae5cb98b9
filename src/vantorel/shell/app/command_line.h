#pragma once
#include <QString>
#include <QStringList>

namespace vantorel {

// What a start was asked on its command line: run (with the links to
// open), print the help or the version and quit, or refuse an option it
// does not know, saying which.
struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    QStringList links;
    QString text;  // the help, the version line or the refusal, without the last line end
};

// Reads `arguments` as QCoreApplication::arguments() gives them: the
// program first, Qt's own options already taken out.
CommandLine readCommandLine(const QStringList& arguments, const QString& version);

// Whether the raw arguments ask for the help or the version: those are
// answered before any window system is reached, so they work on a console.
bool asksOnlyToPrint(int argc, char** argv);

}  // namespace vantorel
