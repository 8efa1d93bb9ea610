/*
 * Gives screens their keyboard handling. One depth-first walk over layouts and child widgets
 * yields the Tab order: orderFocusByLayout chains its result, and the functions that move the
 * focus narrow it to visible, enabled controls. setLayerShown uses these to hand the focus between
 * a layer and the part below it. FocusKeeper works by object name instead, and must be made before
 * a rebuild and destroyed after it.
 */
#include "app/ui/keyboard_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace cascalux::ui {

namespace {

const QString kKeyboardActivation = QStringLiteral("keyboardActivation");

// Presses the focused button on Enter and Return.
class KeyboardActivation : public QObject {
public:
    explicit KeyboardActivation(QObject* parent)
        : QObject(parent) {
        setObjectName(kKeyboardActivation);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its press, and only the first one may click. The keypad modifier is
        // masked out because the keypad's Enter carries it, while Ctrl+Enter, say, passes on
        // untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Installed on the application, the filter sees the key presses of every kind of object,
        // so all but a focused, enabled button pass on.
        if (!button || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }
};

bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The widgets a layout holds, in layout order.
void laidOutWidgets(QLayout* layout, QList<QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* child = item->widget()) {
            widgets.append(child);
        } else if (QLayout* inner = item->layout()) {
            laidOutWidgets(inner, widgets);
        }
    }
}

// The widget, then what its layout holds in layout order, then its children outside any
// layout (a scroll area's page, an overlay) in the order they were made; each the same way.
void collectInLayoutOrder(QWidget* widget, QList<QWidget*>& order) {
    // A widget with a focus proxy is skipped, since focus given to it would land on the proxy.
    if (takesTabFocus(widget) && widget->focusProxy() == nullptr) {
        order.append(widget);
    }
    QList<QWidget*> children;
    if (QLayout* layout = widget->layout()) {
        laidOutWidgets(layout, children);
    }
    // The contains() check keeps a laid-out child from being walked twice. Child windows are left
    // out because they have a Tab order of their own.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !children.contains(child)) {
            children.append(child);
        }
    }
    for (QWidget* child : children) {
        collectInLayoutOrder(child, order);
    }
}

QList<QWidget*> focusableWithin(QWidget* container) {
    QList<QWidget*> chain;
    QList<QWidget*> order;
    collectInLayoutOrder(container, order);
    for (QWidget* widget : order) {
        // isVisibleTo asks whether the widget would show if the container did, so the answer holds
        // for a container not yet on screen.
        if (widget != container && widget->isVisibleTo(container) && widget->isEnabled()) {
            chain.append(widget);
        }
    }
    return chain;
}

} // namespace

void installKeyboardActivation(QApplication& application) {
    if (application.findChild<QObject*>(kKeyboardActivation, Qt::FindDirectChildrenOnly)) {
        return;
    }
    application.installEventFilter(new KeyboardActivation(&application));
}

void orderFocusByLayout(QWidget* root) {
    QList<QWidget*> order;
    collectInLayoutOrder(root, order);
    // Links neighbours from front to back: for A, B, C it sets B after A, then C after B.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void moveFocusWithin(QWidget* container, bool next) {
    const QList<QWidget*> chain = focusableWithin(container);
    if (chain.isEmpty()) {
        return;
    }
    const qsizetype count = chain.size();
    const qsizetype current = chain.indexOf(QApplication::focusWidget());
    // Focus outside the chain gives -1, so the move starts at the first control, or at the last
    // when going back. Adding count - 1 steps back without a negative remainder: with 4 controls,
    // back from 0 is (0 + 3) % 4 = 3.
    const qsizetype target =
        current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void focusFirstWithin(QWidget* container) {
    const QList<QWidget*> chain = focusableWithin(container);
    if (!chain.isEmpty()) {
        chain.first()->setFocus(Qt::OtherFocusReason);
    }
}

void setLayerShown(QWidget* layer, QWidget* below, bool shown) {
    const bool wasShown = !layer->isHidden();
    // Must come before the focus moves: focusableWithin drops disabled widgets, so a part still
    // disabled would offer no control to return to.
    below->setEnabled(!shown);
    layer->setVisible(shown);
    if (shown) {
        layer->raise();
    }
    if (shown == wasShown) {
        return;
    }
    QWidget* holder = shown ? layer : below;
    if (holder->isVisible()) {
        focusFirstWithin(holder);
        return;
    }
    // A screen still being built gets the focus when it is shown: the layer takes it then.
    QTimer::singleShot(0, holder, [holder] {
        // The timer has holder as its context, so this is dropped if holder is deleted first.
        if (holder->isVisible()) {
            focusFirstWithin(holder);
        }
    });
}

FocusKeeper::FocusKeeper(QWidget* container)
    : container_(container) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && container->isAncestorOf(focused)) {
        focusedName_ = focused->objectName();
    }
}

FocusKeeper::~FocusKeeper() {
    // The name is empty when the focus was outside the container or on an unnamed control.
    if (!container_ || focusedName_.isEmpty()) {
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->objectName() == focusedName_ && container_->isAncestorOf(focused)) {
        return;
    }
    // findChild returns one match, so names should be unique within the container.
    if (auto* namesake = container_->findChild<QWidget*>(focusedName_)) {
        namesake->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace cascalux::ui
