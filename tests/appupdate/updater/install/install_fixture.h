/*
 * Shared fixture for the install tests. InstallHome unpacks a signed install of version 1.0 under
 * a home's .local/opt and offers an installer Config, tarball writing and inspection helpers over
 * it. The gate uses the same test key that signs tarballOf's releases, so unmodified releases are
 * expected to pass it. Tests compare program() and strays() before and after an operation to see
 * what changed beside the install.
 */
#pragma once
#include <filesystem>
#include <string>

#include "appupdate/updater/install/archive_unpack.h"
#include "appupdate/updater/install/release_gate.h"
#include "appupdate/updater/install/update_installer.h"
#include "support/appupdate/release_tarball.h"
#include "support/test_env.h"

namespace installtest {

// An install of version 1.0 (100) in <home>/.local/opt/vantorel, signed by
// the test's key, and an installer over it.
struct InstallHome {
    // Must be declared before gate, because members initialize in declaration order and gate's
    // initializer reads key.
    testsupport::Ed25519TestKey key;
    std::string root;
    std::string home;
    std::string opt;
    std::string app;
    appupdate::ReleaseGate gate{key.publicKeyBase64()};

    // `place` keeps several installs of one test apart.
    explicit InstallHome(const std::string& place = {})
        : root(testsupport::TestEnv::current().root + (place.empty() ? "" : "/" + place)),
          home(place.empty() ? testsupport::TestEnv::current().home : root + "/home"),
          opt(home + "/.local/opt"),
          app(opt + "/vantorel") {
        std::filesystem::create_directories(opt);
        testsupport::TestRelease current;
        current.version = "1.0";
        current.build = "100";
        current.files["bin/vantorel"] = "#!/bin/sh\necho old\n";
        const std::string tarball = root + "/current.tgz";
        testsupport::writeTarball(tarball, current.entries(key));
        // Throwing ends the test when the baseline install cannot be made, since every check
        // depends on it.
        if (!appupdate::ArchiveUnpack::unpack(tarball, app)) throw std::runtime_error("no install");
    }

    appupdate::UpdateInstaller::Config config() const {
        appupdate::UpdateInstaller::Config c;
        c.installedApp = app;
        c.bundleId = "com.zephraai.Vantorel";
        // The team id is read from the installed copy, so the gate only yields it if that copy
        // verifies under this key.
        c.teamId = gate.runningTeamId(app);
        c.currentVersion = "1.0";
        c.currentBuild = "100";
        c.applicationsFolders = appupdate::UpdateInstaller::defaultApplicationsFolders(home);
        // Captures this, so a Config must not outlive its InstallHome, and the InstallHome must
        // not be copied or moved while one is in use.
        c.gate = [this](const std::string& a, const std::string& id, const std::string& team) {
            return gate.check(a, id, team);
        };
        return c;
    }

    std::string tarballOf(const testsupport::TestRelease& release, const std::string& name = "update.tgz") const {
        const std::string path = root + "/" + name;
        testsupport::writeTarball(path, release.entries(key));
        return path;
    }

    // Reads the installed script, whose "old" or "new" text shows which copy is in place.
    std::string program() const { return testsupport::readFile(app + "/bin/vantorel"); }

    // Entries beside the install other than the install itself.
    int strays() const {
        int count = 0;
        // Counts every entry beside the install, such as a leftover staging folder; the bool
        // comparison adds 1 or 0.
        for (const auto& e : std::filesystem::directory_iterator(opt)) count += e.path().filename() != "vantorel";
        return count;
    }
};

}  // namespace installtest
