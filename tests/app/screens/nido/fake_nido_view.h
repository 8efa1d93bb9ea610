#pragma once

#include "app/screens/nido/nido_view.h"

#include <QList>
#include <QStringList>

namespace cascalux::nido::testing {

// Records the notices and answers the delete question as told.
class FakeNidoView : public NidoView {
public:
    struct Notice {
        QString text;
        std::chrono::milliseconds duration;
    };

    void showNotice(const QString& text, std::chrono::milliseconds duration) override {
        notices.append({text, duration});
    }
    QCoro::Task<bool> confirmarEliminacionRpc(QString url) override {
        questions.append(url);
        co_return answerYes;
    }

    QStringList noticeTexts() const {
        QStringList texts;
        for (const Notice& notice : notices) {
            texts.append(notice.text);
        }
        return texts;
    }

    QList<Notice> notices;
    QStringList questions;
    bool answerYes = true;
};

} // namespace cascalux::nido::testing
