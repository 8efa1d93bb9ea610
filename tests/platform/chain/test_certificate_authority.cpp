/*
 * Builds a throwaway authority and four server certificates with OpenSSL and hands them to Qt as
 * PEM text. The constructor does the work in one pass: it makes the keys, the root and the leaves,
 * turns them into PEM bytes, and saves the root in a temporary directory. The authority's private
 * key is not kept, so nothing more can be signed afterwards. The other methods read the members
 * filled there, and Qt parses the PEM text when a caller asks for certificates or a configuration.
 */
#include "test_certificate_authority.h"

#include <QFile>
#include <QSslKey>
#include <QUuid>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace cascalux::chain::testing {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool done, const char* operation) {
    if (!done) {
        throw std::runtime_error(std::string("OpenSSL could not ") + operation);
    }
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    check(key != nullptr, "make a key");
    return key;
}

// The context tells OpenSSL which certificates a value refers to: "hash" is computed from the
// subject's public key and "keyid" is taken from the issuer. The public key must therefore be set
// before this is called.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "make an extension");
    // X509_add_ext stores a copy, so the extension is freed here in either case, before check()
    // can throw.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, "add an extension");
}

// What a certificate says about its subject: its name, where it may be used (empty for an
// authority) and its validity, in seconds from now.
struct Subject {
    QByteArray commonName;
    // Null selects the authority branch in newCertificate().
    const char* alternativeNames = nullptr;
    long validFrom = -3600;
    long validUntil = 2 * 24 * 3600;
};

// A leaf certificate of the subject's key, signed by the issuer (by itself when there is no
// issuer), or an authority's own certificate when the subject has no alternative names.
Certificate newCertificate(const Subject& about, EVP_PKEY* subjectKey, X509* issuer,
                           EVP_PKEY* issuerKey) {
    Certificate certificate(X509_new(), &X509_free);
    check(certificate != nullptr, "make a certificate");
    X509* x509 = certificate.get();
    X509_NAME* subject = X509_get_subject_name(x509);
    // Version 2 stands for X.509 v3, which extensions need. The shift keeps the serial number
    // within 31 bits, so it stays positive in a 32-bit long. The common name is added before the
    // issuer name is set, because a self-signed certificate copies its issuer from that same
    // subject.
    check(X509_set_version(x509, 2) == 1 &&
              ASN1_INTEGER_set(X509_get_serialNumber(x509), QUuid::createUuid().data1 >> 1) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(x509), about.validFrom) &&
              X509_gmtime_adj(X509_getm_notAfter(x509), about.validUntil) &&
              X509_set_pubkey(x509, subjectKey) == 1 &&
              X509_NAME_add_entry_by_txt(
                  subject, "CN", MBSTRING_UTF8,
                  reinterpret_cast<const unsigned char*>(about.commonName.constData()), -1, -1,
                  0) == 1 &&
              X509_set_issuer_name(x509, issuer ? X509_get_subject_name(issuer) : subject) == 1,
          "fill in a certificate");
    X509* signer = issuer ? issuer : x509;
    if (about.alternativeNames) {
        addExtension(x509, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x509, signer, NID_subject_alt_name, about.alternativeNames);
        addExtension(x509, signer, NID_ext_key_usage, "serverAuth");
        // A self-signed leaf has no subject key identifier that "keyid" could refer to.
        if (issuer) {
            addExtension(x509, signer, NID_authority_key_identifier, "keyid");
        }
    } else {
        addExtension(x509, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x509, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(x509, signer, NID_subject_key_identifier, "hash");
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, hence the test for more than zero.
    check(X509_sign(x509, issuerKey, EVP_sha256()) > 0, "sign a certificate");
    return certificate;
}

template <typename Write> QByteArray pem(Write write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    check(bio && write(bio.get()) == 1, "write PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data still belongs to the BIO, so the bytes are copied before it is freed.
    return QByteArray(data, size);
}

QByteArray certificatePem(X509* certificate) {
    return pem([certificate](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority() {
    // Each authority has a name of its own: OpenSSL finds an issuer by its name.
    const QByteArray name =
        "Cascalux test CA " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const Key caKey = newKey();
    const Certificate ca = newCertificate({name}, caKey.get(), nullptr, caKey.get());
    const Key serverKey = newKey();
    // All four leaves share this key, so serverConfiguration() can pair it with whichever one is
    // asked for.
    serverKeyPem_ = pem([&serverKey](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                        nullptr);
    });
    const auto leafPem = [&serverKey](const Subject& about, X509* issuer, EVP_PKEY* issuerKey) {
        return certificatePem(newCertificate(about, serverKey.get(), issuer, issuerKey).get());
    };
    const char* localServer = "IP:127.0.0.1,DNS:localhost";
    const Subject valid{"127.0.0.1", localServer};
    // The validity runs from three days ago to one day ago.
    const Subject expired{"127.0.0.1", localServer, -3 * 24 * 3600, -24 * 3600};
    const Subject otherHost{"rpc.example.org", "DNS:rpc.example.org"};
    leafPems_[Leaf::Valid] = leafPem(valid, ca.get(), caKey.get());
    leafPems_[Leaf::Expired] = leafPem(expired, ca.get(), caKey.get());
    leafPems_[Leaf::WrongHost] = leafPem(otherHost, ca.get(), caKey.get());
    leafPems_[Leaf::SelfSigned] = leafPem(valid, nullptr, serverKey.get());

    caPem_ = certificatePem(ca.get());
    // OpenSSL looks for eight hexadecimal digits and a counter: a hash of 0x1a2b3c gives
    // "001a2b3c.0".
    caHashName_ = QStringLiteral("%1.0").arg(X509_subject_name_hash(ca.get()), 8, 16, QChar('0'));
    check(directory_.isValid() && writeFile(caFile(), caPem_), "be saved");
}

// The path is good only while this object lives, since the temporary directory is removed with it.
QString TestCertificateAuthority::caFile() const {
    return directory_.filePath(QStringLiteral("ca.pem"));
}

QList<QSslCertificate> TestCertificateAuthority::caCertificates() const {
    return QSslCertificate::fromData(caPem_, QSsl::Pem);
}

QSslConfiguration TestCertificateAuthority::serverConfiguration(Leaf leaf) const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The chain holds the leaf alone, so a client must already have the root to verify it.
    configuration.setLocalCertificateChain(
        QSslCertificate::fromData(leafPems_.at(leaf), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(serverKeyPem_, QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

bool TestCertificateAuthority::writeInto(const QString& certificateDirectory) const {
    return writeFile(certificateDirectory + '/' + caHashName_, caPem_) &&
           writeFile(certificateDirectory + QStringLiteral("/cascalux-test-ca.pem"), caPem_);
}

} // namespace cascalux::chain::testing
