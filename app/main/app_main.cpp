/*
 * Registers the plug-ins, then starts a coroutine that prepares the window and fills it with the
 * app. startApp does not wait for that coroutine: runMain runs at once up to the first point where
 * appMain really suspends, and the rest follows in the event loop. A failure before that point is
 * returned as the exit code, a later one ends the event loop.
 */
#include "app/main/app_main.h"

#include "app/main/app_plugins.h"
#include "app/main/cascalux_app.h"
#include "app/ui/notice_overlay.h"
#include "app/ui/window_service.h"

#include <QApplication>
#include <QVBoxLayout>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace cascalux::app {

namespace {

void ensureToolkit() {
    // The cast gives null both when there is no application object and when it is not a
    // QApplication, so one test covers the two cases.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        throw std::runtime_error("the app needs a QApplication");
    }
}

// The notice layer over the whole window, with the app as its only child.
void runScreenTree(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CascaluxApp(window));
    ui::NoticeOverlay::install(window);
}

// exitCode is shared because this coroutine can outlive the call of startApp that made it.
QCoro::Task<> runMain(QWidget* window, std::shared_ptr<int> exitCode) {
    try {
        co_await appMain(window);
    } catch (const std::exception& e) {
        std::cerr << "Cascalux could not start: " << e.what() << std::endl;
        *exitCode = 1;
        // Ends the event loop when the failure came after startApp returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

} // namespace

ui::WindowOptions windowOptions() {
    return {QSize(450, 750), QSize(380, 500), QStringLiteral("Cascalux 2.5")};
}

QCoro::Task<> appMain(QWidget* window) {
    ensureToolkit();
    auto* windowService = new ui::WindowService(window);
    co_await windowService->ensureInitialized();
    windowService->waitUntilReadyToShow(windowOptions(), [windowService] {
        windowService->show();
        windowService->focus();
    });
    runScreenTree(window);
}

int startApp(QWidget* window, const QStringList& /*arguments*/) {
    appPlugins().registerAll(std::cout);
    auto exitCode = std::make_shared<int>(0);
    // The task is not kept: a QCoro coroutine starts at once and runs to its end without its
    // handle.
    runMain(window, exitCode);
    return *exitCode;
}

} // namespace cascalux::app
