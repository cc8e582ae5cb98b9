/*
 * Tests for FindingOpener, which carries out a FindingOpenPlan: it runs an editor launcher, or
 * asks a FileManagerShowing to show the file. For the user's own open it instead hands the file to
 * an editor or xdg-open and answers with a failure sentence or none. Each test places runnable
 * shell scripts in a private search folder; each script writes its arguments to a record file,
 * then creates a .done marker. The test can therefore wait for a separately running process and
 * read exactly what it received. The runner is built with FindingOpener::programs(registry), and
 * the opener takes registry, runner and file manager together.
 */
#include "qevkit/findings/opening/finding_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/foundation/process/process_runner.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

// Stand-in launchers and opener on a PATH of their own: each records the
// arguments it got, one to a line, then marks the record done.
struct StandIns {
    // The only folder the registries search, so only scripts added here can run.
    std::string bin;
    // Each script writes its record and .done marker here, so this folder must exist before any
    // script runs.
    std::string records;

    StandIns() {
        const std::string root = testsupport::TestEnv::current().root;
        bin = root + "/bin";
        records = root + "/records";
        ::mkdir(records.c_str(), 0755);
    }

    // `status`: what the stand-in exits with once it has recorded.
    void add(const std::string& name, int status = 0) {
        // The script prints each argument on its own line, then touches the marker, then exits
        // with status; since the record is written first, a reader that sees the marker reads the
        // full record.
        const std::string record = records + "/" + name;
        testsupport::writeFile(bin + "/" + name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\ntouch '" +
                                                     record + ".done'\nexit " + std::to_string(status) + "\n");
        ::chmod((bin + "/" + name).c_str(), 0755);
    }

    // The arguments a stand-in got; none when it did not run in time.
    std::optional<std::vector<std::string>> argumentsOf(const std::string& name,
                                                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const std::string record = records + "/" + name;
        // Polls for the marker every 10 ms until the limit passes; callers use short limits to
        // check that something did not run.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (::access((record + ".done").c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::string text = testsupport::readFile(record);
        std::size_t start = 0;
        // Splits the record at each newline; every printed argument ends in one, so no empty
        // trailing entry appears.
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

// The file manager at the edge of the machine: answers as told and keeps
// what it was asked to show.
class RecordingFileManager : public FileManagerShowing {
public:
    // answers is what each showItems call reports; false makes the opener behave as if no file
    // manager responded.
    explicit RecordingFileManager(bool answers) : answers_(answers) {}
    // Keeps the paths and answers at once on the calling thread, so asked can be checked right
    // after perform.
    void showItems(const std::vector<std::string>& paths, std::function<void(bool)> answered) override {
        asked.push_back(paths);
        answered(answers_);
    }
    std::vector<std::vector<std::string>> asked;

private:
    bool answers_;
};

struct Opening {
    StandIns standIns;
    std::string root;
    std::string real;

    // The space in "main file.cpp" checks that a path reaches a program as one argument; tool is
    // runnable, so the gate refuses it.
    Opening() {
        root = testsupport::TestEnv::current().root + "/proj";
        testsupport::writeFile(root + "/src/main file.cpp", "int main() {}\n");
        testsupport::writeFile(root + "/tool", "x\n");
        ::chmod((root + "/tool").c_str(), 0755);
        real = FindingFileGate::realPath(root).value();
    }

    void open(const FindingOpenPlan& plan, FileManagerShowing& fileManager) {
        const EditorRegistry registry({standIns.bin, {}}, {});
        const ProcessRunner runner({testsupport::TestEnv::current().home, FindingOpener::programs(registry), {}});
        FindingOpener(registry, runner, fileManager).perform(plan);
    }

    // The user's own open of `file`, with the editors on the stand-in PATH;
    // the answer, waited for (none when the time ran out).
    struct Answer {
        bool came = false;
        std::optional<std::string> failure;
    };
    // The callback may come on another thread and after a long wait, so the answer sits behind a
    // mutex in a shared_ptr the callback owns too; after 10 s without it, a default Answer with
    // came false is returned.
    Answer userOpens(const std::string& file, std::optional<std::int64_t> line) {
        const EditorRegistry registry({standIns.bin, {}}, {});
        const ProcessRunner runner({testsupport::TestEnv::current().home, FindingOpener::programs(registry), {}});
        RecordingFileManager fileManager(true);
        const auto plan = FindingOpenPlan::make(file, line, root, registry.installed(), std::nullopt);
        auto answer = std::make_shared<std::pair<std::mutex, Answer>>();
        FindingOpener(registry, runner, fileManager).open(plan, file, "Vantorel", [answer](auto failure) {
            std::lock_guard lock(answer->first);
            answer->second = {true, std::move(failure)};
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(answer->first);
                if (answer->second.came) {
                    EXPECT_TRUE(fileManager.asked.empty()) << "the file manager is not the user's open";
                    return answer->second;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
};

}  // namespace

TEST(FindingOpener, EachLauncherGetsExactlyItsArguments) {
    struct Case {
        FindingEditor editor;
        std::optional<std::int64_t> line;
        std::string launcher;
        std::vector<std::string> arguments;  // with {path} for the file's real path
    };
    const std::vector<Case> cases = {
        {FindingEditor::vscode, 12, "code", {"--goto", "{path}:12"}},
        {FindingEditor::cursor, 3, "cursor", {"--goto", "{path}:3"}},
        {FindingEditor::vscode, std::nullopt, "code", {"{path}"}},
    };
    // Each case uses a fresh Opening but the same test root, so the .done marker is removed at the
    // end to make the next case wait for its own run.
    for (const Case& c : cases) {
        Opening o;
        o.standIns.add("code");
        o.standIns.add("cursor");
        RecordingFileManager fileManager(true);
        const auto plan = FindingOpenPlan::make("src/main file.cpp", c.line, o.root, {c.editor}, std::nullopt);
        o.open(plan, fileManager);
        std::vector<std::string> expected;
        // "{path}" becomes the real path, so "{path}:12" turns into ".../src/main file.cpp:12",
        // one argument despite the space.
        for (std::string argument : c.arguments) {
            if (auto at = argument.find("{path}"); at != std::string::npos)
                argument.replace(at, 6, o.real + "/src/main file.cpp");
            expected.push_back(argument);
        }
        EXPECT_EQ(o.standIns.argumentsOf(c.launcher), expected) << c.launcher;
        EXPECT_TRUE(fileManager.asked.empty());
        ::unlink((o.standIns.records + "/" + c.launcher + ".done").c_str());
    }
}

TEST(FindingOpener, WithoutEditorsTheFileManagerShowsTheFile) {
    Opening o;
    o.standIns.add("xdg-open");
    RecordingFileManager fileManager(true);
    const EditorRegistry registry({o.standIns.bin, {}}, {});
    // Neither code nor cursor is on the path, so the plan reveals: the file manager gets the
    // file's real path and xdg-open, though present, must not run within 300 ms.
    const auto plan = FindingOpenPlan::make("src/main file.cpp", 4, o.root, registry.installed(), std::nullopt);
    o.open(plan, fileManager);
    ASSERT_EQ(fileManager.asked.size(), 1u);
    EXPECT_EQ(fileManager.asked[0], std::vector<std::string>{o.real + "/src/main file.cpp"});
    EXPECT_EQ(o.standIns.argumentsOf("xdg-open", std::chrono::milliseconds(300)), std::nullopt);
}

TEST(FindingOpener, WhenNoFileManagerAnswersTheFolderOpensNeverTheFile) {
    Opening o;
    o.standIns.add("xdg-open");
    RecordingFileManager fileManager(false);
    // With the file manager answering false, the opener falls back to xdg-open on the file's
    // folder, src, not on the file.
    o.open(FindingOpenPlan::make("src/main file.cpp", 4, o.root, {}, std::nullopt), fileManager);
    EXPECT_EQ(o.standIns.argumentsOf("xdg-open"), std::vector<std::string>{o.real + "/src"});
}

TEST(FindingOpener, ARefusedPlanStartsNothingAndShowsNothing) {
    Opening o;
    o.standIns.add("code");
    o.standIns.add("xdg-open");
    RecordingFileManager fileManager(false);
    // tool is runnable, so the plan is Refused: neither code nor xdg-open may start and nothing is
    // shown.
    const auto plan = FindingOpenPlan::make("tool", 4, o.root, {FindingEditor::vscode}, std::nullopt);
    ASSERT_FALSE(plan.opensSomething());
    o.open(plan, fileManager);
    EXPECT_TRUE(fileManager.asked.empty());
    EXPECT_EQ(o.standIns.argumentsOf("code", std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_EQ(o.standIns.argumentsOf("xdg-open", std::chrono::milliseconds(300)), std::nullopt);
}

TEST(FindingOpener, ALauncherGoneSinceThePlanDoesNothing) {
    Opening o;
    o.standIns.add("code");
    RecordingFileManager fileManager(false);
    // The plan names cursor from the list given here, but only code is on the path; nothing runs
    // and nothing is shown, not even code as a substitute.
    const auto plan = FindingOpenPlan::make("src/main file.cpp", 2, o.root, {FindingEditor::cursor}, std::nullopt);
    o.open(plan, fileManager);  // no cursor on PATH
    EXPECT_TRUE(fileManager.asked.empty());
    EXPECT_EQ(o.standIns.argumentsOf("code", std::chrono::milliseconds(300)), std::nullopt);
}

// The user's "Open <file>": the file itself goes to a program, never its
// folder; what could not open it is said in a sentence.
TEST(FindingOpener, TheUsersOpenHandsTheFileItselfOnAndSaysWhyWhenItCannot) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> onPath;  // stand-ins and their exit status
        std::string file;
        std::string program;                 // the stand-in that must get the file; empty: none
        std::vector<std::string> arguments;  // with {path} for the file's real path
        std::optional<std::string> failure;
    };
    // Traced: with only xdg-open the plan reveals, yet the user's open hands the file to xdg-open;
    // with code present, code gets it at the line. A nonzero exit is reported with that status and
    // the program's display name, an empty path names xdg-open as missing, and a missing file or a
    // script fails at the gate so no program runs.
    const std::vector<Case> cases = {
        {"no editor: the desktop's opener gets the file",
         {{"xdg-open", 0}},
         "src/main file.cpp",
         "xdg-open",
         {"{path}"},
         std::nullopt},
        {"an editor opens it at the line",
         {{"code", 0}, {"xdg-open", 0}},
         "src/main file.cpp",
         "code",
         {"--goto", "{path}:7"},
         std::nullopt},
        {"an opener that gives up is said",
         {{"xdg-open", 4}},
         "src/main file.cpp",
         "xdg-open",
         {"{path}"},
         "xdg-open could not open main file.cpp (it ended with status 4). Choose an application for this kind of "
         "file in your desktop's settings, or install a code editor."},
        {"an editor's launcher that fails is said",
         {{"code", 1}},
         "src/main file.cpp",
         "code",
         {"--goto", "{path}:7"},
         "Visual Studio Code could not open main file.cpp (it ended with status 1). Choose an application for this "
         "kind of file in your desktop's settings, or install a code editor."},
        {"nothing that opens files",
         {},
         "src/main file.cpp",
         "",
         {},
         "main file.cpp did not open: no code editor is installed and the desktop's opener (xdg-open) is missing. "
         "Install either and try again."},
        {"a file that is not there", {{"xdg-open", 0}}, "src/gone.cpp", "", {}, "The file is not on this computer."},
        {"a script is never handed on",
         {{"xdg-open", 0}},
         "tool",
         "",
         {},
         "It is a program or a script — Vantorel won't open it."},
    };
    for (const Case& c : cases) {
        Opening o;
        for (const auto& [name, status] : c.onPath) o.standIns.add(name, status);
        const auto answer = o.userOpens(c.file, 7);
        ASSERT_TRUE(answer.came) << c.what;
        EXPECT_EQ(answer.failure, c.failure) << c.what;
        for (const auto& [name, status] : c.onPath) {
            // Every script other than the expected one must stay idle for 100 ms.
            if (name != c.program) {
                EXPECT_EQ(o.standIns.argumentsOf(name, std::chrono::milliseconds(100)), std::nullopt) << c.what;
                continue;
            }
            std::vector<std::string> expected;
            for (std::string argument : c.arguments) {
                if (auto at = argument.find("{path}"); at != std::string::npos)
                    argument.replace(at, 6, o.real + "/" + c.file);
                expected.push_back(argument);
            }
            EXPECT_EQ(o.standIns.argumentsOf(name), expected) << c.what;
        }
        // Removing scripts and records between cases keeps one case's scripts and markers from
        // satisfying the next.
        std::filesystem::remove_all(o.standIns.bin);
        std::filesystem::remove_all(o.standIns.records);
        ::mkdir(o.standIns.records.c_str(), 0755);
    }
}
