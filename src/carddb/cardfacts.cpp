#include "carddb/cardfacts.h"

#include "carddb/setcodes.h"
#include "carddb/setlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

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

// Reads a whole index file; each line after the header goes to `line`, which
// says whether the line could be read. Missing file: nothing, no problem.
void readIndex(const QString &path, const char *header, QStringList &problems,
               const std::function<bool(const QList<QByteArray> &fields)> &line)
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
    const QByteArray all = f.read(MaxIndexSize + 1);
    if (all.size() > MaxIndexSize) {
        problems << QStringLiteral("%1 is larger than any card index and was not read").arg(shown);
        return;
    }
    qsizetype at = 0;
    int number = 0;
    QList<int> damaged;
    while (at < all.size()) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        QByteArray text = all.mid(at, end - at);
        at = end + 1;
        ++number;
        if (text.endsWith('\r'))
            text.chop(1);
        if (number == 1) {
            if (text != header) {
                problems << QStringLiteral("%1 is not a card index of this program (its first line is not \"%2\") and was not read")
                                .arg(shown, QString::fromLatin1(header));
                return;
            }
            continue;
        }
        if (text.isEmpty())
            continue;
        if (!line(text.split('\t')))
            damaged << number;
    }
    if (!damaged.isEmpty()) {
        QStringList lines;
        for (int n : damaged.mid(0, 5))
            lines << QString::number(n);
        problems << QStringLiteral("%1: damaged line %2 skipped")
                        .arg(shown, lines.join(QStringLiteral(", ")) + (damaged.size() > 5 ? QStringLiteral(" ...") : QString()));
    }
}

QString str(const QByteArray &b)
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

    std::vector<Printing> printings;
    QMultiHash<QString, int> printingById;
    QHash<QString, int> printingByNumber; // "CODE\tnumber"
    QHash<QString, int> printingByUuid;

    QStringList formats;
    std::vector<CardLegality> legality;
    QHash<QString, int> legalityByName;   // exact name, then case-folded
    QHash<QString, int> legalityByFolded;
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
    readIndex(m_folder + QLatin1Char('/') + QLatin1String(PrintingsFile), PrintingsHeader, d.problems,
              [&d](const QList<QByteArray> &f) {
                  if (f.size() < 7 || f[0].isEmpty() || f[1].isEmpty())
                      return false;
                  Printing p{str(f[0]), str(f[1]), str(f[2]).toUpper(), str(f[3]), str(f[4]), str(f[5]), str(f[6])};
                  const int at = int(d.printings.size());
                  d.printingById.insert(p.id, at);
                  if (!p.setCode.isEmpty() && !p.number.isEmpty()) {
                      const QString key = p.setCode + QLatin1Char('\t') + p.number;
                      if (!d.printingByNumber.contains(key))
                          d.printingByNumber.insert(key, at);
                  }
                  if (!p.uuid.isEmpty())
                      d.printingByUuid.insert(p.uuid, at);
                  d.printings.push_back(std::move(p));
                  return true;
              });

    QSet<QString> formats;
    readIndex(m_folder + QLatin1Char('/') + QLatin1String(LegalityFile), LegalityHeader, d.problems,
              [&d, &formats](const QList<QByteArray> &f) {
                  if (f.isEmpty() || f[0].isEmpty())
                      return false;
                  CardLegality c;
                  c.name = str(f[0]);
                  for (int i = 1; i < f.size(); ++i) {
                      const QByteArray &x = f[i];
                      const qsizetype eq = x.lastIndexOf('=');
                      bool ok = false;
                      if (eq <= 0 || eq != x.size() - 2)
                          return false;
                      const Legality l = legalityOfLetter(x.at(eq + 1), &ok);
                      if (!ok)
                          return false;
                      const QString format = str(x.left(eq)).toLower();
                      formats.insert(format);
                      c.formats.push_back({format, l});
                  }
                  const int at = int(d.legality.size());
                  if (!d.legalityByName.contains(c.name))
                      d.legalityByName.insert(c.name, at);
                  const QString folded = foldName(c.name);
                  if (!d.legalityByFolded.contains(folded))
                      d.legalityByFolded.insert(folded, at);
                  d.legality.push_back(std::move(c));
                  return true;
              });
    d.formats = QStringList(formats.begin(), formats.end());
    d.formats.sort();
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
    return !data().printings.empty();
}

const Printing *Store::printing(const QString &id, const QString &name)
{
    Data &d = data();
    const Printing *first = nullptr;
    // QMultiHash gives the latest insert first: walk them all and keep the
    // earliest for "the first with the Id".
    for (auto it = d.printingById.constFind(id); it != d.printingById.constEnd() && it.key() == id; ++it) {
        const Printing &p = d.printings[size_t(*it)];
        if (!name.isEmpty() && p.name == name)
            return &p;
        if (!first || &p < first)
            first = &p;
    }
    return name.isEmpty() ? first : nullptr;
}

QString Store::idOf(const QString &setCode, const QString &number)
{
    Data &d = data();
    const int i = d.printingByNumber.value(setCode.trimmed().toUpper() + QLatin1Char('\t') + number.trimmed(), -1);
    return i < 0 ? QString() : d.printings[size_t(i)].id;
}

const Printing *Store::printingOfUuid(const QString &uuid)
{
    Data &d = data();
    const int i = d.printingByUuid.value(uuid, -1);
    return i < 0 ? nullptr : &d.printings[size_t(i)];
}

bool Store::hasLegality()
{
    return !data().legality.empty();
}

QStringList Store::formats()
{
    return data().formats;
}

const CardLegality *Store::legalityOf(const QString &name)
{
    Data &d = data();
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
    return data().printings;
}

const std::vector<CardLegality> &Store::allLegality()
{
    return data().legality;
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
    return int(data().printingByUuid.size());
}

} // namespace CardFacts
