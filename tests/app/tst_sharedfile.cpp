// The folder lock and file stamps that keep two writers of one collection or
// deck from losing each other's changes.

#include "app/sharedfile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSharedFile : public QObject {
    Q_OBJECT
private slots:
    void lockExcludesAnotherHolderUntilReleased();
    void stampTellsContentsApart();
};

void TestSharedFile::lockExcludesAnotherHolderUntilReleased()
{
    QTemporaryDir dir;
    {
        SharedFile::FolderLock first(dir.path());
        QVERIFY(first.locked());
        // A second holder (here in the same process, as flock works per open
        // folder) gives up after its wait, saying why.
        SharedFile::FolderLock second(dir.path(), 0);
        QVERIFY(!second.locked());
        QVERIFY2(second.error().contains(dir.path()) && second.error().contains(QStringLiteral("busy")),
                 qPrintable(second.error()));
    }
    SharedFile::FolderLock again(dir.path(), 0);
    QVERIFY(again.locked());
    // A folder that cannot be opened locks nothing and stops nothing.
    SharedFile::FolderLock missing(dir.filePath(QStringLiteral("no such folder")), 0);
    QVERIFY(missing.locked());
}

void TestSharedFile::stampTellsContentsApart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mgc"));
    const SharedFile::Contents none = SharedFile::read(path);
    QVERIFY(none.ok);
    QVERIFY(!none.stamp.exists);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("VellumTrove\n[1\n2\n");
    f.close();
    const SharedFile::Contents c = SharedFile::read(path);
    QVERIFY(c.ok && c.stamp.exists);
    QCOMPARE(c.stamp, SharedFile::Stamp::of("VellumTrove\n[1\n2\n"));
    // The same size with other bytes, and an empty file, are other stamps.
    QVERIFY(c.stamp != SharedFile::Stamp::of("VellumTrove\n[1\n3\n"));
    QVERIFY(SharedFile::Stamp::of(QByteArray()) != none.stamp);
    QCOMPARE(SharedFile::stampOf(path), c.stamp);
}

QTEST_GUILESS_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
