/*
 * Builds the fixed-size "Print Details" dialog and prints the card that FormFoto shows, with the
 * options chosen here. The check boxes and radio buttons only hold state. BitBtn1Click reads that
 * state through options(), gathers the card through shownCard() from FormFoto's labels, pictures
 * and set list, and passes both to DetailsPrint::print on a canvas from PrintJobs. The print
 * dialog is made once and kept. While printing, this dialog is hidden, and so are whichever of
 * FormDB, FormCollectie and FormDecks are visible; those are shown again afterwards.
 */
#include "details/formprintdetails.h"

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "carddb/card.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// autoFillBackground is needed, or the palette's cream Window colour is never painted. The check
// boxes and radio buttons placed on the panel inherit its black text colours.
QFrame *creamPanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));   // cream
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    p->setPalette(pal);
    return p;
}

} // namespace

TFormPrintDetails::TFormPrintDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrintDetails"));
    setWindowTitle(QStringLiteral("Print Details"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(269, 148);

    Panel1 = creamPanel(this, "Panel1", QRect(6, 6, 132, 104));
    Panel2 = creamPanel(this, "Panel2", QRect(144, 6, 119, 104));

    // Every check box starts checked, so artwork, sets and the closing heading are all printed
    // unless switched off.
    auto check = [](QWidget *parent, const char *name, const QString &text, const QRect &g) {
        auto *b = new QCheckBox(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        b->setChecked(true);
        return b;
    };
    auto radio = [](QWidget *parent, const char *name, const QString &text, const QRect &g) {
        auto *b = new QRadioButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        return b;
    };
    CB_UseArtwork = check(Panel1, "CB_UseArtwork", QStringLiteral("Use Artwork"), QRect(8, 6, 118, 22));
    RB_Small = radio(Panel1, "RB_Small", QStringLiteral("Small"), QRect(26, 30, 100, 22));
    RB_Medium = radio(Panel1, "RB_Medium", QStringLiteral("Medium"), QRect(26, 52, 100, 22));
    RB_Large = radio(Panel1, "RB_Large", QStringLiteral("Large"), QRect(26, 74, 100, 22));
    // Medium is the starting size, and the exclusive QButtonGroup keeps exactly one of the three
    // sizes checked.
    RB_Medium->setChecked(true);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {RB_Small, RB_Medium, RB_Large})
        group->addButton(b);
    CB_PrintSets = check(Panel2, "CB_PrintSets", QStringLiteral("Print Sets"), QRect(8, 6, 106, 22));
    CB_PrintDetails = check(Panel2, "CB_PrintDetails", QStringLiteral("Print Details"), QRect(8, 30, 106, 22));

    BitBtn1 = new QPushButton(QStringLiteral("Print"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(113, 116, 72, 26);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(191, 116, 72, 26);

    connect(CB_UseArtwork, &QCheckBox::toggled, this, &TFormPrintDetails::CB_UseArtworkChange);
    connect(CB_PrintSets, &QCheckBox::toggled, this, &TFormPrintDetails::CB_PrintSetsChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrintDetails::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPrintDetails::BitBtn2Click);
}

// Made on the first call and reused after that. It edits Form1's printer, which is the same
// printer BitBtn1Click prints on.
QPrintDialog *TFormPrintDetails::PrintDialog1()
{
    if (!m_printDialog) {
        m_printDialog = new QPrintDialog(Form1->Printer(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return m_printDialog;
}

// The size buttons only matter when artwork is used. options() also ignores them when
// CB_UseArtwork is off.
void TFormPrintDetails::CB_UseArtworkChange()
{
    const bool on = CB_UseArtwork->isChecked();
    for (QRadioButton *b : {RB_Small, RB_Medium, RB_Large})
        b->setEnabled(on);
}

// The closing heading is printed only under the set list: without the set
// list its box would do nothing, so it is disabled (its state is kept).
void TFormPrintDetails::CB_PrintSetsChange()
{
    CB_PrintDetails->setEnabled(CB_PrintSets->isChecked());
}

void TFormPrintDetails::BitBtn2Click()
{
    close();
}

DetailsPrint::Options TFormPrintDetails::options() const
{
    DetailsPrint::Options o;
    // An unchecked artwork box outranks any size. With artwork on, Medium is the fallback when
    // neither Large nor Small is checked.
    if (!CB_UseArtwork->isChecked())
        o.artwork = DetailsPrint::Artwork::None;
    else if (RB_Large->isChecked())
        o.artwork = DetailsPrint::Artwork::Large;
    else if (RB_Small->isChecked())
        o.artwork = DetailsPrint::Artwork::Small;
    else
        o.artwork = DetailsPrint::Artwork::Medium;
    o.printSets = CB_PrintSets->isChecked();
    o.printDetails = CB_PrintDetails->isChecked();
    return o;
}

// The card is read from FormFoto's widgets, except rarity, which comes from Cards().Kaart.
DetailsPrint::Card TFormPrintDetails::shownCard()
{
    DetailsPrint::Card c;
    TFormFoto *f = FormFoto;
    c.name = f->LabelNameCard->text();
    c.type = f->LabelTypeCard->text();
    c.power = f->LabelPower2->text();
    c.toughness = f->LabelThough2->text();
    c.rarity = Cards().Kaart.Rarity;
    c.illustrator = f->LabelIllus2->text();
    c.text = f->LabelText->text();
    // The picture the window holds is the picture file's own pixels, so the
    // printer draws it at its own resolution.
    c.picture = f->ImageCard->pixmap();
    // All ten mana slots are taken in order, empty ones included, so c.mana always holds ManaCount
    // pixmaps.
    for (int k = 1; k <= TFormFoto::ManaCount; ++k)
        c.mana << f->imageMana(k)->pixmap();
    for (int i = 0; i < f->ListBox1->count(); ++i)
        c.sets << f->ListBox1->item(i)->text();
    return c;
}

void TFormPrintDetails::BitBtn1Click()
{
    hide();
    QWidget *tools[] = {FormDB, FormCollectie, FormDecks};
    // A tool window is hidden, and remembered in wasVisible, only if the main window is visible
    // and that tool window is showing. Only those windows are shown again later.
    bool wasVisible[3] = {false, false, false};
    const bool mainVisible = Form1 && Form1->isVisible();
    if (mainVisible) {
        for (int i = 0; i < 3; ++i) {
            wasVisible[i] = tools[i] && tools[i]->isVisible();
            if (wasVisible[i])
                tools[i]->hide();
        }
    }

    QPrinter *printer = Form1->Printer();
    PrintJobs::preparePrinter(printer);
    // A declined print dialog prints nothing and shows no message. Once confirmed, finish runs
    // whether or not the canvas started, and only its result decides whether the failure message
    // appears.
    if (PrintJobs::confirm(PrintDialog1())) {
        auto canvas = PrintJobs::begin(printer, QStringLiteral("Hobbelrin's VellumTrove - Details"));
        const bool started = canvas->isActive();
        if (started)
            DetailsPrint::print(*canvas, shownCard(), options());
        if (!PrintJobs::finish(printer, std::move(canvas)))
            Messages::information(QStringLiteral("Print Details"),
                                  QStringLiteral("The card details could not be printed."));
    }

    // Form1's visibility is checked again here. wasVisible stays all false when the main window
    // was hidden at the start.
    if (Form1 && Form1->isVisible()) {
        for (int i = 0; i < 3; ++i)
            if (wasVisible[i])
                tools[i]->show();
    }
    close();
}
