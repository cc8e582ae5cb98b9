#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"

namespace ivuoutbound {

namespace {
namespace KeyringCode = qevkit::KeychainStatus;

std::string factsAccount(const std::string& account) { return account + ".facts"; }
}  // namespace

// Attributes only: a status check never reads the secret, so never prompts.
std::int32_t ZephraAIKeyringBackend::status(const std::string& service, const std::string& account) {
    return calls_.presence({service, account});
}

std::int32_t ZephraAIKeyringBackend::write(const std::string& bytes, const std::string& service,
                                           const std::string& account) {
    // An existing item keeps its label; only a new one gets it.
    const auto updated = calls_.update({service, account}, bytes);
    if (updated != KeyringCode::itemNotFound) return updated;
    return calls_.add({service, account}, ZephraAIKeyVault::itemLabel(service), bytes);
}

std::int32_t ZephraAIKeyringBackend::save(const std::string& bytes, const std::string& service,
                                          const std::string& account) {
    return write(bytes, service, account);
}

std::int32_t ZephraAIKeyringBackend::remove(const std::string& service, const std::string& account) {
    const auto facts = calls_.remove({service, factsAccount(account)});
    // A keyring that did not answer would keep the next call waiting as long.
    if (facts == KeyringCode::notAnswering) return facts;
    const auto item = calls_.remove({service, account});
    if (facts != KeyringCode::success && facts != KeyringCode::itemNotFound) return facts;
    return item;
}

qevkit::KeychainCopyResult ZephraAIKeyringBackend::read(const std::string& service, const std::string& account) {
    auto result = calls_.copy({service, account});
    if (result.status != KeyringCode::success) return {result.status, std::nullopt};
    if (!result.data) return {KeyringCode::undecodable, std::nullopt};
    return result;
}

// The facts first: a record whose secret is written always has its facts,
// and a failed secret write takes the facts back out.
std::int32_t ZephraAIKeyringBackend::saveWithFacts(const std::string& bytes, const std::string& facts,
                                                   const std::string& service, const std::string& account) {
    const auto factsWritten = write(facts, service, factsAccount(account));
    if (factsWritten != KeyringCode::success) return factsWritten;
    const auto secretWritten = write(bytes, service, account);
    if (secretWritten != KeyringCode::success) calls_.remove({service, factsAccount(account)});
    return secretWritten;
}

qevkit::KeychainCopyResult ZephraAIKeyringBackend::facts(const std::string& service, const std::string& account) {
    return read(service, factsAccount(account));
}

}  // namespace ivuoutbound
