#include "platform/store/keychain_secure_store.h"

#include "platform/store/store_error.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace cascalux::store {

namespace {

// Starts the job and waits until it has finished. The job deletes itself later.
QCoro::Task<> runJob(QKeychain::Job* job) {
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char* operation, const QString& key, const QKeychain::Job& job) {
    throw StoreError(std::string("secure store ") + operation + " of '" + key.toStdString() +
                     "' failed: " + job.errorString().toStdString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : service_(std::move(service)) {
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    co_await runJob(job);
    job->deleteLater();
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        fail("read", key, *job);
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job);
    job->deleteLater();
    if (job->error() != QKeychain::NoError) {
        fail("write", key, *job);
    }
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    co_await runJob(job);
    job->deleteLater();
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        fail("remove", key, *job);
    }
}

} // namespace cascalux::store
