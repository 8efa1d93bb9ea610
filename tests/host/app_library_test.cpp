// The host program as a player's machine runs it: from its own folder, with or without
// data/app.so beside it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Copies the host program into a temporary folder that all cases share. A case decides whether
// data/app.so exists there, so one that adds the library must also remove it.
class AppLibraryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir installation;

    QString installedProgram() const { return installation.filePath(QStringLiteral("Cascalux")); }

    QProcess* runInstalled(const QStringList& arguments) {
        auto* process = new QProcess(this);
        process->start(installedProgram(), arguments);
        // QVERIFY returns without a value when it fails, which a function returning a pointer does
        // not allow; the lambda gives it a void function to leave. After a timeout the failure is
        // recorded and the caller still gets the process.
        [&] { QVERIFY(process->waitForFinished(30000)); }();
        return process;
    }

private slots:
    void initTestCase() {
        QVERIFY(installation.isValid());
        QVERIFY(QFile::copy(QStringLiteral(CASCALUX_HOST_PROGRAM), installedProgram()));
        QVERIFY(QDir(installation.path()).mkdir(QStringLiteral("data")));
    }

    void exitsWithOneWhenTheAppLibraryIsMissing() {
        QProcess* process = runInstalled({});
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 1);
        const QString stderrText = QString::fromLocal8Bit(process->readAllStandardError());
        QVERIFY2(stderrText.contains(QStringLiteral("Failed to load the app library")),
                 qPrintable(stderrText));
    }

    void handsTheArgumentsInOrderAsUtf8WithoutTheProgramPath() {
        const QString library = installation.filePath(QStringLiteral("data/app.so"));
        QVERIFY(QFile::copy(QStringLiteral(CASCALUX_RECORDING_APP), library));
        const QString record = installation.filePath(QStringLiteral("arguments.txt"));
        // The child process inherits this variable, and the recording app reads it there.
        qputenv("CASCALUX_RECORDING_APP_OUT", record.toLocal8Bit());

        const QStringList arguments{QStringLiteral("uno"), QStringLiteral("ñandú"),
                                    QStringLiteral("🥚 con espacio"), QStringLiteral("")};
        QProcess* process = runInstalled(arguments);
        // Removed before the checks, since a failing check leaves the function at once.
        QFile::remove(library);

        QCOMPARE(process->exitCode(), 7);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The empty last argument must survive as an empty line, so the file ends with two line
        // breaks.
        QCOMPARE(QString::fromUtf8(file.readAll()), arguments.join(u'\n') + u'\n');
    }
};

QTEST_GUILESS_MAIN(AppLibraryTest)
#include "app_library_test.moc"
