/*
 * Builds, with OpenSSL, a P-256 root certificate and a server certificate that the root signs. It
 * writes the root, the server certificate and the server's private key as PEM files whose names
 * start with `tag`. newKey makes each key. newCert fills a version-3 certificate, adds its
 * extensions through addExtension and signs it with SHA-256. writePem writes one object per file.
 * Keys and certificates are freed by their unique_ptr deleters when makeIn returns.
 */
#pragma once
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testsupport {

// A certificate authority a test makes for itself and a server certificate
// for 127.0.0.1 and localhost that it signs, written as PEM files into a
// folder: the client trusts `caFile`, the loopback server serves the rest.
// A second authority's files make a certificate the client must refuse.
struct ThrowawayCa {
    std::string caFile;
    std::string certFile;
    std::string keyFile;

    // `names`: the server certificate's subject alternative names, for a
    // stand-in reached under a public host name through a connect-to rule.
    static ThrowawayCa makeIn(const std::string& folder, const std::string& tag = "ca",
                              const char* names = "IP:127.0.0.1,DNS:localhost") {
        auto caKey = newKey();
        // The root has no issuer and is signed with its own key, so it is self-signed.
        auto ca = newCert(caKey.get(), nullptr, caKey.get(), "Vantorel test authority", true);
        auto serverKey = newKey();
        // The server certificate is signed with the root's key and takes the root's subject as its
        // issuer name; `names` sets its subject alternative names.
        auto server = newCert(serverKey.get(), ca.get(), caKey.get(), "127.0.0.1", false, names);
        // `tag` keeps the files of two authorities in one folder apart: the default "ca" gives
        // ca-root.pem, ca-server.pem and ca-server-key.pem.
        ThrowawayCa out{folder + "/" + tag + "-root.pem", folder + "/" + tag + "-server.pem",
                        folder + "/" + tag + "-server-key.pem"};
        writePem(out.caFile, [&](FILE* f) { return PEM_write_X509(f, ca.get()); });
        writePem(out.certFile, [&](FILE* f) { return PEM_write_X509(f, server.get()); });
        writePem(out.keyFile, [&](FILE* f) {
            // The private key is written unencrypted (no cipher, no passphrase), so the server can
            // load it without a prompt.
            return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
        return out;
    }

private:
    struct KeyFree {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct CertFree {
        void operator()(X509* c) const { X509_free(c); }
    };
    using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
    using Cert = std::unique_ptr<X509, CertFree>;

    static Key newKey() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
        EVP_PKEY* key = nullptr;
        // The P-256 curve has to be set on the context after keygen_init and before keygen.
        if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 ||
            EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx, NID_X9_62_prime256v1) != 1 || EVP_PKEY_keygen(ctx, &key) != 1) {
            EVP_PKEY_CTX_free(ctx);
            throw std::runtime_error("no test key");
        }
        EVP_PKEY_CTX_free(ctx);
        return Key(key);
    }

    static void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // A self-signed certificate serves as its own issuer in the extension context.
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // A value string OpenSSL cannot parse gives no extension and stops the build with an
        // exception.
        if (!ext) throw std::runtime_error("no test extension");
        // X509_add_ext stores a copy, so the local extension is freed straight after.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }

    static Cert newCert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const char* commonName, bool isCa,
                        const char* names = "IP:127.0.0.1,DNS:localhost") {
        Cert cert(X509_new());
        // The counter is shared by every call in the process, so each certificate gets its own
        // serial: the first root gets 1, its server 2, and a second authority continues from 3.
        static long serial = 1;
        // Version value 2 means X.509 v3, which is required for the extensions added below.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
        // The certificate is valid from an hour ago until a day ahead, so small clock differences
        // do not reject it.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
        X509_set_pubkey(cert.get(), key);
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0);
        // With no issuer, the issuer name is the certificate's own subject, matching the
        // self-signature.
        X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
        if (isCa) {
            // Only the authority may sign certificates. The server certificate is marked as no
            // authority and carries the host names a TLS client checks against.
            addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(cert.get(), issuer, NID_subject_alt_name, names);
            addExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
        }
        if (X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) throw std::runtime_error("no test signature");
        return cert;
    }

    template <class Write>
    static void writePem(const std::string& path, Write write) {
        FILE* f = std::fopen(path.c_str(), "w");
        // The PEM writers return 1 on success; a file that cannot be opened or written stops the
        // setup with an exception naming its path.
        if (!f || write(f) != 1) throw std::runtime_error("no test pem " + path);
        std::fclose(f);
    }
};

}  // namespace testsupport
