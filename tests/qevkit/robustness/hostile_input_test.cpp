// Every reader of files that other programs write is fed the real fixtures
// bent out of shape: each member replaced by each wrong type, the text cut
// at many offsets, stray bytes, a byte-order mark, deep nesting. A reader
// may refuse or fall back, but nothing may escape it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/defaults/file_defaults.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_language.h"
#include "qevkit/foundation/settings/shared_tone.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/live/project/continuity_project.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "qevkit/live/readers/live_transcript_reader.h"
#include "qevkit/live/readers/transcript_path_attributor.h"
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/config/qev_config_shared.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/finding_read_state.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"
#include "qevkit/review/status/qev_posture_resolution.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "qevkit/review/workerenv/operator_env.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testsupport::TestEnv;

// Reads the whole file in binary mode so that NUL, CR and stray high bytes come back unchanged; a
// path that cannot be opened yields an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates any missing parent folders, then truncates and writes the bytes in binary mode, so each
// mutant fully replaces the previous one at the same path.
void put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Wraps the literal 1 in depth levels of either {"a": or [ and then closes them; for example,
// depth 2 with objects gives {"a":{"a":1}}, and depth 0 gives just 1. The reserve covers the
// five-byte object opener plus its one-byte closer per level, plus the digit.
std::string nested(std::size_t depth, bool objects) {
    std::string out;
    out.reserve(depth * 6 + 2);
    for (std::size_t i = 0; i < depth; ++i) out += objects ? "{\"a\":" : "[";
    out += "1";
    for (std::size_t i = 0; i < depth; ++i) out += objects ? "}" : "]";
    return out;
}

// Values of every wrong type, and the awkward ones of each type.
const std::vector<json>& hostileValues() {
    // Built once on first use and then shared by every call to mutantsOf: eighteen listed values
    // plus the two deep ones, twenty in all.
    static const std::vector<json> values = [] {
        std::vector<json> v{nullptr,
                            true,
                            0,
                            -1,
                            std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::uint64_t>::max(),
                            1e308,
                            -1e308,
                            0.5,
                            "",
                            "NaN",
                            "-Infinity",
                            std::string("a\0b", 3),
                            std::string(5000, 'x'),
                            json::array(),
                            json::array({1, "x", nullptr}),
                            json::object(),
                            json{{"a", json::object()}}};
        // These two substitution values are 2000 levels deep, so a reader meets deep nesting
        // inside an otherwise well-formed document, not only as the whole text.
        v.push_back(json::parse(nested(2000, true)));
        v.push_back(json::parse(nested(2000, false)));
        return v;
    }();
    return values;
}

// Collects a pointer to every node in depth-first pre-order, so the root's empty pointer comes
// first and each parent comes before its members. It recurses once per level, so it is only used
// on the shallow base documents.
void pointers(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    out.push_back(at);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) pointers(member, at / key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) pointers(value[i], at / i, out);
    }
}

// The label names the mutation in the failure message, and bytes is exactly what the reader is
// fed.
struct Mutant {
    std::string label;
    std::string bytes;
};

// Fixed-seed mutations of one document: deterministic, so a failure names
// the mutation that caused it.
std::vector<Mutant> mutantsOf(const std::string& original) {
    // The fixed mutants come first: the unchanged base, then a byte-order mark, empty input, and
    // three 100000-level documents that are the same for every base.
    std::vector<Mutant> out;
    out.push_back({"as is", original});
    out.push_back({"byte-order mark", "\xEF\xBB\xBF" + original});
    out.push_back({"empty", ""});
    out.push_back({"deep arrays", nested(100000, false)});
    out.push_back({"deep objects", nested(100000, true)});
    out.push_back({"unclosed arrays", std::string(100000, '[')});

    // The cut step gives about 80 truncations per document. A 400-byte base has a step of 5 and
    // cuts at 0, 5, …, 395, which is 80 mutants. A 50-byte base has a step of 1 and gets 50 cuts.
    // Cut 0 repeats the empty case.
    const std::size_t step = std::max<std::size_t>(1, original.size() / 80);
    for (std::size_t cut = 0; cut < original.size(); cut += step)
        out.push_back({"cut at " + std::to_string(cut), original.substr(0, cut)});

    // Stray bytes dropped in at fixed offsets (inside strings too).
    const std::vector<std::string> strays{"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", std::string(1, '\0'), "\x1B"};
    // Each stray sequence starts at its own offset, (i*37) mod (size+1), and then steps by about a
    // twelfth of the size. For a 100-byte base, stray 2 lands at 74, 82, 90 and 98. A start at or
    // past the end adds nothing for that stray.
    for (std::size_t i = 0; i < strays.size(); ++i) {
        for (std::size_t at = (i * 37) % (original.size() + 1); at < original.size();
             at += std::max<std::size_t>(1, original.size() / 12))
            out.push_back(
                {"stray byte at " + std::to_string(at), original.substr(0, at) + strays[i] + original.substr(at)});
    }

    // Parsed without exceptions: a base that is not JSON, such as the worker env text, comes back
    // discarded and gets only the byte-level mutants above.
    const json document = json::parse(original, nullptr, false);
    if (document.is_discarded()) return out;
    std::vector<json::json_pointer> all;
    pointers(document, json::json_pointer(), all);
    // The pointer list is capped at 150, so a large fixture contributes at most 150 × 20
    // substitutions plus 150 erasures instead of growing without bound.
    if (all.size() > 150) all.resize(150);
    for (const auto& at : all) {
        for (std::size_t i = 0; i < hostileValues().size(); ++i) {
            json bent = document;
            // Assigning through the root's empty pointer replaces the whole document with the
            // hostile value.
            bent[at] = hostileValues()[i];
            out.push_back({"value " + std::to_string(i) + " at '" + at.to_string() + "'", bent.dump()});
        }
        // Skipped for the root, which has no parent. An object parent loses the member named by
        // the pointer's last token, while an array parent loses its first element.
        if (!at.empty()) {
            json bent = document;
            bent[at.parent_pointer()].erase(bent[at.parent_pointer()].is_object()
                                                ? bent[at.parent_pointer()].find(at.back())
                                                : bent[at.parent_pointer()].begin());
            out.push_back({"erased '" + at.to_string() + "'", bent.dump()});
        }
    }
    return out;
}

// One file format. bases holds documents as its real writer produces them, and read runs the
// production reading path on raw bytes. Results are discarded: only an exception escaping read
// counts against it.
struct Reader {
    std::string name;
    std::vector<std::string> bases;  // documents as the real writers write them
    std::function<void(const std::string&)> read;
};

// Loads a checked-in fixture relative to the test fixture folder.
std::string fixture(const std::string& relative) { return slurp(testsupport::fixturePath(relative)); }

// Directory iteration order is unspecified, so the paths are sorted to keep mutant labels and
// their order the same on every run.
std::vector<std::string> fixtures(const std::string& folder) {
    std::vector<std::string> out;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(testsupport::fixturePath(folder))) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) out.push_back(slurp(p.string()));
    return out;
}

// Keeps only the first six non-empty lines of a JSON-lines fixture, so a long transcript adds a
// handful of bases rather than hundreds.
std::vector<std::string> jsonLines(const std::string& relative) {
    std::vector<std::string> out;
    std::istringstream in(fixture(relative));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && out.size() < 6) out.push_back(line);
    return out;
}

// Several readers first run their real writer into the test root and slurp the result as the base.
// Their callbacks then overwrite that same path with each mutant before reading. All of them share
// one manual clock.
std::vector<Reader> readers() {
    const auto& env = TestEnv::current();
    const std::string root = env.root;
    const std::string home = env.home;
    auto clock = std::make_shared<qevkit::ManualClock>();
    std::vector<Reader> out;

    {
        // Review fixtures and seat fixtures both go through the same review parser.
        std::vector<std::string> bases = fixtures("review");
        for (auto& seat : fixtures("seats")) bases.push_back(std::move(seat));
        out.push_back({"review record", bases, [clock](const std::string& bytes) {
                           (void)qevkit::QevService::parseReview(bytes, "/tmp/review.json", {}, *clock);
                       }});
    }
    out.push_back({"seat verdict", {fixture("verdicts/valid.json")}, [](const std::string& bytes) {
                       (void)qevkit::QevSeatVerdictCodec::decode(bytes);
                   }});

    {
        // The base settings file is made by the real writer: the defaults are merged, then a
        // response length and a local pick are set, so the base carries those members for
        // substitution.
        const std::string path = root + "/shared/settings.json";
        qevkit::SharedSettings shared(path, clock);
        (void)shared.merge(qevkit::sharedValues(qevkit::QevConfig::defaultConfig(home)), "test", clock->now());
        (void)shared.setIvuResponseLength(qevkit::IvuResponseLength::long_, "test");
        (void)shared.setZephraAIIvu(qevkit::ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::lmstudio, 1234,
                                                                    qevkit::ZephraAILoopback::ipv4, "m"),
                                    "test");
        // The counter makes the callback mutable. The write-back setter runs on every fourth
        // mutant and on every mutant over 10000 bytes, so merging into malformed content is
        // exercised without writing to disk each time.
        out.push_back(
            {"shared settings", {slurp(path)}, [path, clock, n = std::size_t{0}](const std::string& bytes) mutable {
                 put(path, bytes);
                 qevkit::SharedSettings settings(path, clock);
                 (void)settings.read();
                 (void)settings.load();
                 (void)settings.ivuName();
                 // A setter merges into what it read.
                 if (n++ % 4 == 0 || bytes.size() > 10000)
                     (void)settings.setIvuResponseLength(qevkit::IvuResponseLength::short_, "test");
                 // values takes an already parsed tree, so it only sees documents that parse.
                 const json parsed = json::parse(bytes, nullptr, false);
                 if (!parsed.is_discarded()) (void)qevkit::SharedSettings::values(parsed);
             }});
    }
    {
        // The base is whatever the watch list writes after one project root is added.
        const std::string path = root + "/shared/watch.json";
        (void)qevkit::SharedWatchList(path, home).add(root + "/project");
        // Like the shared settings reader: add, which writes back, runs on every fourth mutant and
        // on every large one.
        out.push_back({"watch list", {slurp(path)}, [path, home, n = std::size_t{0}](const std::string& bytes) mutable {
                           put(path, bytes);
                           qevkit::SharedWatchList list(path, home);
                           (void)list.read();
                           if (n++ % 4 == 0 || bytes.size() > 10000) (void)list.add(home + "/other");
                       }});
    }
    {
        // The base is the file the language store saves for the de locale.
        const std::string path = root + "/shared/language.json";
        (void)qevkit::SharedLanguage(path).save(qevkit::AppLocale::de);
        out.push_back({"language", {slurp(path)}, [path](const std::string& bytes) {
                           put(path, bytes);
                           qevkit::SharedLanguage language(path);
                           (void)language.read();
                           (void)language.explicitChoice();
                       }});
    }
    {
        // The base is the file the tone store saves for the chosen tone.
        const std::string path = root + "/shared/tone.json";
        (void)qevkit::SharedTone(path).save(qevkit::Tone::vibe);
        out.push_back({"tone", {slurp(path)}, [path](const std::string& bytes) {
                           put(path, bytes);
                           (void)qevkit::SharedTone(path).chosen();
                       }});
    }
    // The base is the default config serialized; fromJson only receives input that parsed.
    out.push_back(
        {"review config", {qevkit::QevConfig::defaultConfig(home).toJson().dump()}, [](const std::string& bytes) {
             const json parsed = json::parse(bytes, nullptr, false);
             if (!parsed.is_discarded()) (void)qevkit::QevConfig::fromJson(parsed);
         }});
    // The base is an encoded local pick. decode is run with both values of its flag, so each
    // branch sees every mutant.
    out.push_back(
        {"assistant pick",
         {qevkit::ZephraAIPickCodec::encode(qevkit::ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::lmstudio, 1234,
                                                                            qevkit::ZephraAILoopback::ipv4, "m"))
              .dump()},
         [](const std::string& bytes) {
             const json parsed = json::parse(bytes, nullptr, false);
             if (parsed.is_discarded()) return;
             (void)qevkit::ZephraAIPickCodec::decode(parsed, true);
             (void)qevkit::ZephraAIPickCodec::decode(parsed, false);
         }});
    {
        // The defaults folder is removed before each mutant is written, so no file left by a
        // previous mutant is present when FileDefaults reads.
        const std::string path = root + "/defaults/defaults.json";
        out.push_back({"file defaults",
                       {R"({"a":1,"b":"text","c":[1,2,3],"d":{"e":true},"qevConfig.v1":{"enabled":true}})"},
                       [path, clock](const std::string& bytes) {
                           fs::remove_all(fs::path(path).parent_path());
                           put(path, bytes);
                           qevkit::FileDefaults defaults(path, *clock);
                           (void)defaults.value("a");
                           (void)defaults.boolean("d");
                       }});
    }
    {
        const std::string folder = root + "/catalogs";
        // The mutant becomes the de catalog next to a built-in table with one placeholder key. The
        // lookup then fills that placeholder from whatever the catalog held.
        out.push_back({"l10n catalog", {fixture("l10n/de.json")}, [folder](const std::string& bytes) {
                           put(folder + "/de.json", bytes);
                           qevkit::L10n l10n(folder, qevkit::L10n::Table{{"t.greeting", "Hello {{name}}"}},
                                             qevkit::AppLocale::de);
                           (void)l10n.t("t.greeting", {{"name", "Ada"}});
                       }});
    }
    out.push_back({"reader lexicon", {fixture("lexicon/tool/lib/reader-lexicon.json")}, [](const std::string& bytes) {
                       (void)qevkit::QevReaderLexicon::parse(bytes);
                   }});
    // The same bytes are read through both the sorted and the insertion-ordered JSON types, since
    // fromJson is called with each.
    out.push_back({"continuity identity",
                   {qevkit::ContinuityProject::make(std::string("/repo/app/.git"), "/repo/app", home).toJson().dump()},
                   [](const std::string& bytes) {
                       const json parsed = json::parse(bytes, nullptr, false);
                       if (!parsed.is_discarded()) (void)qevkit::ContinuityProject::fromJson(parsed);
                       const auto ordered = nlohmann::ordered_json::parse(bytes, nullptr, false);
                       if (!ordered.is_discarded()) (void)qevkit::ContinuityProject::fromJson(ordered);
                   }});
    {
        // The base holds two read entries under its schema tag; load reads the mutant from disk.
        const std::string path = root + "/read/finding-read.json";
        out.push_back(
            {"finding read state",
             {R"({"read":[{"finding":"f1","record":"r1"},{"finding":"f2","record":"r2"}],"schema":"qev.read/1"})"},
             [path](const std::string& bytes) {
                 put(path, bytes);
                 (void)qevkit::FindingReadStore(path).load();
             }});
    }
    {
        // The base is shell-style env text rather than JSON, so it only gets byte-level mutants.
        // The lookup callback returns no value for any name.
        const std::string support = root + "/support";
        const std::string base =
            "# mine\nexport OPENROUTER_API_KEY=\"sk-abc\"\nQEV_MODEL=m1\nOLLAMA_BASE_URL='http://x'\n";
        out.push_back({"worker env", {base}, [support, home](const std::string& bytes) {
                           put(support + "/qev.env", bytes);
                           (void)qevkit::QevService::loadOperatorEnvForWorker(
                               std::nullopt, {home, support}, [](const std::string&) { return std::nullopt; });
                       }});
    }
    {
        // The bases are up to six lines from each of two JSON-lines fixtures, plus two whole JSON
        // files that the live readers also scan.
        std::vector<std::string> lines =
            jsonLines("live/home/.claude/projects/-repo-app/5b7e2c41-8d3f-4a61-9e0b-2f4c6a8d1e01.jsonl");
        for (auto& line : jsonLines("live/home/.codex/sessions/2025/06/01/"
                                    "rollout-2025-06-01T10-02-00-0197a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl"))
            lines.push_back(std::move(line));
        lines.push_back(fixture("live/home/.gemini/projects.json"));
        lines.push_back(fixture("live/home/.config/Cursor/User/workspaceStorage/9b2d1c/workspace.json"));
        const std::string transcript = root + "/live/transcript.jsonl";
        // Each mutant goes to the string scanner directly and is then written twice as a
        // transcript file. The attributor is static, so any state it keeps carries from one mutant
        // to the next. The size limit is 1 << 20, that is 1048576 bytes.
        out.push_back({"live transcript", lines, [transcript](const std::string& bytes) {
                           static constexpr std::string_view keys[] = {"cwd", "sessionId", "type", "folder"};
                           static constexpr std::string_view nestedKeys[] = {"role", "content"};
                           (void)qevkit::JsonObjectStrings::parse(bytes, {keys, "message", nestedKeys});
                           put(transcript, bytes + "\n" + bytes + "\n");
                           static qevkit::TranscriptPathAttributor attributor;
                           (void)attributor.attributedDirtyPaths(transcript, {"src/a.cpp", "README.md"}, "/repo/app",
                                                                 "/repo/app", 1 << 20,
                                                                 *qevkit::LiveTranscriptReader::shared());
                       }});
    }
    {
        // A repository's own .qev/config.json: read by the posture, the
        // domain overlay and the writer that merges into it.
        const std::string repo = root + "/repo";
        // The real writer produces the base here, and the expectation checks that this write
        // succeeded, since a failed write would leave nothing at path to slurp.
        fs::create_directories(repo + "/.qev");
        qevkit::QevConfig config = qevkit::QevConfig::defaultConfig(home);
        config.watchRoots = {repo};
        const qevkit::QevService::ConfigWriteContext context{*clock, [](const qevkit::QevConfig&) {}};
        // Captures copies of the config and context, so the reader callback can repeat exactly
        // this write after each accepted mutant.
        const auto write = [config, context] {
            return qevkit::QevService::writeConfigToDisk(config, qevkit::QevService::RoutingWrite::preserveExisting,
                                                         qevkit::QevService::RoutingWrite::preserveExisting,
                                                         std::nullopt, nullptr, context);
        };
        EXPECT_TRUE(write().has_value());
        const std::string path = repo + "/.qev/config.json";
        out.push_back({"repository config",
                       {slurp(path)},
                       [path, repo, config, write, n = std::size_t{0}](const std::string& bytes) mutable {
                           put(path, bytes);
                           (void)qevkit::QevService::resolvePosture(true, repo);
                           (void)qevkit::QevService::mergeDiskDomainConfig(config);
                           // configRewriteRefusal fills into from the file on disk; the rewrite is
                           // only attempted when that yielded an object.
                           json into;
                           (void)qevkit::QevService::configRewriteRefusal(path, into);
                           // The merge and rewrite run on every fourth document the reader
                           // accepted (each one syncs a file to disk) and on every large one.
                           if (into.is_object() && (n++ % 4 == 0 || bytes.size() > 10000)) (void)write();
                       }});
    }
    {
        // The sidecar path is derived from the project and the record, so the mutant lands where
        // load looks for it.
        const std::string project = root + "/plain";
        const std::string record = project + "/.qev/reviews/r1.json";
        const std::string path = qevkit::QevPlainExplanation::sidecarPath(project, record);
        const std::string base = json{{"schema", std::string(qevkit::QevPlainExplanation::schema)},
                                      {"status", "partial"},
                                      {"review_state", "done"},
                                      {"queued", 2},
                                      {"dropped", 0},
                                      {"failed", 1},
                                      {"language", "de"},
                                      {"findings", json::array({{{"finding_id", "f1"},
                                                                 {"severity", "HIGH"},
                                                                 {"source_sha256", std::string(64, 'a')},
                                                                 {"what", "w"},
                                                                 {"why", "y"},
                                                                 {"next", "n"}}})}}
                                     .dump();
        // Each mutant overwrites the sidecar, and load resolves it through live project discovery.
        out.push_back({"plain sidecar", {base}, [path, project, record](const std::string& bytes) {
                           put(path, bytes);
                           (void)qevkit::QevPlainExplanation::load(project, record, qevkit::ProjectDiscovery::live());
                       }});
    }
    return out;
}

// For every reader, every mutant of every base is fed in, and each escaping exception is recorded
// as its label plus its message, so the failure shows how many escaped and the first.
TEST(HostileInput, EveryReaderRefusesOrFallsBackWithoutThrowing) {
    for (const Reader& reader : readers()) {
        std::size_t fed = 0;
        std::vector<std::string> escaped;
        for (const std::string& base : reader.bases) {
            for (const Mutant& mutant : mutantsOf(base)) {
                ++fed;
                try {
                    reader.read(mutant.bytes);
                } catch (const std::exception& e) {
                    escaped.push_back(mutant.label + ": " + e.what());
                } catch (...) {
                    escaped.push_back(mutant.label + ": unknown exception");
                }
            }
        }
        // This guards against a base that failed to load: an empty base yields only the six fixed
        // mutants, because there are no cuts or strays and it does not parse, so the reader fails
        // this check.
        EXPECT_GT(fed, 50u) << reader.name;
        EXPECT_TRUE(escaped.empty()) << reader.name << ": " << escaped.size() << " of " << fed
                                     << " escaped, first: " << (escaped.empty() ? "" : escaped.front());
    }
}

// Copying or printing a value recurses once per level, so a document nested
// past any real file's depth is refused where it is read.
TEST(HostileInput, NestingPastTheBoundIsRefusedAsMalformed) {
    // Documents exactly kMaxDepth levels deep must parse, and one level more must not. Wrapping a
    // bound-deep value in an object and an array adds two levels, so that case is refused too.
    const int bound = qevkit::BoundedJson::kMaxDepth;
    struct Case {
        std::string bytes;
        bool accepted;
    };
    const std::vector<Case> cases{{nested(bound, false), true},
                                  {nested(bound, true), true},
                                  {nested(bound + 1, false), false},
                                  {nested(bound + 1, true), false},
                                  {"{\"a\":[" + nested(bound, true) + "]}", false},
                                  {nested(100000, true), false},
                                  {std::string(100000, '['), false}};
    for (const Case& c : cases) {
        // Both the default and the ordered JSON type are checked, so neither instantiation of the
        // bounded parser can accept what the other refuses.
        EXPECT_EQ(!qevkit::BoundedJson::parse(c.bytes).is_discarded(), c.accepted) << c.bytes.substr(0, 40);
        EXPECT_EQ(!qevkit::BoundedJson::parse<nlohmann::ordered_json>(c.bytes).is_discarded(), c.accepted);
    }

    // A defaults file nested that deep is set aside, not held and copied.
    const std::string path = TestEnv::current().root + "/deep/defaults.json";
    // The value under "a" is 100000 levels deep, so the file is 100001 levels deep.
    put(path, "{\"a\":" + nested(100000, true) + "}");
    qevkit::ManualClock clock;
    qevkit::FileDefaults defaults(path, clock);
    // The over-deep file yields no value and is recorded under a set-aside path.
    EXPECT_FALSE(defaults.value("a").has_value());
    EXPECT_TRUE(defaults.setAsidePath().has_value());

    // A repository's notify domains nested that deep are no domains at all.
    const std::string repo = TestEnv::current().root + "/deep-repo";
    qevkit::QevConfig config = qevkit::QevConfig::defaultConfig(TestEnv::current().home);
    config.watchRoots = {repo};
    // At depth 2 the document parses, so "code":false is merged in. At depth 100000 the whole file
    // is refused, so the config keeps its own notifyDomainCode.
    for (const int depth : {2, 100000}) {
        put(repo + "/.qev/config.json", R"({"notify":{"domains":{"code":false,"docs":)" + nested(depth, true) + "}}}");
        const auto merged = qevkit::QevService::mergeDiskDomainConfig(config).notifyDomainCode;
        EXPECT_EQ(merged, depth == 2 ? std::optional<bool>(false) : config.notifyDomainCode) << depth;
    }
}

// A document a reader takes, with one member nested far past the bound: held,
// it would be copied, compared or walked one level at a time, so the whole
// document is refused where it is parsed.
TEST(HostileInput, AMemberNestedPastTheBoundRefusesTheWholeDocument) {
    // withDeep inserts a 100000-level array as the first member of the first object, so {"x":1}
    // becomes {"deep":[[…1…]],"x":1}. It expects the document to contain a '{'.
    const std::string deep = nested(100000, false);
    const auto withDeep = [&](std::string document) {
        document.insert(document.find('{') + 1, "\"deep\":" + deep + ",");
        return document;
    };
    qevkit::ManualClock clock;
    const std::string transcript = TestEnv::current().root + "/deep/transcript.jsonl";
    // A single transcript line whose tool call edits a file under /repo/app, so the attributor
    // reports src/a.cpp when it accepts the line.
    const std::string toolLine =
        R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","name":"Edit",)"
        R"("input":{"file_path":"/repo/app/src/a.cpp"}}]}})";
    struct Case {
        std::string name;
        std::string document;
        std::function<bool(const std::string&)> accepts;
    };
    const std::vector<Case> cases{
        {"review record", fixture("review/full_panel.json"),
         [&](const std::string& bytes) {
             return qevkit::QevService::parseReview(bytes, "/tmp/review.json", {}, clock).has_value();
         }},
        {"seat verdict", fixture("verdicts/valid.json"),
         [](const std::string& bytes) { return qevkit::QevSeatVerdictCodec::decode(bytes).has_value(); }},
        {"reader lexicon", fixture("lexicon/tool/lib/reader-lexicon.json"),
         [](const std::string& bytes) { return qevkit::QevReaderLexicon::parse(bytes).has_value(); }},
        {"transcript tool call", toolLine,
         [&](const std::string& bytes) {
             put(transcript, bytes + "\n");
             qevkit::LiveTranscriptReader reader(8);
             qevkit::TranscriptPathAttributor attributor(8);
             return !attributor
                         .attributedDirtyPaths(transcript, {"src/a.cpp"}, "/repo/app", "/repo/app", 1 << 20, reader)
                         .empty();
         }},
    };
    // Each document must be accepted as it is and refused once the deep member is added, so a
    // refusal can only come from the nesting.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.accepts(c.document)) << c.name;
        EXPECT_FALSE(c.accepts(withDeep(c.document))) << c.name;
    }
}

// The source tree itself: a plain nlohmann parse builds a tree of any depth,
// and the first copy or print of it recurses once per level. Every JSON the
// application reads goes through the bounded parser (or, for the scanners
// that keep a few strings and build no tree, a SAX pass).
TEST(HostileInput, NoPlainJsonParseIsLeftInTheSources) {
    // Finds the source tree by going three levels up from the fixture folder and into src; the
    // assertion stops the test if that folder does not exist.
    const fs::path sources = fs::path(testsupport::fixturePath("")).parent_path().parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(sources)) << sources;
    // Matches a call to any of the listed entry points on json or ordered_json, with or without
    // the nlohmann:: prefix. The preceding character must not be part of an identifier, so
    // BoundedJson::parse( and my_json::parse( do not match, while json::parse( and
    // nlohmann::ordered_json::from_cbor( do.
    const std::regex plainParse(
        R"((^|[^A-Za-z_])(nlohmann::)?(ordered_)?json::(parse|sax_parse|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata)\s*\()");
    // The only file allowed to call sax_parse; any other listed entry point in that file is still
    // reported.
    const std::set<std::string> saxScanners{"qevkit/live/readers/json_object_strings.cpp"};
    std::vector<std::string> found;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
        ++files;
        const std::string relative = fs::relative(entry.path(), sources).string();
        std::istringstream in(slurp(entry.path().string()));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Text after the first // on a line is ignored, so mentions in line comments are not
            // reported. Block comments are still scanned.
            const std::size_t comment = line.find("//");
            const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
            if (!std::regex_search(code, plainParse)) continue;
            if (saxScanners.contains(relative) && code.find("sax_parse") != std::string::npos) continue;
            found.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
    }
    // A walk that finds only a few files has most likely reached the wrong tree, so an empty
    // result list would prove nothing.
    EXPECT_GT(files, 500u);
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "plain JSON parses:" << list;
}

// A count past the signed range is no count, not a negative one.
TEST(HostileInput, PlainSidecarCountPastTheSignedRangeIsAbsent) {
    // queued is written as the largest unsigned 64-bit value, which does not fit the signed count
    // type, while failed is an ordinary 3.
    const std::string project = TestEnv::current().root + "/counts";
    const std::string record = project + "/.qev/reviews/r1.json";
    put(qevkit::QevPlainExplanation::sidecarPath(project, record),
        json{{"schema", std::string(qevkit::QevPlainExplanation::schema)},
             {"status", "complete"},
             {"queued", std::numeric_limits<std::uint64_t>::max()},
             {"failed", 3}}
            .dump());
    // load must drop only the count that does not fit: queued comes back absent, and failed is
    // kept as 3.
    const auto loaded = qevkit::QevPlainExplanation::load(project, record, qevkit::ProjectDiscovery::live());
    EXPECT_FALSE(loaded.queued.has_value());
    EXPECT_EQ(loaded.failed, std::optional<std::int64_t>(3));
}

}  // namespace
