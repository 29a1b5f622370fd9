#pragma once
// The pieces the search boxes of the database and collection windows share:
// a line edit that recalls the searches of the run with Up and Down, and the
// "?" button whose popup lists the query terms.

#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

class QueryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit QueryEdit(QWidget *parent = nullptr);

    // Adds a search that was run to the run's history (shared by every
    // search box); Up then starts from it.
    void remember(const QString &text);
    static const QStringList &history();
    // Forgets the run's searches (for tests that need a known history).
    static void forgetHistory();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_pos = -1;        // history entry shown, -1 while not browsing
    QString m_draft;       // the text typed before browsing began
};

// The list of query terms, shown as a popup under its button.
class QueryHelp : public QFrame {
    Q_OBJECT
public:
    explicit QueryHelp(QWidget *parent = nullptr);
    // The "?" button that shows the help under itself.
    static QToolButton *makeButton(QWidget *parent, const QString &objectName);
    // Shows the help under `anchor`, kept on its screen.
    void showUnder(QWidget *anchor);
};
