/*
 * Makes chain clients whose requests are noted per URL on their way to a real HTTP transport. The
 * factory object, its closures and the transports share one table through a shared pointer, so it
 * lives as long as the last of them. Several clients for one URL add to the same list.
 */
#include "counting_chain_factory.h"

#include "cascalux/build_settings.h"
#include "platform/chain/http_transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace cascalux::game::testing {

namespace {

chain::HttpTransportOptions appOptions() {
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    return options;
}

class CountingTransport : public chain::Transport {
public:
    CountingTransport(const QString& url, std::shared_ptr<QHash<QString, QStringList>> sent)
        : url_(url)
        , inner_(QUrl(url), appOptions())
        , sent_(std::move(sent)) {}

    // The method is noted before the request goes out, so a post that fails or times out counts as
    // sent.
    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override {
        (*sent_)[url_].append(QJsonDocument::fromJson(body).object().value("method").toString());
        return inner_.post(std::move(body), limit);
    }

    void close() override { inner_.close(); }

private:
    QString url_;
    chain::HttpTransport inner_;
    std::shared_ptr<QHash<QString, QStringList>> sent_;
};

} // namespace

ChainClientFactory CountingChainFactory::factory() const {
    return [sent = sent_](const QString& url) {
        return std::make_shared<chain::ChainClient>(std::make_shared<CountingTransport>(url, sent));
    };
}

} // namespace cascalux::game::testing
