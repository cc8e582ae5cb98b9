#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ivukit {

// Every text of the engine form, and the byte sizes its local-model rows
// show, in the active language.
namespace ZephraAIFormCopy {

std::string reviewsOverline();
std::string reviewsTitle();
std::string reviewsHelp();
std::string ivuOverline();
std::string ivuTitle();
std::string ivuHelp();
std::string familyLocal();
std::string familyProvider();
std::string notChosen();
std::string unreadable();
std::string modelsDiffer();
std::string answeredUnreadable();
std::string detecting();
std::string noModels();
std::string defaultChip();
std::string localityChecked();
std::string localityRemote();
std::string localityNotMeasured();
std::string memoryNotMeasured();
std::string remoteRefused();
std::string addServerTitle();
std::string addServerHelp();
std::string addServerAction();
std::string addServerAddress();
std::string addServerPort();
std::string addServerBadPort();
std::string addServerAdd();
std::string cancel();
std::string refresh();
std::string provider();
std::string providerHelpReviews();
std::string providerHelpIvu();
std::string model();
std::string modelPlaceholder();
std::string modelInvalid();
std::string yourKey();
std::string yourKeyHelp();
std::string keySaved();
std::string keyNotSaved();
std::string keyUnreadable();
std::string keyUnreadableHelp();
std::string keyPlaceholder();
std::string keySave();
std::string keyRemove();
std::string untilSavedTitle();
std::string untilSavedHelp();
std::string consentIvuOverline();
std::string consentIvuWhat();
std::string consentReviewsOverline();
std::string consentReviewsWhat();
std::string consentSheetBody();
std::string consentSheetKeyLine();
std::string consentKeepLocal();
std::string noProjects();
std::string stateNotRead();

// Ports are shown in plain digits, never grouped.
std::string notChosenLegacy(const std::string& route);
std::string running(int port);
std::string notRunning(int port);
std::string port8080(const std::string& apps);
std::string customServer(int port);
std::string memoryLoaded(const std::string& memory, const std::string& download);
std::string memoryLoadedOnly(const std::string& memory);
std::string memoryDownloadOnly(const std::string& download);
std::string addServerRefused(const std::string& typed);
std::string keyNotSavedError(const std::string& error);

// Why the keyring could not be used, from a key vault reason
// ("keychain-status-" and the status): none when the reason is another.
enum class KeyringTrouble { noKeyring, dismissed, notAnswering };
std::optional<KeyringTrouble> keyringTrouble(const std::string& reason);
// The short state and the line under it, for a key that can't be read.
std::string keyringTroubleState(KeyringTrouble trouble);
std::string keyringTroubleHelp(KeyringTrouble trouble);
std::string consentOff(const std::string& project);
std::string consentOffReviews(const std::string& project);
std::string consentOn(const std::string& project, const std::string& provider);
std::string consentSheetTitle(const std::string& project, const std::string& provider);
std::string consentAllow(const std::string& project);
std::string notSaved(const std::string& error);

// Decimal units (1 kB = 1000 bytes), only ever in megabytes or gigabytes,
// in the active language's number format.
std::string bytes(std::int64_t count);

}  // namespace ZephraAIFormCopy

}  // namespace ivukit
