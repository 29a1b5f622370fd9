#pragma once
// The sets beyond the program's own 102: which of them the database list
// shows, kept in a file of its own beside the settings file (which holds the
// 102 sets' lines only and keeps its layout).
//
// "moresets.txt" in ConfigDir, UTF-8, one line per set:
//
//   1<TAB>Dominaria            the set is selected
//   0<TAB>Battlebond           the set is not selected
//
// named by the set's file form. Lines of sets whose file is gone stay in the
// file, so that a set keeps its state when its file comes back. A set with
// no line is selected. Damaged lines are skipped and reported, the others
// are used.
//
// Also the grouping of those sets by release year and the filter of the
// preferences page, without widgets.
//
// Plain logic: no windows.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace MoreSets {

inline constexpr char FileName[] = "moresets.txt";

// One set beyond the 102, as read at start.
struct Set {
    QString displayForm;   // what its cards' Edition holds
    QString fileForm;      // its set file's name without ".xml"
    QString code;          // upper case; empty when not known
    QDate released;        // invalid when not known
};

// One line of the file.
struct Line {
    QString fileForm;
    bool selected = true;
};

struct ReadResult {
    std::vector<Line> lines;   // the usable lines, in file order
    QStringList problems;      // one text per damaged line, naming it
};

ReadResult parse(const QByteArray &bytes);
// A missing file reads as no lines and no problems.
ReadResult read(const QString &path);

QByteArray format(const std::vector<Line> &lines);
// Writes through a temporary file that replaces the old one only when whole.
// Returns an empty string on success, else why it failed.
QString write(const QString &path, const std::vector<Line> &lines);

// Whether each of `sets` is selected, by what `stored` says (a set without a
// line is selected; of several lines of one set, the first counts).
std::vector<bool> selectionOf(const std::vector<Set> &sets, const std::vector<Line> &stored);

// The lines to write: one per set of `sets` with its state `selected`, in
// that order, then the lines of `stored` whose set is not among `sets`.
std::vector<Line> merged(const std::vector<Set> &sets, const std::vector<bool> &selected,
                         const std::vector<Line> &stored);

// The sets grouped by release year, years ascending; the sets without a date
// in a last group (year 0). Within a group the sets keep their order.
struct Group {
    int year = 0;
    std::vector<int> sets;     // indexes into the list given
};
std::vector<Group> groupByYear(const std::vector<Set> &sets);

// True when `text` (trimmed, letter case ignored) is empty or found in the
// set's display form or code.
bool matches(const Set &set, const QString &text);

} // namespace MoreSets
