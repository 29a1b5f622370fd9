/*
 * Edits one card's count, and for a collection card also its value, in a fixed-size modal dialog
 * whose mode is held in Mode. Callers run prepareCollectionCard or prepareDeckCard, which set Mode
 * and the given count, and then exec(). showForCollectionCard does both steps, and the show event
 * then adapts the labels to the mode and focuses the count. Save takes the count from chosenCount.
 * A collection card is written through CollectionStore and patched into the collection window's
 * grid; a deck card may first get the four-copies question and is then handed to the DeckSave
 * handler. App().Answer, set true when Save starts, decides whether the dialog is accepted.
 */
#include "collections/formeditcard.h"

#include "carddb/cardcount.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/card.h"
#include "carddb/cardcount.h"
#include "collections/collectionstore.h"
#include "collections/formcollectie.h"
#include "decks/deck.h"

#include <QShowEvent>

TFormEditCard::TFormEditCard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditCard"));
    setWindowTitle(QStringLiteral("Edit Card"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(668, 215);

    // Theme picture across the top band, with the texts over it.
    ImageBackdrop = new QLabel(this);
    ImageBackdrop->setObjectName(QStringLiteral("ImageBackdrop"));
    ImageBackdrop->setScaledContents(true);
    // The backdrop is created first, so the labels made after it are drawn above it. Its 104 pixel
    // height covers the four header lines, which sit between y 8 and y 70.
    ImageBackdrop->setGeometry(0, 0, width(), 104);
    ImageBackdrop->setStyleSheet(QStringLiteral("background: #202024;"));
    // Helper for every label: white gives white text on a transparent background so the backdrop
    // shows through, and bold sets bold on a copy of the label's own font.
    auto label = [this](const char *name, const QString &text, bool white, bool bold) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        if (white)
            l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Edit your Card Properties"), true, true);
    Label1->setGeometry(16, 8, 630, 20);
    Label2 = label("Label2", QStringLiteral("Change the number of cards you own of this particular Card."), true, false);
    Label2->setGeometry(16, 32, 630, 18);
    Label4 = label("Label4", QStringLiteral("Bringing the total to '0' will remove the Card from your collection."),
                   true, false);
    Label4->setGeometry(16, 52, 630, 18);
    Label3 = label("Label3", QStringLiteral("Change the Value of the Card."), true, false);
    Label3->setGeometry(16, 72, 630, 18);

    LabelCardName1 = label("LabelCardName1", QStringLiteral("Card Name:"), false, true);
    LabelCardName1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelCardName1->setGeometry(16, 114, 100, 20);
    LabelCardName = label("LabelCardName", QString(), false, false);
    LabelCardName->setGeometry(124, 114, 320, 20);
    LabelCardType = label("LabelCardType", QString(), false, false);
    LabelCardType->setGeometry(124, 136, 320, 20);

    LabelNumberOfCards = label("LabelNumberOfCards", QString(), false, true);
    LabelNumberOfCards->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelNumberOfCards->setGeometry(16, 176, 250, 24);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Files hold up to CardCount::Max copies of a card; a smaller range would
    // lower a larger count without the user touching it.
    SpinEdit1->setRange(0, CardCount::Max);
    SpinEdit1->setGroupSeparatorShown(false);
    SpinEdit1->setGeometry(272, 176, 100, 24);

    LabelCardValue1 = label("LabelCardValue1", QStringLiteral("Value:"), false, true);
    LabelCardValue1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelCardValue1->setGeometry(450, 114, 60, 20);
    EditValue = new QLineEdit(this);
    EditValue->setObjectName(QStringLiteral("EditValue"));
    EditValue->setGeometry(516, 112, 130, 24);

    Button2 = new QPushButton(QStringLiteral("Save"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(466, 176, 86, 28);
    // As the default button, Save is pressed by Return in the spin box or the value field.
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(560, 176, 86, 28);
    connect(Button2, &QPushButton::clicked, this, &TFormEditCard::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TFormEditCard::Button1Click);
}

void TFormEditCard::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Only shows started by show() or exec() refill the form, so edits in progress
    // survive.
    if (!e->spontaneous())
        FormShow();
}

void TFormEditCard::FormShow()
{
    const bool collection = Mode == CollectionCard;
    // Only a collection card has a value to edit, so the value label and field are hidden in both
    // deck modes.
    LabelCardValue1->setVisible(collection);
    EditValue->setVisible(collection);
    if (Mode == MainDeckCard)
        LabelNumberOfCards->setText(QStringLiteral("Number of cards in your deck:"));
    else if (Mode == SideboardCard)
        LabelNumberOfCards->setText(QStringLiteral("Number of cards in your sideboard:"));
    else
        LabelNumberOfCards->setText(QStringLiteral("Number of cards in collection:"));
    showModeTexts();
    SpinEdit1->setFocus();
    SpinEdit1->selectAll();
}

void TFormEditCard::showModeTexts()
{
    // A deck card has no value, and a count of 0 takes it out of the deck
    // part, not out of the collection.
    Label3->setVisible(Mode == CollectionCard);
    if (Mode == MainDeckCard) {
        Label2->setText(QStringLiteral("Change the number of copies of this Card in your deck."));
        Label4->setText(QStringLiteral("Bringing the total to '0' will remove the Card from your deck."));
    } else if (Mode == SideboardCard) {
        Label2->setText(QStringLiteral("Change the number of copies of this Card in your sideboard."));
        Label4->setText(QStringLiteral("Bringing the total to '0' will remove the Card from your sideboard."));
    } else {
        Label2->setText(QStringLiteral("Change the number of cards you own of this particular Card."));
        Label4->setText(QStringLiteral("Bringing the total to '0' will remove the Card from your collection."));
    }
}

bool TFormEditCard::askFourCopies()
{
    Form1->ShowMeWarning(QStringLiteral("You are adding more than 4 of the same cards to your deck.\rFor all but "
                                        "'Basic Lands', adding more than 4 cards is breaking the rules"),
                         QStringLiteral("Are you sure you want to add up to more than 4 cards"), QStringLiteral("YES"),
                         QStringLiteral("NO"), true, true);
    // The reply is taken from App().Answer as it stands after the warning, not from the warning
    // call itself.
    return App().Answer;
}

void TFormEditCard::setGivenCount(int count)
{
    // The spin box clamps what it is given to its range, so the original count is kept apart for
    // chosenCount.
    m_givenCount = count;
    SpinEdit1->setValue(count);
}

int TFormEditCard::chosenCount() const
{
    // A count outside the spin box's range is shown clamped; unless the user
    // changes it, Save keeps the count as it was.
    const int shown = qBound(SpinEdit1->minimum(), m_givenCount, SpinEdit1->maximum());
    // For example, a given count of -2 shows as 0. If Save is pressed with 0 still shown, -2 is
    // returned; if the user picks 3, 3 is returned.
    return SpinEdit1->value() == shown ? m_givenCount : SpinEdit1->value();
}

void TFormEditCard::prepareCollectionCard(const TKaart &k)
{
    // Mode is set here, before exec(), because FormShow reads it during the show event to choose
    // the labels.
    Mode = CollectionCard;
    m_id = k.Id;
    LabelCardType->setText(k.CardType);
    LabelCardName->setText(k.Name);
    setGivenCount(k.Count);
    EditValue->setText(k.DbPrice);
}

void TFormEditCard::showForCollectionCard(const TKaart &k)
{
    prepareCollectionCard(k);
    exec();
}

void TFormEditCard::prepareDeckCard(int mode, const QString &name, const QString &type, int count, int otherCopies)
{
    Mode = mode;
    // TempAantal is the old count: Save asks the four-copies question only when the new count is
    // higher, and hands both counts to the DeckSave handler.
    TempAantal = count;
    OtherCopies = otherCopies;
    LabelCardName->setText(name);
    LabelCardType->setText(type);
    setGivenCount(count);
}

void TFormEditCard::Button2Click()
{
    AppState &a = App();
    // Answer starts true; the dialog is accepted at the end only if nothing below has set it to
    // false.
    a.Answer = true;
    const int count = chosenCount();
    if (Mode == CollectionCard) {
        // The entry is looked up by id at Save time, and an index of 0 is taken as not found.
        const int index = Cards().VerzamelKaart.firstWithId(m_id);
        if (index == 0) {
            // Removed by another program while the dialog was open.
            Form1->ShowMeWarning(QStringLiteral("The card was not changed"),
                                 QStringLiteral("\"%1\" is no longer in the collection \"%2\" (another program or "
                                                "window removed it), so nothing was changed.")
                                     .arg(LabelCardName->text(), App().GeladenVerzameling),
                                 QStringLiteral(" "), QStringLiteral("OK"), false, true);
            reject();
            return;
        }
        QString error;
        // editEntry receives the entry's position, the chosen count and the value text as typed;
        // on failure it fills error, which is shown unchanged.
        if (!CollectionStore::editEntry(index, count, EditValue->text(), &error)) {
            if (FormCollectie)
                FormCollectie->showOutsideChange(false);
            Form1->ShowMeWarning(QStringLiteral("The card was not changed"), error, QStringLiteral(" "),
                                 QStringLiteral("OK"), false, true);
            a.Answer = false;   // the dialog stays open with what was entered
            return;
        }
        // The grid is patched in place only when showOutsideChange() returns false. rowOfId gives
        // 0 when no row shows this id, and then only the counters are refreshed.
        if (FormCollectie && !FormCollectie->showOutsideChange()) {
            StringGrid *grid = FormCollectie->StringGrid1;
            if (const int row = FormCollectie->rowOfId(m_id)) {
                if (count == 0) {
                    grid->deleteRow(row);
                } else {
                    grid->setCell(TFormCollectie::ColCount, row, QString::number(count));
                    // The value is read back from the stored entry so the grid shows what was
                    // kept, falling back to the typed text only if the entry cannot be found.
                    const int at = Cards().VerzamelKaart.firstWithId(m_id);
                    grid->setCell(TFormCollectie::ColValue, row,
                                  at > 0 ? Cards().VerzamelKaart.at(at).DbPrice : EditValue->text());
                }
            }
            FormCollectie->showCounters();
        }
    } else if (Mode == MainDeckCard || Mode == SideboardCard) {
        // Main deck and sideboard together may hold four copies; the question
        // comes when a raised count passes that, in either part.
        const qint64 total = qint64(count) + OtherCopies;
        // For example, raising a count from 2 to 3 with 2 copies in the other part gives a total
        // of 5. If CopyLimit is 4 and fourCopyRuleApplies accepts the type, the question is asked.
        // Lowering a count never asks, whatever the total.
        if (count > TempAantal && total > Deck::CopyLimit && Deck::fourCopyRuleApplies(LabelCardType->text()))
            askFourCopies();
        // If Answer is false after the question, nothing is saved and the dialog stays open.
        // Without a handler, a deck edit is accepted but stored nowhere.
        if (a.Answer && m_deckSave)
            m_deckSave(Mode, TempAantal, count);
    }
    if (a.Answer)
        accept();
}

void TFormEditCard::Button1Click()
{
    reject();
}
