// The shared string grid: sizes, sorting, and the drawing of cost cells.

#include "app/stringgridmodel.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardlist.h"
#include "carddb/manaimages.h"
#include "carddb/mana.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

class TestStringGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizesKeepText();
    void sortIsCaseInsensitiveAndStable_data();
    void sortIsCaseInsensitiveAndStable();
    void oneDirectionForAllColumns();
    void sharedTextsSortInBothDirections();
    void iconPlaces_data();
    void iconPlaces();
    void paintedCostCell();
    void currentRowSurvivesNewList();
    void entriesTravelWithRows();
    void catalogueRowsSortAsStoredCells_data();
    void catalogueRowsSortAsStoredCells();
    void sortMatchesPlainStableSort_data();
    void sortMatchesPlainStableSort();
    void catalogueRowsReadTheirCards();
    void clearBackground_data();
    void clearBackground();
    void symbolsOnSelectedRowHaveNoBox();

private:
    static QStringList column(const StringGrid &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.RowCount(); ++r)
            out << g.cell(col, r);
        return out;
    }
};

// Solid symbol bitmaps, one distinct colour per picture index.
static QRgb symbolColor(int i) { return QColor::fromHsv((i * 37) % 360, 255, 200).rgb(); }

void TestStringGrid::initTestCase()
{
    QVector<QImage> &imgs = Images();
    imgs.resize(Mana::SymbolCount);
    for (int i = 0; i < Mana::SymbolCount; ++i) {
        QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
        img.fill(symbolColor(i));
        imgs[i] = img;
    }
}

void TestStringGrid::sizesKeepText()
{
    StringGrid g;
    g.setColCount(3);
    g.setRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    QCOMPARE(g.model()->rowCount(), 3);               // the view sees card rows only
    QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1,0"));

    g.deleteRow(2);
    QCOMPARE(column(g, 1), (QStringList{QStringLiteral("1,1"), QStringLiteral("1,3")}));
    g.setColCount(2);
    g.setColCount(3);                                 // a column that comes back is empty
    QCOMPARE(g.cell(1, 2), QStringLiteral("1,3"));
    QCOMPARE(g.cell(2, 2), QString());
    g.setRowCount(2);
    g.setRowCount(3);                                 // so is a row
    QCOMPARE(g.cell(1, 2), QString());
    g.setRowCount(0);                                 // the header row always stays
    QCOMPARE(g.RowCount(), 1);
    QCOMPARE(g.Row(), 0);
    QCOMPARE(g.cell(1, 0), QStringLiteral("1,0"));
    g.setCell(5, 5, QStringLiteral("x"));             // outside: ignored
    QCOMPARE(g.cell(5, 5), QString());
}

void TestStringGrid::sortIsCaseInsensitiveAndStable_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("ascii case") << QStringList{"beta", "Alpha", "alpha2", "Gamma"}
                                << QStringList{"Alpha", "alpha2", "beta", "Gamma"};
    // "Æ" and "æ" are one letter in two cases: the second word decides.
    QTest::newRow("utf-8 case") << QStringList{"Ærie b", "ærie a", "Éclair", "zeta"}
                                << QStringList{"zeta", "ærie a", "Ærie b", "Éclair"};
    QTest::newRow("text, not numbers") << QStringList{"9", "10", "2"} << QStringList{"10", "2", "9"};
    QTest::newRow("equal keys keep their order")
        << QStringList{"elf#1", "ELF#2", "Elf#3", "elf#4"} << QStringList{"elf#1", "ELF#2", "Elf#3", "elf#4"};
}

void TestStringGrid::sortIsCaseInsensitiveAndStable()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ascending);
    // The "#n" tails only tag rows with equal keys; the key is the part before.
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(names.size() + 1);
    for (int i = 0; i < names.size(); ++i) {
        g.setCell(0, i + 1, names[i].section(QLatin1Char('#'), 0, 0));
        g.setCell(1, i + 1, names[i]);
    }
    g.sortColumn(0);
    QCOMPARE(column(g, 1), ascending);
}

void TestStringGrid::sharedTextsSortInBothDirections()
{
    // Grids written from a table share one string among many cells (a name
    // printed in many sets); texts that differ only in letter case are still
    // one key. Equal keys keep their order in both directions, and each row
    // keeps its entry and its other cells.
    const QString bear = QStringLiteral("Bear"), upperBear = QStringLiteral("BEAR"), ant = QStringLiteral("ant"),
                  cat = QStringLiteral("Cat");
    const QStringList keys = {bear, ant, upperBear, cat, bear, QString(), ant, bear};
    StringGridModel m;
    m.setColCount(2);
    m.setRowCount(int(keys.size()) + 1);
    for (int i = 0; i < keys.size(); ++i) {
        m.setCell(0, i + 1, keys[i]);
        m.setCell(1, i + 1, QString::number(i));
        m.setRowEntry(i + 1, 100 + i);
    }
    auto tags = [&m] {
        QStringList out;
        for (int r = 1; r < m.RowCount(); ++r) {
            out << m.cell(1, r);
            if (m.rowEntry(r) != 100 + m.cell(1, r).toInt())
                out << QStringLiteral("entry lost");
        }
        return out;
    };
    m.sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(tags(), (QStringList{"5", "1", "6", "0", "2", "4", "7", "3"}));
    m.sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(tags(), (QStringList{"3", "0", "2", "4", "7", "1", "6", "5"}));
}

void TestStringGrid::oneDirectionForAllColumns()
{
    StringGrid g;
    g.setColCount(3);
    const QList<QStringList> rows = {{"b", "Beta", "2"}, {"a", "gamma", "1"}, {"c", "alpha", "3"}};
    g.setRowCount(rows.size() + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            g.setCell(c, r + 1, rows[r][c]);
    QCOMPARE(g.sortOrder(), Qt::AscendingOrder);

    // A click on a title sorts; the direction turns for the next click,
    // whichever column that is.
    QHeaderView *h = g.horizontalHeader();
    g.resize(400, 200);
    QObject::connect(&g, &StringGrid::headerClicked, &g, &StringGrid::sortColumn);
    auto click = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, 5));
    };
    click(0);
    QCOMPARE(column(g, 0), (QStringList{"a", "b", "c"}));
    click(1);
    QCOMPARE(column(g, 1), (QStringList{"gamma", "Beta", "alpha"}));
    click(1);
    QCOMPARE(column(g, 1), (QStringList{"alpha", "Beta", "gamma"}));
    click(2);
    QCOMPARE(column(g, 2), (QStringList{"3", "2", "1"}));
}

void TestStringGrid::iconPlaces_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("places");   // 1-based place of each drawn symbol
    QTest::newRow("2WW") << "{2}{W}{W}" << QList<int>{2, 25, 25} << QList<int>{1, 2, 3};
    QTest::newRow("unknown symbol leaves a gap") << "{11}{G}" << QList<int>{22} << QList<int>{2};
    QTest::newRow("hybrid") << "{B/R}" << QList<int>{26} << QList<int>{1};
    QTest::newRow("empty") << "" << QList<int>{} << QList<int>{};
    QTest::newRow("unclosed brace ends") << "{2}{G" << QList<int>{2, 22} << QList<int>{1, 2};
    QTest::newRow("twelve symbols, none wrapped")
        << "{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{W}{U}" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 24}
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

void TestStringGrid::iconPlaces()
{
    QFETCH(QString, cost);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, places);
    const QRect cell(100, 40, 80, 22);
    const int h = 22 - 4;
    const auto rects = CostCellDelegate::iconRects(cell, cost);
    QCOMPARE(rects.size(), indexes.size());
    for (int i = 0; i < rects.size(); ++i) {
        QCOMPARE(rects[i].first, indexes[i]);
        QCOMPARE(rects[i].second, QRect(100 + 2 + h * (places[i] - 1), 42, h, h));
    }
}

void TestStringGrid::paintedCostCell()
{
    // One row: cost column 1 between two text columns; the cost has an
    // unknown symbol in place 2 and more symbols than the 80 pixels hold.
    StringGrid g;
    g.setColCount(3);
    g.setColWidths({40, 80, 60});
    g.setRowCount(2);
    g.setRowHeight(22);
    g.setCostColumn(1, [](int row) { return row == 1 ? QStringLiteral("{G}{11}{R}{U}{W}{B}") : QString(); });
    g.resize(200, 80);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.clearSelection();
    g.setCurrentIndex(QModelIndex());
    const QImage img = g.viewport()->grab().toImage();
    const QRect cell = g.visualRect(g.model()->index(0, 1));
    const int h = cell.height() - 4;
    auto at = [&](int slot) {   // centre of the n-th symbol's square
        return img.pixel(cell.left() + 2 + h * (slot - 1) + h / 2, cell.top() + 2 + h / 2);
    };
    QCOMPARE(at(1), symbolColor(22));
    QVERIFY(at(2) != symbolColor(22) && at(2) != symbolColor(23));   // the gap
    QCOMPARE(at(3), symbolColor(23));
    QCOMPARE(at(4), symbolColor(24));
    // The fifth square starts inside the cell and is cut at its right edge;
    // nothing spills into the next column.
    QCOMPARE(img.pixel(cell.right() - 1, cell.top() + 2 + h / 2), symbolColor(25));
    const QRgb next = img.pixel(cell.right() + 6, cell.top() + 2 + h / 2);
    for (int i : {25, 21})
        QVERIFY(next != symbolColor(i));
}

void TestStringGrid::currentRowSurvivesNewList()
{
    StringGrid g;
    g.setColCount(1);
    g.setRowCount(11);
    QCOMPARE(g.Row(), 1);
    g.setRow(7);
    g.beginUpdate();
    g.setRowCount(20001);
    g.setRowCount(5);
    g.endUpdate();
    QCOMPARE(g.Row(), 4);   // as far as the shorter list reaches
    g.setRowCount(1);
    QCOMPARE(g.Row(), 0);
}

void TestStringGrid::entriesTravelWithRows()
{
    // Two rows with the same text (the halves of a split card listed under
    // one Id) stay told apart by their entries whatever happens to the list.
    StringGrid g;
    g.setColCount(2);
    const QList<std::pair<QString, int>> rows = {{"Ice", 12}, {"Fire", 11}, {"Bolt", 7}, {"ice", 13}};
    g.setRowCount(rows.size() + 1);
    for (int r = 0; r < rows.size(); ++r) {
        g.setCell(0, r + 1, QStringLiteral("500"));
        g.setCell(1, r + 1, rows[r].first);
        g.setRowEntry(r + 1, rows[r].second);
    }
    auto entryOf = [&g](const QString &name) {
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.cell(1, r) == name)
                return g.rowEntry(r);
        return -1;
    };
    auto check = [&] {
        for (const auto &[name, entry] : rows)
            if (entryOf(name) != -1)
                QCOMPARE(entryOf(name), entry);
    };

    g.sortColumn(1);
    QCOMPARE(column(g, 1), (QStringList{"Bolt", "Fire", "Ice", "ice"}));
    check();
    g.sortColumn(1);
    QCOMPARE(column(g, 1), (QStringList{"Ice", "ice", "Fire", "Bolt"}));
    check();
    QCOMPARE(g.rowOfEntry(11), 3);
    g.deleteRow(1);
    check();
    QCOMPARE(g.rowOfEntry(12), 0);
    QCOMPARE(g.rowOfEntry(11), 2);
    // Rows that come with a larger count start without an entry, also where
    // an earlier, longer list had one.
    g.setRowCount(2);
    g.setRowCount(5);
    QCOMPARE(g.rowEntry(1), 13);
    for (int r = 2; r < 5; ++r)
        QCOMPARE(g.rowEntry(r), 0);
    QCOMPARE(g.rowEntry(0), 0);    // the header row has none
    g.setRowEntry(9, 1);           // outside: ignored
    QCOMPARE(g.rowEntry(9), 0);
}

// A catalogue with names, types and artists that differ only in letter case,
// empty texts, and values shared by many cards, as the real sets have.
static CardTable sortCatalogue()
{
    static const char *const names[] = {"Bear", "ant", "BEAR", "Cat", "Ærie", "ærie", "", "bear", "Zebra", "cat"};
    static const char *const types[] = {"Creature - Bear", "Instant", "creature - bear", "", "Land"};
    static const char *const artists[] = {"Ann", "", "ann", "Bo"};
    CardTable t;
    for (int i = 0; i < 40; ++i) {
        TKaart k;
        k.Id = QString::number(1000 + i % 17);   // several cards share an Id
        k.Name = QString::fromUtf8(names[i % 10]);
        k.CardType = QString::fromLatin1(types[i % 5]);
        k.Power = QString::number(i % 3);
        k.Toughness = (i % 4) ? QString::number(i % 4) : QString();
        k.Edition = (i % 2) ? QStringLiteral("Beta") : QStringLiteral("alpha");
        k.Rarity = QStringLiteral("Common");
        k.DbPrice = QString::number(i % 7);
        k.Artist = QString::fromLatin1(artists[i % 4]);
        t.append(std::move(k));
    }
    return t;
}

void TestStringGrid::catalogueRowsSortAsStoredCells_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("everyCard");
    for (const int col : {int(CardList::ColName), int(CardList::ColType), int(CardList::ColToughness),
                          int(CardList::ColSet), int(CardList::ColId), int(CardList::ColArtist),
                          int(CardList::ColCost)}) {
        // Every card: the keys kept for the whole table; a few cards: the
        // keys of the rows listed.
        QTest::addRow("column %d, every card", col) << col << true;
        QTest::addRow("column %d, a few cards", col) << col << false;
    }
}

void TestStringGrid::catalogueRowsSortAsStoredCells()
{
    QFETCH(int, col);
    QFETCH(bool, everyCard);
    const CardTable cards = sortCatalogue();
    std::vector<int> listed;
    for (int i = cards.count(); i >= 1; i -= everyCard ? 1 : 5)
        listed.push_back(i);   // not in catalogue order, so that stability shows

    // The rows as the database grid keeps them: entries that read their card.
    StringGridModel rows;
    rows.setColCount(12);
    CardList::fillGrid(rows, cards, listed, true);
    QVERIFY(!rows.storesCells());
    // The same rows with their texts stored in cells, as every other grid.
    StringGridModel cells;
    cells.setColCount(12);
    cells.setRowCount(int(listed.size()) + 1);
    for (size_t j = 0; j < listed.size(); ++j) {
        for (int c = 0; c < 12; ++c)
            cells.setCell(c, int(j) + 1, rows.cell(c, int(j) + 1));
        cells.setRowEntry(int(j) + 1, listed[j]);
    }
    QCOMPARE(rows.cell(CardList::ColName, 1), cards.at(listed[0]).Name);

    auto order = [](const StringGridModel &m) {
        QStringList out;
        for (int r = 1; r < m.RowCount(); ++r)
            out << QString::number(m.rowEntry(r)) + QLatin1Char(':') + m.cell(CardList::ColName, r);
        return out;
    };
    for (const Qt::SortOrder o : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
        rows.sortByColumn(col, o);
        cells.sortByColumn(col, o);
        QCOMPARE(order(rows), order(cells));
    }
}

// Texts for the sort of one large column, made from a fixed seed. Some are
// copies of one string (one data block, as values read from the set files
// are), some equal texts in blocks of their own, some equal but for letter
// case; enough of them share a start for the long runs of the sort.
static QStringList sortTexts(const QString &kind)
{
    std::mt19937 rng(20261213);
    auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
    QStringList out;
    // A text made of `n` characters drawn from `alphabet`.
    auto drawn = [&](const std::u16string &alphabet, int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar(alphabet[size_t(below(int(alphabet.size())))]);
        return t;
    };
    // Every third text again: the same string or an equal one of its own.
    auto add = [&](const QString &t) {
        out << t;
        if (below(3) == 0)
            out << (below(2) ? out[below(int(out.size()))] : QString(t.constData(), t.size()));
    };
    if (kind == QLatin1String("names")) {
        const QStringList words = {"Ember", "ember", "EMBER", "Glade", "glade", "Æther", "æther", "ÆTHER",
                                   "Juzám", "JUZÁM", "Sample", "of", "the", "Ash's", "Ωmega", "ωmega"};
        add(QString());
        add(QStringLiteral(""));
        for (int i = 0; i < 1500; ++i) {
            QStringList name;
            for (int w = 0, n = 1 + below(4); w < n; ++w)
                name << words[below(int(words.size()))];
            add(name.join(QLatin1Char(' ')));
        }
    } else if (kind == QLatin1String("long common starts")) {
        // Hundreds of texts alike in their first 24 characters and more.
        for (int i = 0; i < 1500; ++i) {
            QString t = (below(2) ? QStringLiteral("Sample Card of the Realm ") : QStringLiteral("SAMPLE CARD OF THE REALM "));
            t += QString::number(below(700));
            if (below(2))
                t += QStringLiteral(" of the Ancient ") + QString::number(below(5));
            add(t);
        }
    } else if (kind == QLatin1String("ends and U+0000")) {
        // Texts that begin each other, end at every place around the
        // groups of characters the sort reads at once, and hold U+0000,
        // which sorts below every other character but above the end.
        for (int i = 0; i < 2000; ++i)
            add(drawn(std::u16string{u'\0', u'a', u'A', u'b', u'\uFFFF'}, below(13)));
    } else if (kind == QLatin1String("outside ASCII")) {
        // Letters with and without a folding of their own, code units above
        // 0x7FFF, surrogate pairs (U+10400 folds to U+10428) and surrogates
        // without their other half.
        const std::u16string alphabet{u'a',      u'Z',      u'\u00C9', u'\u00E9', u'\u0130', u'\u03A3',
                                      u'\u03C3', u'\u03C2', u'\u1E9E', u'\u00DF', u'\uFB00', u'\uFF21',
                                      u'\uFF41', u'\uE000', 0xD801,     0xDC00,     0xDC28,     0xD83D};
        for (int i = 0; i < 2000; ++i)
            add(drawn(alphabet, below(9)));
    } else if (kind == QLatin1String("one block, several lengths")) {
        // Texts that start at one place in memory and end at different
        // places: one data block, told apart by their lengths.
        static const char16_t block[] = u"aBcDeFgHiJkLmNoPqRsTuVwXyZ\u00C6BCDEFGHIJKLMNOPQRSTUVWXYZ";
        const int length = int(std::size(block)) - 1;
        for (int i = 0; i < 600; ++i) {
            const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(block), below(length + 1));
            add(below(4) ? raw : QString(raw.constData(), raw.size()));
        }
    }
    return out;
}

void TestStringGrid::sortMatchesPlainStableSort_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"names", "long common starts", "ends and U+0000", "outside ASCII",
                             "one block, several lengths"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestStringGrid::sortMatchesPlainStableSort()
{
    // The grid's order, however it is reached, is that of a plain stable
    // sort comparing the case-folded texts, in both directions: the rows of
    // equal texts keep their order.
    QFETCH(QString, kind);
    const QStringList texts = sortTexts(kind);
    const int n = int(texts.size());
    std::vector<QString> folded;
    for (const QString &t : texts)
        folded.push_back(t.toCaseFolded());
    auto expected = [&](Qt::SortOrder order) {
        std::vector<int> rows(static_cast<size_t>(n));
        std::iota(rows.begin(), rows.end(), 1);
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int c = QString::compare(folded[size_t(a - 1)], folded[size_t(b - 1)]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        return rows;
    };
    auto entries = [](const StringGridModel &m) {
        std::vector<int> out;
        for (int r = 1; r < m.RowCount(); ++r)
            out.push_back(m.rowEntry(r));
        return out;
    };

    CardTable cards;
    for (const QString &t : texts) {
        TKaart k;
        k.Name = t;
        cards.append(std::move(k));
    }
    std::vector<int> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 1);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const std::vector<int> want = expected(order);
        // Stored cells, as every grid but the database grid keeps them.
        StringGridModel cells;
        cells.setColCount(2);
        cells.setRowCount(n + 1);
        for (int i = 0; i < n; ++i) {
            cells.setCell(CardList::ColName, i + 1, texts[i]);
            cells.setRowEntry(i + 1, i + 1);
        }
        cells.sortByColumn(CardList::ColName, order);
        QVERIFY(entries(cells) == want);
        for (int r = 1; r <= n; ++r)
            QVERIFY(cells.cell(CardList::ColName, r) == texts[cells.rowEntry(r) - 1]);
        // The database grid listing every card: the catalogue's keys.
        StringGridModel rows;
        rows.setColCount(12);
        CardList::fillGrid(rows, cards, all, true);
        rows.sortByColumn(CardList::ColName, order);
        QVERIFY(entries(rows) == want);
    }
}

void TestStringGrid::catalogueRowsReadTheirCards()
{
    CardTable cards = sortCatalogue();
    StringGrid g;
    g.setColCount(12);
    StringGridModel &m = *g.model();
    CardList::fillGrid(m, cards, {3, 1, 2}, false);
    QCOMPARE(g.cell(CardList::ColName, 1), QStringLiteral("BEAR"));
    QCOMPARE(g.cell(CardList::ColId, 2), cards.at(1).Id);
    QCOMPARE(m.data(m.index(2, CardList::ColType)).toString(), cards.at(2).CardType);
    // Without the artist column the card's artist is not shown; the cost
    // column is painted, not written.
    QCOMPARE(g.cell(CardList::ColArtist, 2), QString());
    QCOMPARE(g.cell(CardList::ColCost, 2), QString());
    CardList::fillGrid(m, cards, {3, 1, 2}, true);
    QCOMPARE(g.cell(CardList::ColArtist, 2), QStringLiteral("Ann"));

    // A row given another card shows it at once, and views are told.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    CardList::writeRow(m, 3, cards, 4, true);
    QCOMPARE(g.cell(CardList::ColName, 3), QStringLiteral("Cat"));
    QCOMPARE(changed.size(), 1);

    // A card changed in the table: its row shows the new text and sorts by
    // it, also where the keys of the whole table were kept.
    std::vector<int> all(size_t(cards.count()));
    std::iota(all.begin(), all.end(), 1);
    CardList::fillGrid(m, cards, all, true);
    m.sortByColumn(CardList::ColName, Qt::AscendingOrder);
    TKaart renamed = cards.at(1);
    renamed.Name = QStringLiteral("aardvark");
    cards.set(1, renamed);
    m.sortByColumn(CardList::ColName, Qt::AscendingOrder);
    // After the four cards without a name.
    QCOMPARE(g.rowOfEntry(1), 5);
    QCOMPARE(g.cell(CardList::ColName, 5), QStringLiteral("aardvark"));

    // Text written into a card row stays there, and the other rows keep
    // theirs; the next list reads its cards again.
    const int last = g.RowCount() - 1;
    g.setCell(CardList::ColName, 2, QStringLiteral("Ω written"));
    QVERIFY(m.storesCells());
    QCOMPARE(g.cell(CardList::ColName, 2), QStringLiteral("Ω written"));
    QCOMPARE(g.cell(CardList::ColName, 5), QStringLiteral("aardvark"));
    QCOMPARE(g.cell(CardList::ColId, 3), cards.at(g.rowEntry(3)).Id);
    m.sortByColumn(CardList::ColName, Qt::DescendingOrder);
    QCOMPARE(g.cell(CardList::ColName, 1), QStringLiteral("Ω written"));
    QCOMPARE(g.cell(CardList::ColName, last - 3), QStringLiteral("aardvark"));   // before three rows without a name
    QCOMPARE(g.rowEntry(last - 3), 1);
    g.deleteRow(1);
    QCOMPARE(g.RowCount(), last);
    CardList::fillGrid(m, cards, {5, 6}, true);
    QVERIFY(!m.storesCells());
    QCOMPARE(g.cell(CardList::ColName, 1), cards.at(5).Name);
    QCOMPARE(g.rowEntry(2), 6);
    g.deleteRow(1);
    QCOMPARE(g.cell(CardList::ColName, 1), cards.at(6).Name);

    // Rows whose card is gone from the table (a catalogue read again) are
    // empty, not a crash.
    CardList::fillGrid(m, cards, {40, 39}, true);
    cards.removeAt(40);
    QCOMPARE(g.cell(CardList::ColName, 1), QString());
    m.sortByColumn(CardList::ColName, Qt::AscendingOrder);
    QCOMPARE(g.rowEntry(1), 40);
    QCOMPARE(CardList::entryOfRow(m, 1, cards), 0);
}

// A symbol bitmap as stored: a smoothed disc on a white square, optionally
// with a white letter bar inside the disc.
static QImage discBitmap(QColor disc, bool letter)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    if (letter)
        p.fillRect(QRect(13, 8, 6, 16), Qt::white);
    return img;
}

void TestStringGrid::clearBackground_data()
{
    QTest::addColumn<QImage>("bitmap");
    QTest::addColumn<bool>("cornersClear");
    QTest::addColumn<QPoint>("keptWhite");   // a white pixel that must stay opaque, or (-1, -1)
    QTest::newRow("disc on white") << discBitmap(QColor(0x20, 0x80, 0x30), false) << true << QPoint(-1, -1);
    QTest::newRow("white letter inside the disc") << discBitmap(QColor(0x20, 0x80, 0x30), true) << true
                                                  << QPoint(15, 15);
    QImage full(32, 32, QImage::Format_RGB32);
    full.fill(Qt::white);
    QTest::newRow("symbol filling its square") << full << false << QPoint(0, 31);
}

void TestStringGrid::clearBackground()
{
    QFETCH(QImage, bitmap);
    QFETCH(bool, cornersClear);
    QFETCH(QPoint, keptWhite);
    const QImage out = withClearBackground(bitmap);
    QCOMPARE(out.size(), bitmap.size());
    for (const QPoint &corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(out.pixel(corner)), cornersClear ? 0 : 255);
    QCOMPARE(qAlpha(out.pixel(8, 16)), 255);   // inside the disc
    if (keptWhite.x() >= 0) {
        QCOMPARE(qAlpha(out.pixel(keptWhite)), 255);
        QCOMPARE(QColor(out.pixel(keptWhite)), QColor(Qt::white));
    }
    // The smoothed rim fades instead of leaving a pale ring.
    if (cornersClear) {
        bool partly = false;
        for (int y = 0; y < 32 && !partly; ++y)
            for (int x = 0; x < 32 && !partly; ++x)
                partly = qAlpha(out.pixel(x, y)) > 0 && qAlpha(out.pixel(x, y)) < 255;
        QVERIFY(partly);
    }
    // Already transparent pictures are left alone.
    QCOMPARE(withClearBackground(out), out);
}

void TestStringGrid::symbolsOnSelectedRowHaveNoBox()
{
    const QVector<QImage> saved = Images();
    const QColor disc(0x20, 0x80, 0x30);
    Images()[25] = withClearBackground(discBitmap(disc, false)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    StringGrid g;
    g.setColCount(2);
    g.setColWidths({30, 80});
    g.setRowCount(2);
    g.setRowHeight(22);
    g.setCostColumn(1, [](int) { return QStringLiteral("{W}"); });
    g.resize(200, 80);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setRow(1);
    g.setFocus();
    const QImage img = g.viewport()->grab().toImage();
    Images() = saved;
    const QRect cell = g.visualRect(g.model()->index(0, 1));
    const QRect square(cell.left() + 2, cell.top() + 2, cell.height() - 4, cell.height() - 4);
    const QColor background = img.pixelColor(cell.right() - 2, cell.center().y());   // the row's highlight
    QVERIFY(background != QColor(Qt::white));
    // The corners of the symbol's square show the row, not a white box.
    auto close = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) < 10 && qAbs(a.green() - b.green()) < 10 && qAbs(a.blue() - b.blue()) < 10;
    };
    for (const QPoint &corner : {square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()})
        QVERIFY2(close(img.pixelColor(corner), background), qPrintable(img.pixelColor(corner).name()));
    const QColor centre = img.pixelColor(square.center());
    QVERIFY2(qAbs(centre.green() - disc.green()) < 16 && qAbs(centre.red() - disc.red()) < 16,
             qPrintable(centre.name()));
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
