/*
 * Builds once, from the set list, a table of the program's sets with their codes and other names.
 * It then maps a data set's code or name to its row: the code first, then the name, and -1 when
 * neither matches.
 */
#include "update/mtgjsonsets.h"

#include "carddb/setcodes.h"
#include "carddb/setlist.h"

#include <QHash>

namespace MtgJsonSets {

const QVector<Row> &table()
{
    // The codes and names live with the set list (carddb/setcodes).
    static const QVector<Row> rows = [] {
        QVector<Row> r;
        for (int i = 0; i < SetList::count(); ++i)
            r << Row{SetList::displayForms().at(i), SetCodes::codesOf(i), SetCodes::otherNamesOf(i)};
        return r;
    }();
    return rows;
}

int programIndex(const QString &code, const QString &name)
{
    struct Index {
        QHash<QString, int> byCode;
        QHash<QString, int> byName;
    };
    // Built on the first call; a code or name shared by two rows maps to the later row, since
    // insert replaces.
    static const Index index = [] {
        Index ix;
        const QVector<Row> &rows = table();
        for (int i = 0; i < rows.size(); ++i) {
            for (const QString &c : rows[i].codes)
                ix.byCode.insert(c, i);
            ix.byName.insert(rows[i].displayForm, i);
            for (const QString &n : rows[i].names)
                ix.byName.insert(n, i);
        }
        return ix;
    }();
    const QString c = code.trimmed().toUpper();
    if (!c.isEmpty()) {
        const auto it = index.byCode.constFind(c);
        if (it != index.byCode.constEnd())
            return *it;
    }
    // Names match exactly after trimming, with letter case counted; an empty or unknown code falls
    // through to here.
    return index.byName.value(name.trimmed(), -1);
}

} // namespace MtgJsonSets
