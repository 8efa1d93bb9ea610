#pragma once

#include <QPushButton>
#include <QUrl>
#include <optional>

class QBoxLayout;

namespace cascalux::ui {

// "🔗 Ver en el explorador": opens a block explorer's page through the URL opener. Named
// "explorerLink", with the page in its "url" property. The compact form, for a crowded row,
// shows only "🔗" with the text as its tooltip.
class ExplorerLink : public QPushButton {
    Q_OBJECT

public:
    enum class Form { Full, Compact };

    explicit ExplorerLink(const QUrl& url, Form form = Form::Full, QWidget* parent = nullptr);

    QUrl url() const { return url_; }

private:
    QUrl url_;
};

// Adds the link for the page to the layout, centred; adds nothing when there is no page.
void addExplorerLink(QBoxLayout* layout, const std::optional<QUrl>& url,
                     ExplorerLink::Form form = ExplorerLink::Form::Full);

} // namespace cascalux::ui
