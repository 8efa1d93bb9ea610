/*
 * Follows a click on the explorer link to the URL handed to the opener, and compares the wording
 * of the full and compact forms. The last test covers the helper that adds a link to a layout,
 * which adds none when there is no page.
 */
#include "app/ui/explorer_link.h"
#include "app/ui/url_opener.h"

#include <QVBoxLayout>
#include <QtTest>

using cascalux::ui::ExplorerLink;

class ExplorerLinkTest : public QObject {
    Q_OBJECT

private slots:
    void clickOpensItsPage() {
        QList<QUrl> opened;
        // Every opened URL is collected in a list, so the comparison below also fails if one click
        // opens the page twice.
        const cascalux::ui::ScopedUrlOpener opener([&](const QUrl& url) { opened << url; });
        const QUrl page(QStringLiteral("https://bscscan.com/address/0x0"));
        ExplorerLink link(page);
        QCOMPARE(link.text(), QStringLiteral("🔗 Ver en el explorador"));
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{page});
    }

    void compactFormKeepsItsTextAsTooltip() {
        const ExplorerLink link(QUrl(QStringLiteral("https://bscscan.com/tx/0x0")),
                                ExplorerLink::Form::Compact);
        QCOMPARE(link.text(), QStringLiteral("🔗"));
        QCOMPARE(link.toolTip(), QStringLiteral("🔗 Ver en el explorador"));
    }

    void noPageAddsNoLink() {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        // The layout belongs to page, so a link added to it becomes a child of page and
        // findChildren() can count it.
        cascalux::ui::addExplorerLink(layout, std::nullopt);
        QCOMPARE(page.findChildren<ExplorerLink*>().size(), 0);
        cascalux::ui::addExplorerLink(layout, QUrl(QStringLiteral("https://bscscan.com/tx/0x0")));
        QCOMPARE(page.findChildren<ExplorerLink*>().size(), 1);
    }
};

QTEST_MAIN(ExplorerLinkTest)
#include "explorer_link_test.moc"
