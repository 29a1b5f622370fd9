// The one name matcher of every import: names as other programs write them,
// split cards, set codes and names, and what the import reports.

#include "carddb/namematcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only Id, Name and Edition are set, which is all the matcher's lookups need here; every other
// field keeps its default.
TKaart card(const char *id, const QString &name, const char *edition)
{
    TKaart k;
    k.Id = QString::fromLatin1(id);
    k.Name = name;
    k.Edition = QString::fromLatin1(edition);
    return k;
}

// A small catalogue in set-list order: Bolt in three sets (the last one read
// is the Premium Deck Series printing), accented and ligature names, a split
// card stored as two halves under one Id, one stored with its joined name,
// and two names that differ only in case; three Forests of one set told
// apart by their collector numbers, and a card of a set beyond the program's
// own 102.
CardTable catalogue()
{
    // Append order matters, because an exact name without a set takes the last printing read. For
    // Bolt that is Id 10.
    CardTable t;
    t.append(card("1", QStringLiteral("Lightning Bolt"), "Limited Edition Alpha"));
    t.append(card("2", QStringLiteral("Counterspell"), "Limited Edition Alpha"));
    t.append(card("3", QStringLiteral("Lightning Bolt"), "Magic 2010"));
    t.append(card("4", QStringLiteral("Jötun Grunt"), "Magic 2010"));
    t.append(card("5", QStringLiteral("Juzám Djinn"), "Arabian Nights"));
    t.append(card("6", QStringLiteral("Æther Storm"), "Alliances"));
    t.append(card("7", QStringLiteral("Fire"), "Apocalypse"));
    // Same Id as Fire: the two halves of one split card are two rows.
    t.append(card("7", QStringLiteral("Ice"), "Apocalypse"));
    t.append(card("8", QStringLiteral("Kaya\u2019s Guile"), "Alliances"));
    t.append(card("9", QStringLiteral("Wear // Tear"), "Alara Reborn"));
    t.append(card("10", QStringLiteral("Lightning Bolt"), "Premium Deck Series: Fire and Lightning"));
    // This name begins with "Ice", yet the lone name "Ice" still finds the split card's half, so a
    // prefix is not a match.
    t.append(card("11", QStringLiteral("Ice Age Thing"), "Alliances"));
    t.append(card("20", QStringLiteral("Forest"), "Limited Edition Alpha"));
    t.append(card("21", QStringLiteral("Forest"), "Limited Edition Alpha"));
    t.append(card("22", QStringLiteral("Forest"), "Limited Edition Alpha"));
    // Dominaria United is known only through the set index that writeFacts puts in the data root.
    t.append(card("30", QStringLiteral("Temporary Lockdown"), "Dominaria United"));
    return t;
}

// A failing QVERIFY or QCOMPARE returns from this helper only, so the caller carries on, but the
// test is still marked failed.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The card facts of that catalogue: a set index naming the set beyond the
// 102 and the collector numbers of some printings.
void writeFacts(const QString &db)
{
    using namespace CardFacts;
    // The index names only DMU. The other set codes used below are still found, as the rows of
    // find_data show.
    put(db + QStringLiteral("/sets.idx"),
        setIndexBytes({{QStringLiteral("DMU"), QStringLiteral("Dominaria United"), QStringLiteral("Dominaria_United"),
                        QDate(2022, 9, 9), QStringLiteral("expansion"), 1, -1}}));
    // The two empty strings and "normal" are the same for every printing here; only id, name, code
    // and collector number vary.
    auto p = [](const char *id, const char *name, const char *code, const char *number) {
        return Printing{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(code),
                        QString::fromLatin1(number), QString(), QString(), QStringLiteral("normal")};
    };
    // Both halves of the split card share Id 7 and number 128. The three Forests hold 294 to 296.
    // Counterspell and the Premium Deck Series Bolt have no printing, so no number can pick them.
    put(db + QStringLiteral("/printings.idx"),
        printingsBytes({p("1", "Lightning Bolt", "LEA", "161"), p("3", "Lightning Bolt", "M10", "146"),
                        p("7", "Fire", "APC", "128"), p("7", "Ice", "APC", "128"), p("20", "Forest", "LEA", "294"),
                        p("21", "Forest", "LEA", "295"), p("22", "Forest", "LEA", "296"),
                        p("30", "Temporary Lockdown", "DMU", "32")}));
}

} // namespace

class TestNameMatcher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void find_data();
    void find();
    void firstOfTwoLooseNamesWins();
    void numbersNeedTheirIndex();
    void sharedMatcherFollowsTheTable();

private:
    // The folder lives as long as the test object, so the facts files stay on disk for every test
    // function.
    QTemporaryDir m_dir;
    CardFacts::Store m_facts;
};

// This runs once before all other tests. The facts must be written before setFolder reads the
// folder, and any problems it reports are printed as the failure message.
void TestNameMatcher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFacts(m_dir.path());
    m_facts.setFolder(m_dir.path());
    QVERIFY2(m_facts.problems().isEmpty(), qPrintable(m_facts.problems().join('\n')));
}

void TestNameMatcher::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("number");      // collector number, empty: none given
    QTest::addColumn<QString>("id");          // the card found, empty: none
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("report");      // what the import says, empty: nothing

    const QString pds = QStringLiteral("Premium Deck Series: Fire and Lightning");
    // Exact name and no set means table order decides: Bolt's last row is Id 10, and an exact
    // match reports nothing.
    QTest::newRow("exact takes the last printing") << "Lightning Bolt" << "" << "" << "10" << pds << "";
    // Any loosened match reports "written → catalogue name". The case-only difference here still
    // lands on the last printing.
    QTest::newRow("other letter case") << "lightning bolt" << "" << "" << "10" << pds << "lightning bolt \u2192 Lightning Bolt";
    QTest::newRow("upper case") << "COUNTERSPELL" << "" << "" << "2" << "Limited Edition Alpha"
                                << "COUNTERSPELL \u2192 Counterspell";
    QTest::newRow("no accent") << "Juzam Djinn" << "" << "" << "5" << "Arabian Nights" << "Juzam Djinn \u2192 Juzám Djinn";
    QTest::newRow("umlaut dropped") << "Jotun Grunt" << "" << "" << "4" << "Magic 2010" << "Jotun Grunt \u2192 Jötun Grunt";
    QTest::newRow("AE for the ligature") << "AEther Storm" << "" << "" << "6" << "Alliances"
                                         << "AEther Storm \u2192 Æther Storm";
    QTest::newRow("plain A for the ligature") << "Aether Storm" << "" << "" << "6" << "Alliances"
                                              << "Aether Storm \u2192 Æther Storm";
    QTest::newRow("straight apostrophe") << "Kaya's Guile" << "" << "" << "8" << "Alliances"
                                         << "Kaya's Guile \u2192 Kaya\u2019s Guile";
    // Trimmed blanks alone give no report, unlike a change of case or accent.
    QTest::newRow("blanks around the name") << "  Counterspell " << "" << "" << "2" << "Limited Edition Alpha"
                                            << "";
    // A joined split name finds the row of the first half, "Fire", and the report says it is the
    // card with both halves.
    QTest::newRow("split card joined") << "Fire // Ice" << "" << "" << "7" << "Apocalypse"
                                       << "Fire // Ice \u2192 Fire (the card with both halves)";
    QTest::newRow("split card with one slash") << "fire/ice" << "" << "" << "7" << "Apocalypse"
                                               << "fire/ice \u2192 Fire (the card with both halves)";
    // "Ice" is itself a catalogue name, so it is an exact match with nothing to report.
    QTest::newRow("second half alone") << "Ice" << "" << "" << "7" << "Apocalypse" << "";
    // A single slash matches the catalogue's joined "Wear // Tear"; since that name is whole there
    // is no both-halves note.
    QTest::newRow("joined name in the catalogue") << "Wear/Tear" << "" << "" << "9" << "Alara Reborn"
                                                  << "Wear/Tear \u2192 Wear // Tear";
    // One half of a joined name finds the joined card and gets the both-halves note.
    QTest::newRow("half of a joined name") << "tear" << "" << "" << "9" << "Alara Reborn"
                                           << "tear \u2192 Wear // Tear (the card with both halves)";
    // With a set, the report adds edition and collector number. It leaves out the card name when
    // the name was written exactly; compare the next row, where a case change brings it back.
    QTest::newRow("set code lower case") << "Lightning Bolt" << "lea" << "" << "1" << "Limited Edition Alpha"
                                         << "Lightning Bolt (lea) \u2192 Limited Edition Alpha, 161";
    QTest::newRow("set code") << "lightning bolt" << "M10" << "" << "3" << "Magic 2010"
                              << "lightning bolt (M10) \u2192 Lightning Bolt, Magic 2010, 146";
    // Naming the set by its display form, with an exact name, is not reported.
    QTest::newRow("set by its display form") << "Lightning Bolt" << "Magic 2010" << "" << "3" << "Magic 2010" << "";
    QTest::newRow("set by another name") << "Lightning Bolt" << "magic 2010 core set" << "" << "3" << "Magic 2010"
                                         << "Lightning Bolt (magic 2010 core set) \u2192 Magic 2010, 146";
    // A set without that card falls back to the card's last printing and says so.
    QTest::newRow("set without that card") << "Counterspell" << "M10" << "" << "2" << "Limited Edition Alpha"
                                           << "Counterspell (M10) \u2192 Limited Edition Alpha (no printing in "
                                              "\"M10\" is known; the last printing was taken)";
    // An unknown set code falls back the same way, here to Id 10, the last Bolt.
    QTest::newRow("unknown set") << "Lightning Bolt" << "zzz" << "" << "10" << pds
                                 << "Lightning Bolt (zzz) \u2192 " + pds
                                        + " (no printing in \"zzz\" is known; the last printing was taken)";
    const QString lea = QStringLiteral("Limited Edition Alpha");
    QTest::newRow("number picks the printing") << "forest" << "LEA" << "295" << "21" << lea
                                               << "forest (LEA) 295 \u2192 Forest, Limited Edition Alpha, 295";
    // "0296" matches the stored 296, and the report shows the stored form.
    QTest::newRow("number with a leading zero") << "Forest" << "lea" << "0296" << "22" << lea
                                                << "Forest (lea) 0296 \u2192 Limited Edition Alpha, 296";
    QTest::newRow("number and the set's own name") << "Forest" << "Limited Edition Alpha" << "295" << "21" << lea
                                                   << "";
    // An unknown number takes the set's first printing, Forest 294 (Id 20), with a note.
    QTest::newRow("number not known") << "Forest" << "LEA" << "999" << "20" << lea
                                      << "Forest (LEA) 999 \u2192 Limited Edition Alpha, 294 (collector number 999 "
                                         "not found; the set's first printing was taken)";
    // 294 belongs to a Forest, so it does not pick Bolt; Bolt's first printing in the set, 161, is
    // taken.
    QTest::newRow("number of another card") << "Lightning Bolt" << "LEA" << "294" << "1" << lea
                                            << "Lightning Bolt (LEA) 294 \u2192 Limited Edition Alpha, 161 (collector "
                                               "number 294 not found; the set's first printing was taken)";
    QTest::newRow("number not known, set named as written")
        << "Forest" << "Limited Edition Alpha" << "7" << "20" << lea
        << "Forest (Limited Edition Alpha) 7 \u2192 Limited Edition Alpha, 294 (collector number 7 not found; the "
           "set's first printing was taken)";
    // Without a set the number is ignored: the last Forest (Id 22) is taken and nothing is
    // reported.
    QTest::newRow("number without a set picks nothing") << "Forest" << "" << "295" << "22" << lea << "";
    QTest::newRow("split card by set and number") << "Fire // Ice" << "apc" << "128" << "7" << "Apocalypse"
                                                  << "Fire // Ice (apc) 128 \u2192 Fire, Apocalypse, 128 (the card "
                                                     "with both halves)";
    // The second half named exactly by set and number reports only edition and number.
    QTest::newRow("second half by set and number") << "Ice" << "APC" << "128" << "7" << "Apocalypse"
                                                   << "Ice (APC) 128 \u2192 Apocalypse, 128";
    // The code "dmu" is known only from the set index written in writeFacts.
    QTest::newRow("set beyond the 102 by code") << "temporary lockdown" << "dmu" << "" << "30" << "Dominaria United"
                                                << "temporary lockdown (dmu) \u2192 Temporary Lockdown, Dominaria "
                                                   "United, 32";
    QTest::newRow("set beyond the 102 by name") << "Temporary Lockdown" << "dominaria united" << "32" << "30"
                                                << "Dominaria United"
                                                << "Temporary Lockdown (dominaria united) 32 \u2192 Dominaria "
                                                   "United, 32";
    // A near name, an empty name, a prefix and reversed halves all find nothing, and describe then
    // returns an empty report.
    QTest::newRow("unknown name") << "Lightning Bolts" << "" << "" << "" << "" << "";
    QTest::newRow("empty name") << "" << "lea" << "" << "" << "" << "";
    QTest::newRow("half of a name is no card") << "Lightning" << "" << "" << "" << "" << "";
    QTest::newRow("halves the wrong way round") << "Ice // Fire" << "" << "" << "" << "" << "";
}

void TestNameMatcher::find()
{
    QFETCH(QString, name);
    QFETCH(QString, set);
    QFETCH(QString, number);
    QFETCH(QString, id);
    QFETCH(QString, edition);
    QFETCH(QString, report);
    // Each row gets a fresh catalogue and matcher, so no row depends on another.
    const CardTable cards = catalogue();
    const NameMatcher matcher(cards, m_facts);
    const NameMatcher::Match m = matcher.find(name, set, number);
    // found() must agree with whether the row names an Id; entry is then the position of the card
    // in cards.
    QCOMPARE(m.found(), !id.isEmpty());
    if (m.found()) {
        QCOMPARE(cards.at(m.entry).Id, id);
        QCOMPARE(cards.at(m.entry).Edition, edition);
    }
    // describe is checked even for a miss, where the expected report is empty.
    QCOMPARE(matcher.describe(name, set, number, m), report);
}

void TestNameMatcher::firstOfTwoLooseNamesWins()
{
    CardTable t;
    t.append(card("1", QStringLiteral("Ghazbán Ogre"), "Arabian Nights"));
    t.append(card("2", QStringLiteral("Ghazban Ogre"), "Alliances"));
    // Without a facts store the matcher works from names and editions alone.
    const NameMatcher matcher(t);
    // Written one way, each name is itself; only a name that fits neither
    // exactly nor by case falls to the first of them.
    QCOMPARE(matcher.find(QStringLiteral("Ghazban Ogre")).entry, 2);
    QCOMPARE(matcher.find(QStringLiteral("GHAZBAN OGRE")).entry, 2);
    QCOMPARE(matcher.find(QStringLiteral("ghazbán ogre")).entry, 1);
    // A no-break space fits neither name exactly nor by case, so it falls to entry 1.
    QCOMPARE(matcher.find(QStringLiteral("Ghazban\u00a0Ogre")).entry, 1);
}

void TestNameMatcher::numbersNeedTheirIndex()
{
    // A data root of set files alone (no printings index): a number picks
    // nothing, and the report does not call it lost, since none is known.
    QTemporaryDir empty;
    // The empty folder has no printings index. The number then picks nothing: Forest Id 20 is
    // taken, numberFound stays false, and the report has no number and no note.
    CardFacts::Store bare;
    bare.setFolder(empty.path());
    const CardTable cards = catalogue();
    const NameMatcher matcher(cards, bare);
    const NameMatcher::Match m = matcher.find(QStringLiteral("Forest"), QStringLiteral("LEA"), QStringLiteral("295"));
    QCOMPARE(cards.at(m.entry).Id, QStringLiteral("20"));
    QVERIFY(!m.numberFound);
    QCOMPARE(matcher.describe(QStringLiteral("Forest"), QStringLiteral("LEA"), QStringLiteral("295"), m),
             QStringLiteral("Forest (LEA) 295 \u2192 Limited Edition Alpha"));
}

void TestNameMatcher::sharedMatcherFollowsTheTable()
{
    CardTable t = catalogue();
    // of() hands out a shared matcher for the table, compared here by pointer.
    const auto first = NameMatcher::of(t);
    QCOMPARE(NameMatcher::of(t), first);   // unchanged: the same index
    QVERIFY(!first->find(QStringLiteral("Ornithopter")).found());
    // Changing the table makes of() build a new matcher that sees the added card.
    t.append(card("12", QStringLiteral("Ornithopter"), "Antiquities"));
    const auto second = NameMatcher::of(t);
    QVERIFY(second != first);
    QCOMPARE(t.at(second->find(QStringLiteral("ornithopter")).entry).Id, QStringLiteral("12"));
    // A separate table with the catalogue's contents gets its own matcher, which does not know
    // Ornithopter.
    const CardTable other = catalogue();
    QVERIFY(!NameMatcher::of(other)->find(QStringLiteral("Ornithopter")).found());
}

QTEST_GUILESS_MAIN(TestNameMatcher)
#include "tst_namematcher.moc"
