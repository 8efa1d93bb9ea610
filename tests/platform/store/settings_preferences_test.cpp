/*
 * Checks that string lists and booleans written to an INI file by one SettingsPreferences object
 * are read back by another, and that missing or unusable entries read as std::nullopt. Writer and
 * reader are mostly temporaries that live for one statement, so nothing kept inside an object can
 * answer for the file. The tests that store values share one file in a temporary directory, and
 * each sets its key before reading it, so their order does not matter.
 */
#include "platform/store/settings_preferences.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using cascalux::store::SettingsPreferences;

Q_DECLARE_METATYPE(std::optional<bool>)

class SettingsPreferencesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("prefs.ini")); }

private slots:
    void absentKeysReadAsNothing() {
        // No test writes to this file, so the keys are absent whatever ran before.
        SettingsPreferences prefs(dir_.filePath(QStringLiteral("none.ini")));
        QCOMPARE(prefs.stringList(QStringLiteral("rpcList")), std::nullopt);
        QCOMPARE(prefs.boolValue(QStringLiteral("flag")), std::nullopt);
    }

    void listsSurviveReopening_data() {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one") << QStringList{
            QStringLiteral("{\"url\":\"https://a\",\"chainId\":\"56\"}")};
        // A comma separates list items in an INI file, so three items must come back as three, the
        // empty last one included.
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

    // A value edited by hand in the file (or the registry) is not taken for a choice.
    void aBooleanEditedToAnotherValueReadsAsNothing_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<bool>>("read");
        QTest::newRow("true") << QStringLiteral("true") << std::optional<bool>(true);
        QTest::newRow("false") << QStringLiteral("false") << std::optional<bool>(false);
        // A plain QVariant conversion would turn "yes", "1" and "TRUE" into true; here they must
        // read as nothing.
        QTest::newRow("yes") << QStringLiteral("yes") << std::optional<bool>();
        QTest::newRow("1") << QStringLiteral("1") << std::optional<bool>();
        QTest::newRow("upper case") << QStringLiteral("TRUE") << std::optional<bool>();
        QTest::newRow("empty") << QString() << std::optional<bool>();
    }

    void aBooleanEditedToAnotherValueReadsAsNothing() {
        QFETCH(QString, stored);
        QFETCH(std::optional<bool>, read);
        // Bypasses setBool() to put the raw text in the file.
        QSettings(path(), QSettings::IniFormat).setValue(QStringLiteral("flag"), stored);
        QCOMPARE(SettingsPreferences(path()).boolValue(QStringLiteral("flag")), read);
    }
};

QTEST_GUILESS_MAIN(SettingsPreferencesTest)
#include "settings_preferences_test.moc"
