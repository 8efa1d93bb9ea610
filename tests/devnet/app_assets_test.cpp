/*
 * Checks that app assets can be read by their relative path from the built program. The shipped
 * contract ABI is compared with the copy in the source tree, the module directory with the test
 * program's folder, and a missing asset must throw an error that contains the requested path.
 */
#include "app/assets/app_assets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <stdexcept>

class AppAssetsTest : public QObject {
    Q_OBJECT

private slots:
    void shipsTheContractAbiFile() {
        QFile onDisk(qEnvironmentVariable("CASCALUX_SOURCE_DIR") +
                     QStringLiteral("/app/assets/contract_abi.json"));
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        const QString shipped =
            cascalux::app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        // Rules out an empty or unrelated text before the whole content is compared.
        QVERIFY(shipped.contains(QStringLiteral("\"entrarCanasta\"")));
        QCOMPARE(shipped, QString::fromUtf8(onDisk.readAll()));
    }

    // In a test the app's code lies in the test program itself.
    void moduleDirectoryIsTheFolderOfTheAppsCode() {
        QCOMPARE(cascalux::app::appModuleDirectory(), QCoreApplication::applicationDirPath());
    }

    void missingAssetNamesItsPath() {
        try {
            cascalux::app::readAppAsset(QStringLiteral("assets/animations/nada.json"));
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QByteArray(error.what()).contains("assets/animations/nada.json"),
                     error.what());
        }
    }
};

QTEST_GUILESS_MAIN(AppAssetsTest)
#include "app_assets_test.moc"
