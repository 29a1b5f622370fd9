#include "carddb/cardfacts.h"

#include "app/boundedread.h"

#include "carddb/setcodes.h"
#include "carddb/setlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace CardFacts {

namespace {

constexpr char SetsHeader[] = "vellumtrove-sets 1";
constexpr char PrintingsHeader[] = "vellumtrove-printings 1";
constexpr char LegalityHeader[] = "vellumtrove-legality 1";

// No index file comes near this; a larger one is damage and is not read.
constexpr qint64 MaxIndexSize = MaxIndexBytes;

// A field never holds the separators of the layout.
QByteArray field(const QString &s)
{
    QByteArray b = s.toUtf8();
    for (char &c : b)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return b;
}

void appendLine(QByteArray &out, std::initializer_list<QByteArray> fields)
{
    bool first = true;
    for (const QByteArray &f : fields) {
        if (!first)
            out += '\t';
        out += f;
        first = false;
    }
    out += '\n';
}

QString foldName(const QString &s)
{
    return s.trimmed().toCaseFolded();
}

// The usable lines of an index file: the file's bytes and where each line
// lies in them (without its line break).
struct Lines {
    QByteArray bytes;
    std::vector<qsizetype> begin, end;
    size_t count() const { return begin.size(); }
    QByteArrayView at(size_t i) const { return QByteArrayView(bytes.constData() + begin[i], end[i] - begin[i]); }
};

// Reads a whole index file and keeps the lines after the header that
// `usable` accepts; the others are named in `problems`. Missing file:
// nothing, no problem.
void readLines(const QString &path, const char *header, QStringList &problems,
               const std::function<bool(QByteArrayView line)> &usable, Lines &out)
{
    QFile f(path);
    if (!f.exists())
        return;
    const QString shown = QFileInfo(path).fileName();
    // Only a plain file is read (a link to a device or a pipe would never
    // end), and never more than an index can hold, even if it grows while
    // being read.
    if (!QFileInfo(path).isFile()) {
        problems << QStringLiteral("%1 is not a plain file and was not read").arg(shown);
        return;
    }
    if (f.size() > MaxIndexSize) {
        problems << QStringLiteral("%1 is larger than any card index and was not read").arg(shown);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1 cannot be read: %2").arg(shown, f.errorString());
        return;
    }
    QByteArray all;
    switch (BoundedRead::readAll(f, MaxIndexSize, all)) {
    case BoundedRead::Outcome::Read:
        break;
    case BoundedRead::Outcome::TooLarge:
        problems << QStringLiteral("%1 is larger than any card index and was not read").arg(shown);
        return;
    case BoundedRead::Outcome::Failed:
        problems << QStringLiteral("%1 cannot be read: %2").arg(shown, f.errorString());
        return;
    }
    qsizetype at = 0;
    int number = 0;
    QList<int> damaged;
    std::vector<qsizetype> begins, ends;
    while (at < all.size()) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        const qsizetype begin = at;
        at = end + 1;
        ++number;
        if (end > begin && all.at(end - 1) == '\r')
            --end;
        const QByteArrayView text(all.constData() + begin, end - begin);
        if (number == 1) {
            if (text != QByteArrayView(header)) {
                problems << QStringLiteral("%1 is not a card index of this program (its first line is not \"%2\") and was not read")
                                .arg(shown, QString::fromLatin1(header));
                return;
            }
            continue;
        }
        if (text.isEmpty())
            continue;
        if (!usable(text)) {
            damaged << number;
            continue;
        }
        begins.push_back(begin);
        ends.push_back(end);
    }
    if (!damaged.isEmpty()) {
        QStringList lines;
        for (int n : damaged.mid(0, 5))
            lines << QString::number(n);
        problems << QStringLiteral("%1: damaged line %2 skipped")
                        .arg(shown, lines.join(QStringLiteral(", ")) + (damaged.size() > 5 ? QStringLiteral(" ...") : QString()));
    }
    out.bytes = std::move(all);
    out.begin = std::move(begins);
    out.end = std::move(ends);
}

// Reads a whole index file; each line after the header goes to `line`, which
// says whether the line could be read.
void readIndex(const QString &path, const char *header, QStringList &problems,
               const std::function<bool(const QList<QByteArray> &fields)> &line)
{
    Lines ignored;
    readLines(path, header, problems, [&line](QByteArrayView text) { return line(text.toByteArray().split('\t')); },
              ignored);
}

// The first `n` tab-separated fields of `line` (fewer when it has fewer); a
// last field wanted ends at the next tab, as a split would give it.
int fieldsOf(QByteArrayView line, QByteArrayView *fields, int n)
{
    int found = 0;
    qsizetype at = 0;
    while (found < n) {
        const qsizetype tab = line.indexOf('\t', at);
        const qsizetype end = tab < 0 ? line.size() : tab;
        fields[found++] = line.sliced(at, end - at);
        if (tab < 0)
            break;
        at = tab + 1;
    }
    return found;
}

// A printings line: seven fields or more, an Id and a name.
bool usablePrinting(QByteArrayView line)
{
    QByteArrayView f[7];
    return fieldsOf(line, f, 7) == 7 && !f[0].isEmpty() && !f[1].isEmpty();
}

QString str(QByteArrayView b)
{
    return QString::fromUtf8(b);
}

Legality legalityOfLetter(char c, bool *ok)
{
    *ok = true;
    switch (c) {
    case 'L': return Legality::Legal;
    case 'B': return Legality::Banned;
    case 'R': return Legality::Restricted;
    case 'N': return Legality::NotLegal;
    default: *ok = false; return Legality::NotLegal;
    }
}

// A legality line: a name, then fields "format=L" (L, B, R or N).
bool usableLegality(QByteArrayView line)
{
    qsizetype tab = line.indexOf('\t');
    if (tab == 0 || line.isEmpty())
        return false;
    while (tab >= 0) {
        const qsizetype from = tab + 1;
        tab = line.indexOf('\t', from);
        const QByteArrayView x = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
        const qsizetype eq = x.lastIndexOf('=');
        bool ok = false;
        if (eq <= 0 || eq != x.size() - 2)
            return false;
        legalityOfLetter(x.at(eq + 1), &ok);
        if (!ok)
            return false;
    }
    return true;
}

// The index's sets, by file form. Empty without an index.
std::vector<SetInfo> readSetIndex(const QString &magicDbDir, QStringList &problems)
{
    std::vector<SetInfo> sets;
    readIndex(magicDbDir + QLatin1Char('/') + QLatin1String(SetIndexFile), SetsHeader, problems,
              [&sets](const QList<QByteArray> &f) {
                  if (f.size() < 6)
                      return false;
                  SetInfo s;
                  s.code = str(f[0]).trimmed().toUpper();
                  s.displayForm = str(f[1]);
                  if (!f[2].isEmpty()) {
                      s.released = QDate::fromString(str(f[2]), Qt::ISODate);
                      if (!s.released.isValid())
                          return false;
                  }
                  s.type = str(f[3]);
                  bool ok = false;
                  s.cards = f[4].toInt(&ok);
                  s.fileForm = str(f[5]);
                  // A file form names a file in MagicDB: nothing that leaves it.
                  if (!ok || s.cards < 0 || s.displayForm.isEmpty() || s.fileForm.isEmpty()
                      || s.fileForm != SetList::fileFormOf(s.fileForm))
                      return false;
                  s.listIndex = SetList::indexOfDisplayForm(s.displayForm);
                  sets.push_back(std::move(s));
                  return true;
              });
    return sets;
}

} // namespace

QByteArray setIndexBytes(const std::vector<SetInfo> &sets)
{
    QByteArray out = QByteArray(SetsHeader) + '\n';
    for (const SetInfo &s : sets)
        appendLine(out, {field(s.code.toUpper()), field(s.displayForm),
                         s.released.isValid() ? s.released.toString(Qt::ISODate).toLatin1() : QByteArray(),
                         field(s.type), QByteArray::number(s.cards), field(s.fileForm)});
    return out;
}

QByteArray printingsBytes(const std::vector<Printing> &printings)
{
    QByteArray out = QByteArray(PrintingsHeader) + '\n';
    out.reserve(qsizetype(printings.size()) * 80);
    for (const Printing &p : printings)
        appendLine(out, {field(p.id), field(p.name), field(p.setCode.toUpper()), field(p.number), field(p.uuid),
                         field(p.side), field(p.layout)});
    return out;
}

QByteArray legalityBytes(const std::vector<CardLegality> &cards)
{
    QByteArray out = QByteArray(LegalityHeader) + '\n';
    for (const CardLegality &c : cards) {
        out += field(c.name);
        for (const FormatLegality &f : c.formats) {
            if (f.legality == Legality::NotLegal)
                continue;
            out += '\t';
            out += field(f.format.toLower());
            out += '=';
            out += char(f.legality);
        }
        out += '\n';
    }
    return out;
}

std::vector<SetInfo> otherSetFiles(const QString &magicDbDir)
{
    QStringList ignored;
    const std::vector<SetInfo> index = readSetIndex(magicDbDir, ignored);
    QHash<QString, const SetInfo *> byFile;
    for (const SetInfo &s : index)
        byFile.insert(s.fileForm, &s);
    QSet<QString> known;
    for (const QString &f : SetList::fileForms())
        known.insert(f);

    std::vector<SetInfo> out;
    const QStringList files = QDir(magicDbDir).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        const QString form = file.chopped(4);
        if (known.contains(form) || form != SetList::fileFormOf(form))
            continue;
        const SetInfo *s = byFile.value(form);
        if (s && s->listIndex < 0) {
            out.push_back(*s);
        } else {
            SetInfo t;
            t.fileForm = form;
            out.push_back(std::move(t));
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const SetInfo &a, const SetInfo &b) {
        if (a.released.isValid() != b.released.isValid())
            return a.released.isValid();
        if (a.released != b.released)
            return a.released < b.released;
        const QString &na = a.displayForm.isEmpty() ? a.fileForm : a.displayForm;
        const QString &nb = b.displayForm.isEmpty() ? b.fileForm : b.displayForm;
        return QString::compare(na, nb, Qt::CaseInsensitive) < 0;
    });
    return out;
}

struct Store::Data {
    QStringList problems;
    std::vector<SetInfo> sets;
    QHash<QString, int> setByCode;        // upper case -> position in `sets`
    QHash<QString, int> setByName;        // case-folded display form, file form, other names
    QHash<QString, int> setByDisplay;     // exact display form

    // The printings are read as lines and made into records when asked for:
    // at 120,000 printings, making them all (and their three indexes) took
    // more than half a second, and the start-up asks for one.
    Lines printingLines;
    // Records asked for one by one (kept, so that what was handed out stays
    // valid), and all of them once a question needs every one.
    std::unordered_map<int, Printing> madeOne;
    std::vector<Printing> printings;      // one per usable line once `allMade`
    // (hash of the Id's bytes, line) sorted: the lines of one Id in file order.
    std::vector<std::pair<size_t, int>> printingById;
    bool byIdBuilt = false;
    int scannedQuestions = 0;             // answered by a pass over the lines
    bool allMade = false;
    bool byNumberBuilt = false;
    QHash<QString, int> printingByNumber; // "CODE\tnumber"
    QHash<QString, int> printingByUuid;

    // The legality lines are checked at once and made into tables at the
    // first question about legality.
    Lines legalityLines;
    bool legalityBuilt = false;
    QStringList formats;
    std::vector<CardLegality> legality;
    QHash<QString, int> legalityByName;   // exact name, then case-folded
    QHash<QString, int> legalityByFolded;

    Printing printingOfLine(int line) const
    {
        QByteArrayView f[7];
        fieldsOf(printingLines.at(size_t(line)), f, 7);
        return Printing{str(f[0]), str(f[1]), str(f[2]).toUpper(), str(f[3]), str(f[4]), str(f[5]), str(f[6])};
    }
    int printingCount() const { return int(printingLines.count()); }
    const Printing &printingAt(int line)
    {
        if (allMade)
            return printings[size_t(line)];
        auto it = madeOne.find(line);
        if (it == madeOne.end())
            it = madeOne.emplace(line, printingOfLine(line)).first;
        return it->second;
    }
    void makeAllPrintings()
    {
        if (allMade)
            return;
        printings.reserve(size_t(printingCount()));
        for (int i = 0; i < printingCount(); ++i) {
            const auto it = madeOne.find(i);
            printings.push_back(it != madeOne.end() ? it->second : printingOfLine(i));
        }
        allMade = true;
    }
    static size_t idHash(QByteArrayView id) { return qHash(id); }
    QByteArrayView idOfLine(int line) const
    {
        const QByteArrayView text = printingLines.at(size_t(line));
        const qsizetype tab = text.indexOf('\t');
        return text.first(tab < 0 ? text.size() : tab);
    }
    void buildById()
    {
        if (byIdBuilt)
            return;
        byIdBuilt = true;
        printingById.reserve(size_t(printingCount()));
        for (int i = 0; i < printingCount(); ++i)
            printingById.emplace_back(idHash(idOfLine(i)), i);
        std::sort(printingById.begin(), printingById.end());
    }
    void buildByNumber()
    {
        if (byNumberBuilt)
            return;
        byNumberBuilt = true;
        makeAllPrintings();
        for (int at = 0; at < printingCount(); ++at) {
            const Printing &p = printings[size_t(at)];
            if (!p.setCode.isEmpty() && !p.number.isEmpty()) {
                const QString key = p.setCode + QLatin1Char('\t') + p.number;
                if (!printingByNumber.contains(key))
                    printingByNumber.insert(key, at);
            }
            if (!p.uuid.isEmpty())
                printingByUuid.insert(p.uuid, at);
        }
    }
    // The card of a checked legality line.
    CardLegality legalityOfLine(size_t n) const
    {
        const QList<QByteArray> f = legalityLines.at(n).toByteArray().split('\t');
        CardLegality c;
        c.name = str(f[0]);
        for (int i = 1; i < f.size(); ++i) {
            const QByteArray &x = f[i];
            const qsizetype eq = x.lastIndexOf('=');
            bool ok = false;
            const Legality l = legalityOfLetter(x.at(eq + 1), &ok);
            c.formats.push_back({str(x.left(eq)).toLower(), l});
        }
        return c;
    }
    void buildLegality()
    {
        if (legalityBuilt)
            return;
        legalityBuilt = true;
        QSet<QString> seen;
        legality.reserve(legalityLines.count());
        for (size_t n = 0; n < legalityLines.count(); ++n) {
            CardLegality c = legalityOfLine(n);
            for (const FormatLegality &f : c.formats)
                seen.insert(f.format);
            const int at = int(legality.size());
            if (!legalityByName.contains(c.name))
                legalityByName.insert(c.name, at);
            const QString folded = foldName(c.name);
            if (!legalityByFolded.contains(folded))
                legalityByFolded.insert(folded, at);
            legality.push_back(std::move(c));
        }
        legalityLines = Lines();
        formats = QStringList(seen.begin(), seen.end());
        formats.sort();
    }
};

void Store::setFolder(const QString &magicDbDir)
{
    m_folder = magicDbDir;
    m_data.reset();
}

void Store::reload()
{
    m_data.reset();
}

Store::Data &Store::data()
{
    if (m_data)
        return *m_data;
    m_data = std::make_shared<Data>();
    Data &d = *m_data;

    // The program's own sets first, in their order, with the codes and other
    // names of the program's table.
    const int n = SetList::count();
    for (int i = 0; i < n; ++i) {
        SetInfo s;
        s.displayForm = SetList::displayForms().at(i);
        s.fileForm = SetList::fileForms().at(i);
        const QStringList &codes = SetCodes::codesOf(i);
        s.code = codes.isEmpty() ? QString() : codes.first();
        s.listIndex = i;
        d.sets.push_back(std::move(s));
    }
    // Without a folder the program's own sets still answer (by code and
    // name): only the index files are not read.
    const bool hasFolder = !m_folder.isEmpty();
    std::vector<SetInfo> indexed;
    if (hasFolder)
        indexed = readSetIndex(m_folder, d.problems);
    std::stable_sort(indexed.begin(), indexed.end(), [](const SetInfo &a, const SetInfo &b) {
        if (a.released.isValid() != b.released.isValid())
            return a.released.isValid();
        return a.released < b.released;
    });
    for (SetInfo &s : indexed) {
        if (s.listIndex >= 0) {
            // The index adds what the program's table does not hold.
            SetInfo &own = d.sets[size_t(s.listIndex)];
            own.released = s.released;
            own.type = s.type;
            own.cards = s.cards;
            if (own.code.isEmpty())
                own.code = s.code;
            else if (!s.code.isEmpty() && s.code != own.code)
                d.setByCode.insert(s.code, s.listIndex);
            continue;
        }
        d.sets.push_back(std::move(s));
    }
    for (int i = 0; i < int(d.sets.size()); ++i) {
        const SetInfo &s = d.sets[size_t(i)];
        if (!s.code.isEmpty() && !d.setByCode.contains(s.code))
            d.setByCode.insert(s.code, i);
        if (!d.setByDisplay.contains(s.displayForm))
            d.setByDisplay.insert(s.displayForm, i);
        for (const QString &name : {s.displayForm, s.fileForm})
            if (!d.setByName.contains(foldName(name)))
                d.setByName.insert(foldName(name), i);
        if (s.listIndex >= 0) {
            for (const QString &c : SetCodes::codesOf(s.listIndex))
                if (!d.setByCode.contains(c))
                    d.setByCode.insert(c, i);
            for (const QString &other : SetCodes::otherNamesOf(s.listIndex))
                if (!d.setByName.contains(foldName(other)))
                    d.setByName.insert(foldName(other), i);
        }
    }
    if (!hasFolder)
        return d;
    // The other two files are checked line by line now, so that what is
    // damaged is told at once; their records are made when first asked for.
    readLines(m_folder + QLatin1Char('/') + QLatin1String(PrintingsFile), PrintingsHeader, d.problems, usablePrinting,
              d.printingLines);
    readLines(m_folder + QLatin1Char('/') + QLatin1String(LegalityFile), LegalityHeader, d.problems, usableLegality,
              d.legalityLines);
    return d;
}

QStringList Store::problems()
{
    return data().problems;
}

const std::vector<SetInfo> &Store::sets()
{
    return data().sets;
}

const SetInfo *Store::setByCode(const QString &code)
{
    Data &d = data();
    const int i = d.setByCode.value(code.trimmed().toUpper(), -1);
    return i < 0 ? nullptr : &d.sets[size_t(i)];
}

const SetInfo *Store::setByName(const QString &name)
{
    Data &d = data();
    int i = d.setByDisplay.value(name, -1);
    if (i < 0)
        i = d.setByName.value(foldName(name), -1);
    return i < 0 ? nullptr : &d.sets[size_t(i)];
}

QString Store::codeOf(const QString &displayForm)
{
    const SetInfo *s = setByName(displayForm);
    return s ? s->code : QString();
}

bool Store::hasPrintings()
{
    return data().printingCount() > 0;
}

const Printing *Store::printing(const QString &id, const QString &name)
{
    Data &d = data();
    const QByteArray key = id.toUtf8();
    const QByteArrayView wanted(key);
    // The first few questions (start-up asks one, for the card it shows)
    // are answered by a pass over the lines: cheaper than building the
    // index for 120,000 printings, which later questions then use.
    if (!d.byIdBuilt && d.scannedQuestions < 4) {
        ++d.scannedQuestions;
        int found = -1;
        for (int i = 0; i < d.printingCount(); ++i) {
            if (d.idOfLine(i) != wanted)
                continue;
            if (name.isEmpty()) {
                found = i;
                break;
            }
            if (d.printingAt(i).name == name)
                found = i;
        }
        return found < 0 ? nullptr : &d.printingAt(found);
    }
    d.buildById();
    const size_t h = Data::idHash(key);
    auto from = std::lower_bound(d.printingById.begin(), d.printingById.end(), std::pair<size_t, int>(h, -1));
    auto to = from;
    while (to != d.printingById.end() && to->first == h)
        ++to;
    // The lines of the Id, in file order: without a name the first counts,
    // with one the last line of that name.
    if (name.isEmpty()) {
        for (auto it = from; it != to; ++it)
            if (d.idOfLine(it->second) == wanted)
                return &d.printingAt(it->second);
        return nullptr;
    }
    for (auto it = to; it != from;) {
        --it;
        if (d.idOfLine(it->second) == wanted && d.printingAt(it->second).name == name)
            return &d.printingAt(it->second);
    }
    return nullptr;
}

QString Store::idOf(const QString &setCode, const QString &number)
{
    Data &d = data();
    d.buildByNumber();
    const int i = d.printingByNumber.value(setCode.trimmed().toUpper() + QLatin1Char('\t') + number.trimmed(), -1);
    return i < 0 ? QString() : d.printings[size_t(i)].id;
}

const Printing *Store::printingOfUuid(const QString &uuid)
{
    Data &d = data();
    d.buildByNumber();
    const int i = d.printingByUuid.value(uuid, -1);
    return i < 0 ? nullptr : &d.printings[size_t(i)];
}

bool Store::hasLegality()
{
    Data &d = data();
    return d.legalityBuilt ? !d.legality.empty() : d.legalityLines.count() > 0;
}

QStringList Store::formats()
{
    Data &d = data();
    d.buildLegality();
    return d.formats;
}

const CardLegality *Store::legalityOf(const QString &name)
{
    Data &d = data();
    d.buildLegality();
    int i = d.legalityByName.value(name, -1);
    if (i < 0)
        i = d.legalityByFolded.value(foldName(name), -1);
    return i < 0 ? nullptr : &d.legality[size_t(i)];
}

Legality Store::legalityIn(const QString &name, const QString &format)
{
    const CardLegality *c = legalityOf(name);
    if (!c)
        return Legality::NotLegal;
    const QString f = format.toLower();
    for (const FormatLegality &x : c->formats)
        if (x.format == f)
            return x.legality;
    return Legality::NotLegal;
}

Store &Facts()
{
    static Store store;
    return store;
}

const std::vector<Printing> &Store::allPrintings()
{
    Data &d = data();
    d.makeAllPrintings();
    return d.printings;
}

void Store::forEachPrinting(const std::function<void(const Printing &)> &visit)
{
    Data &d = data();
    for (int i = 0; i < d.printingCount(); ++i) {
        if (d.allMade)
            visit(d.printings[size_t(i)]);
        else
            visit(d.printingOfLine(i));
    }
}

void Store::forEachLegality(const std::function<void(const CardLegality &)> &visit)
{
    Data &d = data();
    if (d.legalityBuilt) {
        for (const CardLegality &c : d.legality)
            visit(c);
        return;
    }
    for (size_t n = 0; n < d.legalityLines.count(); ++n)
        visit(d.legalityOfLine(n));
}

const std::vector<CardLegality> &Store::allLegality()
{
    Data &d = data();
    d.buildLegality();
    return d.legality;
}

QStringList indexFileNames()
{
    return {QLatin1String(SetIndexFile), QLatin1String(PrintingsFile), QLatin1String(LegalityFile)};
}

QString indexFileProblem(const QString &path, const QString &shown)
{
    const QString name = QFileInfo(shown).fileName();
    const char *header = name == QLatin1String(SetIndexFile)    ? SetsHeader
                         : name == QLatin1String(PrintingsFile) ? PrintingsHeader
                         : name == QLatin1String(LegalityFile)  ? LegalityHeader
                                                                : nullptr;
    if (!header)
        return QStringLiteral("%1 is no card index of this program").arg(shown);
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read").arg(shown);
    if (f.size() > MaxIndexSize)
        return QStringLiteral("%1 is larger than any card index").arg(shown);
    QByteArray first = f.readLine(256);
    if (first.endsWith('\n'))
        first.chop(1);
    if (first.endsWith('\r'))
        first.chop(1);
    if (first != header)
        return QStringLiteral("%1 is not a card index of this program").arg(shown);
    return QString();
}

int Store::uuidCount()
{
    Data &d = data();
    d.buildByNumber();
    return int(d.printingByUuid.size());
}

} // namespace CardFacts
