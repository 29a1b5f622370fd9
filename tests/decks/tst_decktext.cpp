// Deck import and export: the Magic Workstation text, its import, plain
// decklists, set codes in brackets, own deck files with every header form,
// refused names and damaged texts (nothing written), and the export target.

#include "decks/decktext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CardTable catalogue()
{
    CardTable t;
    for (const char *n : {"Lightning Bolt", "Llanowar Elves", "Forest", "Fire // Ice"}) {
        TKaart k;
        k.Id = QString::number(t.count() + 1);
        k.Name = QString::fromLatin1(n);
        t.append(k);
    }
    return t;
}

struct Root {
    QTemporaryDir dir;
    Root()
    {
        for (const char *sub : {"Decks/Added", "Decks/Boxed", "Decks/Pre", "in"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    }
    QString path(const QString &rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString write(const QString &rel, const QByteArray &bytes) const
    {
        QFile f(path(rel));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path(rel);
    }
    QByteArray read(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList userDecks() const
    {
        return QDir(path(QStringLiteral("Decks/Added"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

QString linesText(const std::vector<DeckText::Line> &lines)
{
    QStringList out;
    for (const DeckText::Line &l : lines)
        out << QStringLiteral("%1 %2 %3").arg(l.part == Deck::Main ? "main" : "side", l.count, l.name);
    return out.join(QLatin1Char('|'));
}

Deck deckOf(const QList<QPair<QString, QString>> &main, const QList<QPair<QString, QString>> &side)
{
    const CardTable cat = catalogue();
    Deck d;
    for (const auto &r : main)
        d.appendRow(Deck::Main, r.first, r.second, cat);
    for (const auto &r : side)
        d.appendRow(Deck::Sideboard, r.first, r.second, cat);
    return d;
}

} // namespace

class TestDeckText : public QObject {
    Q_OBJECT
private slots:
    void workstationLayout_data();
    void workstationLayout();
    void workstationExportImportsBack();
    void decklists_data();
    void decklists();
    void ownFileHeaderForms_data();
    void ownFileHeaderForms();
    void importRefusesAndWritesNothing_data();
    void importRefusesAndWritesNothing();
    void importRefusesUnsafeLines_data();
    void importRefusesUnsafeLines();
    void importReportsUnknownCards();
    void exportTarget_data();
    void exportTarget();
    void exportNeverOverwritesADeck();
};

void TestDeckText::workstationLayout_data()
{
    QTest::addColumn<bool>("withSideboard");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no sideboard") << false
                                  << QByteArray("//NAME: Red Burn\n\n    4 Lightning Bolt\n    20 Forest\n"
                                                "    1 Unknown Card\n");
    QTest::newRow("with sideboard") << true
                                    << QByteArray("//NAME: Red Burn\n\n    4 Lightning Bolt\n    20 Forest\n"
                                                  "    1 Unknown Card\n//Sideboard:\nSB: 2 Fire // Ice\n"
                                                  "SB: 1 Lightning Bolt\n");
}

void TestDeckText::workstationLayout()
{
    QFETCH(bool, withSideboard);
    const QList<QPair<QString, QString>> side = {{"2", "Fire // Ice"}, {"1", "Lightning Bolt"}};
    const Deck d = deckOf({{"4", "Lightning Bolt"}, {"20", "Forest"}, {"1", "Unknown Card"}},
                          withSideboard ? side : QList<QPair<QString, QString>>());
    QTEST(DeckText::workstationText(d, QStringLiteral("Red Burn")), "expected");
}

void TestDeckText::workstationExportImportsBack()
{
    Root root;
    const Deck d = deckOf({{"4", "Lightning Bolt"}, {"20", "Forest"}}, {{"2", "Fire // Ice"}});
    const QString file = root.write(QStringLiteral("in/export.dec"), DeckText::workstationText(d, QStringLiteral("Burn")));
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, QStringLiteral("Burn"));
    QCOMPARE(r.mainCards, 24);
    QCOMPARE(r.sideCards, 2);
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Burn.dec")),
             QByteArray("#VellumTrove Deck\n#NAME: Burn\n4;Lightning Bolt\n20;Forest\nSB;2;Fire // Ice\n"));
    Deck back;
    QVERIFY(back.read(r.path, DeckGroup::User, catalogue()));
    QCOMPARE(back.KaartenInDeck(), 24);
    QCOMPARE(back.KaartenInSideboard(), 2);
}

void TestDeckText::decklists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lines");
    QTest::newRow("plain counts") << QByteArray("4 Lightning Bolt\n20 Forest\n") << int(DeckText::Parsed::Plain)
                                  << "list" << "main 4 Lightning Bolt|main 20 Forest";
    QTest::newRow("x counts") << QByteArray("4x Lightning Bolt\n2X Forest\n") << int(DeckText::Parsed::Plain) << "list"
                              << "main 4 Lightning Bolt|main 2 Forest";
    QTest::newRow("sideboard line") << QByteArray("4 Lightning Bolt\n\nSideboard\n2 Forest\n")
                                    << int(DeckText::Parsed::Plain) << "list"
                                    << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("sideboard heading with colon, main heading")
        << QByteArray("Deck\n4 Lightning Bolt\nSideboard:\n2 Forest\n") << int(DeckText::Parsed::Plain) << "list"
        << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("SB prefix") << QByteArray("4 Lightning Bolt\nSB: 2 Forest\n") << int(DeckText::Parsed::Plain)
                               << "list" << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("comments and blanks")
        << QByteArray("// Burn, by a friend\n# sorted\n\n   4 Lightning Bolt   \r\n\r\n") << int(DeckText::Parsed::Plain)
        << "list" << "main 4 Lightning Bolt";
    QTest::newRow("same card twice") << QByteArray("2 Forest\n3 Forest\n") << int(DeckText::Parsed::Plain) << "list"
                                     << "main 5 Forest";
    QTest::newRow("workstation with set codes")
        << QByteArray("//NAME: Coded\n\n    4 [M10] Lightning Bolt\n    20 [ZEN] Forest\n//Sideboard:\n"
                      "SB: 2 [APC] Fire // Ice\n")
        << int(DeckText::Parsed::Workstation) << "Coded" << "main 4 Lightning Bolt|main 20 Forest|side 2 Fire // Ice";
    QTest::newRow("workstation sideboard comment switches part")
        << QByteArray("//NAME: Two\n\n    1 Forest\n// Sideboard\n    3 Lightning Bolt\n")
        << int(DeckText::Parsed::Workstation) << "Two" << "main 1 Forest|side 3 Lightning Bolt";
    QTest::newRow("workstation without a name") << QByteArray("//NAME: \n\n    1 Forest\n")
                                                << int(DeckText::Parsed::Workstation) << "list" << "main 1 Forest";
}

void TestDeckText::decklists()
{
    QFETCH(QByteArray, text);
    const DeckText::Parsed p = DeckText::parse(text, QStringLiteral("/somewhere/list.txt"));
    QVERIFY2(p.ok(), qPrintable(p.error));
    QTEST(int(p.kind), "kind");
    QTEST(p.name, "name");
    QTEST(linesText(p.lines), "lines");
}

void TestDeckText::ownFileHeaderForms_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("import form") << QByteArray("#VellumTrove Deck\n#NAME: Imported Name\n") << "Imported Name";
    QTest::newRow("new deck form") << QByteArray("#VellumTrove Deck\n#Fresh Deck\n") << "Fresh Deck";
    QTest::newRow("rewrite form, name from file") << QByteArray("VellumTrove Deck\n#Fileversion 0.02\n") << "From File";
}

void TestDeckText::ownFileHeaderForms()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    Root root;
    const QByteArray text = header + "4;Lightning Bolt\n\nSB;1;Forest\n";
    const QString file = root.write(QStringLiteral("in/From File.dec"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, name);
    QCOMPARE(r.mainCards, 4);
    QCOMPARE(r.sideCards, 1);
    // A deck file of this program comes in byte for byte.
    QCOMPARE(root.read(QStringLiteral("Decks/Added/") + name + QStringLiteral(".dec")), text);
}

void TestDeckText::importRefusesAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");
    QTest::newRow("name exists (workstation)") << QByteArray("//NAME: Taken\n\n    1 Forest\n")
                                               << int(DeckText::ImportResult::NameExists);
    QTest::newRow("name exists (own file)") << QByteArray("#VellumTrove Deck\n#NAME: Taken\n1;Forest\n")
                                            << int(DeckText::ImportResult::NameExists);
    QTest::newRow("name leaves the folder") << QByteArray("//NAME: ../x\n\n    1 Forest\n")
                                            << int(DeckText::ImportResult::BadName);
    QTest::newRow("name with slash") << QByteArray("#VellumTrove Deck\n#NAME: a/b\n1;Forest\n")
                                     << int(DeckText::ImportResult::BadName);
    QTest::newRow("name dot dot") << QByteArray("//NAME: ..\n\n    1 Forest\n") << int(DeckText::ImportResult::BadName);
    QTest::newRow("hidden name") << QByteArray("//NAME: .hidden\n\n    1 Forest\n") << int(DeckText::ImportResult::BadName);
    QTest::newRow("hidden name (own file)") << QByteArray("#VellumTrove Deck\n#NAME: ...\n1;Forest\n")
                                            << int(DeckText::ImportResult::BadName);
    QTest::newRow("line without count") << QByteArray("//NAME: Fine\n\n    Forest\n")
                                        << int(DeckText::ImportResult::Damaged);
    QTest::newRow("count without blank") << QByteArray("4Lightning Bolt\n") << int(DeckText::ImportResult::Damaged);
    QTest::newRow("zero copies") << QByteArray("0 Forest\n") << int(DeckText::ImportResult::Damaged);
    QTest::newRow("own file with damaged line") << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\nfour;Bolt\n")
                                                << int(DeckText::ImportResult::Damaged);
}

void TestDeckText::importRefusesAndWritesNothing()
{
    QFETCH(QByteArray, text);
    Root root;
    const QByteArray taken = "VellumTrove Deck\n#Fileversion 0.02\n3;Lightning Bolt\n";
    root.write(QStringLiteral("Decks/Added/Taken.dec"), taken);
    const QString file = root.write(QStringLiteral("in/list.dec"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QTEST(int(r.status), "status");
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(root.userDecks(), QStringList{"Taken.dec"});
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Taken.dec")), taken);
    QVERIFY(!QFileInfo::exists(root.path(QStringLiteral("Decks/x.dec"))));
    QVERIFY(!QFileInfo::exists(root.path(QStringLiteral("Decks/Added/a"))));
}

void TestDeckText::importRefusesUnsafeLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    // A control character in a card name would change the deck file's lines.
    QTest::newRow("carriage return inside a name (workstation)")
        << QByteArray("//NAME: Fine\n\n    4 Evil\r[184\n") << 3;
    QTest::newRow("escape in a name (plain list)") << QByteArray("4 Forest\n2 Bolt\x1b[2J\n") << 2;
    QTest::newRow("NEL in a sideboard name") << QByteArray("4 Forest\nSB: 1 Fire \xC2\x85 Ice\n") << 2;
    QTest::newRow("control in an own file's name")
        << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\n2;Bo\x07lt\n") << 4;
    // Counts stop at 1,000,000 copies of a card, also summed over lines.
    QTest::newRow("two billion copies") << QByteArray("4 Forest\n2000000000 Lightning Bolt\n") << 2;
    QTest::newRow("one above the bound") << QByteArray("1000001 Forest\n") << 1;
    QTest::newRow("sum past the bound") << QByteArray("1000000 Forest\n4 Lightning Bolt\n1 Forest\n") << 3;
    QTest::newRow("own file above the bound")
        << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\nSB;1000001;Forest\n") << 4;
}

void TestDeckText::importRefusesUnsafeLines()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    Root root;
    const QString file = root.write(QStringLiteral("in/list.txt"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QCOMPARE(int(r.status), int(DeckText::ImportResult::Damaged));
    QVERIFY2(r.message.contains(QStringLiteral("line %1:").arg(line)), qPrintable(r.message));
    // The message itself keeps to one line.
    QVERIFY2(!r.message.contains(QLatin1Char('\r')) && !r.message.contains(QChar(0x1b)), qPrintable(r.message));
    QVERIFY(root.userDecks().isEmpty());

    // At the bound itself the list is taken.
    const QString fine = root.write(QStringLiteral("in/fine.txt"), "999999 Forest\n1 Forest\n");
    const DeckText::ImportResult ok = DeckText::importDeck(root.dir.path(), fine, catalogue());
    QVERIFY2(ok.ok(), qPrintable(ok.message));
    QCOMPARE(ok.mainCards, 1000000);
}

void TestDeckText::importReportsUnknownCards()
{
    Root root;
    const QString file = root.write(QStringLiteral("in/Odd.txt"), "4 Lightning Bolt\n2 Card Of Tomorrow\nSB: 1 Card Of Tomorrow\n");
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, QStringLiteral("Odd"));
    QCOMPARE(r.unknown, QStringList{"Card Of Tomorrow"});
    Deck d;
    QVERIFY(d.read(r.path, DeckGroup::User, catalogue()));
    QCOMPARE(d.row(Deck::Main, 1)->name, QStringLiteral("Card Of Tomorrow"));
    QCOMPARE(d.row(Deck::Main, 1)->count, QStringLiteral("2"));
}

void TestDeckText::exportTarget_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::newRow("without ending") << "/tmp/burn" << "/tmp/burn.dec";
    QTest::newRow("with ending") << "/tmp/burn.dec" << "/tmp/burn.dec";
    QTest::newRow("other ending") << "/tmp/burn.txt" << "/tmp/burn.txt.dec";
}

void TestDeckText::exportTarget()
{
    QFETCH(QString, chosen);
    QTEST(DeckText::exportTarget(chosen), "target");
}

void TestDeckText::exportNeverOverwritesADeck()
{
    Root root;
    const QByteArray mine = "VellumTrove Deck\n#Fileversion 0.02\n4;Forest\n";
    const QByteArray other = "VellumTrove Deck\n#Fileversion 0.02\n1;Lightning Bolt\n";
    root.write(QStringLiteral("Decks/Added/Mine.dec"), mine);
    root.write(QStringLiteral("Decks/Boxed/Other.dec"), other);
    Deck d;
    QVERIFY(d.read(root.path(QStringLiteral("Decks/Added/Mine.dec")), DeckGroup::User, catalogue()));
    QString error;
    for (bool mws : {false, true}) {
        QVERIFY(!DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"),
                                      root.path(QStringLiteral("Decks/Boxed/Other.dec")), mws, &error));
        QCOMPARE(root.read(QStringLiteral("Decks/Boxed/Other.dec")), other);
    }
    // Elsewhere both formats are written.
    QVERIFY(DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"), root.path(QStringLiteral("in/a.dec")),
                                 false, &error));
    QCOMPARE(root.read(QStringLiteral("in/a.dec")), mine);
    QVERIFY(DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"), root.path(QStringLiteral("in/b.dec")),
                                 true, &error));
    QCOMPARE(root.read(QStringLiteral("in/b.dec")), QByteArray("//NAME: Mine\n\n    4 Forest\n"));
}

QTEST_GUILESS_MAIN(TestDeckText)
#include "tst_decktext.moc"
