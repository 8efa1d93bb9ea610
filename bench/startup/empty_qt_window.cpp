// The anchor of the start-up benchmark: an empty Qt Widgets window of the client's size and
// title, shown as soon as the application exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Cascalux 2.5"));
    window.resize(450, 750);
    window.show();
    return QApplication::exec();
}
