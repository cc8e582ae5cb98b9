/*
 * Gives connector tests the spool layout under the test's support folder: one spool folder per
 * IDE, event lines appended to its files, and heartbeat files. A heartbeat file is empty; its
 * modification time carries the beat time. spoolRecord builds one JSON event line to pass to
 * append.
 */
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "support/test_env.h"

namespace connectorstest {

// The test's connectors root under its support folder, with the spool's
// own places and a writer of spool lines.
struct ConnectorsHome {
    std::string home = testsupport::TestEnv::current().home;
    // The root comes from ConnectorSpool::root itself, so the test writes where the code under
    // test reads.
    std::string root = qevkit::ConnectorSpool::root(testsupport::TestEnv::current().paths.supportFolder);

    std::string spool() const { return root + "/spool"; }
    std::string ideDir(const std::string& ide) const { return spool() + "/" + ide; }
    void makeIDE(const std::string& ide) const { std::filesystem::create_directories(ideDir(ide)); }
    void append(const std::string& ide, const std::string& file, const std::string& line) const {
        const std::string path = ideDir(ide) + "/" + file;
        // The whole file is read and rewritten with the new line and a newline, so each call adds
        // exactly one line; a missing file starts empty.
        std::string bytes = std::filesystem::exists(path) ? testsupport::readFile(path) : std::string();
        testsupport::writeFile(path, bytes + line + "\n");
    }
    void beat(const std::string& ide, qevkit::TimePoint at) const {
        const std::string path = root + "/beat/" + ide;
        // The beat file stays empty; only the access and modification times set below carry the
        // beat.
        testsupport::writeFile(path, "");
        // The time point is split into whole seconds and the nanosecond remainder: 1700000000.5 s
        // gives tv_sec 1700000000 and tv_nsec 500000000.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ns % 1'000'000'000);
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
};

// One valid spool line.
inline std::string spoolRecord(const std::string& ide, const std::string& event, qevkit::TimePoint at,
                               const std::string& extra = {}) {
    // `extra` is pasted verbatim before the closing brace, so it must begin with a comma to stay
    // valid JSON. `ide` and `event` are inserted unescaped, so they must not contain quotes.
    return R"({"schema":"vl.connector.event/1","ide":")" + ide + R"(","event":")" + event + R"(","at":")" +
           qevkit::InternetDateTime::utcSeconds(at) + "\"" + extra + "}";
}

}  // namespace connectorstest
