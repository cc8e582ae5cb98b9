/*
 * Reads each of the tool's JSON answers into its record, and fails the whole answer at the first
 * wrong key. `decodeWith` parses the bytes with the bounded parser, wraps the root in `Obj` and
 * runs the verb's reader lambda. The readers walk the answer through `Obj`, whose accessors call
 * `fail` with the dotted path of the offending key, such as "entries[2].day". `decodeWith` catches
 * that throw and returns its message as the unexpected value. `entryOf` and `dayLineOf` are shared
 * by the journey and resume readers.
 */
#include "qevkit/history/records/answer_decoding.h"

#include <limits>
#include <optional>

#include "qevkit/foundation/core/bounded_json.h"

namespace qevkit::history::AnswerDecoding {

namespace {

using nlohmann::json;

// Carries the finished message from `fail` to `decodeWith`, which catches only this type.
struct DecodeFailure {
    std::string message;
};

// For example, fail("stats.sessions", "a whole number was expected") throws: The answer could not
// be read: a whole number was expected at "stats.sessions".
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw DecodeFailure{"The answer could not be read: " + what + " at \"" + path + "\"."};
}

// One JSON object and where it sits in the answer, for the messages.
class Obj {
public:
    // A non-object fails here, so every accessor may assume an object. The root's empty path shows
    // as "(answer)". `value_` is a reference, so the wrapped JSON must outlive this Obj; in
    // `decodeWith` the root lives through the whole read.
    Obj(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) fail(path_.empty() ? "(answer)" : path_, "an object was expected");
    }

    std::string text(const char* key) const { return required(key, &Obj::asText); }
    std::optional<std::string> optText(const char* key) const { return optional(key, &Obj::asText); }
    std::int64_t integer(const char* key) const { return required(key, &Obj::asInteger); }
    std::optional<std::int64_t> optInteger(const char* key) const { return optional(key, &Obj::asInteger); }
    bool flag(const char* key) const { return required(key, &Obj::asFlag); }
    std::optional<bool> optFlag(const char* key) const { return optional(key, &Obj::asFlag); }
    // The nested Obj's path is this path with the key appended.
    Obj object(const char* key) const { return Obj(member(key), at(key)); }
    std::optional<Obj> optObject(const char* key) const {
        const json* v = present(key);
        if (!v) return std::nullopt;
        return Obj(*v, at(key));
    }
    // The elements of a required array.
    template <class F>
    auto array(const char* key, F each) const {
        // Each element's reader gets its indexed path, such as "projects[0]".
        return elements(member(key), at(key), each);
    }
    template <class F>
    auto optArray(const char* key, F each) const -> std::optional<std::vector<decltype(each(json{}, std::string{}))>> {
        const json* v = present(key);
        if (!v) return std::nullopt;
        return elements(*v, at(key), each);
    }

private:
    // Keys on the root stand bare and nested ones are joined with dots, for example "drift" and
    // then "drift.in_sync".
    std::string at(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    const json& member(const char* key) const {
        const json* v = present(key);
        if (!v) fail(at(key), "a required key is missing or null");
        return *v;
    }
    // Absent and null are treated alike, so optional accessors give none for null and required
    // ones fail.
    const json* present(const char* key) const {
        const auto it = value_.find(key);
        if (it == value_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    template <class T>
    T required(const char* key, T (*read)(const json&, const std::string&)) const {
        return read(member(key), at(key));
    }
    template <class T>
    std::optional<T> optional(const char* key, T (*read)(const json&, const std::string&)) const {
        const json* v = present(key);
        if (!v) return std::nullopt;
        return read(*v, at(key));
    }
    template <class F>
    static auto elements(const json& v, const std::string& path, F each) {
        using T = decltype(each(json{}, std::string{}));
        // A failure at any element aborts the whole answer, not just that element.
        if (!v.is_array()) fail(path, "an array was expected");
        std::vector<T> out;
        out.reserve(v.size());
        std::size_t i = 0;
        for (const json& element : v) out.push_back(each(element, path + "[" + std::to_string(i++) + "]"));
        return out;
    }
    static std::string asText(const json& v, const std::string& path) {
        if (!v.is_string()) fail(path, "a string was expected");
        return v.get<std::string>();
    }
    static std::int64_t asInteger(const json& v, const std::string& path) {
        // A float such as 3.0 is not an integer and fails. An unsigned value above the signed
        // maximum, such as 9223372036854775808, fails rather than wrapping.
        if (!v.is_number_integer()) fail(path, "a whole number was expected");
        if (v.is_number_unsigned() &&
            v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail(path, "the number is too large");
        return v.get<std::int64_t>();
    }
    static bool asFlag(const json& v, const std::string& path) {
        if (!v.is_boolean()) fail(path, "true or false was expected");
        return v.get<bool>();
    }

    const json& value_;
    std::string path_;
};

template <class T, class F>
Decoded<T> decodeWith(std::string_view bytes, F read) {
    // A discarded value means the bytes did not parse, so no reader runs.
    const json root = BoundedJson::parse(bytes);
    if (root.is_discarded()) return std::unexpected(std::string("The answer could not be read: it is not valid JSON."));
    try {
        // Any `fail` raised anywhere in the reader becomes the returned message.
        return read(Obj(root, ""));
    } catch (const DecodeFailure& failure) {
        return std::unexpected(failure.message);
    }
}

// Every field is required, so one missing key in any entry fails the whole journey or resume
// answer.
KestruneJourneyEntry entryOf(const json& v, const std::string& path) {
    const Obj o(v, path);
    KestruneJourneyEntry e;
    e.id = o.integer("id");
    e.scope = o.text("scope");
    e.project = o.text("project");
    e.day = o.text("day");
    e.model = o.text("model");
    e.narrative = o.text("narrative");
    e.decisions = o.text("decisions");
    e.facts = o.text("facts");
    e.createdAt = o.text("created_at");
    e.inputCount = o.integer("input_count");
    e.exchangeCount = o.integer("exchange_count");
    e.commitCount = o.integer("commit_count");
    e.openThreads = o.text("open_threads");
    return e;
}

KestruneDayLine dayLineOf(const json& v, const std::string& path) {
    const Obj o(v, path);
    return {o.text("day"), o.text("line")};
}

}  // namespace

Decoded<KestruneVersionResponse> version(std::string_view bytes) {
    // `install_stamp` and `drift` may be absent. Inside `drift`, `in_sync` and `drifted_count` are
    // required while `drifted_files` may be absent.
    return decodeWith<KestruneVersionResponse>(bytes, [](const Obj& o) {
        KestruneVersionResponse r;
        r.command = o.text("command");
        r.schemaVersion = o.optInteger("schema_version");
        if (auto stamp = o.optObject("install_stamp"))
            r.installStamp = KestruneInstallStamp{stamp->optText("source_sha"), stamp->optFlag("source_dirty"),
                                                  stamp->optText("installed_at"), stamp->optText("source_repo")};
        r.stampPresent = o.flag("stamp_present");
        if (auto drift = o.optObject("drift")) {
            KestruneDriftInfo info;
            info.inSync = drift->flag("in_sync");
            info.driftedFiles = drift->optArray("drifted_files", [](const nlohmann::json& v, const std::string& p) {
                const Obj f(v, p);
                return KestruneDriftedFile{f.text("file"), f.text("status")};
            });
            info.driftedCount = drift->integer("drifted_count");
            r.drift = std::move(info);
        }
        r.runtimeFileCount = o.optInteger("runtime_file_count");
        return r;
    });
}

Decoded<KestruneStats> stats(std::string_view bytes) {
    return decodeWith<KestruneStats>(bytes, [](const Obj& o) {
        // The command is read only so that a missing or non-string value fails; its text is
        // dropped.
        o.text("command");
        const Obj s = o.object("stats");
        KestruneStats st;
        st.exchanges = s.integer("exchanges");
        st.redactions = s.integer("redactions");
        st.sessions = s.integer("sessions");
        st.summaries = s.integer("summaries");
        st.projects = s.integer("projects");
        st.inputs = s.optInteger("inputs");
        st.inputRedactions = s.optInteger("input_redactions");
        st.journeys = s.optInteger("journeys");
        st.schemaVersion = s.optInteger("schema_version");
        return st;
    });
}

Decoded<std::vector<KestruneProject>> projects(std::string_view bytes) {
    return decodeWith<std::vector<KestruneProject>>(bytes, [](const Obj& o) {
        return o.array("projects", [](const nlohmann::json& v, const std::string& p) {
            const Obj row(v, p);
            KestruneProject project{row.text("project"), row.integer("n"), {}};
            // `first_ts` is checked to be a string when present, then dropped. A missing `last_ts`
            // becomes an empty string.
            row.optText("first_ts");
            project.lastTs = row.optText("last_ts").value_or("");
            return project;
        });
    });
}

Decoded<KestruneJourneyResponse> journey(std::string_view bytes) {
    return decodeWith<KestruneJourneyResponse>(bytes, [](const Obj& o) {
        // A braced initializer evaluates its items left to right, so the first failing key in this
        // order is the one reported.
        return KestruneJourneyResponse{o.text("command"), o.optText("project"), o.optText("day"), o.optText("since"),
                                       o.array("entries", entryOf)};
    });
}

Decoded<KestruneInputsResponse> inputs(std::string_view bytes) {
    return decodeWith<KestruneInputsResponse>(bytes, [](const Obj& o) {
        // `results` is read after the braced fields, so a failure among them is reported before
        // any failure in the results.
        KestruneInputsResponse r{o.text("command"), o.optText("project"), o.optText("term"), o.optText("harness"), {}};
        r.results = o.array("results", [](const nlohmann::json& v, const std::string& p) {
            const Obj i(v, p);
            KestruneInputRecord rec;
            rec.id = i.integer("id");
            rec.harness = i.text("harness");
            rec.project = i.text("project");
            rec.branch = i.optText("branch");
            rec.ts = i.text("ts");
            rec.source = i.optText("source");
            rec.body = i.text("body");
            rec.inputUUID = i.text("input_uuid");
            rec.sessionID = i.optText("session_id");
            rec.repoRoot = i.optText("repo_root");
            rec.capturedAt = i.optText("captured_at");
            rec.charLen = i.optInteger("char_len");
            rec.redactionCount = i.optInteger("redaction_count");
            return rec;
        });
        return r;
    });
}

Decoded<KestruneResume> resume(std::string_view bytes) {
    return decodeWith<KestruneResume>(bytes, [](const Obj& o) {
        KestruneResume r;
        r.project = o.text("project");
        r.resolved = o.array("resolved", [](const nlohmann::json& v, const std::string& p) {
            // `resolved` holds bare strings, so their type is checked here rather than through
            // Obj.
            if (!v.is_string()) fail(p, "a string was expected");
            return v.get<std::string>();
        });
        r.days = o.integer("days");
        r.facts = o.array("facts", dayLineOf);
        r.note = o.optText("note");
        r.generatedAt = o.text("generated_at");
        r.journeyDays = o.array("journey_days", entryOf);
        r.openThreads = o.array("open_threads", dayLineOf);
        r.recentCommits = o.array("recent_commits", [](const nlohmann::json& v, const std::string& p) {
            const Obj c(v, p);
            return KestruneTimedLine{c.text("ts"), c.text("body")};
        });
        r.recentInputs = o.array("recent_inputs", [](const nlohmann::json& v, const std::string& p) {
            const Obj i(v, p);
            return KestruneResumeInput{i.text("ts"), i.text("harness"), i.text("body")};
        });
        // `next_prompt` may be absent, but when present its `path` is required.
        if (auto prompt = o.optObject("next_prompt"))
            r.nextPrompt =
                KestruneNextPrompt{prompt->text("path"), prompt->optText("mtime"), prompt->optText("excerpt")};
        return r;
    });
}

}  // namespace qevkit::history::AnswerDecoding
