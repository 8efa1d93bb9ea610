#pragma once

#include "app/game/draw_record.h"
#include "app/ui/box.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace cascalux::nido {

// "🥚 Tienes un sorteo en curso: Nido N, Canasta M" with "Ver sorteo", which follows the draw
// again in the incubator, and "Descartar", which forgets it once the player confirms (the draw
// goes on in the contract either way).
class SorteoEnCursoCard : public ui::Box {
    Q_OBJECT

public:
    SorteoEnCursoCard(const game::DrawInProgress& sorteo, std::function<void()> verSorteo,
                      std::function<void()> descartar, QWidget* parent = nullptr);

    static QString texto(const game::DrawInProgress& sorteo);

private:
    QCoro::Task<> confirmarDescarte();

    std::function<void()> descartar_;
};

} // namespace cascalux::nido
