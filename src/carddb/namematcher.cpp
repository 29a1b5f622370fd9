#include "carddb/namematcher.h"

#include <QStringList>

namespace {

const QChar kSep(0x1f);

bool isApostrophe(char16_t u)
{
    // right and left single quotes, modifier letter apostrophe, prime,
    // grave and acute accents used as apostrophes
    return u == 0x2019 || u == 0x2018 || u == 0x02BC || u == 0x2032 || u == u'`' || u == 0x00B4;
}

bool isQuote(char16_t u)
{
    return u == 0x201C || u == 0x201D || u == 0x201E || u == 0x00AB || u == 0x00BB;
}

// Blanks around each run of "/" become one " // "; runs of blanks one blank.
QString tidySlashes(const QString &s)
{
    QString out;
    out.reserve(s.size() + 4);
    bool blank = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('/')) {
            while (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('/'))
                ++i;
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            out += QStringLiteral(" // ");
            while (i + 1 < s.size() && s.at(i + 1).isSpace())
                ++i;
            blank = false;
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out.trimmed();
}

} // namespace

QString NameMatcher::caseKey(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

QString NameMatcher::looseKey(const QString &name)
{
    QString s;
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    s.reserve(decomposed.size() + 2);
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing)
            continue;   // the accents the decomposition split off
        if (u == 0x00C6)
            s += QStringLiteral("AE");
        else if (u == 0x00E6)
            s += QStringLiteral("ae");
        else if (u == 0x0152)
            s += QStringLiteral("OE");
        else if (u == 0x0153)
            s += QStringLiteral("oe");
        else if (isApostrophe(u))
            s += QLatin1Char('\'');
        else if (isQuote(u))
            s += QLatin1Char('"');
        else
            s += c;
    }
    return tidySlashes(s).toCaseFolded();
}

NameMatcher::NameMatcher(const CardTable &catalogue, CardFacts::Store &facts)
    : m_cards(catalogue), m_facts(&facts)
{
    const int n = catalogue.count();
    QHash<QString, QStringList> namesOfId;   // the distinct names under one Id, in catalogue order
    QStringList ids;
    m_byNameAndSet.reserve(n);
    m_byIdAndName.reserve(n);
    for (int i = n; i >= 1; --i) {
        const TKaart &k = catalogue.at(i);
        m_byNameAndSet.insert(k.Name + kSep + k.Edition, i);   // going down: the first entry stays
        if (!k.Id.isEmpty())
            m_byIdAndName.insert(k.Id + kSep + k.Name, i);
    }
    for (int i = 1; i <= n; ++i) {
        const TKaart &k = catalogue.at(i);
        if (!k.Edition.isEmpty())
            m_editions.insert(k.Edition.toCaseFolded(), k.Edition);
        if (!k.Id.isEmpty()) {
            auto it = namesOfId.find(k.Id);
            if (it == namesOfId.end()) {
                ids << k.Id;
                namesOfId.insert(k.Id, QStringList{k.Name});
            } else if (!it->contains(k.Name)) {
                it->append(k.Name);
            }
        }
    }
    // When two catalogue names differ only in case or accents, the first
    // one in the catalogue wins: filled from the end, it is written last.
    for (int i = n; i >= 1; --i) {
        const QString &name = catalogue.at(i).Name;
        m_byCase.insert(caseKey(name), name);
        m_byLoose.insert(looseKey(name), name);
    }
    // Cards with two faces: the halves under one Id are one card, found by
    // both names joined, and a name that is already joined ("Fire // Ice")
    // is found by each half.
    for (const QString &id : ids) {
        const QStringList &names = namesOfId[id];
        if (names.size() > 1) {
            const QString key = looseKey(names.join(QStringLiteral(" // ")));
            if (!m_byLoose.contains(key))
                m_byHalves.insert(key, names.first());
        }
    }
    for (int i = n; i >= 1; --i) {
        const QString &name = catalogue.at(i).Name;
        if (!name.contains(QLatin1Char('/')))
            continue;
        for (const QString &half : tidySlashes(name).split(QStringLiteral(" // "), Qt::SkipEmptyParts)) {
            const QString key = looseKey(half);
            if (!m_byLoose.contains(key))
                m_byHalves.insert(key, name);
        }
    }
}

std::shared_ptr<const NameMatcher> NameMatcher::of(const CardTable &catalogue)
{
    static std::shared_ptr<const NameMatcher> cached;
    static const CardTable *table = nullptr;
    static quint64 version = 0;
    if (!cached || table != &catalogue || version != catalogue.version()) {
        cached = std::make_shared<const NameMatcher>(catalogue);
        table = &catalogue;
        version = catalogue.version();
    }
    return cached;
}

QString NameMatcher::editionOf(const QString &set) const
{
    const QString s = set.trimmed();
    if (s.isEmpty())
        return QString();
    const CardFacts::SetInfo *info = m_facts->setByCode(s);
    if (!info)
        info = m_facts->setByName(s);
    if (info)
        return info->displayForm;
    return m_editions.value(s.toCaseFolded());
}

int NameMatcher::entryOfNumber(const QString &canonical, const QString &edition, const QString &writtenSet,
                               const QString &number) const
{
    // The code the store files the set's printings under, and the code as
    // written when it is another code of the same set.
    QStringList codes;
    const QString own = m_facts->codeOf(edition);
    if (!own.isEmpty())
        codes << own;
    const CardFacts::SetInfo *written = m_facts->setByCode(writtenSet);
    if (written && written->displayForm == edition && !codes.contains(writtenSet.trimmed().toUpper()))
        codes << writtenSet.trimmed().toUpper();
    // "0146" for "146", "12A" for "12a": other programs write numbers so too.
    QStringList numbers{number};
    QString bare = number;
    while (bare.size() > 1 && bare.front() == QLatin1Char('0'))
        bare.remove(0, 1);
    for (const QString &n : {bare, number.toLower(), bare.toLower()})
        if (!numbers.contains(n))
            numbers << n;
    for (const QString &code : codes) {
        for (const QString &n : numbers) {
            const QString id = m_facts->idOf(code, n);
            if (id.isEmpty())
                continue;
            // The number must name this card, not another one of the set.
            return m_byIdAndName.value(id + kSep + canonical, 0);
        }
    }
    return 0;
}

NameMatcher::Match NameMatcher::find(const QString &written, const QString &set, const QString &number) const
{
    const QString name = written.trimmed();
    Match m;
    m.setGiven = !set.trimmed().isEmpty();
    QString canonical;
    if (m_cards.lastWithName(name) > 0) {
        canonical = name;
        m.name = Name::Exact;
    } else if (const auto c = m_byCase.constFind(caseKey(name)); c != m_byCase.constEnd()) {
        canonical = *c;
        m.name = Name::LetterCase;
    } else {
        const QString key = looseKey(name);
        if (const auto l = m_byLoose.constFind(key); l != m_byLoose.constEnd()) {
            canonical = *l;
            m.name = Name::Loose;
        } else if (const auto h = m_byHalves.constFind(key); h != m_byHalves.constEnd()) {
            canonical = *h;
            m.name = Name::Halves;
        }
    }
    if (m.name == Name::None || name.isEmpty())
        return Match{0, Name::None, m.setGiven, false, false, false};

    const QString edition = editionOf(set);
    if (!edition.isEmpty()) {
        // Without any collector numbers in the card data (a data root of set
        // files alone) a number can pick nothing, and is not reported lost.
        const QString num = number.trimmed();
        m.numberGiven = !num.isEmpty() && m_facts->hasPrintings();
        if (m.numberGiven) {
            m.entry = entryOfNumber(canonical, edition, set, num);
            m.numberFound = m.entry > 0;
        }
        if (m.entry == 0)
            m.entry = m_byNameAndSet.value(canonical + kSep + edition, 0);
        m.setFound = m.entry > 0;
    }
    if (m.entry == 0)
        m.entry = m_cards.lastWithName(canonical);
    return m;
}

QString NameMatcher::describe(const QString &name, const QString &set, const QString &number, const Match &m) const
{
    if (!m.found())
        return QString();
    const TKaart &k = m_cards.at(m.entry);
    const QString given = set.trimmed();
    const bool nameLoose = m.name != Name::Exact && k.Name != name.trimmed();
    // A set written as the catalogue writes it needs no word.
    // A number that picked nothing always does.
    const bool numberLost = m.numberGiven && !m.numberFound;
    const bool setWorth = m.setGiven && (!(m.setFound && given == k.Edition) || numberLost);
    if (!nameLoose && !setWorth)
        return QString();
    QString from = name.trimmed();
    if (m.setGiven)
        from += QStringLiteral(" (%1)").arg(given);
    if (!number.trimmed().isEmpty())
        from += QLatin1Char(' ') + number.trimmed();
    QString to;
    if (nameLoose)
        to = k.Name;
    if (setWorth) {
        if (!to.isEmpty())
            to += QStringLiteral(", ");
        to += k.Edition;
        // The printing taken, by its collector number where it is known.
        const CardFacts::Printing *p = m_facts->printing(k.Id, k.Name);
        if (p && !p->number.isEmpty())
            to += QStringLiteral(", ") + p->number;
        if (!m.setFound)
            to += QStringLiteral(" (no printing in \"%1\" is known; the last printing was taken)").arg(given);
        else if (numberLost)
            to += QStringLiteral(" (collector number %1 not found; the set's first printing was taken)")
                      .arg(number.trimmed());
    }
    if (m.name == Name::Halves)
        to += QStringLiteral(" (the card with both halves)");
    return from + QStringLiteral(" \u2192 ") + to;
}
