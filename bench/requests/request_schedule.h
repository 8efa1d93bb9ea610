#pragma once

#include "request_log.h"
#include "whole_game.h"

#include <QMap>
#include <QString>

namespace cascalux::bench {

// The calls per method that the screens' own schedules imply for the game with these marks and
// waits.
QMap<QString, int> scheduledCalls(const GameMarks& marks, const GameTimings& timings,
                                  const RequestLog& log);

} // namespace cascalux::bench
