/*
 * Builds price files in the price data's JSON layout as text: pricesJson from a list of entries,
 * and writeLarge by repeating generated cards until a byte size is reached. Each card carries
 * online, buylist and other-provider prices beside the retail series an import reads, so a reader
 * must skip them. largeTcgNormalCents gives the price that writeLarge puts on the latest date of
 * each card's normal retail series of the "tcgplayer" block, so a test can check an import's
 * result against it.
 */
#include "update/pricesgen.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <cstdio>

namespace PriceGen {

namespace {

// One provider name gets EUR; every other name, unknown ones included, gets USD.
QByteArray currencyOf(const QString &source)
{
    return source == QLatin1String("cardmarket") ? "EUR" : "USD";
}

// Up to 10 significant digits, so a price like 0.25 prints as written; 'g' drops trailing zeros.
QByteArray num(double v)
{
    return QByteArray::number(v, 'g', 10);
}

// A made-up uuid of the real ones' shape.
QByteArray inventedUuid(quint64 i)
{
    // The first group mixes i into 32 bits and the last group holds i itself in 12 hex digits, so
    // distinct i below 2^48 give distinct uuids.
    char b[40];
    std::snprintf(b, sizeof b, "%08llx-0000-4000-8000-%012llx", (unsigned long long)(i * 2654435761u & 0xffffffffu),
                  (unsigned long long)i);
    return QByteArray(b);
}

} // namespace

QByteArray pricesJson(const std::vector<Entry> &entries)
{
    // uuid -> source -> finish -> [(date, price)]
    QStringList order;
    // QHash keeps no insertion order, so `order` records uuids as first met; providers and
    // finishes within a card come out in hash order.
    QHash<QString, QHash<QString, QHash<QString, QList<QPair<QString, double>>>>> byUuid;
    for (const Entry &e : entries) {
        if (!byUuid.contains(e.uuid))
            order << e.uuid;
        byUuid[e.uuid][e.source][e.foil ? QStringLiteral("foil") : QStringLiteral("normal")].append({e.date, e.price});
    }
    QByteArray out = "{\"meta\": {\"date\": \"2026-12-13\", \"version\": \"5.2.2+20261213\"}, \"data\": {";
    // The first* flags at each level put a comma before every member but the first.
    bool firstCard = true;
    for (const QString &uuid : order) {
        if (!firstCard)
            out += ',';
        firstCard = false;
        out += "\n\"" + uuid.toUtf8() + "\": {\"mtgo\": {\"cardhoarder\": {\"currency\": \"USD\", \"retail\": "
                                        "{\"normal\": {\"2026-12-13\": 0.02}}}}, \"paper\": {";
        bool firstSource = true;
        const auto &sources = byUuid[uuid];
        for (auto s = sources.constBegin(); s != sources.constEnd(); ++s) {
            if (!firstSource)
                out += ", ";
            firstSource = false;
            out += "\"" + s.key().toUtf8() + "\": {\"buylist\": {\"normal\": {\"2026-12-13\": 0.01}}, \"currency\": \""
                + currencyOf(s.key()) + "\", \"retail\": {";
            bool firstFinish = true;
            for (auto f = s->constBegin(); f != s->constEnd(); ++f) {
                if (!firstFinish)
                    out += ", ";
                firstFinish = false;
                out += "\"" + f.key().toUtf8() + "\": {";
                for (int i = 0; i < f->size(); ++i)
                    out += (i ? ", \"" : "\"") + f->at(i).first.toUtf8() + "\": " + num(f->at(i).second);
                out += "}";
            }
            out += "}}";
        }
        out += "}}";
    }
    out += "\n}}\n";
    return out;
}

// 5 plus i * 7919 modulo 4000, so 5 to 4004 cents; for i = 1 it gives 5 + 3919 = 3924.
qint64 largeTcgNormalCents(int i)
{
    return 5 + (qint64(i) * 7919) % 4000;
}

bool writeLarge(const QString &path, const QStringList &uuids, qint64 bytes, int days, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    const QDate last(2026, 12, 13);
    QByteArray dates[64];
    // days is clamped to 1..64, the size of dates; the dates run oldest first and end on the last
    // day.
    days = qBound(1, days, 64);
    for (int d = 0; d < days; ++d)
        dates[d] = last.addDays(d - days + 1).toString(Qt::ISODate).toLatin1();
    // For days = 3 and salt 0, a series with latest price c reads c + 1, c + 38, c in cents.
    auto series = [&](qint64 latestCents, int salt) {
        QByteArray s = "{";
        for (int d = 0; d < days; ++d) {
            // Older dates differ, so only the latest one gives the expected price.
            const qint64 c = d == days - 1 ? latestCents : latestCents + 1 + (d * 37 + salt) % 50;
            s += (d ? ", \"" : "\"") + dates[d] + "\": " + num(double(c) / 100.0);
        }
        return s + "}";
    };
    QByteArray out = "{\"meta\": {\"date\": \"2026-12-13\", \"version\": \"5.2.2+20261213\"}, \"data\": {";
    qint64 written = 0;
    for (int i = 0;; ++i) {
        const QByteArray uuid = i < uuids.size() ? uuids[i].toUtf8() : inventedUuid(quint64(i));
        const qint64 tcg = largeTcgNormalCents(i);
        out += (i ? ",\n\"" : "\n\"") + uuid + "\": {\"mtgo\": {\"cardhoarder\": {\"currency\": \"USD\", \"retail\": {\"normal\": "
            + series(3 + i % 40, i) + "}}}, \"paper\": {\"cardkingdom\": {\"buylist\": {\"normal\": " + series(tcg / 2, i + 1)
            + "}, \"currency\": \"USD\", \"retail\": {\"normal\": " + series(tcg + 20, i + 2)
            + "}}, \"cardmarket\": {\"buylist\": {}, \"currency\": \"EUR\", \"retail\": {\"foil\": "
            + series(tcg * 3, i + 3) + ", \"normal\": " + series(tcg - 2 > 0 ? tcg - 2 : 1, i + 4)
            + "}}, \"tcgplayer\": {\"buylist\": {\"normal\": " + series(tcg / 3, i + 5)
            + "}, \"currency\": \"USD\", \"retail\": {\"foil\": " + series(tcg * 2, i + 6) + ", \"normal\": "
            + series(tcg, i + 7) + "}}}}";
        // Text is written in pieces of a little over 1 MiB, so memory stays bounded whatever
        // `bytes` is.
        if (out.size() > (1 << 20)) {
            if (f.write(out) != out.size()) {
                if (error)
                    *error = QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString());
                return false;
            }
            written += out.size();
            out.clear();
        }
        // Stops only after every given uuid was written and the output reached `bytes`. The file
        // can therefore exceed `bytes` by up to one card plus the closing braces, and at least one
        // card is always written.
        if (i + 1 >= uuids.size() && written + out.size() >= bytes)
            break;
    }
    out += "\n}}\n";
    // The flush makes sure buffered bytes reached the file before success is reported.
    if (f.write(out) != out.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace PriceGen
