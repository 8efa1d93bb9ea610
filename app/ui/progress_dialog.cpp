#include "app/ui/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace cascalux::ui {

ProgressDialog::ProgressDialog(const QWidget* anyWidgetInWindow, const QString& text)
    : Dialog(anyWidgetInWindow)
    , text_(theme::text(text)) {
    setObjectName(QStringLiteral("progressDialog"));
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* busy = new QProgressBar(content);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    text_->setObjectName(QStringLiteral("progressText"));
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(busy);
    layout->addWidget(text_);
    setContent(content);
}

void ProgressDialog::setText(const QString& text) {
    text_->setText(text);
    place();
}

QString ProgressDialog::text() const {
    return text_->text();
}

} // namespace cascalux::ui
