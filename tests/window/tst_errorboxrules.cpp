// The error box's text and caption rules on their own, without a box.

#include <QtTest>

#include "errorboxrules.h"

class ErrorBoxRulesTest : public QObject {
    Q_OBJECT
private slots:
    void errorBoxText_appendsFullStopAfterCharactersAboveIt_data();
    void errorBoxText_appendsFullStopAfterCharactersAboveIt();
    void applicationTitle_fileNameUpToFirstDotWithTailLowered_data();
    void applicationTitle_fileNameUpToFirstDotWithTailLowered();
};

namespace {

// Declares the in and out columns and adds one row per pair, named by its input. The empty input
// makes an empty row name. Both strings are read as UTF-8 so the Cyrillic row compares correctly.
void addRows(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    for (const auto& [in, out] : rows)
        QTest::newRow(in) << QString::fromUtf8(in) << QString::fromUtf8(out);
}

} // namespace

void ErrorBoxRulesTest::errorBoxText_appendsFullStopAfterCharactersAboveIt_data()
{
    // The full stop is added after letters, digits, '?', ':', '/' and Cyrillic letters. It is
    // withheld after '.', '!', ')', a trailing space and '-'. An empty message stays empty.
    addRows({{"", ""},
             {"Disk full", "Disk full."},
             {"Code 7", "Code 7."},
             {"Really?", "Really?."},
             {"Note:", "Note:."},
             {"/", "/."},
             {"Done.", "Done."},
             {"Stop!", "Stop!"},
             {"(x)", "(x)"},
             {"ends in a space ", "ends in a space "},
             {"a-", "a-"},
             {"Планшет", "Планшет."}});
}

void ErrorBoxRulesTest::errorBoxText_appendsFullStopAfterCharactersAboveIt()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // toStdString encodes as UTF-8 and fromStdString decodes it, so non-ASCII text survives the
    // round trip.
    QCOMPARE(QString::fromStdString(errorBoxText(in.toStdString())), out);
}

void ErrorBoxRulesTest::applicationTitle_fileNameUpToFirstDotWithTailLowered_data()
{
    // Only the last path part counts, up to its first dot, so the dot in "/a.b" is ignored. Its
    // first character is kept and the rest lowered: "MyApp.tar.gz" gives "Myapp". A name starting
    // with a dot gives "".
    addRows({{"/usr/bin/Ormiquent", "Ormiquent"},
             {"/opt/X/ORMIQUENT.bin", "Ormiquent"},
             {"ormiquent", "ormiquent"},
             {"/a.b/MyApp.tar.gz", "Myapp"},
             {"/home/u/.hidden", ""},
             {"relative/Dir/RUN", "Run"}});
}

void ErrorBoxRulesTest::applicationTitle_fileNameUpToFirstDotWithTailLowered()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(QString::fromStdString(applicationTitle(in.toStdString())), out);
}

QTEST_GUILESS_MAIN(ErrorBoxRulesTest)
#include "tst_errorboxrules.moc"
