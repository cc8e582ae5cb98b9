/*
 * Builds a git repository whose own configuration and .gitattributes send every filter, diff,
 * file-system monitor, hook and signature check to a small shell script that touches a marker
 * named after itself and exits 1, so a test can ask afterwards which of them git ran.
 * makeHostileRepository first commits four files through makeRepository, then writes the scripts
 * into a folder beside the repository and sets the config. It then moves HEAD to a signed copy of
 * the commit and rewrites the files last. ran only reads back the marker names found.
 */
#include "support/live/hostile_repository.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/live/live_fixture_home.h"
#include "support/test_env.h"

namespace livetest {

namespace fs = std::filesystem;

namespace {

// A program that leaves `marker` behind and fails.
std::string program(const std::string& folder, const std::string& name, const std::string& marker) {
    const std::string path = folder + "/" + name;
    // The script exits 1, so any git step that waits on it sees a failure as well as leaving the
    // marker.
    testsupport::writeFile(path, "#!/bin/sh\ntouch '" + marker + "'\nexit 1\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

// Order follows directory_iterator, which is unspecified, so callers should compare as a set.
std::vector<std::string> HostileRepository::ran() const {
    std::vector<std::string> out;
    // No markers folder yields an empty list instead of a filesystem error.
    if (!fs::is_directory(markers)) return out;
    for (const auto& entry : fs::directory_iterator(markers)) out.push_back(entry.path().filename().string());
    return out;
}

HostileRepository makeHostileRepository(const std::string& path, const std::string& markers) {
    makeRepository(path, {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}, {"d.txt", "d\n"}});
    fs::create_directories(markers);
    // The scripts sit beside the working tree, not in it, so they never show up as untracked
    // files.
    const std::string programs = path + "-programs";
    fs::create_directories(programs);
    // The git helper passes core.hooksPath=/dev/null on its command line, which outranks this
    // local config, so the helper's own later calls (update-ref included) run none of the hooks
    // set here.
    auto set = [&](const std::string& key, const std::string& value) { git(path, {"config", key, value}); };
    auto marked = [&](const std::string& name) { return program(programs, name, markers + "/" + name); };

    set("filter.cleaner.clean", marked("clean-filter"));
    set("filter.cleaner.smudge", marked("smudge-filter"));
    set("filter.cleaner.required", "true");
    set("filter.proc.process", marked("process-filter"));
    set("filter.proc.required", "true");
    set("filter.evil.v2.clean", marked("dotted-filter"));
    // A bare `filter=` chooses the driver with the empty name.
    set("filter..clean", marked("unnamed-filter"));
    set("core.fsmonitor", marked("fsmonitor"));
    set("diff.external", marked("external-diff"));
    set("diff.evil.command", marked("driver-diff"));
    set("log.showSignature", "true");
    set("gpg.program", marked("gpg"));
    const std::string hooks = programs + "/hooks";
    fs::create_directories(hooks);
    // Every hook is written twice with different marker prefixes, so a test can tell whether git
    // ran it from core.hooksPath or from .git/hooks.
    for (const char* hook : {"post-index-change", "pre-commit", "post-checkout", "reference-transaction"}) {
        program(hooks, hook, markers + "/hook-" + hook);
        program(path + "/.git/hooks", hook, markers + "/git-hook-" + hook);
    }
    set("core.hooksPath", hooks);

    // d.txt gets both the diff driver and the bare `filter=`, so a diff of it reaches
    // diff.evil.command and the unnamed filter.
    testsupport::writeFile(path + "/.gitattributes",
                           "a.txt filter=cleaner\nb.txt filter=proc\nc.txt filter=evil.v2\nd.txt diff=evil filter=\n");

    // A signed commit: log's signature check would hand it to gpg.program.
    std::string commit = git(path, {"cat-file", "commit", "HEAD"});
    // The header ends at the first blank line; inserting after its first newline makes gpgsig the
    // last header, with continuation lines starting with a space.
    const std::size_t body = commit.find("\n\n");
    commit.insert(body + 1,
                  "gpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n -----END PGP SIGNATURE-----\n");
    testsupport::writeFile(programs + "/signed-commit", commit);
    // hash-object -w stores the edited text as a new commit object and prints its id with a
    // trailing newline, which the next line strips.
    std::string id = git(path, {"hash-object", "-t", "commit", "-w", programs + "/signed-commit"});
    id.erase(id.find_last_not_of('\n') + 1);
    // HEAD is symbolic, so this moves the branch itself to the signed commit.
    git(path, {"update-ref", "HEAD", id});

    // The same sizes: only the contents tell the change.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        // Each file's letter goes up by one: "a\n" becomes "b\n", still two bytes.
        testsupport::writeFile(path + "/" + name, std::string(1, static_cast<char>(name[0] + 1)) + "\n");
    }
    return {path, markers};
}

}  // namespace livetest
