/*
 * Fills a dialog with a spinner above a centred text and turns dismissal off. The label is kept in
 * text_ so that the message can change while the dialog is open.
 */
#include "app/ui/progress_dialog.h"

#include "app/ui/spinner.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::ui {

ProgressDialog::ProgressDialog(const QWidget* anyWidgetInWindow, const QString& text)
    : Dialog(anyWidgetInWindow)
    , text_(theme::text(text)) {
    setObjectName(QStringLiteral("progressDialog"));
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    text_->setObjectName(QStringLiteral("progressText"));
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(new Spinner, 0, Qt::AlignHCenter);
    layout->addWidget(text_);
    setContent(content);
}

void ProgressDialog::setText(const QString& text) {
    text_->setText(text);
    // The new text may take more or less room than the old one.
    place();
}

QString ProgressDialog::text() const {
    return text_->text();
}

} // namespace cascalux::ui
