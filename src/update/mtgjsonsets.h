#pragma once
// Which of the program's 102 sets a set of the MTGJSON card data is.
//
// The data names its sets by a code ("LEA", "6ED", "TSB") and a name that is
// not always the name the program shows ("Sixth Edition" for "Classic Sixth
// Edition", "Commander 2011" for "Magic: The Gathering-Commander"). The table
// holds, for every program set, the codes and the names the data uses for it.

#include <QString>
#include <QStringList>

namespace MtgJsonSets {

struct Row {
    QString displayForm;     // the program's name of the set
    QStringList codes;       // the data's set codes, upper case
    QStringList names;       // the data's names besides the display form
};

// The 102 rows, in set-list order.
const QVector<Row> &table();

// 0-based set-list index of the data set with this code and name, or -1.
// The code decides when it is known; otherwise the name (the display form or
// one of the names the data uses) does.
int programIndex(const QString &code, const QString &name);

} // namespace MtgJsonSets
