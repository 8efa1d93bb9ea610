#pragma once

#include "app/screens/incubadora/incubadora.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "app/ui/content_column.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/scroll_page.h"
#include "incubadora_harness.h"
#include "tests/app/shown_app_window.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace cascalux::incubadora::testing {

// Preferences whose writes can fail or run a step of the test while they are under way.
class ScriptedPreferences : public store::MemoryPreferences {
public:
    void setBool(const QString& key, bool value) override {
        if (duringWrite) {
            duringWrite();
        }
        if (failWrites) {
            throw std::runtime_error("disco lleno");
        }
        store::MemoryPreferences::setBool(key, value);
    }

    bool failWrites = false;
    std::function<void()> duringWrite;
};

// What the list shows at one moment: its blocks by name, top to bottom, and the texts of
// their labels and buttons.
struct ShownList {
    QStringList blocks;
    QStringList texts;
};

inline ShownList shownList(const QWidget* screen) {
    ShownList shown;
    const QLayout* layout = screen->findChild<ui::ScrollPage*>()->column()->columnLayout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* block = layout->itemAt(i)->widget();
        if (!block) {
            continue;
        }
        shown.blocks.append(block->objectName());
        for (const QLabel* label : block->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                shown.texts.append(label->text());
            }
        }
        for (const QPushButton* button : block->findChildren<QPushButton*>()) {
            shown.texts.append(button->text());
        }
    }
    return shown;
}

// The incubator screen on a fake node, in an app-sized window, above a basket screen.
struct IncubadoraScreenFixture {
    IncubadoraScreenFixture() {
        h.dependencies.preferences = preferences;
        h.dependencies.assetsDirectory =
            qEnvironmentVariable("CASCALUX_BINARY_DIR") + QStringLiteral("/bin/data");
        h.dependencies.nidoScreen = [] {
            auto* nest = new QWidget;
            nest->setObjectName(QStringLiteral("nuevoNido"));
            return nest;
        };
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->show();
        auto* basket = new QWidget;
        basket->setObjectName(QStringLiteral("canastas"));
        stack->push(basket);
    }

    Incubadora& open() {
        screen = new Incubadora(h.args, h.dependencies, nullptr);
        stack->push(screen);
        return *screen;
    }

    // Calls the check after every change of the state, from now on, once the view has shown it.
    void onEveryChange(std::function<void()> check) {
        QObject::connect(&screen->state(), &IncubadoraState::changed, screen, std::move(check));
    }

    IncubadoraHarness h;
    std::shared_ptr<ScriptedPreferences> preferences = std::make_shared<ScriptedPreferences>();
    ShownAppWindow window;
    ui::NavigationStack* stack = new ui::NavigationStack;
    QPointer<Incubadora> screen;
};

} // namespace cascalux::incubadora::testing
