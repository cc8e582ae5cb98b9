/*
 * Gives each process one canonical temporary root and gives each test a fresh folder under it. The
 * folder is set up before every test by a gtest listener, which also points HOME, the XDG
 * variables and TMPDIR there and resolves AppPaths from them. A passed test's folder is deleted at
 * its end. The process root is deleted only when the whole program passed, so a failure leaves its
 * files behind. The file helpers are plain stream I/O for fixtures.
 */
#include "support/test_env.h"

#include "support/build_places.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

TestEnv g_env;
std::string g_processRoot;

// Created lazily on first use and kept for the whole process; later tests reuse it.
std::string processRoot() {
    if (g_processRoot.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "vantorel-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        // Resolve system links (/tmp may be one) so paths compare as the
        // kernel reports them.
        g_processRoot = fs::canonical(tmpl).string();
    }
    return g_processRoot;
}

void prepare(const std::string& name) {
    g_env.root = processRoot() + "/" + name;
    std::error_code ec;
    // Clears anything a previous run left under the same test name; errors are ignored.
    fs::remove_all(g_env.root, ec);
    g_env.home = g_env.root + "/home";
    fs::create_directories(g_env.home);
    setenv("HOME", g_env.home.c_str(), 1);
    setenv("XDG_DATA_HOME", (g_env.home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_env.home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_env.home + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_env.home + "/.local/state").c_str(), 1);
    setenv("TMPDIR", g_env.root.c_str(), 1);
    // Resolved after the variables are set, so every path lands under the test's home. The
    // resource folder is then pointed back at the source tree.
    g_env.paths = qevkit::AppPaths::fromProcessEnvironment("");
    g_env.paths.resourceFolder = sourceResourcesFolder();
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        // Parameterised test names contain '/', which would otherwise nest folders.
        for (char& c : name)
            if (c == '/') c = '_';
        prepare(name);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // A failed test keeps its folder for inspection.
        if (info.result()->Passed()) {
            std::error_code ec;
            fs::remove_all(g_env.root, ec);
        }
    }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (unit.Passed() && !g_processRoot.empty()) {
            std::error_code ec;
            fs::remove_all(g_processRoot, ec);
        }
    }
};

}  // namespace

const TestEnv& TestEnv::current() { return g_env; }

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

// A missing file yields an empty string rather than throwing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixturePath(const std::string& relative) { return std::string(fixturesFolder()) + "/" + relative; }

void installTestEnv() {
    // Also before the first test, so code run at start-up sees a safe home.
    prepare("_program");
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

}  // namespace testsupport
