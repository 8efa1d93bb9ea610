#pragma once

#include "app/ui/theme.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace cascalux::ui {

// How a question was answered: a click outside or Escape is Dismissed, not No.
enum class DialogAnswer { Yes, No, Dismissed };

struct Confirmation {
    QString title;
    QString text;
    QString yesLabel;
    QString noLabel;
    QRgb yesColour = theme::kYellow;
    QRgb noColour = theme::kWhite;
    QString objectName = QStringLiteral("confirmationDialog");
    QRgb background = theme::kBlack;
};

// A question with two buttons ("no" first, "yes" last). Title and text are plain text.
QCoro::Task<DialogAnswer> askConfirmation(QWidget* parent, Confirmation confirmation);

// A text with a title and one button that closes it; resumes when the dialog is closed.
QCoro::Task<> showMessage(QWidget* parent, const QString& title, const QString& text,
                          const QString& buttonLabel = QStringLiteral("Cerrar"),
                          const QString& objectName = QStringLiteral("messageDialog"),
                          QRgb background = theme::kBlack);

} // namespace cascalux::ui
