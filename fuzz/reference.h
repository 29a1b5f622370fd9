#pragma once
// Plain, slow reference versions of the set file's line rules, written
// straight from their definitions (1-based positions, delete-from-a-copy),
// for the fuzz targets to hold the fast readers against.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Reference {

// Everything up to and including the tag goes (tag length - 1 characters
// when the tag is absent); then b characters go from the first "<", b being
// the 1-based place of the first ">".
inline QByteArray valueRule(QByteArray s, const QByteArray &tag)
{
    const qsizetype p = s.indexOf(tag) + 1;
    s.remove(0, p + tag.size() - 1);
    const qsizetype a = s.indexOf('<') + 1;
    const qsizetype b = s.indexOf('>') + 1;
    if (a > 0 && b > 0)
        s.remove(a - 1, b);
    return s;
}

inline QByteArray oracleRule(QByteArray s)
{
    const QByteArray open = "<oracleText>";
    const qsizetype p = s.indexOf(open) + 1;
    s.remove(0, p + open.size() - 1);
    const qsizetype c = (s.indexOf("Text>") + 1) + 5;
    const qsizetype d = s.indexOf("</oracleText>") + 1;
    if (d > 0)
        s.remove(d - 1, c);
    return s;
}

// Each sequence replaced everywhere before the next is handled.
inline QByteArray entities(QByteArray s)
{
    s.replace("&lt;br&gt;", "\r");
    s.replace("&apos;", "'");
    s.replace("&quot;", "\"");
    s.replace("&lt;i&gt;", " ");
    s.replace("&lt;/i&gt;", " ");
    return s;
}

// Cost splitting as first written: after each symbol the rest of the cost is
// searched again for a "{". Quadratic, and exact.
inline QStringList splitCost(const QString &cost)
{
    QStringList out;
    qsizetype pos = 0;
    do {
        const qsizetype close = cost.indexOf(QLatin1Char('}'), pos);
        if (close < 0) {
            out << cost.mid(pos + 1);
            break;
        }
        out << (close > pos ? cost.mid(pos + 1, close - pos - 1) : QString());
        pos = close + 1;
    } while (pos < cost.size() && cost.indexOf(QLatin1Char('{'), pos) >= 0);
    return out;
}

} // namespace Reference
