#pragma once
// Keyboard and naming behaviour shared by the collection and deck windows.

#include <QTreeWidget>
#include <functional>

namespace TreeNodes {
// Enter (or Return) on a tree node opens it: a node with children is
// expanded or collapsed, and `open` runs for the node as a click would.
// While a node's text is edited, Enter goes to the editor and ends the edit.
void enterOpens(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> open);
// Long names stay told apart: a name wider than the tree is cut in the
// middle (so "... (1)" stays visible), and every node's tooltip is its whole
// name.
void showFullNames(QTreeWidget *tree);
} // namespace TreeNodes

namespace GridKeys {
// `key` pressed in `widget` (without modifiers) runs `run`.
void onKey(QWidget *widget, Qt::Key key, std::function<void()> run);
} // namespace GridKeys
