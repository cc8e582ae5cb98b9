// Ed25519 over a 200 MB archive, memory-mapped, against reading the same
// bytes in the same run: the check should cost little more than the read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <openssl/evp.h>

#include "appupdate/updater/trust/update_signature.h"

namespace {

// 200 shifted left by 20 is 200 × 1,048,576 = 209,715,200 bytes.
constexpr std::size_t kArchiveBytes = 200u << 20;

// Built once: it writes the archive to a temporary file, makes a fresh Ed25519 key pair, signs the
// whole buffer and keeps the public key and signature as base64. The destructor deletes the file.
struct SignedArchive {
    std::string path;
    std::string key;
    std::string signature;

    SignedArchive() {
        // The process id in the name keeps two runs at once from writing the same file.
        path = (std::filesystem::temp_directory_path() / ("vantorel-bench-archive-" + std::to_string(::getpid())))
                   .string();
        std::string bytes(kArchiveBytes, '\0');
        // Each byte is derived from its index, so the content is not all zeros. The same buffer is
        // written to disk and signed, so the signature matches the file.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
        // The temporary ofstream is flushed and closed at the end of this statement, before any
        // benchmark opens the file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* pkey = nullptr;
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &pkey);
        EVP_PKEY_CTX_free(ctx);
        unsigned char raw[32];
        std::size_t rawSize = sizeof raw;
        // An Ed25519 raw public key is 32 bytes and a signature is 64, so these buffers fit.
        // rawSize and sigSize are left holding what OpenSSL wrote.
        EVP_PKEY_get_raw_public_key(pkey, raw, &rawSize);
        key = appupdate::UpdateSignature::encodeBase64(std::string_view(reinterpret_cast<char*>(raw), rawSize));
        unsigned char sig[64];
        std::size_t sigSize = sizeof sig;
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        // Ed25519 takes no digest, so the digest argument is null and EVP_DigestSign signs the
        // whole message in one call.
        EVP_DigestSignInit(md, nullptr, nullptr, nullptr, pkey);
        EVP_DigestSign(md, sig, &sigSize, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EVP_MD_CTX_free(md);
        EVP_PKEY_free(pkey);
        signature = appupdate::UpdateSignature::encodeBase64(std::string_view(reinterpret_cast<char*>(sig), sigSize));
    }
    ~SignedArchive() { std::filesystem::remove(path); }
};

// A static local: the 200 MiB file is made once, on first use by either benchmark and outside any
// timed loop.
SignedArchive& archive() {
    static SignedArchive a;
    return a;
}

void BM_VerifyArchive(benchmark::State& state) {
    auto& a = archive();
    for (auto _ : state) {
        // Passes the expected size along with the path. A result that fails stops the run with an
        // error, so failures are never timed as fast checks.
        auto result = appupdate::UpdateSignature::verifyFile(a.path, a.signature, a.key, std::int64_t(kArchiveBytes));
        if (!result) state.SkipWithError("the archive did not verify");
        benchmark::DoNotOptimize(result);
    }
    // Bytes per iteration give both rows a throughput figure over the same 200 MiB.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kArchiveBytes));
}

void BM_ReadArchive(benchmark::State& state) {
    auto& a = archive();
    // One 1 MiB buffer is reused across iterations. The inner loop reads until read returns 0 at
    // end of file, or less than 0.
    std::string buffer(1 << 20, '\0');
    for (auto _ : state) {
        const int fd = ::open(a.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += std::size_t(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kArchiveBytes));
}

BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyArchive)->Unit(benchmark::kMillisecond);

}  // namespace
