#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <exception>
#include <memory>

namespace cascalux::game {

// The reads of each endpoint that failed in a row during this run of the app. The nest, basket
// and incubator screens tell it how their reads went; the nest screen asks it whether to offer
// another endpoint. Only failures that say the endpoint is unwell count (time-outs, HTTP 429,
// refused or dropped connections); a read that answers starts the count again. Nothing counts,
// and nothing is offered, while a payment or an entry is on its way.
class ReadFailures {
public:
    static constexpr int kDefaultThreshold = 3;

    explicit ReadFailures(int threshold = kDefaultThreshold);

    // The one every screen of this run shares.
    static std::shared_ptr<ReadFailures> session();

    void succeeded(const QString& url);
    void failed(const QString& url, const std::exception_ptr& failure);
    int inARow(const QString& url) const { return inARow_.value(url); }

    // Another endpoint is to be offered: the threshold is reached, none was offered for this
    // URL yet, and nothing is being paid or entered.
    bool offerDue(const QString& url) const;
    // The offer was made; it is not made again for this URL.
    void offered(const QString& url) { offered_.insert(url); }

private:
    int threshold_;
    QHash<QString, int> inARow_;
    QSet<QString> offered_;
};

} // namespace cascalux::game
