/*
 * Asks for a name and creates an empty collection file under the start directory, in a fixed-size
 * dialog. Save checks the name with CollectionFile::nameProblem. It refuses a name whose file
 * already exists, selecting that collection in the collection window instead, and otherwise writes
 * the file, counts it and adds its tree node. Errors appear in the red label and keep the dialog
 * open. On success the dialog closes and the new node is selected and passed to TreeView1Click.
 * FormShow clears the name and the error on every programmatic show.
 */
#include "collections/formnewcollection.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "collections/collectionfile.h"
#include "collections/formcollectie.h"

#include <QFileInfo>
#include <QShowEvent>

TFormNewCollection::TFormNewCollection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewCollection"));
    setWindowTitle(QStringLiteral("Vellum Trove"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(549, 154);

    // Theme picture across the top band, with the texts over it.
    ImageBackdrop = new QLabel(this);
    ImageBackdrop->setObjectName(QStringLiteral("ImageBackdrop"));
    ImageBackdrop->setScaledContents(true);
    ImageBackdrop->setGeometry(0, 0, width(), 74);
    ImageBackdrop->setStyleSheet(QStringLiteral("background: #202024;"));
    // Every header label gets white text on a transparent background so the backdrop shows
    // through; labels made after the backdrop sit above it.
    auto white = [this](const char *name, const QString &text, bool bold) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    Label1 = white("Label1", QStringLiteral("Create a new Card Collection"), true);
    Label1->setGeometry(16, 8, 517, 20);
    Label2 = white("Label2", QStringLiteral("Fill in the name you want to use for your collection."), false);
    Label2->setGeometry(16, 30, 517, 18);
    // The collection file is written as soon as Save is pressed; the dialog
    // says so rather than calling the new collection a test.
    Label3 = white("Label3", QStringLiteral("The new collection is saved as soon as you press Save."), false);
    Label3->setGeometry(16, 50, 517, 18);

    Label4 = new QLabel(QStringLiteral("Name:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(16, 84, 50, 24);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(70, 84, 463, 24);
    // Return in the name field takes the same path as pressing Save.
    connect(EditName, &QLineEdit::returnPressed, this, [this] { EditNameKeyPress(Qt::Key_Return); });

    LabelError = new QLabel(this);
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setStyleSheet(QStringLiteral("color: red;"));
    QFont f = LabelError->font();
    f.setBold(true);
    LabelError->setFont(f);
    LabelError->setAlignment(Qt::AlignCenter);
    LabelError->setWordWrap(true);
    // Word wrap and a two-line height give room for longer messages from nameProblem or createNew.
    LabelError->setGeometry(16, 114, 330, 36);

    ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setGeometry(355, 118, 86, 28);
    // Neither button is auto-default, so Return in the name field is handled only through
    // returnPressed, not also by a focused button.
    ButtonSave->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(447, 118, 86, 28);
    Button2->setAutoDefault(false);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormNewCollection::ButtonSaveClick);
    connect(Button2, &QPushButton::clicked, this, &TFormNewCollection::Button2Click);
}

void TFormNewCollection::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only shows from show() or exec() reset the form; a spontaneous show, such as restoring a
    // minimized window, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
}

void TFormNewCollection::FormShow()
{
    EditName->clear();
    LabelError->clear();
    EditName->setFocus();
}

void TFormNewCollection::EditNameKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ButtonSaveClick();
}

void TFormNewCollection::ButtonSaveClick()
{
    AppState &a = App();
    const QString N = EditName->text();
    const QString problem = CollectionFile::nameProblem(N);
    if (!problem.isEmpty()) {
        LabelError->setText(problem);
        return;
    }
    const QString path = CollectionFile::pathOf(a.StartDir, N);
    // The check is on the file path, so any file already on disk under that name blocks it,
    // whether or not the tree lists it.
    if (QFileInfo::exists(path)) {
        LabelError->setText(QStringLiteral("Name already taken. Please change the name of your collection"));
        if (QTreeWidgetItem *node = FormCollectie->findCollectionNode(N)) {
            FormCollectie->TreeView1->setCurrentItem(node);
            FormCollectie->TreeView1Click();
        }
        return;
    }
    QString error;
    if (!CollectionFile::createNew(path, &error)) {
        LabelError->setText(error);
        return;
    }
    // The counter is raised only once the file exists on disk.
    ++a.AantalVerzamelingen;
    QTreeWidget *tree = FormCollectie->TreeView1;
    QTreeWidgetItem *node;
    {
        // The node is shown once its subtree is complete.
        QSignalBlocker block(tree);
        node = FormCollectie->addCollectionNode(N, true, true);
        tree->clearSelection();
        tree->setCurrentItem(node);
    }
    ProcessMessages();
    accept();
    // After accept the selection is set again with the tree's signals live, and TreeView1Click is
    // called directly so the collection window acts on the new node.
    FormCollectie->TreeView1->setCurrentItem(FormCollectie->findCollectionNode(N));
    FormCollectie->TreeView1Click();
}

void TFormNewCollection::Button2Click()
{
    reject();
}
