#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/settings/appearance_setting.h"

namespace qevkit {

class Defaults;

// The user's own settings of the application, each under its own key in the
// user defaults: loaded once, written back on every assignment (also when
// the value did not change). Nothing is validated or clamped here; the
// loops apply their own floors.
class Config {
public:
    static constexpr double defaultLivePollSeconds = 5.0;
    static constexpr double defaultActiveWindowMinutes = 20.0;
    static constexpr std::string_view defaultExtraWatchSurface = "Custom";
    static constexpr std::string_view hostedTeamCloudEndpoint = "https://team.vantorel.app";

    struct Keys {
        static constexpr const char* nodeOverride = "nodeOverride";
        static constexpr const char* kestruneOverride = "kestruneOverride";
        static constexpr const char* livePollSeconds = "livePollSeconds";
        static constexpr const char* activeWindowMinutes = "activeWindowMinutes";
        static constexpr const char* showMenuBarStatus = "showMenuBarStatus";
        static constexpr const char* extraWatchPath = "extraWatchPath";
        static constexpr const char* extraWatchSurface = "extraWatchSurface";
        static constexpr const char* teamCloudEndpoint = "teamCloudEndpoint";
        static constexpr const char* retiredDensity = "density";
    };

    // The user's extra folder of agent sessions, with the surface it is shown under.
    struct ExtraWatchRoot {
        std::string path;
        std::string surface;
        bool operator==(const ExtraWatchRoot&) const = default;
    };

    // Reads every key (and drops the retired "density"); `home` gives the
    // agents' projects folder.
    Config(Defaults& defaults, std::string home);

    const std::string& nodeOverride() const { return nodeOverride_; }
    const std::string& kestruneOverride() const { return kestruneOverride_; }
    double livePollSeconds() const { return livePollSeconds_; }
    double activeWindowMinutes() const { return activeWindowMinutes_; }
    bool showMenuBarStatus() const { return showMenuBarStatus_; }
    const std::string& extraWatchPath() const { return extraWatchPath_; }
    const std::string& extraWatchSurface() const { return extraWatchSurface_; }
    const std::string& teamCloudEndpoint() const { return teamCloudEndpoint_; }
    AppearanceChoice appearance() const { return appearance_; }
    // <home>/.claude/projects; fixed.
    const std::string& providerDir() const { return providerDir_; }

    void setNodeOverride(std::string value);
    void setKestruneOverride(std::string value);
    void setLivePollSeconds(double value);
    void setActiveWindowMinutes(double value);
    void setShowMenuBarStatus(bool value);
    void setExtraWatchPath(std::string value);
    void setExtraWatchSurface(std::string value);
    // Stored as given; trimming and the hosted fall-back apply at the next load.
    void setTeamCloudEndpoint(std::string value);
    void setAppearance(AppearanceChoice value);

    // At most one entry: the trimmed extra path when something exists there,
    // with the trimmed surface or "Custom". Probes the file system each call.
    std::vector<ExtraWatchRoot> extraWatchRoots() const;

private:
    Defaults& defaults_;
    std::string nodeOverride_;
    std::string kestruneOverride_;
    double livePollSeconds_ = defaultLivePollSeconds;
    double activeWindowMinutes_ = defaultActiveWindowMinutes;
    bool showMenuBarStatus_ = true;
    std::string extraWatchPath_;
    std::string extraWatchSurface_{defaultExtraWatchSurface};
    std::string teamCloudEndpoint_{hostedTeamCloudEndpoint};
    AppearanceChoice appearance_ = AppearanceChoice::system;
    std::string providerDir_;
};

}  // namespace qevkit
