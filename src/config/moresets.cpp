/*
 * Reads, writes and reconciles the list of chosen extra sets. parse splits bytes into usable lines
 * and one problem text per damaged line; read adds the file checks and a size cap. format and
 * write turn lines back into bytes and store them through SafeWrite. selectionOf gives each
 * present set its stored state, and merged builds the lines to write while keeping the lines of
 * absent sets. groupByYear and matches serve the preferences page's list and filter.
 */
#include "config/moresets.h"

#include "app/safewrite.h"
#include "carddb/setlist.h"
#include "config/configfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <map>

namespace MoreSets {

namespace {

// A file form names a file in MagicDB: only letters, digits and "_".
bool isFileForm(const QString &s)
{
    // fileFormOf leaving s unchanged means s is already in file form. Names over 255 characters
    // are refused as well.
    return !s.isEmpty() && s.size() <= 255 && SetList::fileFormOf(s) == s;
}

} // namespace

ReadResult parse(const QByteArray &bytes)
{
    ReadResult r;
    QSet<QString> seen;
    int number = 0;
    qsizetype pos = 0;
    // A last line without '\n' is still read. Empty lines advance number too, so the line numbers
    // in problem texts match the file's.
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        QByteArray raw = bytes.mid(pos, end - pos);
        pos = end + 1;
        ++number;
        // A trailing '\r' is dropped, so files with CRLF endings parse alike.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        // A new stateless decoder for each line makes hasError describe this line only.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(raw);
        // The flag is the text before the first tab and the form is everything after it. "1\tA\tB"
        // gives the form "A\tB", which isFileForm refuses. A line with no tab has an empty form
        // and is refused too.
        const QString flag = text.section(QLatin1Char('\t'), 0, 0);
        const QString form = text.section(QLatin1Char('\t'), 1);
        if (utf8.hasError() || (flag != QLatin1String("0") && flag != QLatin1String("1")) || !isFileForm(form)) {
            r.problems << QStringLiteral("line %1: \"%2\" is not a set choice (0 or 1, a tab, a set file's name)")
                              .arg(number)
                              .arg(ConfigFile::shownLine(QString::fromLatin1(raw)));
            continue;
        }
        // A repeated set is reported and skipped; its first line is kept.
        if (seen.contains(form)) {
            r.problems << QStringLiteral("line %1: %2 was already named; the first line is used").arg(number).arg(form);
            continue;
        }
        seen.insert(form);
        r.lines.push_back({form, flag == QLatin1String("1")});
    }
    return r;
}

ReadResult read(const QString &path)
{
    const QFileInfo info(path);
    // A missing file returns an empty result; a path that exists but is not a plain file is a
    // problem.
    if (!info.exists())
        return {};
    ReadResult r;
    if (!info.isFile()) {
        r.problems << QStringLiteral("the file is not a plain file");
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.problems << QStringLiteral("the file cannot be opened: %1").arg(f.errorString());
        return r;
    }
    // A line per set: a few dozen kilobytes at most. What lies beyond this is
    // not ours and is never looked at.
    const QByteArray bytes = f.read(4 * 1024 * 1024);
    return parse(bytes);
}

QByteArray format(const std::vector<Line> &lines)
{
    QByteArray out;
    for (const Line &l : lines) {
        // Every line ends with '\n', so parse reads the output of format back as the same lines.
        out += l.selected ? "1\t" : "0\t";
        out += l.fileForm.toUtf8();
        out += '\n';
    }
    return out;
}

QString write(const QString &path, const std::vector<Line> &lines)
{
    return SafeWrite::replace(path, format(lines)).reason;
}

std::vector<bool> selectionOf(const std::vector<Set> &sets, const std::vector<Line> &stored)
{
    QHash<QString, bool> state;
    for (const Line &l : stored)
        if (!state.contains(l.fileForm))   // the first line of a set counts
            state.insert(l.fileForm, l.selected);
    std::vector<bool> out;
    out.reserve(sets.size());
    for (const Set &s : sets)
        out.push_back(state.value(s.fileForm, true));
    return out;
}

std::vector<Line> merged(const std::vector<Set> &sets, const std::vector<bool> &selected, const std::vector<Line> &stored)
{
    std::vector<Line> out;
    QSet<QString> present;
    for (size_t i = 0; i < sets.size(); ++i) {
        // A set with no matching entry in selected is written as selected.
        out.push_back({sets[i].fileForm, i < selected.size() ? bool(selected[i]) : true});
        present.insert(sets[i].fileForm);
    }
    // Stored lines of sets in sets are dropped, since out already holds them; the rest follow in
    // stored order.
    for (const Line &l : stored)
        if (!present.contains(l.fileForm))
            out.push_back(l);
    return out;
}

std::vector<Group> groupByYear(const std::vector<Set> &sets)
{
    // The undated group goes after the map's years, so year 0 comes last, not first.
    std::map<int, std::vector<int>> byYear;   // years ascending
    std::vector<int> undated;
    for (int i = 0; i < int(sets.size()); ++i) {
        if (sets[i].released.isValid())
            byYear[sets[i].released.year()].push_back(i);
        else
            undated.push_back(i);
    }
    std::vector<Group> out;
    for (auto &[year, members] : byYear)
        out.push_back({year, std::move(members)});
    if (!undated.empty())
        out.push_back({0, std::move(undated)});
    return out;
}

bool matches(const Set &set, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // An empty code never matches a non-empty text.
    return set.displayForm.contains(t, Qt::CaseInsensitive) || set.code.contains(t, Qt::CaseInsensitive);
}

} // namespace MoreSets
