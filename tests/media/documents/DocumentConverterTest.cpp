#include "media/documents/DocumentConverter.h"

#include "DocumentTestSupport.h"
#include "media/documents/DocumentPdf.h"
#include "support/SlideFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

// What the conversion gives when there is no converter, the document is none,
// or the converter never answers; these need no LibreOffice.
namespace lsn::test {
namespace {

// Processes of the group `leader` that still run (a killed one may linger as
// a zombie until it is reaped; it runs nothing).
int runningInGroup(int leader)
{
    int running = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat =
            readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        // pid (name) state ppid pgrp ...: the name may hold spaces, so count from ')'.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toInt() == leader && fields[0] != "Z")
            ++running;
    }
    return running;
}

TEST(DocumentConverter, MissingProgramSaysSo)
{
    TempDir dir;
    writeFile(dir.file("deck.fodp"), flatPresentation(kDeckColours));
    for (const QString& program : {QString(), dir.file("no-soffice"), dir.file("deck.fodp")}) {
        DocumentConverter converter;
        converter.setProgram(program);
        EXPECT_FALSE(converter.available());
        const ConversionResult result =
            converter.convert(dir.file("deck.fodp"), QStringLiteral("pdf"), dir.path());
        EXPECT_EQ(result.status, ConversionStatus::ConverterMissing) << program.toStdString();
        EXPECT_FALSE(result.detail.isEmpty());
    }
}

// A converter that hangs is ended, with everything it started, by its
// time-out or by a cancel.
TEST(DocumentConverter, HangingConverterIsEndedWithItsChildren)
{
    TempDir dir;
    const QString script = dir.file("hangs");
    writeFile(script, "#!/bin/sh\necho $$ > \"$0.pid\"\nsleep 60 &\nsleep 60\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(dir.file("deck.fodp"), flatPresentation(kDeckColours));
    const struct
    {
        int timeoutMs;
        bool cancel;
        ConversionStatus status;
    } rows[] = {{300, false, ConversionStatus::TimedOut},
                {600'000, true, ConversionStatus::Cancelled}};
    for (const auto& row : rows) {
        QFile::remove(script + ".pid");
        DocumentConverter converter;
        converter.setProgram(script);
        converter.setTimeoutMs(row.timeoutMs);
        int asked = 0;
        if (row.cancel)
            converter.setCancelCheck([&] { return ++asked > 3; });
        const ConversionResult result =
            converter.convert(dir.file("deck.fodp"), QStringLiteral("pdf"), dir.path());
        EXPECT_EQ(result.status, row.status);
        const int leader = readFile(script + ".pid").trimmed().toInt();
        ASSERT_GT(leader, 0);
        // SIGKILL was sent to the whole group; its members die as they are scheduled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return runningInGroup(leader) == 0; }))
            << "the converter's process group is gone";
    }
}

TEST(DocumentPdf, ResultsWithoutAConversion)
{
    TempDir dir;
    DocumentConverter missing;
    missing.setProgram(dir.file("no-soffice"));
    DocumentPdfSource source(missing, DocumentCache(dir.file("cache")));

    const QByteArray pdf = colouredSlidesPdf(kDeckColours);
    const DocumentPdf asIs = source.pdfOf(pdf);
    EXPECT_EQ(asIs.status, DocumentPdfStatus::Ready);
    EXPECT_EQ(asIs.pdf, pdf) << "a PDF needs no converter";

    EXPECT_EQ(source.pdfOf("random words, no document").status, DocumentPdfStatus::NotADocument);
    EXPECT_EQ(source.pdfOf(flatPresentation(kDeckColours)).status,
              DocumentPdfStatus::ConverterMissing);
}

} // namespace
} // namespace lsn::test
