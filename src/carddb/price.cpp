/*
 * Turns price texts into whole cents and back. parse strips blanks and at most one currency sign
 * or code. parseNumber then decides which of "." and "," is the decimal mark, checks the thousands
 * groups and rounds to two decimals. fileForm writes cents in the files' form. normalise chains
 * these for incoming values, while centsOf, addCents, timesCount and totalOf sum stored values,
 * stopping at the largest qint64 instead of wrapping.
 */
#include "carddb/price.h"

#include "carddb/card.h"

#include <QStringList>

#include <limits>

#include <algorithm>

namespace Price {

namespace {

// The whole text must match one entry, ignoring case: "usd" passes, "US $" with a blank does not.
bool isCurrency(const QString &s)
{
    static const QStringList signs{QStringLiteral("$"),   QStringLiteral("€"),   QStringLiteral("£"),
                                   QStringLiteral("¥"),   QStringLiteral("US$"), QStringLiteral("USD"),
                                   QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY"),
                                   QStringLiteral("CHF"), QStringLiteral("CAD"), QStringLiteral("AUD")};
    return signs.contains(s, Qt::CaseInsensitive);
}

// Digits with one decimal mark and optional thousands groups; false for
// anything else.
bool parseNumber(const QString &s, qint64 *cents)
{
    if (s.isEmpty())
        return false;
    const qsizetype lastPoint = s.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = s.lastIndexOf(QLatin1Char(','));
    // The decimal mark: the later of the two when both occur, else the one there is.
    qsizetype mark = -1;
    QChar group;
    // With both marks present, the later one is decimal: in "1.234,50" the comma at 5 beats the
    // point at 1, and "." becomes the group mark.
    if (lastPoint >= 0 && lastComma >= 0) {
        mark = std::max(lastPoint, lastComma);
        group = mark == lastPoint ? QLatin1Char(',') : QLatin1Char('.');
    } else {
        // With only one kind of mark, it is always decimal, so "1,234" gives whole "1", fraction
        // "234", hence 123 cents.
        mark = std::max(lastPoint, lastComma);
    }
    QString whole = mark >= 0 ? s.left(mark) : s;
    const QString fraction = mark >= 0 ? s.mid(mark + 1) : QString();
    if (mark >= 0 && whole.count(s.at(mark)) > 0)
        return false;   // "1.2.3": two decimal marks
    if (!group.isNull()) {
        // Groups of three digits after the first.
        const QStringList parts = whole.split(group);
        // The first group holds one to three digits and each later group exactly three: "12.345,6"
        // gives 1234560 cents, "1.23,4" fails.
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i].isEmpty() || parts[i].size() > 3 || (i > 0 && parts[i].size() != 3))
                return false;
        whole = parts.join(QString());
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    // Only ASCII 0 to 9 pass, so blanks inside the number, minus signs and other scripts' digits
    // are refused.
    for (const QString *part : std::initializer_list<const QString *>{&whole, &fraction})
        for (QChar c : *part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    const QString wholeDigits = whole.isEmpty() ? QStringLiteral("0") : whole;
    // Leading zeros aside, more than ten digits is far past MaxCents.
    QString trimmed = wholeDigits;
    while (trimmed.size() > 1 && trimmed.front() == QLatin1Char('0'))
        trimmed.remove(0, 1);
    // Ten digits times 100 stays far inside qint64, so the multiplication below cannot overflow
    // before the MaxCents test.
    if (trimmed.size() > 10)
        return false;
    qint64 c = trimmed.toLongLong() * 100;
    // Padding makes two decimals and a third always exist: "0.5" gives "5000", so 50 cents;
    // "0.505" gives 50 plus 1, so 51; later digits are dropped.
    const QString f = fraction + QStringLiteral("000");
    c += f.left(2).toInt();
    if (f.at(2) >= QLatin1Char('5'))
        ++c;   // the third decimal rounds
    if (c > MaxCents)
        return false;
    *cents = c;
    return true;
}

} // namespace

bool parse(const QString &textIn, qint64 *cents)
{
    QString text = textIn.trimmed();
    if (text.isEmpty())
        return false;
    // One currency sign or code, before or after the number.
    QString number = text;
    // first stops at the first digit or mark; last stops just past the last digit, so in "5." the
    // point lands in the after text and fails as a sign.
    qsizetype first = 0;
    while (first < text.size() && !text.at(first).isDigit() && text.at(first) != QLatin1Char('.')
           && text.at(first) != QLatin1Char(','))
        ++first;
    qsizetype last = text.size();
    while (last > first && !text.at(last - 1).isDigit())
        --last;
    const QString before = text.left(first).trimmed();
    const QString after = text.mid(last).trimmed();
    // A sign on both sides, as in "$1 USD", is refused.
    if (!before.isEmpty() && !after.isEmpty())
        return false;
    const QString sign = before.isEmpty() ? after : before;
    if (!sign.isEmpty() && !isCurrency(sign))
        return false;
    number = text.mid(first, last - first);
    qint64 c = 0;
    if (!parseNumber(number, &c))
        return false;
    *cents = c;
    return true;
}

QString fileForm(qint64 cents)
{
    // 123450 gives "1234.50" and 5 gives "0.05": the remainder is padded to two digits.
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

bool normalise(const QString &text, QString *stored, QString *problem)
{
    if (text.trimmed().isEmpty()) {
        *stored = QString();
        return true;
    }
    qint64 cents = 0;
    if (!parse(text, &cents)) {
        if (problem)
            *problem = QStringLiteral("\"%1\" is not a price. Write a number such as 0.50, 0,50, $1.50 or 1.50 €, "
                                      "or leave the value empty.")
                           .arg(text.trimmed().left(40));
        return false;
    }
    *stored = fileForm(cents);
    return true;
}

qint64 centsOf(const QString &dbPrice)
{
    qint64 cents = 0;
    // Whatever parse refuses, empty included, counts as 0, so such a value adds nothing to a
    // total.
    return parse(dbPrice, &cents) ? cents : 0;
}

qint64 addCents(qint64 a, qint64 b)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    // Comparing before adding keeps the sum from overflowing: a at the top minus 1 plus b 5 gives
    // the top itself.
    return a > top - b ? top : a + b;
}

qint64 timesCount(qint64 cents, qint64 count)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    if (cents <= 0 || count <= 0)
        return 0;
    // The division test catches a product past the top before it is formed.
    return cents > top / count ? top : cents * count;
}

qint64 totalOf(const CardTable &entries)
{
    qint64 total = 0;
    for (const TKaart &k : entries)
        total = addCents(total, timesCount(centsOf(k.DbPrice), k.Count));
    return total;
}

} // namespace Price
