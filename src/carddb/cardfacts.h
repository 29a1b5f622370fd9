#pragma once
// Facts about sets and printings that the set files cannot hold: set codes,
// release dates and set types, collector numbers, MTGJSON uuids, faces and
// layouts, and each card's legality per format. The card data import writes
// them beside the set files in MagicDB; everything else asks this module.
//
// Three plain text files, tab-separated, UTF-8, each starting with a line
// that names it and its version:
//
//   sets.idx       "vellumtrove-sets 1"
//                  CODE, display form, release date (YYYY-MM-DD or empty),
//                  set type, number of cards, file form
//   printings.idx  "vellumtrove-printings 1"
//                  Id, name (as the set file's row), CODE, collector number,
//                  uuid, side ("a", "b", ... or empty), layout
//   legality.idx   "vellumtrove-legality 1"
//                  name (as the set file's rows), then one field per format
//                  "format=L" (legal), "=B" (banned), "=R" (restricted);
//                  a format not named is "not legal"
//
// Any of them may be missing (a data root of only the program's own set
// files): the 102 sets still have their codes from the program's table.
// Damaged lines are skipped and counted, never fatal.
//
// Plain logic: no windows.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace CardFacts {

inline constexpr char SetIndexFile[] = "sets.idx";
inline constexpr char PrintingsFile[] = "printings.idx";
inline constexpr char LegalityFile[] = "legality.idx";

struct SetInfo {
    QString code;          // upper case, e.g. "DOM"; empty when not known
    QString displayForm;   // the Edition its cards carry
    QString fileForm;      // the set file's name without ".xml"
    QDate released;        // invalid when not known
    QString type;          // the card data's set type: "core", "expansion", "commander" ...
    int cards = 0;         // cards in its set file, as the index says
    int listIndex = -1;    // 0-based position among the program's 102 sets; -1 for the others
};

struct Printing {
    QString id;            // multiverse id, the set file row's Id
    QString name;          // the set file row's Name (a face's name for split and double-faced cards)
    QString setCode;       // upper case
    QString number;        // collector number, e.g. "146", "12a", "★3"
    QString uuid;          // MTGJSON uuid
    QString side;          // "a", "b" ... for cards of several faces; empty otherwise
    QString layout;        // "normal", "split", "transform", "modal_dfc", "flip", ...
};

enum class Legality : char { NotLegal = 'N', Legal = 'L', Banned = 'B', Restricted = 'R' };

struct FormatLegality {
    QString format;        // lower case, as the data names it: "standard", "commander" ...
    Legality legality = Legality::NotLegal;
};

struct CardLegality {
    QString name;
    std::vector<FormatLegality> formats;   // those the card is legal, banned or restricted in
};

// ---- writing (the card data import) ----------------------------------------

QByteArray setIndexBytes(const std::vector<SetInfo> &sets);
QByteArray printingsBytes(const std::vector<Printing> &printings);
QByteArray legalityBytes(const std::vector<CardLegality> &cards);

// ---- reading ---------------------------------------------------------------

// The set files in `magicDbDir` besides the program's 102, in release order
// (the index's dates; sets without a date, or without an index, after those,
// by name). `displayForm` is the index's, or empty when the index does not
// know the file: the file's cards then tell it.
std::vector<SetInfo> otherSetFiles(const QString &magicDbDir);

class Store {
public:
    // The MagicDB folder whose files answer. Nothing is read until the first
    // question; setting the folder (again) forgets what was read.
    void setFolder(const QString &magicDbDir);
    QString folder() const { return m_folder; }
    // Forget what was read: the next question reads the files again (after
    // an import or an update replaced them).
    void reload();

    // Lines of the files that could not be read, for the user; empty when none.
    QStringList problems();

    // ---- sets: the program's 102 (codes from its own table, dates from the
    // index when it has them) and every set of the index.
    const std::vector<SetInfo> &sets();
    // By code ("lea", "M10"), letter case ignored; nullptr when unknown.
    const SetInfo *setByCode(const QString &code);
    // By display form, file form or another name the card data gives a set
    // ("Sixth Edition"), letter case ignored; nullptr when unknown.
    const SetInfo *setByName(const QString &name);
    // The set's code ("" when none is known).
    QString codeOf(const QString &displayForm);

    // ---- printings
    bool hasPrintings();
    // The printing of the set file row with this Id (and Name, which tells
    // the halves of a split card apart; empty: the first with the Id).
    const Printing *printing(const QString &id, const QString &name = QString());
    // The Id of the printing with this set code and collector number
    // (letter case of the code ignored); empty when not known.
    QString idOf(const QString &setCode, const QString &number);
    const Printing *printingOfUuid(const QString &uuid);

    // ---- legality, by card name (a face's name finds its card)
    bool hasLegality();
    // Every format the data names, lower case, sorted.
    QStringList formats();
    // The card's formats; nullptr when the data does not know the name.
    const CardLegality *legalityOf(const QString &name);
    // The card's legality in one format (NotLegal for an unknown name).
    Legality legalityIn(const QString &name, const QString &format);

    // Every printing and every card's legality as the files hold them (the
    // card data import keeps those of the sets it does not replace).
    const std::vector<Printing> &allPrintings();
    const std::vector<CardLegality> &allLegality();
    // The same one at a time, in file order, without keeping them all (the
    // card data import keeps only those it does not replace).
    void forEachPrinting(const std::function<void(const Printing &)> &visit);
    void forEachLegality(const std::function<void(const CardLegality &)> &visit);
    // The number of printings with a uuid (the cards a price file can name).
    int uuidCount();

private:
    struct Data;
    Data &data();

    QString m_folder;
    std::shared_ptr<Data> m_data;
};

// The program's store (the windows' data root, or the CLI's).
Store &Facts();

// The index file names, and no index file is larger than this.
QStringList indexFileNames();
constexpr qint64 MaxIndexBytes = qint64(256) << 20;
// Why `path` is not an index file this program reads as the one its file
// name says (an update offers them): wrong header, too large, unreadable.
// Empty when it is one.
QString indexFileProblem(const QString &path, const QString &shown);

} // namespace CardFacts
