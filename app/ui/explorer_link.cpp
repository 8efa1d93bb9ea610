/*
 * Shows a flat, link-like button that passes its page to openUrl when clicked. The address is
 * fixed at construction, and addExplorerLink creates the button only when there is one.
 */
#include "app/ui/explorer_link.h"

#include "app/ui/accessibility.h"
#include "app/ui/theme.h"
#include "app/ui/url_opener.h"

#include <QBoxLayout>

namespace cascalux::ui {

namespace {

const QString kText = QStringLiteral("🔗 Ver en el explorador");

} // namespace

ExplorerLink::ExplorerLink(const QUrl& url, Form form, QWidget* parent)
    : QPushButton(parent)
    , url_(url) {
    setObjectName(QStringLiteral("explorerLink"));
    setProperty("url", url_);
    setText(form == Form::Full ? kText : QStringLiteral("🔗"));
    setToolTip(kText);
    // Spoken without the symbol, and set for both forms, so the compact link still has a readable
    // name.
    setAccessibleText(this, QStringLiteral("Ver en el explorador"));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }")
                      .arg(QColor::fromRgba(theme::kLightBlue).lighter(170).name()) +
                  theme::buttonFocusRule());
    connect(this, &QPushButton::clicked, this, [this] { openUrl(url_); });
}

void addExplorerLink(QBoxLayout* layout, const std::optional<QUrl>& url, ExplorerLink::Form form) {
    if (url) {
        // Created without a parent: the layout gives it to the widget it is installed on, which
        // then owns it.
        layout->addWidget(new ExplorerLink(*url, form), 0, Qt::AlignCenter);
    }
}

} // namespace cascalux::ui
