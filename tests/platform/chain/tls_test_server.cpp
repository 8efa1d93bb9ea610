#include "tls_test_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace cascalux::chain::testing {

namespace {

QString& trustFailure() {
    static QString failure = QStringLiteral("trustAuthorityAsSystemRoot() was not called");
    return failure;
}

#ifdef Q_OS_LINUX

// Where Qt looks first for the system's certificate authorities on Linux.
constexpr char systemCertificateDirectory[] = "/etc/ssl/certs";

QString systemError(const char* operation) {
    return QStringLiteral("could not %1: %2")
        .arg(QLatin1String(operation), QString::fromLocal8Bit(std::strerror(errno)));
}

// The kernel takes each of these files in one write.
bool writeWhole(const char* path, const QByteArray& content) {
    const int file = ::open(path, O_WRONLY);
    if (file < 0) {
        return false;
    }
    const bool written = ::write(file, content.constData(), content.size()) == content.size();
    ::close(file);
    return written;
}

QByteArray identityMap(unsigned id) {
    return QByteArray::number(id) + ' ' + QByteArray::number(id) + " 1";
}

// Moves this process into user and mount namespaces of its own and mounts the directory over
// the system's certificate directory there.
QString mountOverSystemCertificates(const QString& directory) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return systemError("enter namespaces of its own");
    }
    // The same ids inside: services that check a peer's ids (D-Bus) still know the process.
    if (!writeWhole("/proc/self/setgroups", "deny") ||
        !writeWhole("/proc/self/uid_map", identityMap(uid)) ||
        !writeWhole("/proc/self/gid_map", identityMap(gid))) {
        return systemError("keep its user and group ids");
    }
    // Nothing mounted from here on reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return systemError("make its mounts private");
    }
    if (::mount(QFile::encodeName(directory).constData(), systemCertificateDirectory, nullptr,
                MS_BIND, nullptr) != 0) {
        return systemError("mount over the system's certificate directory");
    }
    return {};
}

#endif

} // namespace

TlsTestServer::TlsTestServer(Script script, const TestCertificateAuthority& authority,
                             TestCertificateAuthority::Leaf leaf)
    : script_(std::move(script))
    , server_([this](const QByteArray& requestBody) { return reply(requestBody); },
              authority.serverConfiguration(leaf)) {
}

QByteArray TlsTestServer::reply(const QByteArray& requestBody) {
    const QJsonObject request = QJsonDocument::fromJson(requestBody).object();
    requests_.append(request);
    const QJsonObject reply{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("id"), request.value(QLatin1String("id"))},
                            {QStringLiteral("result"), script_(request)}};
    return FaultServer::httpReply(200, "OK", QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

const TestCertificateAuthority& TlsTestServer::authority() {
    static const TestCertificateAuthority authority;
    return authority;
}

void TlsTestServer::trustAuthorityAsSystemRoot() {
#ifdef Q_OS_LINUX
    static const QTemporaryDir trustStore;
    if (!trustStore.isValid() || !authority().writeInto(trustStore.path())) {
        trustFailure() = QStringLiteral("could not write the test authority's certificate");
        return;
    }
    trustFailure() = mountOverSystemCertificates(trustStore.path());
#else
    trustFailure() = QStringLiteral("a trust store of its own needs Linux");
#endif
}

QString TlsTestServer::systemTrustFailure() {
    return trustFailure();
}

} // namespace cascalux::chain::testing
