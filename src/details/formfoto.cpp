/*
 * Builds the card details tool window, 260 wide. It has the printer, menu and minimize pictures
 * along the top, a sunken picture panel, plain-text labels, ten mana squares and a set list.
 * Callers fill the labels and then call layoutDetails. layoutDetails stacks the labels by their
 * wrapped heights and finishes through ImageCardPictureChanged, which sizes the window to end 8
 * below the set list. setCardPicture and setStretched keep m_picture, m_stretched and the picture
 * label's scaling in step. Clicks on the printer picture are caught in eventFilter, and a font
 * change on a watched label or on the window lays everything out again.
 */
#include "details/formfoto.h"

#include "app/form1.h"
#include "app/forms.h"
#include "details/formprintdetails.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Every label and the panel start here, so the 240-wide column ends at 250, inside the 260-wide
// window.
constexpr int Margin = 10;
constexpr int TextWidth = 240;
// The x of each mana square: steps of 20, then 21 from the sixth, so the tenth at 234 ends at 252.
constexpr int ManaLefts[TFormFoto::ManaCount] = {49, 69, 89, 109, 129, 150, 171, 192, 213, 234};

// The printer picture shown until a theme gives its own (the tool-window
// base draws the default minimize and menu pictures).
QPixmap printerPicture()
{
    // Light grey outlines on a transparent 18 by 18 picture: paper on top, the body, and the paper
    // coming out below.
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 230, 230), 1.6));
    p.drawRect(QRectF(5.5, 2.5, 7, 4));
    p.drawRoundedRect(QRectF(2.5, 6.5, 13, 6), 1.5, 1.5);
    p.drawRect(QRectF(5.5, 10.5, 7, 5));
    return pm;
}

} // namespace

// The tool-window base takes the names of its widgets and the AppState members it sets while the
// window moves or shows from these traits.
static TToolWindow::Traits fotoTraits()
{
    TToolWindow::Traits t;
    t.backdropName = QStringLiteral("ImageBackDrop");
    t.minimizeName = QStringLiteral("ImageMinimizeDetails");
    t.iconName = QStringLiteral("IcoonFoto");
    t.moving = &AppState::MovingFoto;
    t.visibleFlag = &AppState::FormFotoVisible;
    t.moveFromSurface = true;
    return t;
}

TFormFoto::TFormFoto(QWidget *parent) : TToolWindow(fotoTraits(), parent)
{
    setObjectName(QStringLiteral("FormFoto"));
    setWindowTitle(QStringLiteral("Card Details"));
    setFixedWidth(260);
    resize(260, 600);
    makeTitle(QStringLiteral("LabelDetails"), QStringLiteral("LabelDetails1"), QStringLiteral("Card Details:"),
              &LabelDetails, &LabelDetails1);

    // Pictures along the top right; the theme replaces their pictures.
    Image1 = makeImage(QStringLiteral("Image1"), 18, 18);
    Image1->move(162, 6);
    ImagePrinter = makeImage(QStringLiteral("ImagePrinter"), 18, 18);
    ImagePrinter->move(186, 6);
    ImagePrinter->setPixmap(printerPicture());
    // Enables the picture and gives it the hand cursor and a tooltip.
    setPrinterWired(true);   // ImagePrinterClick prints the card's details
    ImageSubMenu->setToolTip(QStringLiteral("Windows"));
    ImageMinimizeDetails = minimizePicture();   // made by the tool-window base
    ImageMinimizeDetails->setToolTip(QStringLiteral("Minimize"));
    for (QLabel *l : {ImageSubMenu, ImageMinimizeDetails})
        l->setCursor(Qt::PointingHandCursor);
    // Clicks on the printer picture go through eventFilter.
    ImagePrinter->installEventFilter(this);

    // The picture area: a white sunken panel whose caption shows through
    // while no picture covers it.
    Panel1 = new QLabel(QStringLiteral("Loading ..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(Margin, 30, 240, 320);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    {
        QPalette pal = Panel1->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        Panel1->setPalette(pal);
    }
    ImageCard = new QLabel(Panel1);
    ImageCard->setObjectName(QStringLiteral("ImageCard"));
    // Taken after the frame is set, so the picture lies inside the panel's border.
    ImageCard->setGeometry(Panel1->contentsRect());
    ImageCard->setAlignment(Qt::AlignCenter);
    {
        QPalette pal = ImageCard->palette();
        pal.setColor(QPalette::Window, Qt::white);
        ImageCard->setPalette(pal);
    }

    // Every label gets this window as its event filter, so a font change on any of them triggers a
    // new layout.
    auto label = [this](const char *name, const QString &text, const char *color, bool bold, bool wrap) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);   // card texts are never markup
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(color)));
        l->setWordWrap(wrap);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        l->installEventFilter(this);
        return l;
    };
    LabelNameCard = label("LabelNameCard", QString(), "white", true, true);
    {
        QFont f = LabelNameCard->font();
        // The name is 1.2 times the ordinary size; the font change that results is laid out once
        // m_ready is set.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        LabelNameCard->setFont(f);
    }
    LabelTypeCard = label("LabelTypeCard", QString(), "white", false, true);
    LabelMana = label("LabelMana", QStringLiteral("Mana:"), "white", false, false);
    for (int k = 0; k < ManaCount; ++k) {
        QLabel *m = makeImage(QStringLiteral("ImageMana%1").arg(k + 1), 18, 18);
        m->setAttribute(Qt::WA_TranslucentBackground);
        m->setStyleSheet(QStringLiteral("background: transparent;"));
        m_mana[k] = m;
    }
    // The numbered members and m_mana point at the same ten labels, so indexed and named access
    // reach one widget.
    QLabel **named[ManaCount] = {&ImageMana1, &ImageMana2, &ImageMana3, &ImageMana4, &ImageMana5,
                                 &ImageMana6, &ImageMana7, &ImageMana8, &ImageMana9, &ImageMana10};
    for (int k = 0; k < ManaCount; ++k)
        *named[k] = m_mana[k];
    LabelPower1 = label("LabelPower1", QStringLiteral("Power:"), "white", true, false);
    LabelPower2 = label("LabelPower2", QString(), "white", false, false);
    LabelThough1 = label("LabelThough1", QStringLiteral("Thoughness:"), "white", false, false);
    LabelThough2 = label("LabelThough2", QString(), "white", false, false);
    LabelText = label("LabelText", QString(), "silver", false, true);
    LabelIllus1 = label("LabelIllus1", QStringLiteral("Illus:"), "white", true, false);
    LabelIllus2 = label("LabelIllus2", QString(), "white", false, true);
    LabelAvailable = label("LabelAvailable", QStringLiteral("Available in these sets:"), "white", true, false);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setStyleSheet(QStringLiteral(
        "QListWidget { background-color: #141519; color: #e8e8e8; border: 1px solid #4a4d55; }"
        "QScrollBar:vertical { background: #1e1f24; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5a5d66; min-height: 20px; border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    // Set only once every widget exists; until then layoutDetails returns at once, because it
    // touches every label.
    m_ready = true;
    layoutDetails();

    // The card-page items of the database grid's menu are made with the
    // database window, after this one: connect them once all windows exist,
    // and again whenever the menu opens (the connection is made once).
    if (Form1 && Form1->PopupMenu1) {
        TForm1 *main = Form1;
        QTimer::singleShot(0, main, [main] { main->connectCardPageItems(); });
        connect(main->PopupMenu1, &QMenu::aboutToShow, main, &TForm1::connectCardPageItems);
    }
}

void TFormFoto::setCardPicture(const QPixmap &picture, bool stretched)
{
    // The picture and the stretch flag are kept so the window can report them later.
    m_picture = picture;
    m_stretched = stretched;
    ImageCard->setScaledContents(stretched);
    ImageCard->setPixmap(picture);
    // A null picture also clears the label, leaving the panel's "Loading ..." caption visible.
    if (picture.isNull())
        ImageCard->clear();
    // A shown picture covers the panel's caption; an empty one lets it through.
    ImageCard->setAutoFillBackground(!picture.isNull());
    ImageCardPictureChanged();
}

void TFormFoto::setStretched(bool stretched)
{
    // Nothing is repainted when the flag is unchanged.
    if (stretched == m_stretched)
        return;
    m_stretched = stretched;
    ImageCard->setScaledContents(stretched);
    ImageCard->update();
}

void TFormFoto::layoutDetails()
{
    // The flag stops a nested call from laying out labels that are only partly placed.
    if (m_layingOut || !m_ready)
        return;
    m_layingOut = true;
    // Wrapped labels take their height from heightForWidth, the others from sizeHint, never less
    // than one text line. Returns the bottom, so a label at 356 that is 17 high gives 373.
    auto place = [](QLabel *l, int x, int y, int w) {
        int h = l->wordWrap() ? l->heightForWidth(w) : l->sizeHint().height();
        h = qMax(h, l->fontMetrics().height());
        l->setGeometry(x, y, w, h);
        return y + h;
    };
    // 6 below the panel: 30 + 320 + 6 = 356.
    int y = Panel1->y() + Panel1->height() + 6;
    y = place(LabelNameCard, Margin, y, TextWidth) + 1;
    y = place(LabelTypeCard, Margin, y, TextWidth) + 6;

    // The row is at least 18 high, and the "Mana:" label and squares are centred in it. The
    // label's width stops 2 short of the first square: 49 - 10 - 2 = 37.
    const int manaRow = qMax(18, LabelMana->sizeHint().height());
    LabelMana->setGeometry(Margin, y + (manaRow - LabelMana->sizeHint().height()) / 2, ManaLefts[0] - Margin - 2,
                           LabelMana->sizeHint().height());
    for (int k = 0; k < ManaCount; ++k)
        m_mana[k]->setGeometry(ManaLefts[k], y + (manaRow - 18) / 2, 18, 18);
    y += manaRow + 6;

    // Power and toughness share one row.
    const int p1 = LabelPower1->sizeHint().width();
    // Power's value fills up to x 120 and toughness starts at 130, with its value reaching x 250.
    // Only the power label's bottom sets the row height.
    const int t1 = LabelThough1->sizeHint().width();
    const int rowBottom = place(LabelPower1, Margin, y, p1);
    place(LabelPower2, Margin + p1 + 4, y, 120 - (p1 + 8));
    place(LabelThough1, 130, y, t1);
    place(LabelThough2, 130 + t1 + 4, y, 250 - (130 + t1 + 4));
    y = rowBottom + 6;

    // The rules text follows the power row; the rest follows the rules text.
    y = place(LabelText, Margin, y, TextWidth) + 6;
    const int i1 = LabelIllus1->sizeHint().width();
    // The row ends at the taller of the caption and the wrapped name.
    const int illusBottom = qMax(place(LabelIllus1, Margin, y, i1), place(LabelIllus2, Margin + i1 + 4, y, TextWidth - i1 - 4));
    y = illusBottom + 8;
    y = place(LabelAvailable, Margin, y, TextWidth) + 2;
    const int rowH = ListBox1->fontMetrics().height() + 2;
    // Five text rows, each 2 more than the font height, plus 6 for the border.
    ListBox1->setGeometry(Margin, y, TextWidth, 5 * rowH + 6);
    m_layingOut = false;
    ImageCardPictureChanged();
}

void TFormFoto::ImageCardPictureChanged()
{
    // Only the height changes; the width stays fixed at 260.
    resize(width(), ListBox1->y() + ListBox1->height() + 8);
}

void TFormFoto::setPrinterWired(bool wired)
{
    // Remembered so the printer picture's state can be read back.
    m_printerWired = wired;
    ImagePrinter->setEnabled(wired);
    if (wired) {
        ImagePrinter->setCursor(Qt::PointingHandCursor);
        ImagePrinter->setToolTip(QStringLiteral("Print card details"));
    } else {
        ImagePrinter->unsetCursor();
        ImagePrinter->setToolTip(QString());
    }
}

void TFormFoto::ImagePrinterClick()
{
    // Opens the print dialog modally, and does nothing when it does not exist.
    if (FormPrintDetails)
        FormPrintDetails->exec();
}

bool TFormFoto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImagePrinter) {
        // A click: released over the picture it was pressed on.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            // A release outside the picture is no click, so dragging off cancels it.
            if (me->button() == Qt::LeftButton && ImagePrinter->rect().contains(me->position().toPoint()))
                ImagePrinterClick();
        }
        // All mouse presses, releases and double clicks on the printer picture stop here and reach
        // neither the picture nor the base's filter.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
            event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    // A text label whose font changes takes another height: lay out again.
    if (event->type() == QEvent::FontChange && watched->isWidgetType())
        layoutDetails();
    // Every other event, the printer picture's too, goes on to the tool-window base.
    return TToolWindow::eventFilter(watched, event);
}

void TFormFoto::changeEvent(QEvent *event)
{
    // The base handles the event first. A font change on the window reaches the labels that
    // inherit it, so they are placed again.
    TToolWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layoutDetails();
}
