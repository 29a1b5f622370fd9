// Every writer of a stored file under faults: a device that fails half-way,
// a full disk (the file size limit), and a process killed between writing
// the new file and renaming it over the old one. In each case the old file
// stays whole, nothing else appears beside it, and the failure is reported
// with the file's name.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/formmessages.h"
#include "app/formwarning.h"
#include "app/safewrite.h"
#include "carddb/card.h"
#include "carddb/setfilewriter.h"
#include "carddb/setlist.h"
#include "collections/collectionexport.h"
#include "collections/collectionfile.h"
#include "config/configfile.h"
#include "decks/deck.h"
#include "support/appfixture.h"
#include "support/faultinjection.h"
#include "support/testserver.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/mtgjsonimport.h"
#include "update/updatecheck.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

enum class Writer {
    CollectionRewrite,
    CollectionAppend,
    CollectionNew,
    DeckRewrite,
    DeckNew,
    Settings,
    ThemeList,
    SetFileFromUpdate,
    SetFileFromImport,
    Download,
};

enum class Fault { DeviceFails, DiskFull, FullFileSystem, Killed };

// One writer set up in a folder: the file it changes, that file's bytes
// before (empty and absent for writers that create a file), the size at
// which the fault strikes, and the write itself, returning its error text.
struct Case {
    QString file;
    QByteArray old;
    bool exists = true;
    // The settings writer gives only the reason: its caller names the file
    // (the settings window rows show that).
    bool namesFile = true;
    qint64 faultAt = 40;
    std::function<QString()> write;
    // Files the writer adds beside its file when it succeeds.
    QStringList alsoWritten;
};

// Answers the downloads; null when this build has no test server.
TestServer *g_server = nullptr;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

CardTable catalogue()
{
    CardTable t;
    for (const char *name : {"Sample Bolt", "Sample Elf", "Sample Golem", "Sample Knight"}) {
        TKaart k;
        k.Id = QString::number(t.count() + 1);
        k.Name = QString::fromLatin1(name);
        t.append(k);
    }
    return t;
}

QByteArray someRecords()
{
    QByteArray b("VellumTrove\n#Fileversion 0.02\n");
    for (int i = 1; i <= 20; ++i)
        b += CollectionFile::recordBytes(QString::number(i), i, QStringLiteral("Sample Card %1").arg(i), nullptr);
    return b;
}

QByteArray setFileOf(const QStringList &names)
{
    QByteArray b("<cards>\n");
    int id = 100;
    for (const QString &n : names)
        b += TestDataRoot::cardBlock({QString::number(++id), n, "{R}", "Instant", "", "", "Limited Edition Alpha",
                                      "Common", "Sample text.", "Ann Ash", "0.10"});
    return b + "</cards>\n";
}

Case prepare(Writer w, const QString &dir)
{
    Case c;
    switch (w) {
    case Writer::CollectionRewrite:
        c.file = dir + QStringLiteral("/Collections/Binder.mgc");
        c.old = "VellumTrove\n#Fileversion 0.02\n\n[1\n4\nSample Bolt\n";
        c.write = [f = c.file] {
            QString error;
            CollectionFile::writeWhole(f, someRecords(), &error);
            return error;
        };
        break;
    case Writer::CollectionAppend:
        c.file = dir + QStringLiteral("/Collections/Binder.mgc");
        c.old = "VellumTrove\n#Fileversion 0.02\n\n[1\n4\nSample Bolt\n";
        c.faultAt = c.old.size() + 5;   // part of the new record reaches the file
        c.write = [f = c.file] {
            TKaart k;
            k.Id = QStringLiteral("2");
            k.Name = QStringLiteral("Sample Elf");
            k.Count = 1;
            QString error;
            CollectionFile::appendRecord(f, k, &error);
            return error;
        };
        break;
    case Writer::CollectionNew:
        c.file = dir + QStringLiteral("/Collections/Fresh.mgc");
        c.exists = false;
        c.write = [f = c.file] {
            QString error;
            CollectionFile::createWithContent(f, someRecords(), &error);
            return error;
        };
        break;
    case Writer::DeckRewrite:
        c.file = dir + QStringLiteral("/Decks/Added/Burn.dec");
        c.old = "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n2;Sample Elf\n";
        c.write = [f = c.file] {
            const CardTable cat = catalogue();
            Deck d;
            if (!d.read(f, DeckGroup::User, cat))
                return QStringLiteral("<not read>");
            d.addCopy(Deck::Main, QStringLiteral("Sample Golem"), cat);
            d.addCopy(Deck::Main, QStringLiteral("Sample Knight"), cat);
            QString error;
            d.write(&error);
            return error;
        };
        break;
    case Writer::DeckNew:
        c.file = dir + QStringLiteral("/Decks/Added/Fresh.dec");
        c.exists = false;
        c.write = [f = c.file] {
            QString error;
            DeckFiles::create(f, "#VellumTrove Deck\n#NAME: Fresh\n4;Sample Bolt\n2;Sample Elf\n", &error);
            return error;
        };
        break;
    case Writer::Settings:
        c.file = dir + QStringLiteral("/config/Vellum Trove.cfg");
        c.old = "settings as the last run left them\n";
        c.namesFile = false;
        c.write = [f = c.file] { return ConfigFile::write(f, ConfigFile::Settings()); };
        break;
    case Writer::ThemeList:
        c.file = dir + QStringLiteral("/Theme/themes");
        c.old = "Black\nSky\n";
        c.write = [f = c.file] {
            return ThemeArchive::writeList(f, {"Black", "Sky", "Deep Ocean", "Forest Green", "Autumn Leaves"});
        };
        break;
    case Writer::SetFileFromUpdate: {
        c.file = dir + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml");
        c.old = setFileOf({"Old Card"});
        const QString downloaded = dir + QStringLiteral("/temp/Limited_Edition_Alpha.xml");
        put(downloaded, setFileOf({"New Card", "Another New Card"}));
        c.write = [f = c.file, downloaded] { return UpdateCheck::installSetFile(downloaded, f); };
        break;
    }
    case Writer::SetFileFromImport: {
        c.file = dir + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml");
        c.old = setFileOf({"Old Card"});
        const QString json = dir + QStringLiteral("/temp/AllPrintings.json");
        put(json, "{\"meta\": {\"version\": \"5.2.2\"}, \"data\": {\"LEA\": {\"code\": \"LEA\", "
                  "\"name\": \"Limited Edition Alpha\", \"type\": \"core\", \"cards\": [{\"name\": \"New Card\", "
                  "\"type\": \"Instant\", \"rarity\": \"common\", \"manaCost\": \"{R}\", \"text\": \"Sample text.\", "
                  "\"identifiers\": {\"multiverseId\": \"101\"}}], \"tokens\": []}}}");
        c.faultAt = 60;
        // The card index goes with the set files.
        c.alsoWritten = {QStringLiteral("legality.idx"), QStringLiteral("printings.idx"), QStringLiteral("sets.idx")};
        c.write = [root = dir, json] {
            const MtgJson::Report r = MtgJson::importFiles({json}, root);
            return r.ok ? QString() : r.error;
        };
        break;
    }
    case Writer::Download: {
        c.file = dir + QStringLiteral("/temp/Limited_Edition_Alpha.xml");
        c.old = setFileOf({"Old Card"});
        const QString target = QStringLiteral("/update/vellumtrove/MagicDB/Limited_Edition_Alpha.xml");
        g_server->set(target, 200, setFileOf({"New Card", "Another New Card"}));
        c.write = [f = c.file, url = g_server->base() + target] { return Download::get(url, f).error; };
        break;
    }
    }
    if (c.exists)
        put(c.file, c.old);
    else
        QDir().mkpath(QFileInfo(c.file).absolutePath());
    return c;
}

// Whether files can be created without a name in `folder` (O_TMPFILE).
bool hasUnnamedFiles(const QString &folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// What a user does in the program that makes it write a file.
// A card data import meets the fault either when it writes the set files,
// after the user said YES, or already while it reads the data: the sets'
// lines wait on the disk until every file is read.
enum class Action { SaveSettings, SaveCollection, AddCardToCollection, RemoveTheme, ImportCardData,
                    ImportCardDataWhileReading };

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Action)

class TestWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void oldFileSurvives_data();
    void oldFileSurvives();
    void writersWorkWithoutFaults_data();
    void writersWorkWithoutFaults();
    void exportOverAnOlderExport_data();
    void exportOverAnOlderExport();
    void themeInstallOnAFullDisk();
    void userIsTold_data();
    void userIsTold();
};

void TestWriteFaults::initTestCase()
{
    g_server = new TestServer;
    if (!g_server->start()) {
        delete g_server;
        g_server = nullptr;
    }
}

void TestWriteFaults::cleanupTestCase()
{
    delete g_server;
    g_server = nullptr;
}

void TestWriteFaults::cleanup()
{
    SafeWrite::setFailAfterBytes(-1);
    SafeWrite::setBeforeRename({});
}

namespace {
const QList<QPair<const char *, Writer>> &writers()
{
    static const QList<QPair<const char *, Writer>> all = {
        {"collection rewrite", Writer::CollectionRewrite},
        {"collection append", Writer::CollectionAppend},
        {"new collection", Writer::CollectionNew},
        {"deck rewrite", Writer::DeckRewrite},
        {"new deck", Writer::DeckNew},
        {"settings file", Writer::Settings},
        {"installed-themes list", Writer::ThemeList},
        {"set file from an update", Writer::SetFileFromUpdate},
        {"set file from an import", Writer::SetFileFromImport},
        {"download over an older copy", Writer::Download},
    };
    return all;
}

void addWriterRows(const QList<Fault> &faults)
{
    for (Fault f : faults) {
        const char *fault = f == Fault::DeviceFails      ? "device fails"
                            : f == Fault::DiskFull       ? "disk full"
                            : f == Fault::FullFileSystem ? "full file system"
                                                         : "killed";
        for (const auto &w : writers()) {
            // Appending has no rename to be killed before; a forked child
            // has no network thread to download with (the download's file
            // is committed by the same code as every other file here).
            if (f == Fault::Killed && (w.second == Writer::CollectionAppend || w.second == Writer::Download))
                continue;
            if (w.second == Writer::Download && !g_server)
                continue;
            // An appended record fits in the page the file already has.
            if (f == Fault::FullFileSystem && w.second == Writer::CollectionAppend)
                continue;
            QTest::addRow("%s, %s", w.first, fault) << w.second << f;
        }
    }
}
} // namespace

void TestWriteFaults::oldFileSurvives_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Fault>("fault");
    addWriterRows({Fault::DeviceFails, Fault::DiskFull, Fault::FullFileSystem, Fault::Killed});
}

void TestWriteFaults::oldFileSurvives()
{
    QFETCH(Writer, writer);
    QFETCH(Fault, fault);
    // The size limit reports EFBIG; a file system of its own, filled up,
    // reports ENOSPC, the error of a real full disk.
    QTemporaryDir dir;
    std::optional<Faults::SmallDisk> disk;
    if (fault == Fault::FullFileSystem) {
        disk.emplace();
        if (!disk->isValid())
            QSKIP("a small file system of its own needs root to be mounted");
    }
    const Case c = prepare(writer, disk ? disk->path() : dir.path());
    const QString folder = QFileInfo(c.file).absolutePath();
    const QStringList before = listing(folder);

    QString error;
    switch (fault) {
    case Fault::FullFileSystem:
        disk->fill();
        error = c.write();
        break;
    case Fault::DeviceFails:
        SafeWrite::setFailAfterBytes(c.faultAt);
        error = c.write();
        SafeWrite::setFailAfterBytes(-1);
        break;
    case Fault::DiskFull:
        Faults::withDiskFullAt(c.faultAt, [&] { error = c.write(); });
        break;
    case Fault::Killed:
        QVERIFY2(Faults::killedBeforeRename([&] { c.write(); }), "the write never reached its rename");
        break;
    }

    if (c.exists)
        QCOMPARE(readAll(c.file), c.old);
    else
        QVERIFY(!QFileInfo::exists(c.file));
    // No half-written or temporary file beside it either. A killed write
    // leaves none where the file system has unnamed temporary files; where
    // it has not, only a leftover under a temporary name may stay.
    QStringList after = listing(folder);
    if (fault == Fault::Killed && !hasUnnamedFiles(folder)) {
        const QRegularExpression temporary(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QFileInfo(c.file).fileName()) + QStringLiteral("\\.\\w{6}|\\.vt-new-\\w{6}")));
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [&](const QString &n) { return temporary.match(n).hasMatch(); }),
                    after.end());
    }
    QCOMPARE(after, before);
    if (fault != Fault::Killed) {
        QVERIFY2(!error.isEmpty(), "the failure was not reported");
        if (c.namesFile)
            QVERIFY2(error.contains(QFileInfo(c.file).fileName()), qPrintable(error));
        if (fault == Fault::DiskFull || fault == Fault::FullFileSystem)
            QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
    }
}

// The same writers, unhindered, replace or create their file: the faults
// above are what kept the old bytes, not a writer that never writes.
void TestWriteFaults::writersWorkWithoutFaults_data()
{
    QTest::addColumn<Writer>("writer");
    for (const auto &w : writers())
        if (w.second != Writer::Download || g_server)
            QTest::newRow(w.first) << w.second;
}

void TestWriteFaults::writersWorkWithoutFaults()
{
    QFETCH(Writer, writer);
    QTemporaryDir dir;
    const Case c = prepare(writer, dir.path());
    const QString folder = QFileInfo(c.file).absolutePath();
    QStringList expected = listing(folder);
    if (!c.exists)
        expected << QFileInfo(c.file).fileName();
    expected << c.alsoWritten;
    expected.sort();
    const QString error = c.write();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(readAll(c.file) != c.old);
    QVERIFY(readAll(c.file) != "<missing>");
    // The new file took the old one's place; no temporary file stayed.
    QStringList now = listing(folder);
    now.sort();
    QCOMPARE(now, expected);
}

// An export written over the file of an earlier export on a full disk: the
// workbook is made by its own library, beside its place, then renamed.
void TestWriteFaults::exportOverAnOlderExport_data()
{
    QTest::addColumn<bool>("excel");
    QTest::newRow("CSV") << false;
    QTest::newRow("Excel") << true;
}

void TestWriteFaults::exportOverAnOlderExport()
{
    QFETCH(bool, excel);
    QTemporaryDir dir;
    const QString file = dir.filePath(excel ? QStringLiteral("Binder.xlsx") : QStringLiteral("Binder.csv"));
    const QByteArray old = "the export of last week\n";
    put(file, old);
    CardTable entries;
    for (int i = 1; i <= 200; ++i) {
        TKaart k;
        k.Id = QString::number(i);
        k.Name = QStringLiteral("Sample Card %1").arg(i);
        k.Count = i;
        entries.append(k);
    }
    QString error;
    bool written = true;
    Faults::withDiskFullAt(300, [&] {
        written = excel ? CollectionExport::writeXlsx(file, entries, &error)
                        : CollectionExport::writeCsv(file, entries, &error);
    });
    QVERIFY(!written);
    QVERIFY2(error.contains(QFileInfo(file).fileName()), qPrintable(error));
    QCOMPARE(readAll(file), old);
    QCOMPARE(listing(dir.path()), QStringList{QFileInfo(file).fileName()});
}

// A theme installed over the installed one of that name on a full disk: the
// unpacking fails and says why (a picture cut short can still look like a
// picture), and the installed theme stays as it was.
void TestWriteFaults::themeInstallOnAFullDisk()
{
    TestDataRoot root, source;
    root.addTheme(QStringLiteral("Sky"), 1);
    source.addTheme(QStringLiteral("Sky"), 2);
    QList<ThemeArchive::Entry> entries;
    QHash<QString, QByteArray> installed;
    for (const QString &f : QDir(source.file(QStringLiteral("Theme/Sky"))).entryList(QDir::Files)) {
        entries.append({QStringLiteral("Sky/") + f, readAll(source.file(QStringLiteral("Theme/Sky/") + f))});
        installed.insert(f, readAll(root.file(QStringLiteral("Theme/Sky/") + f)));
    }
    QCOMPARE(entries.size(), 10);
    const QString zip = source.file(QStringLiteral("Sky.zip"));
    QCOMPARE(ThemeArchive::writeZip(zip, entries), QString());
    const QString themes = root.file(QStringLiteral("Theme"));
    const QStringList before = listing(themes);

    QString why;
    Faults::withDiskFullAt(60, [&] { why = ThemeArchive::install(zip, themes, QStringLiteral("Sky")); });
    QVERIFY2(why.contains(QStringLiteral("the disk is full")), qPrintable(why));
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QCOMPARE(readAll(root.file(QStringLiteral("Theme/Sky/") + it.key())), it.value());
    QCOMPARE(listing(themes), before);   // no scratch folder left
}

// The same faults met by the program's windows: the old file stays whole and
// a message names the file.
void TestWriteFaults::userIsTold_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    const QList<std::tuple<const char *, Action, QString, QString>> actions = {
        {"settings", Action::SaveSettings, "config/vellumtrove.ini", "Your settings could not be saved"},
        {"collection rewrite", Action::SaveCollection, "Collections/Binder.mgc", "The collection was not saved"},
        {"card added to a collection", Action::AddCardToCollection, "Collections/Binder.mgc",
         "The card was not added"},
        {"installed-themes list", Action::RemoveTheme, "Theme/themes", "The list of installed themes was not saved"},
        {"set file from a card data import", Action::ImportCardData, "MagicDB/Limited_Edition_Alpha.xml",
         "Card data not imported"},
        {"set file from a card data import, while reading", Action::ImportCardDataWhileReading,
         "MagicDB/Limited_Edition_Alpha.xml", "Card data not imported"},
    };
    for (Fault f : {Fault::DeviceFails, Fault::DiskFull})
        for (const auto &[name, action, file, title] : actions)
            QTest::addRow("%s, %s", name, f == Fault::DiskFull ? "disk full" : "device fails")
                << action << f << file << title;
}

void TestWriteFaults::userIsTold()
{
    QFETCH(Action, action);
    QFETCH(Fault, fault);
    QFETCH(QString, file);
    QFETCH(QString, title);
    TestDataRoot root;
    root.addManaPictures();
    const QString alpha = QStringLiteral("Limited Edition Alpha");
    root.addSet(SetList::fileFormOf(alpha),
                {{"1001", "Sample Elf", "{G}", "Creature - Elf", "1", "1", alpha, "Common", "", "Ann Ash", "0.10"},
                 {"1002", "Sample Golem", "{3}", "Artifact Creature - Golem", "3", "3", alpha, "Uncommon", "",
                  "Ann Ash", "0.20"}});
    root.write(QStringLiteral("Collections/Binder.mgc"), "VellumTrove\n#Fileversion 0.02\n\n[1002\n1\nSample Golem\n");
    root.addTheme(QStringLiteral("Sky"), 1);
    AppFixture app(root);
    App().ConfigDir = root.file(QStringLiteral("config"));
    QDir().mkpath(App().ConfigDir);
    root.write(QStringLiteral("config/vellumtrove.ini"), "settings as the last run left them\n");
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    const QString json = root.file(QStringLiteral("AllPrintings.json"));
    put(json, "{\"meta\": {\"version\": \"5.2.2\"}, \"data\": {\"LEA\": {\"code\": \"LEA\", "
              "\"name\": \"Limited Edition Alpha\", \"type\": \"core\", \"cards\": [{\"name\": \"New Card\", "
              "\"type\": \"Instant\", \"rarity\": \"common\", \"identifiers\": {\"multiverseId\": \"101\"}}], "
              "\"tokens\": []}}}");
    const QByteArray old = readAll(root.file(file));
    TFormWarning::shownMessages().clear();

    auto act = [&] {
        switch (action) {
        case Action::SaveSettings:
            Form1->SaveConfig();
            break;
        case Action::SaveCollection:
            Form1->HerschrijfVerzameling();
            break;
        case Action::AddCardToCollection:
            Form1->AddKaartToVerzameling(QStringLiteral("1001"));
            break;
        case Action::RemoveTheme: {
            QListWidget *installed = FormLaadThema->ListBox1;
            installed->clear();
            installed->addItems({QStringLiteral("Black"), QStringLiteral("Sky")});
            installed->setCurrentRow(1);
            FormLaadThema->SB_WissenClick();
            break;
        }
        case Action::ImportCardData:
        case Action::ImportCardDataWhileReading:
            Messages::setNextFileName(json);
            TFormWarning::setNextAnswers({true});   // YES to the question before the set files are written
            Form1->ImportCardData();
            break;
        }
    };
    qint64 at = action == Action::AddCardToCollection ? old.size() + 5 : 3;
    if (action == Action::ImportCardData) {
        // Room for the card's lines while the data is read (its block and
        // its printing line), not for the set file with its head.
        MtgJson::DataCard c;
        c.name = QStringLiteral("New Card");
        c.type = QStringLiteral("Instant");
        c.rarity = QStringLiteral("common");
        c.multiverseId = QStringLiteral("101");
        at = SetFileWriter::setFileHead(alpha, 1).size() + SetFileWriter::cardBlock(MtgJson::convertCard(c, alpha)).size()
             - 1;
    }
    if (fault == Fault::DiskFull) {
        Faults::withDiskFullAt(at, act);
    } else {
        SafeWrite::setFailAfterBytes(at);
        act();
        SafeWrite::setFailAfterBytes(-1);
    }

    QCOMPARE(readAll(root.file(file)), old);
    if (action == Action::ImportCardData) {
        // The question answered before the writing.
        QVERIFY(!TFormWarning::shownMessages().isEmpty());
        QVERIFY(TFormWarning::shownMessages().first().title.startsWith(QLatin1String("Import the card data of ")));
        TFormWarning::shownMessages().removeFirst();
    }
    // A fault while reading ends the import before the question: the one
    // message below is all the user sees.
    const auto &shown = TFormWarning::shownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, title);
    QVERIFY2(shown[0].text.contains(QFileInfo(file).fileName()), qPrintable(shown[0].text));
    if (fault == Fault::DiskFull)
        QVERIFY2(shown[0].text.contains(QStringLiteral("the disk is full")), qPrintable(shown[0].text));
    // The change that failed is not kept in memory either: the next save
    // writes what the file held.
    if (action == Action::SaveCollection || action == Action::AddCardToCollection) {
        QVERIFY(Form1->HerschrijfVerzameling());
        QCOMPARE(readAll(root.file(file)), old);
    }
}

QTEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
