/*
 * Builds ready-made text dialogs on top of Dialog and turns their results into answers. Both
 * coroutines get a titled dialog from textDialog, add their buttons and suspend in open() until it
 * finishes. The dialog deletes itself afterwards, so nothing here frees it.
 */
#include "app/ui/dialogs.h"

#include "app/ui/dialog.h"

#include <QLabel>

namespace cascalux::ui {

namespace {

// Both values must differ from Dialog::kDismissed (-1), which has to reach the default case below.
constexpr int kYes = 1;
constexpr int kNo = 0;

Dialog* textDialog(QWidget* parent, const QString& title, const QString& text,
                   const QString& objectName, QRgb background) {
    auto* dialog = new Dialog(parent);
    dialog->setObjectName(objectName);
    dialog->setTitle(title);
    dialog->setBackground(QColor::fromRgba(background));
    QLabel* label = theme::text(text);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->setContent(label);
    return dialog;
}

} // namespace

QCoro::Task<DialogAnswer> askConfirmation(QWidget* parent, Confirmation confirmation) {
    Dialog* dialog = textDialog(parent, confirmation.title, confirmation.text,
                                confirmation.objectName, confirmation.background);
    dialog->addAction(confirmation.noLabel, kNo, confirmation.noColour);
    // Added last, so "yes" has the focus when the dialog opens and Enter presses it.
    dialog->addAction(confirmation.yesLabel, kYes, confirmation.yesColour);
    switch (co_await dialog->open()) {
    case kYes:
        co_return DialogAnswer::Yes;
    case kNo:
        co_return DialogAnswer::No;
    default:
        co_return DialogAnswer::Dismissed;
    }
}

QCoro::Task<> showMessage(QWidget* parent, const QString& title, const QString& text,
                          const QString& buttonLabel, const QString& objectName, QRgb background) {
    Dialog* dialog = textDialog(parent, title, text, objectName, background);
    dialog->addAction(buttonLabel, 0);
    // The result is dropped: the button's 0 and a dismissal's -1 both just resume the caller.
    co_await dialog->open();
}

} // namespace cascalux::ui
