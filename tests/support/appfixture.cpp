/*
 * Builds a throwaway data root for application tests and sets up the program around it.
 * TestDataRoot lays out the folder tree in its constructor and registers a default "Black" theme;
 * addTheme, addSet, addManaPictures, addPicture and write then put files under it. AppFixture
 * points HOME, the temp folder, the startup arguments and the picture service at that root, clears
 * the message and warning records, and only then creates all forms. Its destructor destroys the
 * forms first, then turns automatic answers off, restores or unsets HOME and resets the overrides
 * to their defaults.
 */
#include "support/appfixture.h"
#include "support/testserver.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "carddb/mana.h"
#include "update/download.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

TestDataRoot::TestDataRoot()
{
    QDir d(m_dir.path());
    // The home and tmp folders made here are the ones AppFixture uses as HOME and temp folder.
    // mkpath also makes missing parents, so Images and Decks come into being with their
    // subfolders.
    for (const char *sub : {"Images/mana", "Images/Cards", "MagicDB", "Collections", "Decks/Added", "Decks/Boxed",
                            "Decks/Pre", "Theme", "home", "tmp"})
        d.mkpath(QString::fromLatin1(sub));
    // Every root starts with one complete theme listed in Theme/themes; tests add more under other
    // names and variants.
    addTheme(QStringLiteral("Black"), 0);
}

QColor TestDataRoot::themeColor(const QString &file, int variant)
{
    static const QStringList files{"background.jpg", "close.png",    "minimize.png",  "preferences.png", "collection.png",
                                   "database.png",   "deck.png",     "popupmenu.png", "printer.png",     "backdrop.jpg"};
    // Far-apart hues so that a JPEG's small colour shifts never blur two files.
    const int i = files.indexOf(file);
    // Ten files at 36 degrees apart fill the hue circle; a variant moves half a step and odd
    // variants are brighter. For example, deck.png (index 6) in variant 1 gives hue (216 + 18) %
    // 360 = 234 and value 220.
    return QColor::fromHsv((i * 36 + variant * 18) % 360, 255, 120 + 100 * (variant % 2));
}

void TestDataRoot::addTheme(const QString &name, int variant, const QStringList &skip) const
{
    for (const QString &f : {"background.jpg", "close.png", "minimize.png", "preferences.png", "collection.png",
                             "database.png", "deck.png", "popupmenu.png", "printer.png", "backdrop.jpg"}) {
        // Leaving chosen files out builds an incomplete theme for tests of missing pictures.
        if (skip.contains(f))
            continue;
        const QString p = file(QStringLiteral("Theme/") + name + QLatin1Char('/') + f);
        // Creates Theme/<name> first, since saving a QImage does not create folders.
        QDir().mkpath(p.left(p.lastIndexOf(QLatin1Char('/'))));
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(themeColor(f, variant));
        img.save(p, f.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG");
    }
    QFile list(file(QStringLiteral("Theme/themes")));
    // Append adds one line per call, creating the list on the first one; calling twice with one
    // name lists it twice.
    if (list.open(QIODevice::Append))
        list.write(name.toUtf8() + '\n');
}

void TestDataRoot::write(const QString &rel, const QByteArray &bytes) const
{
    const QString p = file(rel);
    QDir().mkpath(p.left(p.lastIndexOf(QLatin1Char('/'))));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Fields go by position: id, name, cost, type, power, toughness, edition, rarity, oracle text,
// artist, price. A missing position gives an empty value, and values are inserted as given. Only
// the artist element is left out when empty.
QByteArray TestDataRoot::cardBlock(const QStringList &v)
{
    QByteArray b;
    b += "  <mc>\n";
    b += "    <id>" + v.value(0).toUtf8() + "</id>\n";
    b += "    <name>" + v.value(1).toUtf8() + "</name>\n";
    b += "    <cost>" + v.value(2).toUtf8() + "</cost>\n";
    b += "    <type>" + v.value(3).toUtf8() + "</type>\n";
    b += "    <power>" + v.value(4).toUtf8() + "</power>\n";
    b += "    <toughness>" + v.value(5).toUtf8() + "</toughness>\n";
    b += "    <edition>" + v.value(6).toUtf8() + "</edition>\n";
    b += "    <rarity>" + v.value(7).toUtf8() + "</rarity>\n";
    b += "    <oracleText>" + v.value(8).toUtf8() + "</oracleText>\n";
    if (!v.value(9).isEmpty())
        b += "    <artist>" + v.value(9).toUtf8() + "</artist>\n";
    b += "    <dbprice>" + v.value(10).toUtf8() + "</dbprice>\n";
    b += "  </mc>\n";
    return b;
}

void TestDataRoot::addSet(const QString &fileForm, const QList<QStringList> &cards) const
{
    QByteArray b = "<?xml version=\"1.0\"?>\n<cards>\n";
    for (const QStringList &c : cards)
        b += cardBlock(c);
    b += "</cards>\n";
    // Writes MagicDB/<fileForm>.xml, replacing any earlier file of that name.
    write(QStringLiteral("MagicDB/") + fileForm + QStringLiteral(".xml"), b);
}

void TestDataRoot::addManaPictures(const QStringList &skip) const
{
    for (int i = 0; i < Mana::SymbolCount; ++i) {
        const QString code = Mana::codeOfIndex(i);
        QImage img(16, 16, QImage::Format_RGB32);
        // Hues 9 degrees apart keep the symbols' pictures distinguishable; each symbol's one
        // picture is saved as both BMP and PNG, the format taken from the suffix.
        img.fill(QColor::fromHsv((i * 9) % 360, 160, 220));
        for (const char *ext : {".bmp", ".png"}) {
            const QString name = code + QString::fromLatin1(ext);
            // skip holds full file names, such as a code followed by ".png", so one of a symbol's
            // two pictures can be left out.
            if (!skip.contains(name))
                img.save(file(QStringLiteral("Images/mana/") + name));
        }
    }
}

void TestDataRoot::addPicture(const QString &rel, int w, int h, Qt::GlobalColor color) const
{
    const QString p = file(rel);
    QDir().mkpath(p.left(p.lastIndexOf(QLatin1Char('/'))));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // Always saved as JPEG, whatever suffix the path has.
    img.save(p, "JPG");
}

AppFixture::AppFixture(const TestDataRoot &root, const QStringList &args, bool start)
{
    m_home = root.file(QStringLiteral("home"));
    m_temp = root.file(QStringLiteral("tmp"));
    // Whether HOME was set at all is kept, so the destructor can unset it rather than leave it
    // empty.
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.toUtf8());
    // Tests never reach the outside card-image service; those that fetch
    // pictures point it at their own server.
    if (!Urls::pictureServiceBase().startsWith(QLatin1String("http://127.0.0.1")))
        Urls::setPictureServiceBase(TestServer::refusedBase());
    StartupOverrides &o = Overrides();
    o.startDir = root.path();
    o.tempDir = m_temp;
    o.useArguments = true;
    // The first argument stands for the program's own path inside the root; the test's arguments
    // follow.
    o.arguments = QStringList{root.path() + QStringLiteral("/vellumtrove")} + args;
    // The test servers sign with the test key; the user trusts it.
    TestServer::trust(m_home + QStringLiteral("/.Tallyrun"), {Signing::keyText(TestServer::testKey().publicKey)});
    // Recorded messages and shown warnings are cleared so that a test sees only those of this
    // fixture.
    Messages::setRecording(true);
    Messages::recorded().clear();
    TFormWarning::setAutoAnswer(true, false);
    TFormWarning::shownMessages().clear();
    CreateAllForms();
    // With start false the main form is created but not shown, so a test can prepare more before
    // calling FormShow itself.
    if (start)
        Form1->FormShow();
}

AppFixture::~AppFixture()
{
    DestroyAllForms();
    TFormWarning::setAutoAnswer(false);
    TFormWarning::setNextAnswers({});
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
    Overrides() = StartupOverrides();
}
