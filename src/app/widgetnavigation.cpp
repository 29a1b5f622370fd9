/*
 * Gives tree and grid widgets extra keyboard and tooltip behaviour by installing small event
 * filters on them. Each public function creates a filter object whose QObject parent is the
 * widget, so the widget deletes it, and installs it. Each filter first checks that the event
 * belongs to its own widget and is of the expected kind; otherwise it returns false and normal
 * handling goes on. Returning true consumes the event. Enter is watched on the tree itself, while
 * tooltips are watched on the tree's viewport, because an item view's help events arrive there.
 */
#include "app/widgetnavigation.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> open)
        : QObject(tree), m_tree(tree), m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_tree || event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries KeypadModifier, so that bit is masked away. Any other modifier lets
        // the key pass: for Ctrl+Return, modifiers & ~KeypadModifier is nonzero, so the filter
        // returns false.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier)
            return false;
        QTreeWidgetItem *node = m_tree->currentItem();
        if (!node)
            return false;
        // The node is toggled before the callback runs, so `open` sees it already expanded or
        // collapsed.
        if (node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        if (m_open)
            m_open(node);
        // Consuming the press keeps the tree's own key handling from also acting on Enter. An
        // inline editor is a separate widget, so its key events never match m_tree here.
        return true;
    }

private:
    QTreeWidget *m_tree;
    std::function<void(QTreeWidgetItem *)> m_open;
};

class KeyAction : public QObject {
public:
    KeyAction(QWidget *widget, Qt::Key key, std::function<void()> run)
        : QObject(widget), m_widget(widget), m_key(key), m_run(std::move(run))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        // As in EnterFilter, only the keypad modifier is tolerated.
        if (k->key() != m_key || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (m_run)
            m_run();
        return true;
    }

private:
    QWidget *m_widget;
    Qt::Key m_key;
    std::function<void()> m_run;
};

class NameTips : public QObject {
public:
    explicit NameTips(QTreeWidget *tree) : QObject(tree), m_tree(tree) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_tree->viewport() || event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        // help->pos() is in viewport coordinates, which is what itemAt expects. Passing the item's
        // rect lets QToolTip hide the tip once the mouse leaves that row.
        if (QTreeWidgetItem *node = m_tree->itemAt(help->pos()))
            QToolTip::showText(help->globalPos(), node->text(0), m_tree->viewport(),
                               m_tree->visualItemRect(node));
        else
            QToolTip::hideText();
        // The event is consumed even when nothing is under the mouse, so the tree's default
        // tooltip never appears.
        return true;
    }

private:
    QTreeWidget *m_tree;
};

} // namespace

namespace TreeNodes {

void enterOpens(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> open)
{
    // Each call adds one more filter to the tree.
    tree->installEventFilter(new EnterFilter(tree, std::move(open)));
}

void showFullNames(QTreeWidget *tree)
{
    // The names fill the tree's width; one too long for it loses letters in
    // the middle, so "Copy of ... (1)" and "Copy of ..." stay apart.
    tree->setTextElideMode(Qt::ElideMiddle);
    // Without a horizontal scroll bar, and with the section stretched to the viewport, the column
    // always fits the visible width, so long names are elided rather than scrolled to.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    tree->header()->setStretchLastSection(true);
    tree->viewport()->installEventFilter(new NameTips(tree));
}

} // namespace TreeNodes

namespace GridKeys {

void onKey(QWidget *widget, Qt::Key key, std::function<void()> run)
{
    widget->installEventFilter(new KeyAction(widget, key, std::move(run)));
}

} // namespace GridKeys
