/*
 * Wraps QtKeychain's signal-based jobs as awaitable calls. Each operation sets up one job,
 * suspends in runJob() until it has finished, schedules its deletion and only then turns the job's
 * error into a result or a StoreError.
 */
#include "platform/store/keychain_secret_backend.h"

#include "platform/store/store_error.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace cascalux::store {

namespace {

// Starts the job and waits until it has finished. The caller deletes the job.
QCoro::Task<> runJob(QKeychain::Job* job) {
    // A job deletes itself after finishing by default, but the callers still need its error and
    // data.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char* operation, const QString& name, const QKeychain::Job& job) {
    throw StoreError::of(operation, name, job.errorString());
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(QString service)
    : service_(std::move(service)) {
}

QCoro::Task<std::optional<QString>> KeychainSecretBackend::read(QString name) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(name);
    co_await runJob(job);
    // Deletion waits for the event loop, so the job can still be read below, where nothing
    // suspends. Scheduling it before the checks also covers the paths that throw.
    job->deleteLater();
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        fail("read", name, *job);
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecretBackend::write(QString name, QString text) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(name);
    job->setTextData(text);
    co_await runJob(job);
    job->deleteLater();
    if (job->error() != QKeychain::NoError) {
        fail("write", name, *job);
    }
}

QCoro::Task<> KeychainSecretBackend::remove(QString name) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(name);
    co_await runJob(job);
    job->deleteLater();
    // An entry that is already gone counts as removed. This lets a removal that stopped halfway be
    // repeated from its first part.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        fail("remove", name, *job);
    }
}

} // namespace cascalux::store
