#include "update/mtgjsonimport.h"

#include "app/safewrite.h"

#include "carddb/setfilewriter.h"
#include "carddb/setlist.h"
#include "update/mtgjsonsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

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

// The cards kept of one set of the data.
struct DataSet {
    QString code;
    QString name;
    int programIndex = -1;
    int skippedNoId = 0;
    std::vector<TKaart> rows;
};

// What all files read so far hold.
struct Collected {
    std::vector<DataSet> sets;            // the program's sets, in the order met
    QHash<QString, size_t> byCode;        // data code -> position in `sets`
    QStringList unmapped;
    QStringList repeated;
};

QString str(const char *s, rapidjson::SizeType n) { return QString::fromUtf8(s, qsizetype(n)); }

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
            endSet();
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
        case Kind::Strings:
            *m_list << str(s, n);
            break;
        case Kind::Set:
        case Kind::Data:
            if (m_key == "code")
                m_sets.back().code = str(s, n);
            else if (m_key == "name")
                m_sets.back().name = str(s, n);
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
    enum class Kind { None, Root, Data, Set, Cards, Card, Identifiers, Strings, Skip };

    struct SetAcc {
        QString key;             // the set's key below "data", its code in AllPrintings
        QString code;
        QString name;
        bool hasCards = false;
        int skippedNoId = 0;
        std::vector<TKaart> rows;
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
            {"multiverseId", &DataCard::multiverseId},
        };
        const auto it = fields.find(m_key);
        if (it != fields.end())
            m_card.*(it->second) = str(s, n);
    }

    void endCard()
    {
        SetAcc &set = m_sets.back();
        TKaart k = convertCard(m_card, QString());
        if (k.Id.isEmpty())
            ++set.skippedNoId;
        else
            set.rows.push_back(std::move(k));
        if (m_progress && (++m_cardsSeen % 2000) == 0)
            m_progress(m_file, qint64(m_stream.Tell()), m_size);
    }

    void endSet()
    {
        SetAcc set = std::move(m_sets.back());
        m_sets.pop_back();
        if (!set.hasCards)
            return;    // an object below "data" that is no set
        const QString code = (set.code.isEmpty() ? set.key : set.code).trimmed().toUpper();
        const int index = MtgJsonSets::programIndex(code, set.name);
        if (index < 0) {
            m_out.unmapped << (code + QLatin1Char(' ') + set.name).trimmed();
        } else {
            DataSet d;
            d.code = code;
            d.name = set.name;
            d.programIndex = index;
            d.skippedNoId = set.skippedNoId;
            d.rows = std::move(set.rows);
            const auto it = m_out.byCode.constFind(code);
            if (it != m_out.byCode.constEnd()) {
                m_out.repeated << (code + QLatin1Char(' ') + set.name).trimmed();
                m_out.sets[*it] = std::move(d);
            } else {
                m_out.byCode.insert(code, m_out.sets.size());
                m_out.sets.push_back(std::move(d));
            }
        }
        if (m_progress)
            m_progress(m_file, qint64(m_stream.Tell()), m_size);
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

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

// Reads one JSON file into `out`. False with `error` set when the file cannot
// be read or is no well-formed MTGJSON file; `out` may then hold a part.
bool readFile(const QString &path, Collected &out, const Progress &progress, QString *error)
{
    const QString shown = QFileInfo(path).fileName();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, probe.errorString());
        return false;
    }
    const qint64 size = probe.size();
    probe.close();
    std::unique_ptr<FILE, FileCloser> f(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!f) {
        *error = QStringLiteral("Cannot read %1").arg(path);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    rapidjson::FileReadStream stream(f.get(), buffer.data(), buffer.size());
    Handler handler(out, stream, shown, progress, size);
    rapidjson::Reader reader;
    // Iterative parsing keeps the nesting on the heap: a file nested a
    // million levels deep is an error, not a stack overflow.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(stream, handler);
    if (std::ferror(f.get())) {
        *error = QStringLiteral("Cannot read %1: a read error occurred").arg(path);
        return false;
    }
    if (result.IsError()) {
        const qint64 at = qint64(result.Offset());
        QString what = QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        *error = QStringLiteral("%1 is not a well-formed JSON file: %2 at byte %3%4")
                     .arg(shown, what.left(1).toLower() + what.mid(1))
                     .arg(at)
                     .arg(at >= size ? QStringLiteral(" (the file ends too early)") : QString());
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

Report importFiles(const QStringList &jsonFiles, const QString &dataRoot, const Progress &progress,
                   const Confirm &confirm)
{
    Report r;
    auto fail = [&r](const QString &why) {
        r.ok = false;
        r.error = why;
        r.cardsWritten = 0;
        r.written.clear();
        return r;
    };
    if (jsonFiles.isEmpty())
        return fail(QStringLiteral("No JSON file was given"));
    if (!QFileInfo(dataRoot).isDir())
        return fail(QStringLiteral("The data folder %1 does not exist").arg(dataRoot));

    Collected data;
    for (const QString &file : jsonFiles) {
        QString error;
        if (!readFile(file, data, progress, &error))
            return fail(error + QStringLiteral(". No set file was written."));
    }

    // Per program set, the rows of every data set that maps to it.
    const int n = SetList::count();
    std::vector<std::vector<TKaart>> rows(static_cast<size_t>(n));
    std::vector<bool> held(static_cast<size_t>(n), false);
    for (DataSet &d : data.sets) {
        held[size_t(d.programIndex)] = true;
        r.skippedNoId += d.skippedNoId;
        auto &target = rows[size_t(d.programIndex)];
        target.insert(target.end(), std::make_move_iterator(d.rows.begin()), std::make_move_iterator(d.rows.end()));
    }
    r.unmapped = data.unmapped;
    r.repeated = data.repeated;

    if (confirm) {
        QStringList toWrite;
        for (int i = 0; i < n; ++i)
            if (held[size_t(i)] && !rows[size_t(i)].empty())
                toWrite << SetList::displayForms().at(i);
        if (!toWrite.isEmpty() && !confirm(toWrite)) {
            r.ok = false;
            r.cancelled = true;
            r.error = QStringLiteral("The import was cancelled. No set file was written.");
            return r;
        }
    }

    const QString dir = dataRoot + QStringLiteral("/MagicDB");
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("Cannot create the folder %1. No set file was written.").arg(dir));

    // Every file is written whole before any replaces its old version.
    std::vector<std::unique_ptr<SafeWrite::File>> files;
    QStringList names;
    int cards = 0;
    int altered = 0;
    for (int i = 0; i < n; ++i) {
        const QString display = SetList::displayForms().at(i);
        if (!held[size_t(i)]) {
            r.missing << display;
            continue;
        }
        if (rows[size_t(i)].empty()) {
            r.withoutCards << display;
            continue;
        }
        const QByteArray bytes = SetFileWriter::setFile(display, rows[size_t(i)], &altered);
        auto f = std::make_unique<SafeWrite::File>(dir + QLatin1Char('/') + SetList::fileForms().at(i) + QStringLiteral(".xml"));
        if (!f->open() || !f->write(bytes)) {
            for (auto &g : files)
                g->cancel();
            return fail(QStringLiteral("Cannot write %1: %2. No set file was replaced.").arg(f->path(), f->result().reason));
        }
        cards += int(rows[size_t(i)].size());
        names << display;
        files.push_back(std::move(f));
    }
    if (files.empty()) {
        r.ok = false;
        r.error = QStringLiteral("The data holds no card of the program's sets with a multiverse id. "
                                 "No set file was written.");
        return r;
    }
    QStringList failed;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            failed << QFileInfo(files[i]->path()).fileName();
            names[qsizetype(i)].clear();
        }
    }
    names.removeAll(QString());
    r.written = names;
    r.cardsWritten = cards;
    r.alteredCards = altered;
    if (!failed.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot replace %1; the old files are kept.").arg(failed.join(QStringLiteral(", ")));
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
        if (r.skippedNoId > 0)
            l += QStringLiteral(" (%1 without a multiverse id skipped)").arg(count(r.skippedNoId, "card", "cards"));
        lines << l + QLatin1Char('.');
    }
    QStringList other;
    if (!r.unmapped.isEmpty())
        other << QStringLiteral("%1 of the data not among the program's sets")
                     .arg(count(r.unmapped.size(), "set", "sets"));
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
    if (!r.unmapped.isEmpty())
        lines << QStringLiteral("Sets in the data the program does not know, not imported (%1): %2")
                     .arg(r.unmapped.size())
                     .arg(list(r.unmapped));
    if (!r.missing.isEmpty())
        lines << QStringLiteral("The program's sets not in the data, their set files are kept (%1): %2")
                     .arg(r.missing.size())
                     .arg(list(r.missing));
    return lines;
}

} // namespace MtgJson
