// The program's command line: links to open, the help and the version, and
// a clear refusal of an option it does not know, rather than dropping it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "support/build_places.h"
#include "vantorel/shell/app/command_line.h"

namespace {

using vantorel::CommandLine;
using vantorel::readCommandLine;

TEST(CommandLine, ReadsLinksHelpVersionAndRefusesTheUnknown) {
    // One row per command line: argv including the program name, the expected action, the expected
    // links, and a piece of text the result must contain.
    struct Case {
        QStringList arguments;
        CommandLine::Action action;
        QStringList links;
        QString textHas;
    };
    const QString link = "vantorel://findings";
    const std::vector<Case> cases = {
        {{"vantorel"}, CommandLine::Action::run, {}, {}},
        {{"vantorel", link, "vantorel://ivu"}, CommandLine::Action::run, {link, "vantorel://ivu"}, {}},
        {{"/usr/bin/vantorel", "--help"}, CommandLine::Action::help, {}, "Usage: vantorel [options]"},
        {{"vantorel", "-h", link}, CommandLine::Action::help, {link}, "--version"},
        {{"vantorel", "--version"}, CommandLine::Action::version, {}, "Vantorel 1.2.3 (abc)"},
        {{"vantorel", "-v"}, CommandLine::Action::version, {}, "Vantorel 1.2.3 (abc)"},
        {{"vantorel", "--frobnicate", link}, CommandLine::Action::refuse, {}, "Unknown option --frobnicate"},
        {{"vantorel", "-x"}, CommandLine::Action::refuse, {}, "Unknown option -x. Run vantorel --help"},
        // After "--" everything is a link, even what starts with a dash.
        {{"vantorel", "--", "-odd"}, CommandLine::Action::run, {"-odd"}, {}},
    };
    // Every row is read with the version string "1.2.3 (abc)". That is why the version rows look
    // for that string in the text.
    for (const Case& c : cases) {
        const CommandLine line = readCommandLine(c.arguments, "1.2.3 (abc)");
        // Labels any failure with that row's arguments, so the failing case can be found.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(line.action, c.action);
        // Links are not compared on refused lines. A refusal row that also carries a link checks
        // only the action and the message.
        if (c.action != CommandLine::Action::refuse) {
            EXPECT_EQ(line.links, c.links);
        }
        EXPECT_TRUE(line.text.contains(c.textHas)) << line.text.toStdString();
    }
}

// Run as a user runs it from a terminal: no display at all.
QProcess* runFromTerminal(QProcess& program, const QStringList& arguments) {
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the child has no display to
    // reach. Help and version must therefore be answered before any window system is needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(testsupport::builtVantorel(), arguments);
    // The result of the wait is not checked. A run that hangs shows up in the exit status and exit
    // code checks that follow.
    program.waitForFinished(30'000);
    return &program;
}

TEST(CommandLine, TheProgramAnswersHelpAndVersionWithoutADisplay) {
    QProcess help;
    runFromTerminal(help, {"--help"});
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--version"));

    QProcess version;
    runFromTerminal(version, {"--version"});
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(QRegularExpression(R"(^Vantorel \d+\.\d+\.\d+)").match(version.readAllStandardOutput()).hasMatch());

    QProcess unknown;
    // An unknown option wins over an earlier --version: exit code 2 and a message on standard
    // error.
    runFromTerminal(unknown, {"--version", "--frobnicate"});
    EXPECT_EQ(unknown.exitCode(), 2);
    EXPECT_TRUE(unknown.readAllStandardError().contains("Unknown option --frobnicate"));
}

}  // namespace
