// The endpoint registry: clean-up, stored list, start-up look-up, switching, the add dialog's
// checks and deletion.
#include "nido_harness.h"

#include <QtTest>

using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;

using Entries = QList<RpcEntry>;
// QTest keeps the columns of a data table by meta type, so this is what lets whole lists of
// entries be the input and expected columns of the eliminarRpcDuplicados table.
Q_DECLARE_METATYPE(Entries)

namespace {

QString json(const QString& url, const QString& chainId) {
    return QStringLiteral("{\"url\":\"%1\",\"chainId\":\"%2\"}").arg(url, chainId);
}

// Pairs the built-in URLs with chain ID 56 exactly as written, with no clean-up, so a URL that
// ends in a slash keeps it. Tests that load a stored list must compare against cleaned entries
// instead.
Entries builtInEntries() {
    Entries entries;
    for (const QString& url : kBuiltIn) {
        entries.append({url, QStringLiteral("56")});
    }
    return entries;
}

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row. Tests that need a screen state build their own NidoHarness, so stored values,
// notices and recorded calls do not carry over from one test or row to the next.
class NidoRpcRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void normalizarRpcUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unchanged") << "https://Node.example:8545/Path"
                                   << "https://Node.example:8545/Path";
        // The trailing slashes are not at the end of the text until the blanks are gone, so the
        // blanks have to go first.
        QTest::newRow("blanks and slashes") << "  https://a.example//  "
                                            << "https://a.example";
        // Just the final run of slashes is cut. A double slash inside the path stays, like the one
        // after the scheme.
        QTest::newRow("inner slashes kept") << "https://a.example/x//y/"
                                            << "https://a.example/x//y";
        // Cleaning can leave nothing at all. An entry with such an empty URL is then dropped by
        // eliminarRpcDuplicados, as its "empty parts dropped" row shows.
        QTest::newRow("only slashes") << "///"
                                      << "";
    }

    void normalizarRpcUrl() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(RpcRegistry::normalizarRpcUrl(url), expected);
    }

    void eliminarRpcDuplicados_data() {
        QTest::addColumn<Entries>("input");
        QTest::addColumn<Entries>("expected");
        // The two URLs become equal once the slash is cut, so cleaning has to come before the
        // comparison. The chain ID is no part of the key: the later entry goes although its 97
        // differs from 56.
        QTest::newRow("slash twins, first chain ID wins")
            << Entries{{"https://a/", "56"}, {"https://a", "97"}} << Entries{{"https://a", "56"}};
        // URLs are compared by exact case, even in the host part, so these two count as different
        // endpoints.
        QTest::newRow("case matters") << Entries{{"https://A", "56"}, {"https://a", "56"}}
                                      << Entries{{"https://A", "56"}, {"https://a", "56"}};
        // An entry needs both parts after trimming: the first has no URL, the second has a blank
        // chain ID. The third shows that the chain ID is trimmed too, from " 56 " to "56".
        QTest::newRow("empty parts dropped")
            << Entries{{"", "56"}, {"https://b", " "}, {" https://c// ", " 56 "}}
            << Entries{{"https://c", "56"}};
        // The third entry repeats the first once its slash is cut. The survivor keeps its place
        // and the list is not sorted, so z stays ahead of y.
        QTest::newRow("order kept")
            << Entries{{"https://z", "56"}, {"https://y", "1"}, {"https://z/", "56"}}
            << Entries{{"https://z", "56"}, {"https://y", "1"}};
    }

    void eliminarRpcDuplicados() {
        QFETCH(Entries, input);
        QFETCH(Entries, expected);
        QCOMPARE(RpcRegistry::eliminarRpcDuplicados(input), expected);
    }

    void readChainId_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // -1: not an integer
        QTest::newRow("decimal") << "56" << qint64(56);
        QTest::newRow("plus") << "+56" << qint64(56);
        // Hexadecimal is accepted with either case of the prefix: 0x38 is 3 * 16 + 8 = 56.
        QTest::newRow("hex") << "0x38" << qint64(56);
        QTest::newRow("upper hex") << "0X38" << qint64(56);
        // A leading zero does not mean octal, which would give 5 * 8 + 6 = 46.
        QTest::newRow("leading zeros") << "056" << qint64(56);
        // Reading checks that the text is an integer, not that it is a sensible chain ID; callers
        // decide which numbers they accept.
        QTest::newRow("negative") << "-5" << qint64(-5);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("word") << "bsc" << qint64(-1);
        QTest::newRow("decimal point") << "56.0" << qint64(-1);
    }

    void readChainId() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        // An unreadable text gives an empty optional, folded here into -1. A table row for the
        // text "-1" would therefore look the same as an unreadable one.
        QCOMPARE(RpcRegistry::readChainId(text).value_or(-1), expected);
    }

    // With nothing stored, the list is loaded before the look-up, as at a real start, and the
    // look-up settles on the first entry.
    void firstRunKeepsTheBuiltInListAsWritten() {
        NidoHarness h;
        auto& state = h.make();
        QCoro::waitFor(state.loadRpcList());
        QCoro::waitFor(state.initializeRpcAndClient());
        // The built-in list skips the clean-up that a stored list goes through, so its URLs are
        // compared with any trailing slash still in place.
        QCOMPARE(state.rpcList(), builtInEntries());
        QCOMPARE(state.selectedRpcUrl(), kBuiltIn.first());
        QCOMPARE(state.selectedRpc(), std::optional<RpcEntry>(builtInEntries().first()));
        QCOMPARE(state.chainId(), 56);
        QCOMPARE(h.clientUrls, QStringList{kBuiltIn.first()});
        // Loading without a stored list writes none: the built-in entries stay out of the
        // preferences.
        QCOMPARE(h.preferences->listWrites(), 0);
        // The prices are read once the client exists.
        QCOMPARE(h.chain->priceReads, (QList<int>{1, 2, 3}));
    }

    void storedListReplacesTheBuiltInOneCleaned() {
        NidoHarness h;
        // Six stored texts give three entries. "not json" and "[1]" are no objects and are
        // skipped, the numeric chain ID 56 becomes the text "56", and the fifth repeats the first
        // once the slash is cut, so its 97 is lost.
        h.preferences->setStringList(
            QStringLiteral("rpcList"),
            {json("https://one.example/", "56"), QStringLiteral("not json"), QStringLiteral("[1]"),
             QStringLiteral("{\"url\":\"https://two.example\",\"chainId\":56}"),
             json("https://one.example", "97"), json("  https://three.example//", "56")});
        auto& state = h.make();
        QCoro::waitFor(state.loadRpcList());
        const Entries expected{{"https://one.example", "56"},
                               {"https://two.example", "56"},
                               {"https://three.example", "56"}};
        QCOMPARE(state.rpcList(), expected);
        // Loading also writes the cleaned list back, so the preferences match what is in memory
        // and the numeric chain ID is now stored as text.
        QCOMPARE(h.preferences->stringList(QStringLiteral("rpcList")),
                 std::optional<QStringList>({json("https://one.example", "56"),
                                             json("https://two.example", "56"),
                                             json("https://three.example", "56")}));
    }

    void storedEntriesAreCheckedAsTypedOnes() {
        NidoHarness h;
        // Two of the four are dropped on loading: the first because it is not https, the second
        // because it has no host. The huge chain ID is no reason to drop the third, so two entries
        // remain.
        h.preferences->setStringList(
            QStringLiteral("rpcList"),
            {json("http://plain.example", "56"), json("https://", "56"),
             QStringLiteral("{\"url\":\"https://big.example\",\"chainId\":1e300}"),
             json("https://good.example", "56")});
        auto& state = h.make();
        QCoro::waitFor(state.loadRpcList());
        QCOMPARE(state.rpcList().size(), 2);
        QCOMPARE(state.rpcList().first().url, QStringLiteral("https://big.example"));
        // A number no integer holds stays a text that reads as no chain ID.
        QVERIFY(!RpcRegistry::readChainId(state.rpcList().first().chainId));
        QCOMPARE(state.rpcList().last(), RpcEntry({"https://good.example", "56"}));
    }

    // These rows run without loadRpcList, so the stored choice is looked up in the built-in list.
    // A miss falls back to the first entry and is not reported as an error.
    void startUpLookUp_data() {
        QTest::addColumn<QString>("storedUrl");     // empty: none stored
        QTest::addColumn<QString>("storedChainId"); // empty: none stored
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << ""
                                        << "" << kBuiltIn.first();
        QTest::newRow("stored entry") << kBuiltIn.at(3) << "56" << kBuiltIn.at(3);
        // With no chain ID stored, the URL alone decides the match.
        QTest::newRow("url without chain ID") << kBuiltIn.at(4) << "" << kBuiltIn.at(4);
        // Once a chain ID is stored it has to match as well: the URL is in the list, but with 56,
        // not 97.
        QTest::newRow("other chain ID falls back") << kBuiltIn.at(3) << "97" << kBuiltIn.first();
        // The look-up compares URLs as written, without cleaning them. The seventh built-in URL
        // without its slash therefore finds no entry.
        QTest::newRow("slash dropped falls back")
            << RpcRegistry::normalizarRpcUrl(kBuiltIn.at(6)) << "56" << kBuiltIn.first();
    }

    void startUpLookUp() {
        QFETCH(QString, storedUrl);
        QFETCH(QString, storedChainId);
        QFETCH(QString, expected);
        NidoHarness h;
        if (!storedUrl.isEmpty()) {
            h.store->values()[QStringLiteral("selectedRpcUrl")] = storedUrl;
        }
        if (!storedChainId.isEmpty()) {
            h.store->values()[QStringLiteral("selectedRpcChainId")] = storedChainId;
        }
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        QCOMPARE(state.selectedRpcUrl(), expected);
        // One client is made, for the endpoint finally chosen; a stored choice that is not in the
        // list is not connected to first.
        QCOMPARE(h.clientUrls, QStringList{expected});
        QCOMPARE(state.chainId(), 56);
    }

    void startUpFallsBackToTheFirstEntryOfAStoredList() {
        NidoHarness h;
        h.preferences->setStringList(QStringLiteral("rpcList"),
                                     {json("https://mine.example", "56")});
        auto& state = h.make();
        // The list must be loaded before the look-up. Otherwise the built-in list would still be
        // in place and its first URL would be chosen.
        QCoro::waitFor(state.loadRpcList());
        QCoro::waitFor(state.initializeRpcAndClient());
        QCOMPARE(state.selectedRpcUrl(), QStringLiteral("https://mine.example"));
    }

    void unreadableSelectionUsesTheDefault() {
        NidoHarness h;
        // A failed read of the stored choice counts as no choice, so start-up goes on and still
        // ends with a client.
        h.store->failReadOf(QStringLiteral("selectedRpcUrl"));
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        QCOMPARE(state.selectedRpcUrl(), kBuiltIn.first());
        QVERIFY(state.hasChainClient());
    }

    void updateRpcSwitchesAndRemembers_data() {
        QTest::addColumn<QString>("chainIdText");
        QTest::addColumn<qint64>("chainId");
        QTest::newRow("56") << "56" << qint64(56);
        // 0x61 is 6 * 16 + 1 = 97. Unlike the add dialog, updateRpc does not insist on chain 56.
        QTest::newRow("hex") << "0x61" << qint64(97);
        // An unreadable chain ID falls back to 56 for the client, while the text itself is kept
        // and stored as given.
        QTest::newRow("not a number") << "abc" << qint64(56);
    }

    void updateRpcSwitchesAndRemembers() {
        QFETCH(QString, chainIdText);
        QFETCH(qint64, chainId);
        NidoHarness h;
        auto& state = h.make();
        // The upper-case scheme passes here, though the add dialog refuses it, and the URL is
        // neither cleaned nor changed in case.
        QCoro::waitFor(state.updateRpc(QStringLiteral("HTTPS://new.example"), chainIdText));
        QCOMPARE(state.selectedRpcUrl(), QStringLiteral("HTTPS://new.example"));
        QCOMPARE(state.chainId(), chainId);
        // The endpoint in use need not be in the list: it is reported with the URL and chain ID
        // text it was given.
        QCOMPARE(state.selectedRpc(),
                 std::optional<RpcEntry>(RpcEntry{"HTTPS://new.example", chainIdText}));
        // The URL is written before the chain ID. The tests of failing writes below rely on this
        // order.
        QCOMPARE(h.store->operations(),
                 (QStringList{"write selectedRpcUrl", "write selectedRpcChainId"}));
        QCOMPARE(h.store->values().value("selectedRpcChainId"), chainIdText);
        QCOMPARE(h.view.noticeTexts(), QStringList{"✅ RPC actualizado a: HTTPS://new.example"});
        QCOMPARE(h.view.notices.first().duration, 2000ms);
        // A switch reads no prices, in contrast to start-up, which reads those of 1, 2 and 3.
        QVERIFY(h.chain->priceReads.isEmpty());
    }

    void updateRpcRefusals_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("failWrite");
        QTest::addColumn<QString>("notice");
        const QString format = QStringLiteral("❌ Datos incorrectos, no te funcionarán. Asegúrate "
                                              "de incluir \"https://\" y un ChainId válidos.");
        // The first three rows fail the check of the URL and share one notice. The last has a good
        // URL, so it gets as far as the store and fails there with a different one.
        QTest::newRow("http") << "http://node.example" << false << format;
        QTest::newRow("no host") << "https://" << false << format;
        QTest::newRow("not a url") << "https://exa mple" << false << format;
        QTest::newRow("store write fails")
            << "https://node.example" << true
            << QStringLiteral("❌ Error al conectar con el nodo RPC.");
    }

    void updateRpcRefusals() {
        QFETCH(QString, url);
        QFETCH(bool, failWrite);
        QFETCH(QString, notice);
        NidoHarness h;
        if (failWrite) {
            h.store->failWriteOf(QStringLiteral("selectedRpcUrl"));
        }
        auto& state = h.make();
        QCoro::waitFor(state.updateRpc(url, QStringLiteral("56")));
        QCOMPARE(h.view.noticeTexts(), QStringList{notice});
        QCOMPARE(h.view.notices.first().duration, 5000ms);
        // When the URL cannot be written, the chain ID must not be left in the store without it.
        QVERIFY(h.store->values().isEmpty());
        // A refused URL changes nothing; a failed write keeps the switch already made.
        QCOMPARE(state.selectedRpcUrl(), failWrite ? url : kBuiltIn.first());
    }

    void rememberedChoiceIsWrittenWhole() {
        NidoHarness h;
        h.store->values()[QStringLiteral("selectedRpcUrl")] = kBuiltIn.at(1);
        h.store->values()[QStringLiteral("selectedRpcChainId")] = QStringLiteral("56");
        // The URL is written first, so this failure strikes when the store already holds the new
        // URL beside the old chain ID 56. An earlier choice is stored above so that there is
        // something to put back.
        h.store->failWriteOf(QStringLiteral("selectedRpcChainId"));
        auto& state = h.make();
        QCoro::waitFor(state.updateRpc(QStringLiteral("https://new.example"), "97"));
        QCOMPARE(h.view.noticeTexts(), QStringList{"❌ Error al conectar con el nodo RPC."});
        // The URL written first is put back: the two keys never name different endpoints.
        QCOMPARE(h.store->values().value("selectedRpcUrl"), kBuiltIn.at(1));
        QCOMPARE(h.store->values().value("selectedRpcChainId"), QStringLiteral("56"));
    }

    void rememberedChoiceOutlivesTheScreen() {
        NidoHarness h;
        // The call is deliberately not awaited: the state is destroyed while the switch is still
        // under way. The writes must still finish, but no notice may reach the view afterwards.
        h.make().updateRpc(QStringLiteral("https://new.example"), QStringLiteral("56"));
        h.state.reset();
        // The chain ID is written last, so once it is there the URL must be there too and can be
        // compared without waiting.
        QTRY_COMPARE(h.store->values().value("selectedRpcChainId"), QStringLiteral("56"));
        QCOMPARE(h.store->values().value("selectedRpcUrl"), QStringLiteral("https://new.example"));
        QVERIFY(h.view.notices.isEmpty());
    }

    // A row can break several rules, and its notice shows which check comes first: chain ID, then
    // empty URL, then scheme, then host, then duplicates. With both fields empty the chain ID is
    // what gets reported.
    void addDialogChecksInOrder_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("chainId");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("seconds");
        const QString mainnet =
            QStringLiteral("❌ Solo se permiten RPC de BNB Chain Mainnet (Chain ID 56).");
        const QString scheme = QStringLiteral("❌ La URL del RPC debe comenzar con \"https://\".");
        QTest::newRow("both empty") << ""
                                    << "" << mainnet << 3;
        QTest::newRow("chain 97 with empty url") << ""
                                                 << "97" << mainnet << 3;
        // A URL of blanks counts as empty. The chain ID has to be 56 for this check to be reached
        // at all.
        QTest::newRow("empty url") << "  "
                                   << "56"
                                   << "❌ Debes completar ambos campos." << 2;
        QTest::newRow("http") << "http://x.example"
                              << "56" << scheme << 3;
        // 0x38 reads as 56 and passes, so the refusal comes from the scheme, which must be in
        // lower case here.
        QTest::newRow("upper-case scheme") << "HTTPS://x.example"
                                           << "0x38" << scheme << 3;
        QTest::newRow("no host") << "https://"
                                 << "56"
                                 << "❌ URL inválida. Debe incluir un dominio o dirección válida."
                                 << 3;
        // The typed URL and the listed ones are compared in cleaned form, so neither an added
        // slash nor a missing one hides a duplicate.
        QTest::newRow("built-in but slash") << kBuiltIn.first() + "/"
                                            << "56"
                                            << "⚠️ Este RPC ya está agregado." << 3;
        QTest::newRow("built-in without slash") << "https://f.example"
                                                << "56"
                                                << "⚠️ Este RPC ya está agregado." << 3;
    }

    void addDialogChecksInOrder() {
        QFETCH(QString, url);
        QFETCH(QString, chainId);
        QFETCH(QString, notice);
        QFETCH(int, seconds);
        NidoHarness h;
        auto& state = h.make();
        state.setRpcUrlText(url);
        state.setRpcChainIdText(chainId);
        // A false result means nothing was added. The list and both typed texts stay as they were,
        // so the player can correct the input and save again.
        QVERIFY(!state.guardarNuevoRpc());
        QCOMPARE(h.view.noticeTexts(), QStringList{notice});
        QCOMPARE(h.view.notices.first().duration, std::chrono::milliseconds(seconds * 1000));
        QCOMPARE(state.rpcList(), builtInEntries());
        QCOMPARE(state.rpcUrlText(), url);
        QCOMPARE(state.rpcChainIdText(), chainId);
    }

    void addedEndpointIsStoredAndSelected() {
        NidoHarness h;
        auto& state = h.make();
        state.setRpcUrlText(QStringLiteral("  https://mine.example:8545/rpc//  "));
        // The chain ID is trimmed but not rewritten: it is stored as "+56" and reads as 56.
        state.setRpcChainIdText(QStringLiteral(" +56 "));
        QVERIFY(state.guardarNuevoRpc());
        const RpcEntry added{"https://mine.example:8545/rpc", "+56"};
        // The nine built-in entries plus the new one, added at the end.
        QCOMPARE(state.rpcList().size(), 10);
        QCOMPARE(state.rpcList().last(), added);
        // The stored list is already up to date when guardarNuevoRpc returns; nothing has been
        // waited for yet.
        QCOMPARE(h.preferences->stringList(QStringLiteral("rpcList"))->last(),
                 json(added.url, added.chainId));
        // Selecting the new endpoint goes on after guardarNuevoRpc has returned, so its notice,
        // the second, has to be waited for.
        QTRY_COMPARE(h.view.notices.size(), 2);
        QCOMPARE(h.view.noticeTexts(),
                 (QStringList{"✅ RPC agregado correctamente: https://mine.example:8545/rpc",
                              "✅ RPC actualizado a: https://mine.example:8545/rpc"}));
        QCOMPARE(state.selectedRpc(), std::optional<RpcEntry>(added));
        QCOMPARE(state.chainId(), 56);
        QVERIFY(state.rpcUrlText().isEmpty() && state.rpcChainIdText().isEmpty());
    }

    void cancelClearsTheFields() {
        NidoHarness h;
        auto& state = h.make();
        state.setRpcUrlText(QStringLiteral("https://x"));
        state.setRpcChainIdText(QStringLiteral("56"));
        // Cancelling empties both fields, so the next add dialog starts blank.
        state.cancelarNuevoRpc();
        QVERIFY(state.rpcUrlText().isEmpty() && state.rpcChainIdText().isEmpty());
    }

    void deletion_data() {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("not in use") << false << true;
        QTest::newRow("in use") << true << true;
        QTest::newRow("answered no") << true << false;
    }

    void deletion() {
        QFETCH(bool, inUse);
        QFETCH(bool, answerYes);
        NidoHarness h;
        // Eleven entries: the built-in ones at 0 to 8, the one to delete at 9, and another at 10
        // to show that what follows it survives.
        const Entries stored = builtInEntries() + Entries{{"https://mine.example", "56"},
                                                          {"https://other.example", "56"}};
        QStringList texts;
        for (const RpcEntry& e : stored) {
            texts.append(json(e.url, e.chainId));
        }
        h.preferences->setStringList(QStringLiteral("rpcList"), texts);
        // Just the URL is stored, so it alone decides the start-up match. The look-up runs over
        // the cleaned list, so the URL used here must be one that cleaning leaves unchanged.
        h.store->values()[QStringLiteral("selectedRpcUrl")] =
            inUse ? QStringLiteral("https://mine.example") : kBuiltIn.at(2);
        auto& state = h.make();
        QCoro::waitFor(state.loadRpcList());
        QCoro::waitFor(state.initializeRpcAndClient());
        const QString selectedBefore = state.selectedRpcUrl();
        // Loading cleans the stored list, so the expected list has to be cleaned the same way.
        const Entries loaded = RpcRegistry::eliminarRpcDuplicados(stored);
        h.view.answerYes = answerYes;

        // The argument is a position in the list. The player is asked about that entry's URL
        // first, and a "no" leaves the list alone and shows no notice.
        QCoro::waitFor(state.eliminarRpc(9));
        QCOMPARE(h.view.questions, QStringList{"https://mine.example"});
        if (!answerYes) {
            QCOMPARE(state.rpcList(), loaded);
            QVERIFY(h.view.notices.isEmpty());
            return;
        }
        // Entries 0 to 8 and the former entry 10 remain, ten in all.
        QCOMPARE(state.rpcList(), loaded.first(9) + loaded.last(1));
        QCOMPARE(h.preferences->stringList(QStringLiteral("rpcList"))->size(), 10);
        QCOMPARE(h.view.notices.first().text, QStringLiteral("RPC eliminado correctamente"));
        QCOMPARE(h.view.notices.first().duration, 2000ms);
        if (inUse) {
            // Deleting the endpoint in use also switches to the first entry. That switch gives a
            // notice of its own, which comes later than the one about the deletion.
            QTRY_COMPARE(h.view.notices.size(), 2);
            QCOMPARE(state.selectedRpcUrl(), kBuiltIn.first());
            QCOMPARE(state.selectedRpc(), std::optional<RpcEntry>(builtInEntries().first()));
            // The replacement is remembered as well, so the next start does not look for the
            // deleted endpoint.
            QCOMPARE(h.store->values().value("selectedRpcUrl"), kBuiltIn.first());
        } else {
            QCOMPARE(state.selectedRpcUrl(), selectedBefore);
            QCOMPARE(state.selectedRpc(), std::optional<RpcEntry>(builtInEntries().at(2)));
        }
    }

    void deletingAnEntryAlreadyGoneSaysNothing() {
        NidoHarness h;
        const QString mine = json("https://mine.example", "56");
        h.preferences->setStringList(QStringLiteral("rpcList"),
                                     {json(kBuiltIn.first(), "56"), mine});
        auto& state = h.make();
        QCoro::waitFor(state.loadRpcList());
        // Runs while the question is open: the list shrinks from two entries to one, so position
        // 1, which the question was about, no longer exists when the answer arrives.
        h.view.whileAsking = [&] {
            h.preferences->setStringList(QStringLiteral("rpcList"), {json(kBuiltIn.first(), "56")});
            QCoro::waitFor(state.loadRpcList());
        };
        QCoro::waitFor(state.eliminarRpc(1));
        // The remaining entry is not deleted in its place, and no success is claimed.
        QCOMPARE(state.rpcList().size(), 1);
        QVERIFY(h.view.notices.isEmpty());
    }
};

// No widgets are involved, so a core application is enough. Its event loop is still needed by the
// coroutines and the waiting checks.
QTEST_GUILESS_MAIN(NidoRpcRegistryTest)
#include "nido_rpc_registry_test.moc"
