#pragma once
// Plain, slow reference versions of the set file's line rules, written
// straight from their definitions (1-based positions, delete-from-a-copy),
// for the fuzz targets to hold the fast readers against.

#include <QByteArray>
#include <QRegularExpression>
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

// The lines of a text file as a line-by-line reader sees them: each "\n"
// ends a line, text after the last "\n" is one more line, and one "\r" at
// the end of a line is not part of it.
inline QStringList lines(const QByteArray &data)
{
    QStringList out;
    QByteArray line;
    auto finish = [&out](QByteArray l) {
        if (!l.isEmpty() && l.back() == '\r')
            l.chop(1);
        out << QString::fromUtf8(l);
    };
    for (const char c : data) {
        if (c == '\n') {
            finish(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        finish(line);
    return out;
}

// A listed set file name that stays inside the MagicDB folder.
// Written as a pattern, not as the program's loop, so that the two readings
// can disagree.
inline bool safeSetFileName(const QString &name)
{
    static const QRegularExpression outside(QStringLiteral("[/\\\\\\p{Cc}]|\\.\\."));
    return !name.isEmpty() && name != QLatin1String(".") && !outside.match(name).hasMatch();
}

// A size text that is a whole, non-negative number of bytes: blanks around
// it, an optional sign, decimal digits, at most the largest 64-bit number.
inline bool wholeSize(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return false;
    QString digits;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
        digits += t[i];
    }
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (negative)
        return digits == QLatin1String("0");
    const QString largest = QStringLiteral("9223372036854775807");
    return digits.size() < largest.size() || (digits.size() == largest.size() && digits <= largest);
}

} // namespace Reference
