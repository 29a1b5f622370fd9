#pragma once
// A deck: its two parts (main deck and sideboard), read from and written to
// its ".dec" file. Shared by the decks window, the command-line companion and
// the deck analysis; no widgets here.
//
// File layout (UTF-8, lines ended by a line feed):
//   two header lines, never interpreted when reading; the three forms met are
//     "VellumTrove Deck"  / "#Fileversion 0.02"   (written by Deck::write)
//     "#VellumTrove Deck" / "#" + name            (a new, empty deck)
//     "#VellumTrove Deck" / "#NAME: " + name      (an imported deck)
//   then one line per row, main deck first:
//     count + ";" + card name            (main deck)
//     "SB;" + count + ";" + card name    (sideboard)
//
// Cards are identified by name. A name the catalogue does not know keeps its
// row (count and name, empty colour, cost and type) and is written back
// unchanged. A file that fails part-way keeps the rows read before the bad
// line, and the deck is then never written from those partial rows.

#include "app/sharedfile.h"
#include "carddb/card.h"

#include <QString>
#include <QStringList>
#include <vector>

// The three deck groups, in the order of the decks tree.
enum class DeckGroup { User, Boxed, Pre };

namespace DeckGroups {
// "My Decks", "Boxed Decks", "Pre Constructed Decks".
QString nodeText(DeckGroup g);
// The group whose tree node has this text; false for any other text.
bool fromNodeText(const QString &text, DeckGroup *g);
// The group's folder below the data root: "/Decks/Added/", "/Decks/Boxed/", "/Decks/Pre/".
QString folder(DeckGroup g);
// startDir + folder + name + ".dec".
QString deckPath(const QString &startDir, DeckGroup g, const QString &name);
} // namespace DeckGroups

// One row of a deck part: the deck row layout of the two grids.
struct DeckRow {
    QString count;   // number of copies, as the text read or written
    QString name;    // the card's Name
    QString color;   // Color of the catalogue card of that name, empty when unknown
    QString cost;    // Cost of that card (drawn as symbols), empty when unknown
    QString type;    // CardType of that card, empty when unknown
    int card = 0;    // 1-based index of that card in the catalogue; 0 when unknown

    int copies() const { return count.trimmed().toInt(); }
    bool known() const { return card > 0; }
};

class Deck {
public:
    enum Part { Main = 0, Sideboard = 1 };

    // Where the deck lives; set by read() or by the caller.
    QString name;
    QString path;
    DeckGroup group = DeckGroup::User;

    const std::vector<DeckRow> &rows(Part p) const { return m_rows[p]; }
    const std::vector<DeckRow> &mainRows() const { return m_rows[Main]; }
    const std::vector<DeckRow> &sideRows() const { return m_rows[Sideboard]; }
    // 0-based row `i` of part `p`; nullptr outside the part.
    const DeckRow *row(Part p, int i) const;

    // Total copies of each part (the sums of the count column), always
    // computed from the rows.
    // (At most INT_MAX: a sum that would pass it stays there.)
    int total(Part p) const;
    int KaartenInDeck() const { return total(Main); }
    int KaartenInSideboard() const { return total(Sideboard); }
    // Copies of the card `cardName` in the main deck and the sideboard
    // together, every row of that name counted.
    int copiesOf(const QString &cardName) const;
    // Whether the four-copies rule covers a card of this type line: every
    // card except basic lands (snow basics included).
    static bool fourCopyRuleApplies(const QString &type);
    // The most copies of one card the rule allows in main deck and sideboard.
    static constexpr int CopyLimit = 4;
    bool isEmpty() const { return m_rows[Main].empty() && m_rows[Sideboard].empty(); }
    void clear();

    // Reads the file at `path`. A user deck skips lines of fewer than two
    // characters; a supplied deck takes every line as a card line. Each row
    // is filled from `catalogue` by name (the last card of that name).
    // Returns false when the file is missing, cannot be read, or a line is
    // damaged; error() says which file and line.
    bool read(const QString &path, DeckGroup group, const CardTable &catalogue);
    // Whether the file existed when read() ran.
    bool exists() const { return m_exists; }
    // Whether every line of the file was read.
    bool complete() const { return m_complete; }
    // The reading problem, e.g. "Decks/Added/x.dec, line 7: "4 Bolt" has no ";"".
    QString error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

    // Whether changes may be made and written, with the reason when not.
    bool canChange(QString *why = nullptr) const;

    // In-memory changes. Each keeps the other rows and their order.
    // One more copy of `name`: the first row of that name in the part counts
    // one higher, or a new row with count "1" is appended. False (nothing
    // changed) when that row holds CardCount::Max copies already.
    bool addCopy(Part p, const QString &name, const CardTable &catalogue);
    // One copy fewer in row `i`; a row whose count is "1" is removed.
    bool removeOne(Part p, int i);
    // Removes row `i` entirely.
    bool removeRow(Part p, int i);
    // Sets the count of row `i`; 0 removes the row; above CardCount::Max: false.
    bool setCount(Part p, int i, int count);
    // Appends a row as given (count text and name), looked up in the catalogue.
    void appendRow(Part p, const QString &count, const QString &name, const CardTable &catalogue);

    // A change the user makes, described by the card's name so that it can
    // be made again on the deck as another program left it. `row` (0-based)
    // says which row of that name is meant when a part has several.
    struct Change {
        enum Kind { Rewrite, AddCopy, RemoveOne, RemoveRow, SetCount };
        Kind kind = Rewrite;
        Part part = Main;
        QString name;
        int row = -1;
        int count = 0;   // SetCount
    };
    // Makes `change` in memory. False, with the reason, when its card is no
    // longer in that part, or a count would pass CardCount::Max.
    bool apply(const Change &change, const CardTable &catalogue, QString *why = nullptr);
    // Makes `change` and writes the file, with the deck folder locked. When
    // the file is no longer what was read or written last (another window,
    // the command-line companion, a sync tool), the deck is read again first
    // and `*reread` is set; the change is then made to what the file holds
    // now, or refused with nothing written when it no longer applies (the
    // deck or the card is gone). Afterwards the deck always holds what its
    // file holds. False with `*error` when nothing was written.
    bool save(const Change &change, const CardTable &catalogue, bool *reread = nullptr, QString *error = nullptr);
    // What the file held when this deck was read or last written.
    const SharedFile::Stamp &stamp() const { return m_stamp; }
    // Whether the file holds something else now.
    bool changedOnDisk() const { return SharedFile::stampOf(path) != m_stamp; }

    // The file text as the rewrite writes it.
    QByteArray toFileText() const;
    // Writes the file text to `path` through a save file: a failure leaves
    // the old file whole and returns false with `*error` set. Refused (false)
    // when canChange() is false.
    bool write(QString *error = nullptr) const;

    // Names of rows whose card the catalogue does not know, each once.
    QStringList unknownNames() const;

    // Splits one card line of a deck file into its part, count text and card
    // name. False when the line has no ";" or its count is not a whole number
    // from 0 to CardCount::Max.
    static bool splitLine(QString line, Part *part, QString *count, QString *cardName);

    static DeckRow makeRow(const QString &count, const QString &name, const CardTable &catalogue);

private:
    std::vector<DeckRow> m_rows[2];
    bool m_exists = false;
    bool m_complete = true;
    QString m_error;
    int m_errorLine = 0;
    SharedFile::Stamp m_stamp;
};

namespace DeckNames {
// Why `name` cannot be a deck name of "My Decks" below `startDir`, or an
// empty string when it can: it must not be empty, begin with ".", contain "/",
// "\" or a control character, be too long for a file name, or name a deck
// that exists there already.
QString problem(const QString &startDir, const QString &name);
// The same without looking at the files: empty when `name` can be a file name.
QString formProblem(const QString &name);
// The first free name "Copy of " + name, then with " (1)", " (2)", ...
QString copyName(const QString &startDir, const QString &name);
} // namespace DeckNames

namespace DeckFiles {
// Copies `from` to `to` through a save file (`to` is replaced only when the
// whole copy was written). False with `*error` set on failure.
bool copy(const QString &from, const QString &to, QString *error = nullptr);
// Writes `bytes` to `to` through a save file.
bool writeAll(const QString &to, const QByteArray &bytes, QString *error = nullptr);
// Creates a new deck file that must not exist yet (never replaces a file).
// The deck folder is locked meanwhile.
bool create(const QString &to, const QByteArray &bytes, QString *error = nullptr);
} // namespace DeckFiles
