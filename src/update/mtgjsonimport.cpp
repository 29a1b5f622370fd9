#include "update/mtgjsonimport.h"

#include "app/safewrite.h"

#include "carddb/cardfacts.h"
#include "carddb/setfilewriter.h"
#include "carddb/setlist.h"
#include "update/jsonstream.h"
#include "update/mtgjsonsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace MtgJson {

QString convertCost(const QString &manaCost)
{
    // "{W/P}" -> "{WP}": the program writes Phyrexian symbols without the
    // slash. Only a single colour before "/P" is changed; anything else
    // ("{W/U}", "{2/W}", "{C}", a hybrid Phyrexian "{W/U/P}") stays.
    QString out = manaCost;
    qsizetype i = 0;
    while ((i = out.indexOf(QStringLiteral("/P}"), i)) >= 0) {
        if (i >= 2 && out.at(i - 2) == QLatin1Char('{') && QStringLiteral("WUBRG").contains(out.at(i - 1)))
            out.remove(i, 1);
        else
            ++i;
    }
    return out;
}

QString convertType(const QString &type)
{
    QString out = type;
    out.replace(QChar(0x2014), QLatin1Char('-'));   // "Creature — Bear" -> "Creature - Bear"
    return out;
}

QString convertRarity(const QString &rarity, const QStringList &supertypes, const QStringList &types)
{
    if (supertypes.contains(QLatin1String("Basic")) && types.contains(QLatin1String("Land")))
        return QStringLiteral("Basic Land");
    const QString r = rarity.trimmed().toLower();
    if (r == QLatin1String("common"))
        return QStringLiteral("Common");
    if (r == QLatin1String("uncommon"))
        return QStringLiteral("Uncommon");
    if (r == QLatin1String("rare"))
        return QStringLiteral("Rare");
    if (r == QLatin1String("mythic"))
        return QStringLiteral("Mythic Rare");
    if (r == QLatin1String("special") || r == QLatin1String("bonus"))
        return QStringLiteral("Special");
    if (r.isEmpty())
        return r;
    return r.left(1).toUpper() + r.mid(1);
}

TKaart convertCard(const DataCard &c, const QString &displayForm)
{
    TKaart k;
    if (isSafeCardId(c.multiverseId))
        k.Id = c.multiverseId;
    k.Name = c.faceName.isEmpty() ? c.name : c.faceName;
    k.Cost = convertCost(c.manaCost);
    k.CardType = convertType(c.type);
    k.Power = c.power;
    k.Toughness = c.toughness;
    k.Edition = displayForm;
    k.Rarity = convertRarity(c.rarity, c.supertypes, c.types);
    k.OracleText = c.text;
    k.Artist = c.artist;
    return k;
}

namespace {

// A stretch of the working file.
struct Span {
    qint64 offset = 0;
    qint64 size = 0;
};

// The working file of an import: the set file lines and printing lines of
// every set read so far, appended as each set ends, read back when the set
// files are written. Today's card data makes about 84 MB of such lines, more
// than everything else the import holds, so they wait on the disk, not in
// memory. The file has no name (it is gone when the import ends, also when
// the process is killed); where the file system cannot make such files it
// gets a hidden name that is removed at once, the file staying open.
class Spool {
public:
    // False with `reason` set when no file can be made in `folder`.
    bool open(const QString &folder, QString *reason)
    {
        int fd = -1;
#ifdef O_TMPFILE
        fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
        if (fd < 0) {
            QByteArray name = QFile::encodeName(folder + QStringLiteral("/.vt-import-XXXXXX"));
            fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd >= 0)
                ::unlink(name.constData());
        }
        if (fd < 0) {
            const int code = errno;
            *reason = code == ENOSPC || code == EDQUOT ? QStringLiteral("the disk is full") : qt_error_string(code);
            return false;
        }
        if (!m_file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *reason = m_file.errorString();
            return false;
        }
        return true;
    }

    // Appends `bytes` and tells where they went; false with `reason` set
    // when they could not all be written.
    bool keep(const QByteArray &bytes, Span *at, QString *reason)
    {
        if (!m_file.seek(m_size)) {
            *reason = SafeWrite::reasonOf(m_file);
            return false;
        }
        *reason = SafeWrite::writeChecked(m_file, bytes, m_size);
        if (!reason->isEmpty())
            return false;
        *at = Span{m_size, bytes.size()};
        m_size += bytes.size();
        return true;
    }

    // Reads `size` bytes at `offset` into `out`.
    bool read(qint64 offset, qint64 size, QByteArray *out, QString *reason)
    {
        out->resize(qsizetype(size));
        if (!m_file.seek(offset)) {
            *reason = m_file.errorString();
            return false;
        }
        for (qint64 done = 0; done < size;) {
            const qint64 n = m_file.read(out->data() + done, size - done);
            if (n <= 0) {
                *reason = n < 0 ? m_file.errorString() : QStringLiteral("the working file ends too early");
                return false;
            }
            done += n;
        }
        return true;
    }

private:
    QFile m_file;
    qint64 m_size = 0;
};

// What is kept of one set of the data: where its cards wait, already as set
// file lines, and its printing lines.
struct DataSet {
    QString code;
    QString name;
    QString displayForm;     // the program's name, or the one given to a set beyond them
    QDate released;
    QString type;
    int programIndex = -1;
    int skippedNoId = 0;
    int cards = 0;
    int altered = 0;
    Span blocks;             // the card blocks of its set file
    Span printings;          // its lines of printings.idx (without the header)
    int printingLines = 0;
};

// What all files read so far hold.
struct Collected {
    Spool spool;                          // where the sets' lines wait
    QString failure;                      // why a set's lines could not be kept
    std::vector<DataSet> sets;            // every set with a card with an id, in the order met
    QHash<QString, size_t> byCode;        // data code -> position in `sets`
    QStringList noIds;
    QStringList repeated;
    QStringList renamed;
    // Names and file forms taken (case-folded) -> the code that holds them;
    // the program's sets hold theirs under an empty code.
    QHash<QString, QString> taken;
    QHash<QString, QString> earlierName;  // code -> display form an earlier import gave it
    // Legality by the rows' names: per format index, the letter.
    QStringList formats;
    QHash<QString, int> formatIndex;
    QHash<QString, QByteArray> legality;  // name -> pairs (format index, letter)
};

QString str(const char *s, rapidjson::SizeType n) { return QString::fromUtf8(s, qsizetype(n)); }

QString folded(const QString &s) { return s.toCaseFolded(); }

// The name a set beyond the program's gets: the data's name as its cards'
// Edition will read back, unless that name or its file form is taken.
QString nameForNewSet(Collected &out, const QString &code, const QString &dataName)
{
    TKaart probe;
    probe.Edition = dataName.trimmed().left(150);
    QString base = SetFileWriter::readBack(probe).Edition.trimmed();
    if (base.isEmpty())
        base = code;
    if (base.isEmpty())
        base = QStringLiteral("Unnamed Set");
    auto freeFor = [&out, &code](const QString &display) {
        for (const QString &key : {folded(display), folded(SetList::fileFormOf(display))}) {
            const auto it = out.taken.constFind(key);
            if (it != out.taken.constEnd() && (it->isEmpty() || *it != code))
                return false;
        }
        return true;
    };
    QStringList candidates{base};
    const QString withCode = code.isEmpty() ? base + QStringLiteral(" (set)") : base + QStringLiteral(" (") + code + QLatin1Char(')');
    candidates << withCode;
    const QString earlier = out.earlierName.value(code);
    if (!earlier.isEmpty() && (earlier == base || earlier.startsWith(withCode.chopped(1))))
        candidates.prepend(earlier);
    QString chosen;
    for (const QString &c : candidates)
        if (freeFor(c)) {
            chosen = c;
            break;
        }
    for (int n = 2; chosen.isEmpty(); ++n) {
        const QString c = withCode.chopped(1) + QLatin1Char(' ') + QString::number(n) + QLatin1Char(')');
        if (freeFor(c))
            chosen = c;
    }
    out.taken.insert(folded(chosen), code);
    out.taken.insert(folded(SetList::fileFormOf(chosen)), code);
    if (chosen != base)
        out.renamed << QStringLiteral("%1 %2 \u2192 %3").arg(code, dataName, chosen);
    return chosen;
}

// SAX handler: follows the path through the document and keeps only the
// card fields of the sets. A set is an object below "data" (AllPrintings)
// or "data" itself (a file of one set), recognised by its "cards" array;
// everything else (meta, tokens, booster sheets, foreign data, rulings...)
// is passed over.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    Handler(Collected &out, rapidjson::FileReadStream &stream, const QString &file, const Progress &progress,
            qint64 size)
        : m_out(out), m_stream(stream), m_file(file), m_progress(progress), m_size(size)
    {
    }

    bool sawData() const { return m_sawData; }

    bool StartObject()
    {
        Kind k = Kind::Skip;
        const Kind top = m_stack.empty() ? Kind::None : m_stack.back();
        if (top == Kind::None) {
            k = Kind::Root;
        } else if (top == Kind::Root && m_key == "data") {
            k = Kind::Data;
            m_sawData = true;
            m_sets.push_back(SetAcc{});
        } else if (top == Kind::Data) {
            k = Kind::Set;
            m_sets.push_back(SetAcc{});
            m_sets.back().key = QString::fromStdString(m_key);
        } else if (top == Kind::Cards) {
            k = Kind::Card;
            m_card = DataCard{};
        } else if (top == Kind::Card && m_key == "identifiers") {
            k = Kind::Identifiers;
        } else if (top == Kind::Card && m_key == "legalities") {
            k = Kind::Legalities;
        }
        m_stack.push_back(k);
        m_key.clear();
        return true;
    }

    bool EndObject(rapidjson::SizeType)
    {
        const Kind k = m_stack.back();
        m_stack.pop_back();
        if (k == Kind::Card)
            endCard();
        else if (k == Kind::Set || k == Kind::Data)
            return endSet();
        return true;
    }

    bool StartArray()
    {
        Kind k = Kind::Skip;
        const Kind top = m_stack.empty() ? Kind::None : m_stack.back();
        if ((top == Kind::Set || top == Kind::Data) && m_key == "cards") {
            k = Kind::Cards;
            m_sets.back().hasCards = true;
        } else if (top == Kind::Card && (m_key == "supertypes" || m_key == "types")) {
            k = Kind::Strings;
            m_list = m_key == "types" ? &m_card.types : &m_card.supertypes;
        }
        m_stack.push_back(k);
        return true;
    }

    bool EndArray(rapidjson::SizeType)
    {
        m_stack.pop_back();
        return true;
    }

    bool Key(const char *s, rapidjson::SizeType n, bool)
    {
        m_key.assign(s, n);
        return true;
    }

    bool String(const char *s, rapidjson::SizeType n, bool)
    {
        if (m_stack.empty())
            return true;
        switch (m_stack.back()) {
        case Kind::Card:
            cardField(s, n);
            break;
        case Kind::Identifiers:
            if (m_key == "multiverseId")
                m_card.multiverseId = str(s, n);
            break;
        case Kind::Legalities:
            if (m_card.legalities.size() < 200)
                m_card.legalities.append({QString::fromStdString(m_key).toLower(), str(s, n)});
            break;
        case Kind::Strings:
            *m_list << str(s, n);
            break;
        case Kind::Set:
        case Kind::Data:
            if (m_key == "code")
                m_sets.back().code = str(s, n);
            else if (m_key == "name")
                m_sets.back().name = str(s, n);
            else if (m_key == "releaseDate")
                m_sets.back().released = QDate::fromString(str(s, n), Qt::ISODate);
            else if (m_key == "type")
                m_sets.back().type = str(s, n);
            break;
        default:
            break;
        }
        return true;
    }

    // Older files give the multiverse id as a number.
    bool Uint(unsigned v) { return number(QString::number(v)); }
    bool Uint64(uint64_t v) { return number(QString::number(v)); }
    bool Default() { return true; }

private:
    enum class Kind { None, Root, Data, Set, Cards, Card, Identifiers, Legalities, Strings, Skip };

    // One row of a set being read, with what its printing line needs.
    struct Row {
        TKaart card;
        QString number, uuid, side, layout;
    };

    struct SetAcc {
        QString key;             // the set's key below "data", its code in AllPrintings
        QString code;
        QString name;
        QDate released;
        QString type;
        bool hasCards = false;
        int skippedNoId = 0;
        std::vector<Row> rows;
    };

    bool number(const QString &v)
    {
        if (m_stack.empty())
            return true;
        const Kind top = m_stack.back();
        if ((top == Kind::Card || top == Kind::Identifiers) && m_key == "multiverseId")
            m_card.multiverseId = v;
        return true;
    }

    void cardField(const char *s, rapidjson::SizeType n)
    {
        static const std::map<std::string, QString DataCard::*> fields = {
            {"name", &DataCard::name},       {"faceName", &DataCard::faceName}, {"manaCost", &DataCard::manaCost},
            {"type", &DataCard::type},       {"rarity", &DataCard::rarity},     {"text", &DataCard::text},
            {"artist", &DataCard::artist},   {"power", &DataCard::power},       {"toughness", &DataCard::toughness},
            {"multiverseId", &DataCard::multiverseId}, {"number", &DataCard::number}, {"uuid", &DataCard::uuid},
            {"side", &DataCard::side},       {"layout", &DataCard::layout},
        };
        const auto it = fields.find(m_key);
        if (it != fields.end())
            m_card.*(it->second) = str(s, n);
    }

    void endCard()
    {
        SetAcc &set = m_sets.back();
        TKaart k = convertCard(m_card, QString());
        if (k.Id.isEmpty()) {
            ++set.skippedNoId;
        } else {
            const QString name = SetFileWriter::readBack(k).Name;
            if (!name.isEmpty())
                keepLegality(name);
            set.rows.push_back(Row{std::move(k), m_card.number, m_card.uuid, m_card.side, m_card.layout});
        }
        if (m_progress && (++m_cardsSeen % 2000) == 0)
            m_progress(m_file, qint64(m_stream.Tell()), m_size);
    }

    // The card's legality under the name its rows carry; the last card met
    // of a name counts.
    void keepLegality(const QString &name)
    {
        QByteArray pairs;
        for (const auto &[format, value] : m_card.legalities) {
            const QString v = value.trimmed().toLower();
            const char letter = v == QLatin1String("legal") ? 'L'
                                : v == QLatin1String("banned") ? 'B'
                                : v == QLatin1String("restricted") ? 'R'
                                                                   : 'N';
            if (letter == 'N' || format.isEmpty())
                continue;
            auto it = m_out.formatIndex.constFind(format);
            if (it == m_out.formatIndex.constEnd()) {
                if (m_out.formats.size() >= 250)
                    continue;
                it = m_out.formatIndex.insert(format, int(m_out.formats.size()));
                m_out.formats << format;
            }
            pairs += char(*it);
            pairs += letter;
        }
        m_out.legality.insert(name, pairs);
    }

    // False when the set's lines could not be kept (m_out.failure says why):
    // the reading stops there.
    bool endSet()
    {
        SetAcc set = std::move(m_sets.back());
        m_sets.pop_back();
        if (!set.hasCards)
            return true;    // an object below "data" that is no set
        const QString code = (set.code.isEmpty() ? set.key : set.code).trimmed().toUpper();
        const QString shownName = (code + QLatin1Char(' ') + set.name).trimmed();
        const int index = MtgJsonSets::programIndex(code, set.name);
        const auto known = m_out.byCode.constFind(code);
        if (set.rows.empty() && index < 0) {
            if (known == m_out.byCode.constEnd())
                m_out.noIds << shownName;
        } else {
            DataSet d;
            d.code = code;
            d.name = set.name;
            d.released = set.released;
            d.type = set.type;
            d.programIndex = index;
            d.skippedNoId = set.skippedNoId;
            if (index >= 0)
                d.displayForm = SetList::displayForms().at(index);
            else if (known != m_out.byCode.constEnd())
                d.displayForm = m_out.sets[*known].displayForm;
            else
                d.displayForm = nameForNewSet(m_out, code, set.name);
            std::vector<CardFacts::Printing> printings;
            printings.reserve(set.rows.size());
            QByteArray blocks;
            for (Row &row : set.rows) {
                row.card.Edition = d.displayForm;
                bool altered = false;
                blocks += SetFileWriter::cardBlock(row.card, &altered);
                if (altered)
                    ++d.altered;
                // A printing is found by its row's Id and name: a row without a name has none.
                const QString name = SetFileWriter::readBack(row.card).Name;
                if (!name.isEmpty())
                    printings.push_back({row.card.Id, name, code, row.number, row.uuid, row.side, row.layout});
            }
            d.cards = int(set.rows.size());
            d.printingLines = int(printings.size());
            const QByteArray lines = CardFacts::printingsBytes(printings);
            const qsizetype head = lines.indexOf('\n') + 1;
            QString why;
            if (!m_out.spool.keep(blocks, &d.blocks, &why)
                || !m_out.spool.keep(QByteArray::fromRawData(lines.constData() + head, lines.size() - head),
                                     &d.printings, &why)) {
                const QString fileForm = index >= 0 ? SetList::fileForms().at(index) : SetList::fileFormOf(d.displayForm);
                m_out.failure = QStringLiteral("Cannot write %1.xml: %2").arg(fileForm, why);
                return false;
            }
            if (known != m_out.byCode.constEnd()) {
                m_out.repeated << shownName;
                m_out.sets[*known] = std::move(d);
            } else {
                m_out.byCode.insert(code, m_out.sets.size());
                m_out.sets.push_back(std::move(d));
            }
        }
        if (m_progress)
            m_progress(m_file, qint64(m_stream.Tell()), m_size);
        return true;
    }

    Collected &m_out;
    rapidjson::FileReadStream &m_stream;
    QString m_file;
    const Progress &m_progress;
    qint64 m_size;
    std::vector<Kind> m_stack;
    std::vector<SetAcc> m_sets;
    std::string m_key;
    DataCard m_card;
    QStringList *m_list = nullptr;
    bool m_sawData = false;
    quint64 m_cardsSeen = 0;
};

// Reads one JSON file into `out`. False with `error` set when the file cannot
// be read or is no well-formed MTGJSON file; `out` may then hold a part.
bool readFile(const QString &path, Collected &out, const Progress &progress, QString *error)
{
    JsonFileStream file;
    if (!file.open(path, error))
        return false;
    const QString &shown = file.shown();
    const qint64 size = file.size();
    Handler handler(out, file.stream(), shown, progress, size);
    rapidjson::Reader reader;
    // Iterative parsing keeps the nesting on the heap: a file nested a
    // million levels deep is an error, not a stack overflow.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(file.stream(), handler);
    if (!out.failure.isEmpty()) {
        *error = out.failure;
        return false;
    }
    if (file.readFailed(error))
        return false;
    if (result.IsError()) {
        *error = JsonStream::parseError(shown, result, size);
        return false;
    }
    if (!handler.sawData()) {
        *error = QStringLiteral("%1 holds no MTGJSON card data (no \"data\" object)").arg(shown);
        return false;
    }
    if (progress)
        progress(shown, size, size);
    return true;
}

} // namespace

namespace {

// Sets an earlier import wrote beyond the program's 102 whose set files are
// still there: their names stay theirs, and their index lines stay unless
// this data holds them again.
std::vector<CardFacts::SetInfo> earlierSets(const QString &magicDbDir)
{
    std::vector<CardFacts::SetInfo> out;
    for (const CardFacts::SetInfo &s : CardFacts::otherSetFiles(magicDbDir))
        if (!s.displayForm.isEmpty())
            out.push_back(s);
    return out;
}

// A set of the data waiting to be written.
struct Output {
    QString displayForm;
    QString fileForm;
    std::vector<DataSet *> parts;   // the data sets that make it (several for a few of the 102)
    int cards = 0;
};

// Lifts the limit of open files to what the system allows: every set file
// stays open until all of them are written whole.
void allowOpenFiles(size_t wanted)
{
    struct rlimit l;
    if (getrlimit(RLIMIT_NOFILE, &l) != 0 || l.rlim_cur >= rlim_t(wanted + 64))
        return;
    l.rlim_cur = l.rlim_max == RLIM_INFINITY ? rlim_t(wanted + 64) : std::min(l.rlim_max, rlim_t(wanted + 64));
    setrlimit(RLIMIT_NOFILE, &l);
}

} // namespace

Report importFiles(const QStringList &jsonFiles, const QString &dataRoot, const Progress &progress,
                   const Confirm &confirm)
{
    Report r;
    auto fail = [&r](const QString &why) {
        r.ok = false;
        r.error = why;
        r.cardsWritten = 0;
        r.written.clear();
        r.added.clear();
        return r;
    };
    if (jsonFiles.isEmpty())
        return fail(QStringLiteral("No JSON file was given"));
    if (!QFileInfo(dataRoot).isDir())
        return fail(QStringLiteral("The data folder %1 does not exist").arg(dataRoot));
    const QString dir = dataRoot + QStringLiteral("/MagicDB");

    // The names taken before the data is read: the program's sets, and the
    // sets of an earlier import whose files are there.
    Collected data;
    const int n = SetList::count();
    for (int i = 0; i < n; ++i) {
        data.taken.insert(folded(SetList::displayForms().at(i)), QString());
        data.taken.insert(folded(SetList::fileForms().at(i)), QString());
    }
    const std::vector<CardFacts::SetInfo> earlier = earlierSets(dir);
    for (const CardFacts::SetInfo &s : earlier) {
        if (s.code.isEmpty())
            continue;
        data.taken.insert(folded(s.displayForm), s.code);
        data.taken.insert(folded(s.fileForm), s.code);
        data.earlierName.insert(s.code, s.displayForm);
    }

    // The sets' lines wait beside the set files (or in the data folder while
    // it has none): on the disk that will take them.
    {
        QString why;
        const QString folder = QFileInfo(dir).isDir() ? dir : dataRoot;
        if (!data.spool.open(folder, &why))
            return fail(QStringLiteral("Cannot write in %1: %2. No set file was written.").arg(folder, why));
    }
    for (const QString &file : jsonFiles) {
        QString error;
        if (!readFile(file, data, progress, &error))
            return fail(error + QStringLiteral(". No set file was written."));
    }

    // What goes into which file: the program's sets in their order (several
    // data sets may make one), then the others in the order met.
    std::vector<Output> outputs;
    std::vector<bool> held(static_cast<size_t>(n), false);
    for (const DataSet &d : data.sets) {
        r.skippedNoId += d.skippedNoId;
        if (d.programIndex >= 0)
            held[size_t(d.programIndex)] = true;
    }
    for (int i = 0; i < n; ++i) {
        Output o{SetList::displayForms().at(i), SetList::fileForms().at(i), {}, 0};
        for (DataSet &d : data.sets)
            if (d.programIndex == i && d.cards > 0) {
                o.parts.push_back(&d);
                o.cards += d.cards;
            }
        if (!held[size_t(i)])
            r.missing << o.displayForm;
        else if (o.parts.empty())
            r.withoutCards << o.displayForm;
        else
            outputs.push_back(std::move(o));
    }
    for (DataSet &d : data.sets)
        if (d.programIndex < 0 && d.cards > 0)
            outputs.push_back(Output{d.displayForm, SetList::fileFormOf(d.displayForm), {&d}, d.cards});
    r.repeated = data.repeated;
    r.noIds = data.noIds;
    r.renamed = data.renamed;

    if (outputs.empty()) {
        r.ok = false;
        r.error = QStringLiteral("The data holds no card with a multiverse id. No set file was written.");
        return r;
    }
    if (confirm) {
        QStringList toWrite;
        for (const Output &o : outputs)
            toWrite << o.displayForm;
        if (!confirm(toWrite)) {
            r.ok = false;
            r.cancelled = true;
            r.error = QStringLiteral("The import was cancelled. No set file was written.");
            return r;
        }
    }

    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("Cannot create the folder %1. No set file was written.").arg(dir));

    // Every file is written whole before any replaces its old version.
    allowOpenFiles(outputs.size() + 3);
    std::vector<std::unique_ptr<SafeWrite::File>> files;
    QString failure;
    auto begin = [&](const QString &path) -> SafeWrite::File * {
        auto f = std::make_unique<SafeWrite::File>(path);
        if (!f->open()) {
            failure = QStringLiteral("Cannot write %1: %2. No set file was replaced.").arg(f->path(), f->result().reason);
            return nullptr;
        }
        files.push_back(std::move(f));
        return files.back().get();
    };
    auto put = [&](SafeWrite::File *f, const QByteArray &bytes) {
        if (!f->write(bytes)) {
            failure = QStringLiteral("Cannot write %1: %2. No set file was replaced.").arg(f->path(), f->result().reason);
            return false;
        }
        return true;
    };
    // Lines kept in the working file, read back a slice at a time.
    QByteArray slice;
    auto putKept = [&](SafeWrite::File *f, const Span &s) {
        for (qint64 at = 0; at < s.size;) {
            const qint64 n = std::min<qint64>(s.size - at, qint64(1) << 20);
            QString why;
            if (!data.spool.read(s.offset + at, n, &slice, &why)) {
                failure = QStringLiteral("Cannot read back the lines kept for %1: %2. No set file was replaced.")
                              .arg(QFileInfo(f->path()).fileName(), why);
                return false;
            }
            if (!put(f, slice))
                return false;
            at += n;
        }
        return true;
    };
    auto giveUp = [&] {
        for (auto &g : files)
            g->cancel();
        files.clear();
        return fail(failure);
    };
    QStringList names;
    QStringList added;
    int cards = 0;
    int altered = 0;
    for (const Output &o : outputs) {
        SafeWrite::File *f = begin(dir + QLatin1Char('/') + o.fileForm + QStringLiteral(".xml"));
        if (!f || !put(f, SetFileWriter::setFileHead(o.displayForm, o.cards)))
            return giveUp();
        for (DataSet *d : o.parts) {
            if (!putKept(f, d->blocks))
                return giveUp();
            altered += d->altered;
        }
        if (!put(f, SetFileWriter::setFileTail()))
            return giveUp();
        cards += o.cards;
        names << o.displayForm;
        if (o.parts.front()->programIndex < 0)
            added << o.displayForm;
    }

    // The index files: this data's sets, printings and legality, and what an
    // earlier import wrote of the sets whose files this import leaves alone.
    QSet<QString> writtenForms;
    for (const Output &o : outputs)
        writtenForms.insert(o.fileForm);
    CardFacts::Store before;
    before.setFolder(dir);
    std::vector<CardFacts::SetInfo> index;
    QSet<QString> keptCodes;
    // A set of an earlier import that this data gives under another name
    // (MTGJSON renames sets now and then) gets its new file; its old one
    // goes once every new file is in place, or its cards would be read twice.
    QStringList superseded;
    QHash<QString, int> codesOfFile;   // file form -> the number of sets the index gives it
    for (const CardFacts::SetInfo &s : before.sets())
        ++codesOfFile[s.fileForm];
    for (const CardFacts::SetInfo &s : before.sets()) {
        const bool indexed = s.released.isValid() || !s.type.isEmpty() || s.cards > 0 || s.listIndex < 0;
        if (!indexed || writtenForms.contains(s.fileForm)
            || !QFileInfo::exists(dir + QLatin1Char('/') + s.fileForm + QStringLiteral(".xml")))
            continue;
        if (data.byCode.contains(s.code)) {
            // Never a file of the program's own sets, nor one the index also
            // gives another set, whatever a damaged index says.
            if (s.listIndex < 0 && !s.code.isEmpty() && !SetList::fileForms().contains(s.fileForm)
                && codesOfFile.value(s.fileForm) == 1)
                superseded << s.fileForm;
            continue;
        }
        index.push_back(s);
        keptCodes.insert(s.code);
    }
    for (const Output &o : outputs) {
        const DataSet &first = *o.parts.front();
        index.push_back({first.code, o.displayForm, o.fileForm, first.released, first.type, o.cards,
                         first.programIndex});
    }
    r.indexedSets = int(index.size());
    SafeWrite::File *f = begin(dir + QLatin1Char('/') + QLatin1String(CardFacts::SetIndexFile));
    if (!f || !put(f, CardFacts::setIndexBytes(index)))
        return giveUp();

    // Only what is kept is made and held: over an earlier import of every
    // set, holding all its printings and legality tables took more memory
    // than the rest of the import.
    std::vector<CardFacts::Printing> keptPrintings;
    if (!keptCodes.isEmpty())
        before.forEachPrinting([&](const CardFacts::Printing &p) {
            if (keptCodes.contains(p.setCode))
                keptPrintings.push_back(p);
        });
    r.printings = int(keptPrintings.size());
    f = begin(dir + QLatin1Char('/') + QLatin1String(CardFacts::PrintingsFile));
    if (!f || !put(f, CardFacts::printingsBytes(keptPrintings)))
        return giveUp();
    keptPrintings.clear();
    for (const Output &o : outputs)
        for (DataSet *d : o.parts) {
            if (!putKept(f, d->printings))
                return giveUp();
            r.printings += d->printingLines;
        }

    // Legality by name, the earlier import's names that this data does not
    // hold kept; written a slice at a time.
    std::vector<CardFacts::CardLegality> earlierKept;
    QHash<QString, size_t> earlierLegality;   // name -> its last line in earlierKept
    before.forEachLegality([&](const CardFacts::CardLegality &c) {
        if (data.legality.contains(c.name))
            return;
        const auto it = earlierLegality.constFind(c.name);
        if (it != earlierLegality.constEnd()) {
            earlierKept[*it] = c;
            return;
        }
        earlierLegality.insert(c.name, earlierKept.size());
        earlierKept.push_back(c);
    });
    QStringList legalNames = data.legality.keys() + earlierLegality.keys();
    std::sort(legalNames.begin(), legalNames.end());
    r.legalities = int(legalNames.size());
    f = begin(dir + QLatin1Char('/') + QLatin1String(CardFacts::LegalityFile));
    if (!f)
        return giveUp();
    for (qsizetype at = 0; at == 0 || at < legalNames.size(); at += 2048) {
        std::vector<CardFacts::CardLegality> slice;
        for (qsizetype i = at; i < std::min(at + 2048, legalNames.size()); ++i) {
            const QString &name = legalNames.at(i);
            const auto it = data.legality.constFind(name);
            if (it == data.legality.constEnd()) {
                slice.push_back(earlierKept[earlierLegality.value(name)]);
                continue;
            }
            CardFacts::CardLegality c{name, {}};
            for (qsizetype k = 0; k + 1 < it->size(); k += 2) {
                const char letter = it->at(k + 1);
                c.formats.push_back({data.formats.at(uchar(it->at(k))),
                                     letter == 'L' ? CardFacts::Legality::Legal
                                     : letter == 'B' ? CardFacts::Legality::Banned
                                                     : CardFacts::Legality::Restricted});
            }
            slice.push_back(std::move(c));
        }
        const QByteArray bytes = CardFacts::legalityBytes(slice);
        if (!put(f, at == 0 ? bytes : bytes.mid(bytes.indexOf('\n') + 1)))
            return giveUp();
    }

    QStringList failed;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            failed << QFileInfo(files[i]->path()).fileName();
            if (i < size_t(names.size()))
                names[qsizetype(i)].clear();
        }
    }
    for (const QString &a : added)
        if (names.contains(a))
            r.added << a;
    names.removeAll(QString());
    r.written = names;
    r.cardsWritten = cards;
    r.alteredCards = altered;
    if (!failed.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot replace %1; the old files are kept.").arg(failed.join(QStringLiteral(", ")));
        return r;
    }
    QStringList kept;
    for (const QString &form : superseded) {
        QFile old(dir + QLatin1Char('/') + form + QStringLiteral(".xml"));
        if (old.remove())
            r.removed << form;
        else
            kept << old.fileName() + QStringLiteral(": ") + old.errorString();
    }
    if (!kept.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot remove the old file of a set the card data now names otherwise (its cards "
                                 "are read twice until it is removed): %1").arg(kept.join(QStringLiteral("; ")));
    }
    return r;
}

namespace {

QString count(qsizetype n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

QStringList summary(const Report &r)
{
    QStringList lines;
    if (!r.ok)
        lines << r.error;
    if (r.ok || !r.written.isEmpty()) {
        QString l = QStringLiteral("Imported %1 into %2").arg(count(r.cardsWritten, "card", "cards"),
                                                              count(r.written.size(), "set file", "set files"));
        if (!r.added.isEmpty())
            l += QStringLiteral(", %1 beyond the program's own").arg(count(r.added.size(), "set", "sets"));
        if (r.skippedNoId > 0)
            l += QStringLiteral(" (%1 without a multiverse id skipped)").arg(count(r.skippedNoId, "card", "cards"));
        lines << l + QLatin1Char('.');
    }
    QStringList other;
    if (!r.noIds.isEmpty())
        other << QStringLiteral("%1 of the data without a card with a multiverse id")
                     .arg(count(r.noIds.size(), "set", "sets"));
    if (!r.removed.isEmpty())
        other << QStringLiteral("%1 of an earlier import under a new name, the old file removed")
                     .arg(count(r.removed.size(), "set", "sets"));
    const qsizetype kept = r.missing.size() + r.withoutCards.size();
    if (kept > 0 && (r.ok || !r.written.isEmpty()))
        other << QStringLiteral("%1 of the program's sets without cards in the data, left as they were").arg(kept);
    if (!other.isEmpty())
        lines << other.join(QStringLiteral("; ")) + QLatin1Char('.');
    return lines;
}

QStringList describe(const Report &r, int maxListed)
{
    auto list = [maxListed](const QStringList &l) {
        if (maxListed < 0 || l.size() <= maxListed)
            return l.join(QStringLiteral(", "));
        return l.mid(0, maxListed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(l.size() - maxListed);
    };
    QStringList lines;
    if (!r.ok)
        lines << r.error;
    if (r.ok || !r.written.isEmpty())
        lines << QStringLiteral("Imported %1 into %2.").arg(count(r.cardsWritten, "card", "cards"),
                                                            count(r.written.size(), "set file", "set files"));
    if (r.ok)
        lines << QStringLiteral("Card index: %1, %2, %3 with their legality.")
                     .arg(count(r.indexedSets, "set", "sets"), count(r.printings, "printing", "printings"),
                          count(r.legalities, "card name", "card names"));
    if (r.skippedNoId > 0)
        lines << QStringLiteral("Skipped %1 without a multiverse id.").arg(count(r.skippedNoId, "card", "cards"));
    if (r.alteredCards > 0)
        lines << QStringLiteral("%1 held characters a set file cannot hold (\"<\", \">\", control characters); "
                                "they were replaced.")
                     .arg(count(r.alteredCards, "card", "cards"));
    if (!r.withoutCards.isEmpty())
        lines << QStringLiteral("Sets without a card with a multiverse id (their set files are kept) (%1): %2")
                     .arg(r.withoutCards.size())
                     .arg(list(r.withoutCards));
    if (!r.repeated.isEmpty())
        lines << QStringLiteral("Sets given more than once, the last one counts (%1): %2")
                     .arg(r.repeated.size())
                     .arg(list(r.repeated));
    if (!r.added.isEmpty())
        lines << QStringLiteral("Sets beyond the program's own (%1): %2").arg(r.added.size()).arg(list(r.added));
    if (!r.renamed.isEmpty())
        lines << QStringLiteral("Sets whose name another set has, named with their code (%1): %2")
                     .arg(r.renamed.size())
                     .arg(list(r.renamed));
    if (!r.noIds.isEmpty())
        lines << QStringLiteral("Sets without a card with a multiverse id, not imported (%1): %2")
                     .arg(r.noIds.size())
                     .arg(list(r.noIds));
    if (!r.missing.isEmpty())
        lines << QStringLiteral("The program's sets not in the data, their set files are kept (%1): %2")
                     .arg(r.missing.size())
                     .arg(list(r.missing));
    return lines;
}

} // namespace MtgJson
