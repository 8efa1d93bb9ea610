/*
 * Turns the host's C argument array into Qt strings and passes them with its window to startApp,
 * whose result goes back to the host.
 */
#include "app/main/app_entry.h"

#include "app/main/app_main.h"

#include <QStringList>

extern "C" Q_DECL_EXPORT int cascalux_app_main(const CascaluxHostContext* context) {
    QStringList arguments;
    for (int i = 0; i < context->argc; ++i) {
        arguments << QString::fromUtf8(context->argv[i]);
    }
    return cascalux::app::startApp(context->window, arguments);
}
