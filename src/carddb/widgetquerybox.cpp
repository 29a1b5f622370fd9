/*
 * Search-box helpers. QueryEdit keeps one list of searches for the whole run, filled by remember()
 * and walked with Up and Down in keyPressEvent(); m_pos marks the entry shown and m_draft holds
 * the typed text to return to. QueryHelp is a popup frame whose text is built once from
 * CardQuery::helpRows(). makeButton() creates the "?" button that owns it and toggles it, and
 * showUnder() places it below or above the button inside the screen's available area.
 */
#include "carddb/widgetquerybox.h"

#include "carddb/cardquery.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A function-local static, so every QueryEdit shares one list that is made on first use and lasts
// the run.
QStringList &runHistory()
{
    static QStringList h;
    return h;
}
} // namespace

QueryEdit::QueryEdit(QWidget *parent) : QLineEdit(parent)
{
    // Typing after recalling a search starts the next Up from the newest again.
    connect(this, &QLineEdit::textEdited, this, [this] { m_pos = -1; });
}

const QStringList &QueryEdit::history()
{
    return runHistory();
}

void QueryEdit::forgetHistory()
{
    runHistory().clear();
}

void QueryEdit::remember(const QString &text)
{
    QStringList &h = runHistory();
    // Blank or whitespace-only searches are not kept, and a search equal to the newest entry is
    // not added again; equal older entries stay.
    if (!text.trimmed().isEmpty() && (h.isEmpty() || h.last() != text))
        h << text;
    m_pos = -1;
}

void QueryEdit::keyPressEvent(QKeyEvent *e)
{
    const QStringList &h = runHistory();
    if (e->key() == Qt::Key_Up && e->modifiers() == Qt::NoModifier) {
        if (h.isEmpty())
            return;
        // This branch starts browsing. It also covers an m_pos left past the end after
        // forgetHistory() emptied the list. The typed text is saved and the newest entry shown.
        // setText() does not emit textEdited, so showing an entry leaves m_pos as set here.
        if (m_pos < 0 || m_pos >= h.size()) {
            m_draft = text();
            m_pos = int(h.size()) - 1;
        } else if (m_pos > 0) {
            --m_pos;
        }
        setText(h.at(m_pos));
        return;
    }
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier) {
        // Down does nothing unless browsing. Past the newest entry it brings back the draft and
        // ends browsing, e.g. from c back to the text typed before the first Up.
        if (m_pos < 0)
            return;
        if (m_pos + 1 < h.size()) {
            ++m_pos;
            setText(h.at(m_pos));
        } else {
            m_pos = -1;
            setText(m_draft);
        }
        return;
    }
    // Other keys, and Up or Down with any modifier, keep the normal line-edit behaviour.
    QLineEdit::keyPressEvent(e);
}

// Qt::Popup makes this a top-level popup that closes when the user clicks outside it.
QueryHelp::QueryHelp(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("QueryHelp"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QFrame#QueryHelp { background: #fbfaf4; border: 1px solid #7a7d85; }"
                                 "QLabel { color: #1a1a1a; background: transparent; }"));
    QString html = QStringLiteral("<p style='margin:0 0 6px 0'><b>Search terms</b> &mdash; a text with no term "
                                  "below finds it in the name, rules text, colour, set, rarity, type or "
                                  "illustrator.</p><table cellspacing='0' cellpadding='2'>");
    // Each term is escaped for HTML, and its blanks become non-breaking spaces so a term never
    // wraps inside its column.
    for (const auto &row : CardQuery::helpRows())
        html += QStringLiteral("<tr><td style='padding-right:14px'><tt><b>%1</b></tt></td><td>%2</td></tr>")
                    .arg(row.first.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")),
                         row.second.toHtmlEscaped());
    html += QStringLiteral("</table><p style='margin:6px 0 0 0'>Example: <tt>t:goblin c:r mv&lt;=2</tt>. "
                           "Up and Down in the box recall earlier searches.</p>");
    auto *label = new QLabel(html, this);
    label->setObjectName(QStringLiteral("LabelQueryHelp"));
    label->setTextFormat(Qt::RichText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(label);
}

QToolButton *QueryHelp::makeButton(QWidget *parent, const QString &objectName)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(QStringLiteral("?"));
    b->setToolTip(QStringLiteral("Search terms"));
    // The popup is parented to its button, so there is one per button and it is deleted with it.
    auto *help = new QueryHelp(b);
    QObject::connect(b, &QToolButton::clicked, b, [b, help] {
        if (help->isVisible())
            help->hide();
        else
            help->showUnder(b);
    });
    return b;
}

void QueryHelp::showUnder(QWidget *anchor)
{
    // The size is fitted to the label before showing, so frameGeometry() below reflects the full
    // text.
    adjustSize();
    show();
    // Placed once shown, when the frame the platform adds is known.
    const QSize size = frameGeometry().size();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Above the button when there is no room below (the database
        // window's search box sits at its bottom edge).
        if (at.y() + size.height() > avail.bottom() + 1)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - size.height() - 2);
        // Clamps the popup so its right edge stays inside the available area. When the popup is
        // wider than the screen, the left edge wins.
        at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - size.width())));
        // Keeps the top on screen, which also covers the flip above landing above the top edge.
        at.setY(std::max(avail.top(), at.y()));
    }
    move(at);   // a window's position is that of its frame
}
