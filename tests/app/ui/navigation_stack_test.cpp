/*
 * Takes a navigation stack through pushing, going back and replacing all its screens, using a
 * screen whose answer to a back request is set by the test. pop() asks the top screen's
 * allowBack() first and leaves the screen in place when it refuses. Tests that expect a screen to
 * be gone deliver pending deferred deletes before they look.
 */
#include "app/ui/app_bar.h"
#include "app/ui/back_interceptor.h"
#include "app/ui/navigation_stack.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using cascalux::ui::AppBar;
using cascalux::ui::BackInterceptor;
using cascalux::ui::NavigationStack;

namespace {

// A screen with an app bar whose back request can be refused.
class Screen : public QWidget, public BackInterceptor {
public:
    explicit Screen(bool allowBack = true)
        : bar(new AppBar(QStringLiteral("screen"), this))
        , allowBack_(allowBack) {
        (new QVBoxLayout(this))->addWidget(bar);
    }
    bool allowBack() override {
        ++backRequests;
        return allowBack_;
    }

    AppBar* bar;
    int backRequests = 0;

private:
    bool allowBack_;
};

// Tells whether the screen has been destroyed, by the QPointer having turned null. deleteLater()
// only posts an event, and these tests do not return to the event loop before asking.
bool deleted(const QPointer<QWidget>& screen) {
    // Naming the event type is what gets deferred deletes delivered here; the null receiver covers
    // the events of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return screen.isNull();
}

} // namespace

class NavigationStackTest : public QObject {
    Q_OBJECT

private slots:
    void pushShowsTheScreenOnTopAndFindsItsStack() {
        NavigationStack stack;
        auto* home = new QWidget;
        auto* next = new Screen;
        stack.push(home);
        stack.push(next);
        stack.show();
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(stack.currentWidget(), next);
        QVERIFY(next->isVisible());
        QVERIFY(!home->isVisible());
        QCOMPARE(NavigationStack::of(next->bar->backButton()), &stack);
        // The stack does not lie inside another one, so a search from the stack itself finds
        // nothing.
        QCOMPARE(NavigationStack::of(&stack), nullptr);
    }

    void backArrowRemovesAndDeletesTheTopScreen() {
        NavigationStack stack;
        auto* home = new QWidget;
        QPointer<QWidget> next = new Screen;
        stack.push(home);
        stack.push(next);
        stack.show();

        // The cast holds because next was created as a Screen; the pointer is typed QWidget so
        // that deleted() can take it.
        static_cast<Screen*>(next.data())->bar->backButton()->click();

        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.currentWidget(), home);
        QVERIFY(home->isVisible());
        QVERIFY(deleted(next));
    }

    void interceptedBackKeepsTheScreen() {
        NavigationStack stack;
        stack.push(new QWidget);
        auto* guarded = new Screen(false);
        stack.push(guarded);

        stack.pop();

        QCOMPARE(guarded->backRequests, 1);
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(stack.currentWidget(), guarded);
    }

    void theFirstScreenIsNeverPopped() {
        NavigationStack stack;
        auto* home = new Screen;
        stack.push(home);
        stack.pop();
        QCOMPARE(stack.depth(), 1);
        // The first screen is not even asked: the count stays 0, although this one would have
        // agreed.
        QCOMPARE(home->backRequests, 0);
    }

    void replaceAllDeletesEveryScreen() {
        NavigationStack stack;
        QPointer<QWidget> home = new QWidget;
        // This screen refuses back requests and must still be removed, so replaceAll() does not
        // depend on allowBack().
        QPointer<QWidget> guarded = new Screen(false);
        stack.push(home);
        stack.push(guarded);
        auto* fresh = new QWidget;

        stack.replaceAll(fresh);

        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.currentWidget(), fresh);
        QVERIFY(deleted(home));
        QVERIFY(deleted(guarded));
    }

    void appBarLowerBlockIsReplaced() {
        AppBar bar(QStringLiteral("🥚 Cascalux 🥚"));
        QPointer<QWidget> first = new QWidget;
        bar.setBottom(first);
        auto* second = new QWidget;
        bar.setBottom(second);
        // No events are delivered in between, so the old block must be destroyed within
        // setBottom() itself.
        QVERIFY(first.isNull());
        QCOMPARE(bar.bottom(), second);
        bar.setBottom(nullptr);
        QCOMPARE(bar.bottom(), nullptr);
    }
};

QTEST_MAIN(NavigationStackTest)
#include "navigation_stack_test.moc"
