#include "ivukit/voice/sidecar/ivu_sidecar_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../voice_standin.h"
#include "ivukit/voice/sidecar/ivu_line_splitter.h"
#include "ivukit/voice/sidecar/ivu_sidecar_protocol.h"
#include "qevkit/foundation/process/process_runner.h"
#include "support/build_places.h"

#include <nlohmann/json.hpp>

namespace {

using ivukit::IvuSidecarProcess;

// Only a line feed ends a line, so a trailing `\r` stays in it. A character split across two
// blocks is joined before the line is checked. Empty lines and lines with broken UTF-8 are
// dropped, and `flush` releases the held remainder only if it is valid.
TEST(IvuLineSplitter, CutsAtLineFeedsOnlyAndDropsEmptyAndBrokenLines) {
    struct SplitCase {
        const char* name;
        std::vector<std::string> blocks;
        std::vector<std::string> beforeFlush;
        std::vector<std::string> afterFlush;
    };
    const std::vector<SplitCase> cases = {
        {"emptyLineBetween", {"a\n\nb"}, {"a"}, {"a", "b"}},
        {"characterSplitAcrossBlocks", {"caf\xC3", "\xA9\r\n"}, {"caf\xC3\xA9\r"}, {"caf\xC3\xA9\r"}},
        {"brokenLineThenGood", {"\xFF\xFE\nok\n"}, {"ok"}, {"ok"}},
        {"brokenRest", {"x\n\xC3"}, {"x"}, {"x"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        ivukit::IvuLineSplitter splitter([&](std::string line) { lines.push_back(std::move(line)); });
        for (const std::string& block : c.blocks) splitter.feed(block);
        EXPECT_EQ(lines, c.beforeFlush);
        splitter.flush();
        EXPECT_EQ(lines, c.afterFlush);
    }
}

TEST(IvuSidecarProtocol, RequestsAreCompactWithSortedKeys) {
    // Keys come out sorted and with no spaces, each request carrying `v` 1.
    EXPECT_EQ(ivukit::IvuSidecarProtocol::helloRequest(), R"({"op":"hello","v":1})");
    EXPECT_EQ(ivukit::IvuSidecarProtocol::cancelRequest("ivu-4"), R"({"id":"ivu-4","op":"cancel","v":1})");
    EXPECT_EQ(ivukit::IvuSidecarProtocol::speakRequest("ivu-1", "en", 1.25, " Hi\n", "af_heart"),
              R"({"id":"ivu-1","locale":"en","op":"speak","speed":1.25,"text":" Hi\n","v":1,"voice":"af_heart"})");
    // Bytes are paired little-endian, and an odd trailing byte is dropped. For example, 0x01 0x80
    // gives 0x8001, which is -32767, and 0xFF 0xFF gives -1.
    EXPECT_EQ(ivukit::IvuSidecarProtocol::samplesOfBytes(std::string("\x01\x80\xFF\xFF\x07", 5)),
              (std::vector<std::int16_t>{-32767, -1}));
}

// Broken bytes in what is to be spoken are repaired, never turned into a
// request the sidecar cannot read and would leave unanswered.
TEST(IvuSidecarProtocol, TextThatIsNotUtf8IsRepairedIntoAValidRequest) {
    struct RepairCase {
        const char* name;
        std::string text;
        std::string sent;
    };
    // Each invalid byte in the text becomes the replacement character's three bytes. The
    // surrogate's three bytes are replaced one by one, giving three replacement characters, while
    // valid text passes through unchanged.
    const std::vector<RepairCase> cases = {
        {"strayByte", "\xFF", "\xEF\xBF\xBD"},
        {"cutSequenceInside", "caf\xC3 ok", "caf\xEF\xBF\xBD ok"},
        {"surrogate", "a\xED\xA0\x80" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"valid", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = ivukit::IvuSidecarProtocol::speakRequest("ivu-1", "en", 1.0, c.text, "af_heart");
        // Parsing with exceptions off yields a discarded value on bad input, so `is_object` is
        // what proves the line is valid.
        const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(request.is_object()) << line;
        EXPECT_EQ(request.value("id", ""), "ivu-1");
        EXPECT_EQ(request.value("op", ""), "speak");
        EXPECT_EQ(request.value("voice", ""), "af_heart");
        EXPECT_EQ(request.value("text", ""), c.sent);
    }
}

// Collects every output line and whether the end handler ran. The handlers capture `this`, so the
// rig must outlive the process it is given to.
struct ProcessRig {
    std::shared_ptr<qevkit::ManualScheduler> scheduler =
        std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    std::vector<std::string> lines;
    bool ended = false;
    ivukit::IvuSidecarTransport::Handlers handlers() {
        return {[this](std::string line) { lines.push_back(std::move(line)); }, [this] { ended = true; }};
    }
};

TEST(IvuSidecarProcess, MissingFilesAreNamedBeforeAnythingStarts) {
    ProcessRig rig;
    const std::string root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/voices.json", "{}");
    IvuSidecarProcess noProgram({root + "/none", root + "/nothing.json", root, 600}, root, rig.scheduler);
    // `send` before a successful `start` fails rather than writing anywhere.
    EXPECT_EQ(noProgram.send("{}"), false);
    EXPECT_EQ(noProgram.start(rig.handlers()), "not installed: " + root + "/none");
    // The first two install fields are checked in order, and the first missing path is named
    // before any child starts.
    IvuSidecarProcess noMap({"/bin/bash", root + "/nothing.json", root, 600}, root, rig.scheduler);
    EXPECT_EQ(noMap.start(rig.handlers()), "not installed: " + root + "/nothing.json");
    // Both paths exist but neither is a runnable program. `start` reports an error, and there is
    // no exit status because no child ran.
    IvuSidecarProcess notRunnable({root + "/voices.json", root + "/voices.json", root, 600}, root, rig.scheduler);
    EXPECT_NE(notRunnable.start(rig.handlers()), std::nullopt);
    EXPECT_EQ(notRunnable.exitStatus(), std::nullopt);
}

TEST(IvuSidecarProcess, TheChildSeesOnlyItsThreeVariablesAndItsStatusComesAfterItsLines) {
    ProcessRig rig;
    voicetest::StandIn standIn("environment");
    standIn.onHello = "env | sort; echo \"args: $*\"; exit 3";
    ivukit::IvuSidecarInstall install = standIn.install();
    IvuSidecarProcess process(install, "/home/someone", rig.scheduler);
    ASSERT_EQ(process.start(rig.handlers()), std::nullopt);
    EXPECT_EQ(process.exitStatus(), std::nullopt);
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::helloRequest()));
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.ended; }));
    EXPECT_EQ(process.exitStatus(), 3);
    std::vector<std::string> env;
    // Drops the arguments line and the variables the shell sets on its own (`_`, `PWD`, `SHLVL`),
    // leaving only what the parent passed.
    for (const std::string& line : rig.lines)
        if (line.find('=') != std::string::npos && line.rfind("args:", 0) != 0 && line.rfind("_=", 0) != 0 &&
            line.rfind("PWD=", 0) != 0 && line.rfind("SHLVL=", 0) != 0)
            env.push_back(line);
    EXPECT_EQ(env, (std::vector<std::string>{"HOME=/home/someone", "IVU_VOICE_MODEL_DIR=" + install.modelDir,
                                             "PATH=/usr/bin:/bin"}));
    // The arguments line is the last line received and the status is 3 once the end handler has
    // run, so every output line arrives before the exit is reported.
    EXPECT_EQ(rig.lines.back(), "args: --idle-seconds 600");
    EXPECT_FALSE(process.send("{}"));  // the sidecar is gone: a failure, never a crash
}

// A descriptor the application opened without close-on-exec stays ours: a
// sidecar holding it would keep a file, a socket or a pipe's end open long
// after we closed ours.
TEST(IvuSidecarProcess, TheChildGetsNoDescriptorOfOurs) {
    const std::string leaked = testsupport::TestEnv::current().root + "/leaked.txt";
    testsupport::writeFile(leaked, "x");
    // The descriptor lacks close-on-exec, so only the process's own closing keeps it from the
    // child.
    const int leakedFd = ::open(leaked.c_str(), O_RDONLY);  // no O_CLOEXEC, as a careless library would
    // Descriptors 0 to 2 are the standard streams, so an opened file gets 3 or higher.
    ASSERT_GE(leakedFd, 3);
    ProcessRig rig;
    voicetest::StandIn standIn("descriptors");
    // The shell's `$$` is the child's own process id, so this checks the child's descriptor table,
    // not the test's.
    standIn.onHello = "[ -e /proc/$$/fd/" + std::to_string(leakedFd) + " ] && echo leaked || echo closed; exit 0";
    IvuSidecarProcess process(standIn.install(), "/home/someone", rig.scheduler);
    ASSERT_EQ(process.start(rig.handlers()), std::nullopt);
    ::close(leakedFd);
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::helloRequest()));
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.ended; }));
    EXPECT_EQ(rig.lines, std::vector<std::string>{"closed"});
}

// The real sidecar, over Debian's espeak-ng data, where the program started
// from the build folder finds it: the build folder holds the installed layout.
struct RealVoiced {
    ivukit::IvuSidecarInstall install =
        ivukit::IvuSidecarInstall::standard(testsupport::buildFolder(), ivukit::IvuSidecarInstall::espeakDataFolders());
};

// Sends three speak requests after hello. The first should yield chunks and then `done`, and the
// other two should yield errors. Waiting ends when the last line names `ivu-3`, which is the final
// answer expected.
TEST(IvuVoiced, AnswersHelloSpeaksInChunksAndEndsWhenItsInputCloses) {
    RealVoiced voiced;
    ProcessRig rig;
    IvuSidecarProcess process(voiced.install, testsupport::TestEnv::current().home, rig.scheduler);
    ASSERT_EQ(process.start(rig.handlers()), std::nullopt);
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::helloRequest()));
    ASSERT_TRUE(
        process.send(ivukit::IvuSidecarProtocol::speakRequest("ivu-1", "en", 1.0, "What is new today?", "af_heart")));
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::speakRequest("ivu-2", "en", 1.0, "Hi", "jf_alpha")));
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::speakRequest("ivu-3", "en", 1.0, "Hi", "xx_none")));
    using namespace ivukit::IvuSidecarProtocol;
    std::vector<Event> events;
    ASSERT_TRUE(voicetest::pumpUntil(
        *rig.scheduler, [&] { return rig.lines.size() >= 4 && rig.lines.back().find("ivu-3") != std::string::npos; }));
    for (const std::string& line : rig.lines)
        if (auto event = parseEvent(line)) events.push_back(*event);
    ASSERT_FALSE(events.empty());
    const auto* hello = std::get_if<Hello>(&events.front());
    ASSERT_NE(hello, nullptr);
    // Hello lists the sidecar's voices, 54 here, and an empty `modelError` means the model data
    // was found.
    EXPECT_EQ(hello->voices.size(), 54u);
    EXPECT_TRUE(hello->modelError.empty());
    std::size_t chunks = 0;
    for (const Event& event : events)
        if (const auto* chunk = std::get_if<Chunk>(&event)) {
            ++chunks;
            EXPECT_EQ(chunk->sampleRate, 22050);
            ASSERT_TRUE(chunk->pcmBase64);
            const auto pcm = samples(*chunk->pcmBase64);
            ASSERT_TRUE(pcm);
            // At 22050 Hz, 4410 samples is at most 0.2 s of audio per chunk.
            EXPECT_LE(pcm->size(), 4410u);
        }
    EXPECT_GE(chunks, 3u);
    ASSERT_GE(events.size(), 4u);
    // Answers keep request order, so the last three events are `done` for `ivu-1` and then the
    // errors for `ivu-2` and `ivu-3`.
    EXPECT_TRUE(std::holds_alternative<Done>(events[events.size() - 3]));
    const auto* mismatch = std::get_if<Error>(&events[events.size() - 2]);
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->code, "voice_locale_mismatch");
    const auto* unknown = std::get_if<Error>(&events.back());
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->code, "voice_unknown");
    // Terminates the child and waits for the end handler so no sidecar outlives the test.
    process.terminate();
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.ended; }));
}

TEST(IvuVoiced, ACancelStopsTheRequestBetweenChunks) {
    RealVoiced voiced;
    ProcessRig rig;
    IvuSidecarProcess process(voiced.install, testsupport::TestEnv::current().home, rig.scheduler);
    ASSERT_EQ(process.start(rig.handlers()), std::nullopt);
    std::string longText;
    // 600 sentences give far more chunks than can be sent before the cancel arrives.
    for (int i = 0; i < 600; ++i) longText += "This sentence goes on for quite a while. ";
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::helloRequest()));
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::speakRequest("ivu-9", "en", 1.0, longText, "bm_george")));
    // Two lines mean hello and at least one chunk have come, so the request is in progress.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.lines.size() >= 2; }));
    ASSERT_TRUE(process.send(ivukit::IvuSidecarProtocol::cancelRequest("ivu-9")));
    // Waiting also stops on `done`, so a request that finishes first fails the check below instead
    // of hanging the wait.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] {
        return !rig.lines.empty() && (rig.lines.back().find(R"("event":"cancelled")") != std::string::npos ||
                                      rig.lines.back().find(R"("event":"done")") != std::string::npos);
    }));
    EXPECT_EQ(rig.lines.back(), R"({"event":"cancelled","id":"ivu-9"})");
    process.terminate();
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.ended; }));
}

// Runs the script directly, with standard input holding one hello and then closed. Exit code 0
// shows the script ends when its input ends. A missing data folder still gets a hello answer, but
// with a non-empty `modelError`.
TEST(IvuVoiced, EndsWhenItsInputClosesAndReportsAMissingDataFolder) {
    RealVoiced voiced;
    qevkit::ProcessRunner runner({testsupport::TestEnv::current().home, {}, {voiced.install.python}});
    struct ClosedCase {
        const char* name;
        std::string modelDir;
        bool modelError;
    };
    for (const ClosedCase& c :
         {ClosedCase{"installed", voiced.install.modelDir, false}, ClosedCase{"noData", "/nonexistent", true}}) {
        SCOPED_TRACE(c.name);
        qevkit::ProcessRequest request;
        request.executable = voiced.install.python;
        request.arguments = {voiced.install.script, "--idle-seconds", "600"};
        request.extraEnv = {{"IVU_VOICE_MODEL_DIR", c.modelDir}};
        request.standardInput = std::string(R"({"op":"hello","v":1})") + "\n";
        request.timeout = 60;
        const qevkit::ProcessResult result = runner.run(request);
        EXPECT_EQ(result.exitCode, 0);
        const auto event = ivukit::IvuSidecarProtocol::parseEvent(result.stdoutText);
        ASSERT_TRUE(event);
        ASSERT_TRUE(std::holds_alternative<ivukit::IvuSidecarProtocol::Hello>(*event));
        EXPECT_EQ(!std::get<ivukit::IvuSidecarProtocol::Hello>(*event).modelError.empty(), c.modelError);
    }
}

// The host waits for an answer to every request line; one it cannot read
// is answered with an error rather than left to time out.
TEST(IvuVoiced, AnswersAMalformedRequestWithAnError) {
    RealVoiced voiced;
    qevkit::ProcessRunner runner({testsupport::TestEnv::current().home, {}, {voiced.install.python}});
    qevkit::ProcessRequest request;
    request.executable = voiced.install.python;
    request.arguments = {voiced.install.script, "--idle-seconds", "600"};
    request.extraEnv = {{"IVU_VOICE_MODEL_DIR", voiced.install.modelDir}};
    // Eight input lines get seven answers, because the empty line gets none. A line the sidecar
    // cannot read, or one missing a required id, is answered with an empty id. The unknown op
    // keeps its readable id `ivu-2`, and the final hello is still answered normally.
    request.standardInput = "not json\n"
                            "{}\n"
                            "\n"
                            "{\"id\":\"ivu-1\",\"op\":\"speak\",\"text\":\"\xFF\",\"v\":1}\n"
                            "{\"op\":\"speak\",\"v\":1}\n"
                            "{\"id\":\"ivu-2\",\"op\":\"dance\",\"v\":1}\n"
                            "{\"op\":\"cancel\",\"v\":1}\n"
                            "{\"op\":\"hello\",\"v\":1}\n";
    request.timeout = 60;
    const qevkit::ProcessResult result = runner.run(request);
    EXPECT_EQ(result.exitCode, 0);
    const std::string badRequest = R"({"code":"bad_request","event":"error","id":""})";
    std::vector<std::string> lines;
    std::string rest = result.stdoutText;
    // Splits stdout at each line feed, and a trailing piece without one is not kept.
    for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
        lines.push_back(rest.substr(0, end));
    ASSERT_EQ(lines.size(), 7u) << result.stdoutText;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u}) EXPECT_EQ(lines[i], badRequest) << i;
    EXPECT_EQ(lines[4], R"({"code":"bad_request","event":"error","id":"ivu-2"})");
    const auto hello = ivukit::IvuSidecarProtocol::parseEvent(lines[6]);
    ASSERT_TRUE(hello);
    EXPECT_TRUE(std::holds_alternative<ivukit::IvuSidecarProtocol::Hello>(*hello));
}

}  // namespace
