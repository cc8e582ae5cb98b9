/*
 * Writes gzip-compressed restricted-pax tar archives with libarchive, and describes a signed
 * release that becomes such an archive. TestRelease::manifest maps each file path to the SHA-256
 * hex of its bytes and each link to its target. releaseJson wraps that manifest with an Ed25519
 * signature over the bytes ReleaseGate derives from it. entries lays out the files, then the
 * links, then the manifest file, ready for writeTarball.
 */
#pragma once
#include <sys/stat.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>

#include "appupdate/updater/install/release_gate.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "support/appupdate/ed25519_test_key.h"

namespace testsupport {

// One entry of a tarball a test writes, hostile ones included.
struct TarEntry {
    // Besides files, folders and symlinks, the entry types cover hard links and fifos, which a
    // release reader may be expected to refuse.
    enum class Type { file, folder, link, hardLink, fifo };
    std::string path;
    Type type = Type::file;
    std::string content;  // a file's bytes, or a link's target
    // Permission bits for the entry; release files below set 0755, while links and the manifest
    // keep this default.
    unsigned mode = 0644;
};

inline void writeTarball(const std::string& path, const std::vector<TarEntry>& entries) {
    archive* out = archive_write_new();
    archive_write_add_filter_gzip(out);
    archive_write_set_format_pax_restricted(out);
    if (archive_write_open_filename(out, path.c_str()) != ARCHIVE_OK) throw std::runtime_error("no tarball");
    // Each entry gets its own archive_entry, freed after its header and data are written; only
    // regular files ever carry data.
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_perm(entry, e.mode);
        switch (e.type) {
            case TarEntry::Type::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                // The size goes into the header before the data, so it must equal the bytes
                // written after; an empty file gets size 0 and no data call.
                archive_entry_set_size(entry, la_int64_t(e.content.size()));
                break;
            case TarEntry::Type::folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
            case TarEntry::Type::link:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.content.c_str());
                break;
            case TarEntry::Type::hardLink:
                // A hard link is written as a regular-file header naming an earlier path as its
                // target, with no size and no data.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.content.c_str());
                break;
            case TarEntry::Type::fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
        }
        archive_write_header(out, entry);
        if (e.type == TarEntry::Type::file && !e.content.empty())
            archive_write_data(out, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing flushes the gzip stream and the archive trailer before the handle is freed.
    archive_write_close(out);
    archive_write_free(out);
}

// A release of the application as the maker would publish it: the program,
// a resource, a link, and the manifest signed with `key`.
struct TestRelease {
    std::string identifier = "com.zephraai.Vantorel";
    std::string version = "2.0";
    std::string build = "200";
    std::map<std::string, std::string> files{{"bin/vantorel", "#!/bin/sh\necho new\n"},
                                             {"share/vantorel/i18n/en.json", "{}"}};
    std::map<std::string, std::string> links{{"bin/vl", "vantorel"}};

    nlohmann::json manifest(const Ed25519TestKey& key) const {
        nlohmann::json digests = nlohmann::json::object();
        // std::map iterates paths in sorted order, so digests and tarball entries come out in the
        // same order on every run.
        for (const auto& [path, bytes] : files) digests[path] = qevkit::sha256Hex(bytes);
        nlohmann::json linkTargets = nlohmann::json::object();
        for (const auto& [path, target] : links) linkTargets[path] = target;
        // teamId is the key id ReleaseGate derives from this key's public half, so the manifest
        // names the key that signs it.
        return {{"identifier", identifier}, {"teamId", appupdate::ReleaseGate::keyIdOf(key.publicKeyBase64())},
                {"version", version},       {"build", build},
                {"files", digests},         {"links", linkTargets}};
    }

    std::string releaseJson(const Ed25519TestKey& key) const {
        const auto m = manifest(key);
        // The signature covers ReleaseGate::signedBytesOf(m), not this dumped text, so
        // reformatting the outer JSON leaves it valid.
        return nlohmann::json{{"manifest", m}, {"signature", key.signBase64(appupdate::ReleaseGate::signedBytesOf(m))}}
            .dump();
    }

    std::vector<TarEntry> entries(const Ed25519TestKey& key) const {
        std::vector<TarEntry> out;
        // Release files are marked executable at 0755; links carry their target in `content`.
        for (const auto& [path, bytes] : files) out.push_back({path, TarEntry::Type::file, bytes, 0755});
        for (const auto& [path, target] : links) out.push_back({path, TarEntry::Type::link, target});
        // The manifest is written last, at the path ReleaseGate reads it from.
        out.push_back({std::string(appupdate::ReleaseGate::manifestPath), TarEntry::Type::file, releaseJson(key)});
        return out;
    }
};

}  // namespace testsupport
