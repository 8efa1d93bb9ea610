#include "platform/store/settings_preferences.h"

#include <QTemporaryDir>
#include <QtTest>

using cascalux::store::SettingsPreferences;

class SettingsPreferencesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("prefs.ini")); }

private slots:
    void absentKeysReadAsNothing() {
        SettingsPreferences prefs(dir_.filePath(QStringLiteral("none.ini")));
        QCOMPARE(prefs.stringList(QStringLiteral("rpcList")), std::nullopt);
        QCOMPARE(prefs.boolValue(QStringLiteral("flag")), std::nullopt);
    }

    void listsSurviveReopening_data() {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one") << QStringList{
            QStringLiteral("{\"url\":\"https://a\",\"chainId\":\"56\"}")};
        QTest::newRow("several, with commas and quotes")
            << QStringList{QStringLiteral("a,b"), QStringLiteral("\"c\""), QString()};
    }

    void listsSurviveReopening() {
        QFETCH(QStringList, list);
        SettingsPreferences(path()).setStringList(QStringLiteral("rpcList"), list);
        QCOMPARE(SettingsPreferences(path()).stringList(QStringLiteral("rpcList")),
                 std::optional<QStringList>(list));
    }

    void booleansSurviveReopening() {
        SettingsPreferences(path()).setBool(QStringLiteral("noMostrar"), true);
        QCOMPARE(SettingsPreferences(path()).boolValue(QStringLiteral("noMostrar")),
                 std::optional<bool>(true));
        SettingsPreferences(path()).setBool(QStringLiteral("noMostrar"), false);
        QCOMPARE(SettingsPreferences(path()).boolValue(QStringLiteral("noMostrar")),
                 std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(SettingsPreferencesTest)
#include "settings_preferences_test.moc"
