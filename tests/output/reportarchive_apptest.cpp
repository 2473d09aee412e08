/*
 * Takes a built-in PDF export through the archive and back. Four pages are printed to a PDF, the
 * archive takes the file over and removes the exported one, and the entry and its stored copy are
 * then read again through newly opened tables. The data folder is process-wide, so it is set
 * before the first table is opened and cleared after the last one is closed.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "output/exportbuiltinpdf.h"
#include "output/reportarchive.h"
#include "platform/pagefolder.h"
#include "platform/protectedfile.h"
#include "platform/reportfonts.h"
#include "platform/reportpage.h"

using namespace Qt::StringLiterals;

namespace {

TEST(ReportArchivePdf, ABuiltinPdfIsStoredWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataDictionary::setDataFolder(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"RArchive"_s));
    ReportFonts::registerFonts();
    PageFolder folder;
    QStringList pages;
    for (int i = 1; i <= 4; ++i) {
        ReportPage page;
        page.addText(u"Лист %1 реестра"_s.arg(i), ReportFont{u"Arial"_s, 12}, QRectF(20, 20, 120, 8));
        pages.append(folder.add(page).value());
    }
    const Result<QString> pdf = ExportBuiltinPDF(pages);
    ASSERT_TRUE(pdf.ok()) << pdf.error().text.toStdString();
    // Taken now because adding removes the exported file.
    const qint64 size = QFileInfo(pdf.value()).size();

    qint32 number = 0;
    {
        // The block ends this context, and closeAll below drops the open files, so the entry is
        // read back from disk.
        TableManagers tables;
        const ReportArchive::AddOutcome outcome = ReportArchive::addToArchive(
            tables, {.kind = ReportArchive::Kind::Pdf, .file = pdf.value(), .pages = 4, .reportName = u"Реестр"_s, .remark = {}, .passwordHash = {}});
        EXPECT_EQ(outcome.message, QString());
        number = outcome.number;
    }
    ASSERT_GT(number, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf.value()));

    ProtectedFile::closeAll();
    TableManagers tables;
    auto t = tables.table<RArchive>();
    ASSERT_TRUE(t.ok());
    RArchive probe;
    probe.NUMBER = number;
    auto row = t.value()->fetch(RArchive::BYNUMBER, probe);
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->rec.FSIZE, size);
    EXPECT_EQ(row->rec.FPAGE, 4);

    QProcess info;
    // pdfinfo must be installed; it reads the stored copy whatever its extension.
    info.start(u"pdfinfo"_s, {ReportArchive::storedFilePath(row->rec.GUID)});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+4"_s)));
    tables.closeAll();
    ProtectedFile::closeAll();
    DataDictionary::setDataFolder({});
}

} // namespace
