#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/vault/schedule/vault_compile_scheduler.h"

namespace qevkit {

// The vault's on/off switch in the user's defaults: on unless a Boolean
// false is stored.
namespace IvuVaultSetting {
inline constexpr std::string_view key = "ivuVault.enabled";
bool isOn(const Defaults& defaults);
void set(Defaults& defaults, bool on);
}  // namespace IvuVaultSetting

// The line that says how the vault's last update went. Lives on the GUI
// thread; `changed` is told after every record.
class IvuVaultStatus {
public:
    IvuVaultStatus();
    const std::string& line() const { return line_; }
    void record(const VaultCompileScheduler::Outcome& outcome);
    // The line an outcome gives, in the active language.
    static std::string lineOf(const VaultCompileScheduler::Outcome& outcome);
    std::function<void()> changed;

private:
    std::string line_;
};

// Where the vault opens: the notes application's link to the index note,
// and what the file manager shows.
namespace IvuVaultDoors {
// The URL scheme the notes application registers.
inline constexpr std::string_view scheme = "obsidian";
// "obsidian://open?path=" and the index note's path, percent-encoded.
std::optional<std::string> obsidianURL(const std::string& root);
// The index note when the vault's folder exists, else the folder that would hold it.
std::string openTarget(const std::string& root);
}  // namespace IvuVaultDoors

}  // namespace qevkit
