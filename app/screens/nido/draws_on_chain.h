#pragma once

#include "app/game/draw_record.h"
#include "app/game/game_contract.h"
#include "platform/chain/chain_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

namespace cascalux::nido {

// The draws the wallet is in now, found on the chain: each basket of each nest whose current
// round holds the wallet at the latest block. Each gets that block as its entry block: the
// round's winner is declared after it, and no declaration of an earlier round comes after it.
// Throws what the client throws (Closed for no client).
QCoro::Task<QList<game::DrawInProgress>>
findDrawsInProgress(std::shared_ptr<chain::ChainClient> client, game::GameContract contract,
                    QString address, chain::TimeLimit limit);

// Keeps the draws found, except those already recorded for the same round (same player number):
// their record holds the true entry block. Throws what the record throws.
void recordDrawsFound(game::DrawRecord& record, const QString& contract,
                      const QList<game::DrawInProgress>& found);

} // namespace cascalux::nido
