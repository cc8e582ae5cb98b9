/*
 * Generates, once per process, a temporary home holding 20 small git repositories with uncommitted
 * changes and session files of several agent kinds, sized from a byte budget. generate reads the
 * budget and session count from the environment, caps the budget by free disk space, splits it
 * among the kinds, and writes each file through an append-only, buffered Writer; the files listed
 * in the corpus carry their kind and size. Corpus::shared keeps the result in a function-local
 * static, and a static Remover deletes the folder at exit. appendTurn reuses the same line
 * builders to grow a transcript later.
 */
#include "live_scan_corpus.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "qevkit/foundation/process/process_runner.h"

namespace livescanbench {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::size_t kRepositories = 20;

// An unset or empty variable gives the fallback; text that does not start with digits gives 0.
std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    return std::strtoull(value, nullptr, 10);
}

// -C selects the repository, and the -c settings supply an identity and a branch name so that init
// and commit work without any user configuration. Each run has a 60-second limit, and a nonzero
// exit throws with git's stderr.
void git(const qevkit::ProcessRunner& runner, const std::string& repo, std::vector<std::string> args) {
    std::vector<std::string> full{
        "-C", repo, "-c", "user.name=Bench", "-c", "user.email=bench@example.org", "-c", "init.defaultBranch=main"};
    full.insert(full.end(), args.begin(), args.end());
    auto result = runner.run({"/usr/bin/git", full, 60.0, std::nullopt, {}, {}});
    if (result.exitCode != 0) throw std::runtime_error("git failed: " + result.stderrText);
}

// Opens with O_APPEND, so writing an existing file adds to its end; appendTurn relies on this.
// Text is buffered and written once the buffer passes 8 MiB, or on destruction. written() counts
// every byte passed to add, buffered or not, so the generators can size files before anything
// reaches disk.
class Writer {
public:
    explicit Writer(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot write " + path);
    }
    ~Writer() {
        flush();
        ::close(fd_);
    }
    void add(std::string_view text) {
        buffer_.append(text);
        written_ += text.size();
        if (buffer_.size() > 8 * kMiB) flush();
    }
    std::uint64_t written() const { return written_; }

private:
    // Loops over partial writes until the whole buffer is out. A zero or negative return throws.
    void flush() {
        std::size_t off = 0;
        while (off < buffer_.size()) {
            ssize_t n = ::write(fd_, buffer_.data() + off, buffer_.size() - off);
            if (n <= 0) throw std::runtime_error("write failed");
            off += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }
    int fd_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

// Tool output as agents record it: plain lines of a build log.
std::string filler(std::size_t length, unsigned seed) {
    // 64 lines, each ending in a backslash followed by n rather than a newline. Filler therefore
    // stays inside one JSON string value, and a transcript line has no raw line breaks.
    static const std::string pattern = [] {
        std::string p;
        for (int i = 0; i < 64; ++i)
            p += "[" + std::to_string(i) + "/64] Compiling src/module_" + std::to_string(i) +
                 ".c -O2 -Wall -o build/module.o ok\\n";
        return p;
    }();
    std::string out;
    out.reserve(length);
    // The seed picks where in the pattern to start; later pieces start at 0. For example, a length
    // of 10 starting 4 bytes before the end takes those 4 bytes, then 6 from the start.
    std::size_t at = seed % pattern.size();
    while (out.size() < length) {
        std::size_t n = std::min(length - out.size(), pattern.size() - at);
        out.append(pattern, at, n);
        at = 0;
    }
    // Never end inside an escape.
    while (!out.empty() && out.back() == '\\') out.back() = '.';
    return out;
}

std::string claudeLine(const std::string& cwd, const nlohmann::json& content, const char* type) {
    return nlohmann::json{{"cwd", cwd},
                          {"gitBranch", "main"},
                          {"type", type},
                          {"sessionId", "bench"},
                          {"message", {{"role", type}, {"content", content}}}}
               .dump() +
           "\n";
}

// The filler length is the text alone, so the line is length plus a fixed overhead; appendTurn
// measures that overhead by calling this with length 0.
std::string toolResult(const std::string& cwd, std::size_t length, unsigned seed) {
    // Built by hand: dumping a 50 MB string through the JSON writer is slow.
    return R"({"cwd":")" + cwd +
           R"(","gitBranch":"main","type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_)" +
           std::to_string(seed) + R"(","type":"tool_result","content":")" + filler(length, seed) + "\"}]}}\n";
}

std::string editLine(const std::string& cwd, const std::string& file) {
    return claudeLine(cwd,
                      nlohmann::json::array(
                          {{{"type", "tool_use"},
                            {"id", "toolu_e"},
                            {"name", "Edit"},
                            {"input", {{"file_path", cwd + "/" + file}, {"old_string", "a"}, {"new_string", "b"}}}}}),
                      "assistant");
}

std::string bashLine(const std::string& cwd, const std::string& command) {
    return claudeLine(
        cwd,
        nlohmann::json::array(
            {{{"type", "tool_use"}, {"id", "toolu_b"}, {"name", "Bash"}, {"input", {{"command", command}}}}}),
        "assistant");
}

// A Claude Code transcript of about `size` bytes: turns of a long tool
// output and an edit, ending with a short reply.
void writeClaude(const std::string& path, const std::string& cwd, std::uint64_t size, unsigned seed) {
    Writer w(path);
    w.add(claudeLine(cwd, "Start on the parser.", "user"));
    unsigned turn = 0;
    // Transcripts over 40 MiB get tool outputs of up to about 2 MiB, smaller ones up to about 256
    // KiB, each with 4096 added.
    const std::size_t longest = size > 40 * kMiB ? 2 * kMiB : 256 * 1024;
    // Stops once within 4096 bytes of the target. Each output is capped at the remaining bytes,
    // but the JSON around it and the following edit or bash line can carry the file slightly past
    // size.
    while (w.written() + 4096 < size) {
        std::size_t length =
            std::min<std::size_t>(size - w.written(), 4096 + ((seed * 7919u + turn * 104729u) % longest));
        w.add(toolResult(cwd, length, seed + turn));
        // Every third turn (turn % 3 == 2) is a bash command; the others are edits of one of
        // src/f0.c to src/f3.c.
        w.add(turn % 3 == 2 ? bashLine(cwd, "rm -f build/old.o && echo done > notes.md")
                            : editLine(cwd, "src/f" + std::to_string((seed + turn) % 4) + ".c"));
        ++turn;
    }
    w.add(claudeLine(cwd, "Done.", "assistant"));
}

void writeCodex(const std::string& path, const std::string& cwd, std::uint64_t size, unsigned seed) {
    Writer w(path);
    w.add(nlohmann::json{{"type", "session_meta"},
                         {"payload", {{"id", "bench"}, {"cwd", cwd}, {"originator", "codex_cli_rs"}}}}
              .dump() +
          "\n");
    unsigned turn = 0;
    while (w.written() + 1024 < size) {
        std::size_t length =
            std::min<std::size_t>(size - w.written(), 2048 + ((seed * 31u + turn * 977u) % (512 * 1024)));
        w.add(R"({"type":"response_item","payload":{"type":"function_call_output","call_id":"c)" +
              std::to_string(turn) + R"(","output":")" + filler(length, seed + turn) + "\"}}\n");
        ++turn;
    }
}

// A Cursor or Gemini conversation: one JSON object.
void writeConversation(const std::string& path, const std::string& cwd, std::uint64_t size, unsigned seed) {
    Writer w(path);
    w.add(R"({"composerId":"c)" + std::to_string(seed) + R"(","cwd":")" + cwd + R"(","workspace":{"path":")" + cwd +
          R"("},"conversation":[)");
    bool first = true;
    while (w.written() + 256 < size) {
        // Each conversation element holds at most 64 KiB of filler, and the 64 subtracted leaves
        // room for the element's own JSON.
        std::size_t length = std::min<std::size_t>(size - w.written() - 64, 64 * 1024);
        w.add(std::string(first ? "" : ",") + R"({"type":2,"text":")" + filler(length, seed) + "\"}");
        first = false;
    }
    w.add("]}");
}

// mkdtemp fills in the XXXXXX inside pattern, which is then returned as the new folder's path.
fs::path makeTempFolder(const std::string& parent) {
    std::string pattern = parent + "/vantorel-livescan-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder under " + parent);
    return pattern;
}

struct Remover {
    std::string folder;
    ~Remover() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

Corpus generate() {
    Corpus c;
    const std::string parent =
        std::getenv("VANTOREL_LIVESCAN_BENCH_DIR") ? std::getenv("VANTOREL_LIVESCAN_BENCH_DIR") : "/tmp";
    c.requestedBytes = envNumber("VANTOREL_LIVESCAN_BENCH_BYTES", 2048 * kMiB);
    c.sessions = static_cast<std::size_t>(envNumber("VANTOREL_LIVESCAN_BENCH_SESSIONS", 300));
    std::uint64_t budget = c.requestedBytes;
    struct statvfs fsStat {};
    // f_bavail times f_frsize is the space left to unprivileged users. The budget is held to three
    // quarters of it: 1000 MiB free caps the corpus at 750 MiB.
    if (::statvfs(parent.c_str(), &fsStat) == 0) {
        std::uint64_t free = static_cast<std::uint64_t>(fsStat.f_bavail) * fsStat.f_frsize;
        // Keep a quarter of the free space and room for the appends.
        if (budget > free / 4 * 3) {
            budget = free / 4 * 3;
            std::fprintf(stderr, "livescan bench: only %llu MiB free under %s, corpus scaled down to %llu MiB\n",
                         static_cast<unsigned long long>(free / kMiB), parent.c_str(),
                         static_cast<unsigned long long>(budget / kMiB));
        }
    }
    c.folder = makeTempFolder(parent).string();
    // Static, so its destructor runs at program exit. It removes whichever folder it was last
    // given.
    static Remover remover;
    remover.folder = c.folder;
    c.home = c.folder + "/home";

    // Rooted at the new home, so git runs with that home rather than the user's.
    qevkit::ProcessRunner runner({c.home, {}, {}});
    for (std::size_t r = 0; r < kRepositories; ++r) {
        std::string repo = c.home + "/work/repo-" + std::to_string(r);
        fs::create_directories(repo + "/src");
        // Eight sources and an object file are committed first. The changes after the commit leave
        // each worktree with two modified files, one deleted file and one untracked file.
        for (int f = 0; f < 8; ++f) Writer(repo + "/src/f" + std::to_string(f) + ".c").add("int f(void);\n");
        Writer(repo + "/build/old.o").add("o");
        git(runner, repo, {"init", "-q"});
        git(runner, repo, {"add", "-A"});
        git(runner, repo, {"commit", "-q", "-m", "start"});
        // What the agents left: two edited sources, a removed object, new notes.
        Writer(repo + "/src/f0.c").add("int f(int);\n");
        Writer(repo + "/src/f1.c").add("int f(int);\n");
        fs::remove(repo + "/build/old.o");
        Writer(repo + "/notes.md").add("done\n");
        c.repositories.push_back(repo);
    }

    // Shares of the sessions and the bytes per agent.
    const double scale = static_cast<double>(budget) / static_cast<double>(2048 * kMiB);
    const std::size_t n = c.sessions;
    // With the default 300 sessions: 60 codex, 30 cursor, 20 gemini, 30 opencode and 30 grok,
    // leaving 130 claude.
    const std::size_t nCodex = n / 5, nCursor = n / 10, nGemini = n / 15, nOpenCode = n / 10, nGrok = n / 10;
    const std::size_t nClaude = n - nCodex - nCursor - nGemini - nOpenCode - nGrok;
    // Up to eight claude transcripts are big, at 64 MiB times the scale.
    const std::size_t nBig = std::min<std::size_t>(8, nClaude);
    const std::uint64_t big = static_cast<std::uint64_t>(64.0 * kMiB * scale);
    const std::uint64_t cursorSize = std::max<std::uint64_t>(4096, static_cast<std::uint64_t>(1.5 * kMiB * scale));
    const std::uint64_t geminiSize = std::max<std::uint64_t>(4096, static_cast<std::uint64_t>(0.5 * kMiB * scale));
    const std::uint64_t openCodeSize = std::max<std::uint64_t>(1024, static_cast<std::uint64_t>(0.2 * kMiB * scale));
    // What the fixed-size kinds leave. At the defaults, 2048 - 512 - 45 - 10 - 6 gives 1475 MiB:
    // codex takes 30 % of it, about 7.4 MiB for each of 60 files, and the remaining 1032.5 MiB is
    // spread over 122 transcripts, about 8.5 MiB each.
    std::uint64_t small = budget - nBig * big - nCursor * cursorSize - nGemini * geminiSize - nOpenCode * openCodeSize;
    const std::uint64_t codexSize = small * 3 / 10 / std::max<std::size_t>(1, nCodex);
    const std::uint64_t claudeSize = (small - codexSize * nCodex) / std::max<std::size_t>(1, nClaude - nBig);

    unsigned seed = 1;
    auto repoFor = [&](std::size_t i) { return c.repositories[i % kRepositories]; };
    auto add = [&](std::string path, Corpus::Kind kind) {
        auto size = fs::file_size(path);
        c.bytes += size;
        c.files.push_back({std::move(path), kind, size});
    };
    for (std::size_t i = 0; i < nClaude; ++i, ++seed) {
        std::string cwd = repoFor(i);
        std::string path = c.home + "/.claude/projects/-work-repo-" + std::to_string(i % kRepositories) + "/session-" +
                           std::to_string(i) + ".jsonl";
        // The first nBig transcripts are the big ones; the rest share claudeSize.
        writeClaude(path, cwd, i < nBig ? big : claudeSize, seed);
        add(path, Corpus::Kind::claude);
    }
    for (std::size_t i = 0; i < nCodex; ++i, ++seed) {
        std::string path = c.home + "/.codex/sessions/2027/01/" + std::to_string(10 + i % 5) +
                           "/rollout-2027-01-15T10-00-00-" + std::to_string(100000 + i) + ".jsonl";
        writeCodex(path, repoFor(i + 3), codexSize, seed);
        add(path, Corpus::Kind::codex);
    }
    for (std::size_t i = 0; i < nCursor; ++i, ++seed) {
        // Two conversations over Cursor's parse limit: read through their tail.
        std::uint64_t size = i < 2 ? std::max<std::uint64_t>(cursorSize, 3 * kMiB) : cursorSize;
        std::string path = c.home + "/.cursor/chats/" + std::to_string(i) + "/composer-" + std::to_string(i) + ".json";
        writeConversation(path, repoFor(i + 5), size, seed);
        add(path, Corpus::Kind::cursor);
    }
    for (std::size_t i = 0; i < nGemini; ++i, ++seed) {
        std::string path = c.home + "/.gemini/tmp/h" + std::to_string(i) + "/chats/chat-" + std::to_string(i) + ".json";
        writeConversation(path, repoFor(i + 7), geminiSize, seed);
        add(path, Corpus::Kind::gemini);
    }
    for (std::size_t i = 0; i < nOpenCode; ++i, ++seed) {
        std::string path = c.home + "/.local/share/opencode/storage/session_diff/ses_" + std::to_string(i) + ".json";
        Writer(path).add(R"({"id":"ses_)" + std::to_string(i) + R"(","directory":")" + repoFor(i + 11) +
                         R"(","diffs":[{"file":"src/f0.c","after":")" + filler(openCodeSize, seed) + "\"}]}");
        add(path, Corpus::Kind::opencode);
    }
    // Grok sessions share evenly whatever the budget still has left. The share is 0 if the budget
    // is already used up or there are no grok sessions.
    const std::uint64_t grokEvents = nGrok ? (budget > c.bytes ? (budget - c.bytes) / nGrok : 0) : 0;
    for (std::size_t i = 0; i < nGrok; ++i, ++seed) {
        std::string folder = c.home + "/.grok/sessions/p" + std::to_string(i % 3) + "/g" + std::to_string(i);
        Writer(folder + "/summary.json")
            .add(nlohmann::json{
                {"info", {{"cwd", repoFor(i + 13)}}}, {"current_model_id", "grok-4"}, {"generated_title", "Bench"}}
                     .dump());
        {
            Writer events(folder + "/events.jsonl");
            // Appends output events, each up to 256 KiB of filler, until the file is within 1024
            // bytes of its share.
            while (events.written() + 1024 < grokEvents)
                events.add(R"({"event":"output","text":")" +
                           filler(std::min<std::uint64_t>(grokEvents, 256 * 1024), seed) + "\"}\n");
        }
        // The events file counts toward the corpus bytes, but only the summary file is listed with
        // its kind.
        c.bytes += fs::file_size(folder + "/events.jsonl");
        add(folder + "/summary.json", Corpus::Kind::grok);
    }
    // One log file that is neither counted in bytes nor listed in files.
    Writer(c.home + "/.ollama/logs/server.log").add("time=2027-01-15T10:00:00Z level=INFO msg=\"listening\"\n");
    return c;
}

}  // namespace

// Generated on the first call and shared by every later caller. The C++ rules for function-local
// statics make that first initialization happen once even across threads.
const Corpus& Corpus::shared() {
    static const Corpus corpus = generate();
    return corpus;
}

// Appends one tool result and one edit, with the filler sized so the two lines together come to
// about bytes. If bytes does not exceed the overhead, the filler is 1 byte. The return value is
// what this call wrote, since the Writer is new.
std::uint64_t Corpus::appendTurn(const std::string& path, const std::string& cwd, std::uint64_t bytes) {
    Writer w(path);
    std::string edit = editLine(cwd, "src/f1.c");
    std::size_t overhead = toolResult(cwd, 0, 0).size() + edit.size();
    w.add(toolResult(cwd, bytes > overhead ? bytes - overhead : 1, 7));
    w.add(edit);
    return w.written();
}

}  // namespace livescanbench
