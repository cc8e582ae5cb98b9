#include "qevkit/findings/opening/finding_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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
    std::string bin;
    std::string records;

    StandIns() {
        const std::string root = testsupport::TestEnv::current().root;
        bin = root + "/bin";
        records = root + "/records";
        ::mkdir(records.c_str(), 0755);
    }

    void add(const std::string& name) {
        const std::string record = records + "/" + name;
        testsupport::writeFile(bin + "/" + name,
                               "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\ntouch '" + record + ".done'\n");
        ::chmod((bin + "/" + name).c_str(), 0755);
    }

    // The arguments a stand-in got; none when it did not run in time.
    std::optional<std::vector<std::string>> argumentsOf(const std::string& name,
                                                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const std::string record = records + "/" + name;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (::access((record + ".done").c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::string text = testsupport::readFile(record);
        std::size_t start = 0;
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
    explicit RecordingFileManager(bool answers) : answers_(answers) {}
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
    for (const Case& c : cases) {
        Opening o;
        o.standIns.add("code");
        o.standIns.add("cursor");
        RecordingFileManager fileManager(true);
        const auto plan = FindingOpenPlan::make("src/main file.cpp", c.line, o.root, {c.editor}, std::nullopt);
        o.open(plan, fileManager);
        std::vector<std::string> expected;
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
    o.open(FindingOpenPlan::make("src/main file.cpp", 4, o.root, {}, std::nullopt), fileManager);
    EXPECT_EQ(o.standIns.argumentsOf("xdg-open"), std::vector<std::string>{o.real + "/src"});
}

TEST(FindingOpener, ARefusedPlanStartsNothingAndShowsNothing) {
    Opening o;
    o.standIns.add("code");
    o.standIns.add("xdg-open");
    RecordingFileManager fileManager(false);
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
    const auto plan = FindingOpenPlan::make("src/main file.cpp", 2, o.root, {FindingEditor::cursor}, std::nullopt);
    o.open(plan, fileManager);  // no cursor on PATH
    EXPECT_TRUE(fileManager.asked.empty());
    EXPECT_EQ(o.standIns.argumentsOf("code", std::chrono::milliseconds(300)), std::nullopt);
}
