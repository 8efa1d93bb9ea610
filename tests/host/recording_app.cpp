// Writes the arguments it receives, one per line, to the file named by
// CASCALUX_RECORDING_APP_OUT, and asks the host to exit with 7 (so no event loop runs).

#include "app/main/app_entry.h"

#include <QFile>
#include <QWidget>

extern "C" Q_DECL_EXPORT int cascalux_app_main(const CascaluxHostContext* context) {
    QFile out(qEnvironmentVariable("CASCALUX_RECORDING_APP_OUT"));
    if (!out.open(QIODevice::WriteOnly) || context->window == nullptr) {
        return 2;
    }
    for (int i = 0; i < context->argc; ++i) {
        out.write(context->argv[i]);
        out.write("\n");
    }
    return 7;
}
