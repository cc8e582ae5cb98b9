#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

// The assistant's answer length as the shared settings file holds it, for
// the views: the last reading of the file, the length in force, and the
// note of a write that failed. Used on one thread (the GUI's); one model
// serves every view of the process, each listening for as long as it
// lives, and the owner calls `reload` when the application comes back to
// the front.
class IvuLengthModel {
public:
    using Reading = qevkit::SharedSettings::Reading;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    // Reads the file once. `writer` stamps every write.
    IvuLengthModel(std::shared_ptr<const qevkit::SharedSettings> settings, std::string writer);

    const Reading& reading() const { return reading_; }
    // The failure line of the last `set`; none after a successful one.
    const std::optional<std::string>& note() const { return note_; }
    // Medium when the file or its length is missing; none while the file
    // cannot be read, so that views never show a guess.
    std::optional<qevkit::IvuResponseLength> current() const;

    // Rereads the file; tells the listener only when its meaning changed.
    void reload();
    // Merges the length into the file (every other field and unknown key
    // stays), sets or clears the note, then reloads.
    void set(qevkit::IvuResponseLength length);
    // Called after `reading` or `note` changed, until `stopListening`.
    ListenerId listen(Listener listener);
    void stopListening(ListenerId id) { listeners_.erase(id); }

    static std::string name(qevkit::IvuResponseLength length);

private:
    std::shared_ptr<const qevkit::SharedSettings> settings_;
    std::string writer_;
    Reading reading_;
    std::optional<std::string> note_;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextListener_ = 1;

    void tell() const;
};

}  // namespace ivukit
