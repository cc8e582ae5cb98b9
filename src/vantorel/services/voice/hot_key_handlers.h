#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "ivukit/voice/hotkeys/ivu_hot_key.h"

namespace vantorel {

// The handlers a desktop hot-key service holds, and the delivery of a
// chord's press or release to them: the first that takes it ends the walk;
// releases only reach handlers installed for them.
class HotKeyHandlers {
public:
    ivukit::IvuHotKeyService::Ref add(ivukit::IvuHotKeyService::Handler handle, bool withReleases);
    void remove(ivukit::IvuHotKeyService::Ref ref) { handlers_.erase(ref); }
    void deliver(ivukit::IvuChord chord, std::uint32_t kind) const;

    // The service over an owner's install, registerChord and
    // unregisterChord and its handlers (the owner befriends this class).
    template <typename Owner>
    static ivukit::IvuHotKeyService serviceOf(Owner* owner) {
        ivukit::IvuHotKeyService s;
        s.install = [owner](ivukit::IvuHotKeyService::Handler handler, bool withReleases,
                            std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            return owner->install(std::move(handler), withReleases, ref);
        };
        s.remove = [owner](ivukit::IvuHotKeyService::Ref ref) { owner->handlers().remove(ref); };
        s.registerKey = [owner](ivukit::IvuChord chord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            return owner->registerChord(chord, ref);
        };
        s.unregister = [owner](ivukit::IvuHotKeyService::Ref ref) { owner->unregisterChord(ref); };
        return s;
    }

private:
    struct Entry {
        ivukit::IvuHotKeyService::Handler handle;
        bool withReleases = false;
    };
    std::map<ivukit::IvuHotKeyService::Ref, Entry> handlers_;
    ivukit::IvuHotKeyService::Ref next_ = 1;
};

}  // namespace vantorel
