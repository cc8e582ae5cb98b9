/*
 * Parses the program's arguments with Qt's parser into an action, the links and a text, with the
 * help and refusal texts localised through the shared L10n table. It also offers a raw argv check
 * for help or version requests that needs no Qt.
 */
#include "vantorel/shell/app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstring>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace {

QString said(const char* key, const qevkit::L10nArgs& params = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, params));
}

QString helpText(const QString& program) {
    const QString help = QStringLiteral("  -h, --help     ") + said("vl.cli.helpOption");
    const QString version = QStringLiteral("  -v, --version  ") + said("vl.cli.versionOption");
    return said("vl.cli.usage", {{"program", program.toStdString()}}) + "\n" + said("vl.cli.summary") + "\n\n" +
           said("vl.cli.options") + "\n" + help + "\n" + version;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // Single-dash words parse as long options, so -help and -version match the same options as
    // --help and --version.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{"h", "help", "?"});
    const QCommandLineOption versionOption(QStringList{"v", "version"});
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // Every argument that is not an option is kept as a link.
    parser.addPositionalArgument("links", {});

    CommandLine line;
    // Only the file name of the program path is shown in the usage and refusal lines; with no
    // arguments the fixed name is used.
    const QString program = arguments.isEmpty() ? QStringLiteral("vantorel") : QFileInfo(arguments.first()).fileName();
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::refuse;
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option is named with "--" when it is longer than one character, else "-":
        // unknown "x" shows as "-x" and "foo" as "--foo". Any other parse failure uses Qt's own
        // error text.
        line.text = unknown.isEmpty()
                        ? parser.errorText()
                        : said("vl.cli.unknownOption",
                               {{"option", (unknown.first().size() > 1 ? "--" : "-") + unknown.first().toStdString()},
                                {"program", program.toStdString()}});
        return line;
    }
    // Help wins when both help and version are given; links are collected whatever the action.
    if (parser.isSet(helpOption)) {
        line.action = CommandLine::Action::help;
        line.text = helpText(program);
    } else if (parser.isSet(versionOption)) {
        line.action = CommandLine::Action::version;
        line.text = QStringLiteral("Vantorel ") + version;
    }
    line.links = parser.positionalArguments();
    return line;
}

bool asksOnlyToPrint(int argc, char** argv) {
    // Matches whole arguments only, so "--help=x" or a link that contains "-v" does not count;
    // argv[0] is skipped.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "-help", "-v", "--version", "-version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

}  // namespace vantorel
