/*
 * Holds the state of a report e-mail and prepares its page pictures. The constructor reads the
 * account and the remembered choices into the public fields; after they are edited, addressError
 * checks them, mailParams turns them into a message, and storeRemembered keeps them for the next
 * time. writePagePictures works apart from the model and turns page files into numbered PNG files
 * in a given folder, such as the temporary one made at the end.
 */
#include "output/mailreport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/reportexporters.h"
#include "output/mailaccount.h"
#include "output/mailaddress.h"
#include "platform/fieldtext.h"
#include "platform/filehelpers.h"
#include "platform/pagefile.h"
#include "platform/pageimages.h"
#include "platform/settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Setting<int> rememberedFormat() { return {u"_FormatSEMail_"_s, 2}; }
Setting<int> rememberedDate() { return {u"_FormatSEFDate_"_s, 0}; }
Setting<int> rememberedEmbed() { return {u"_FormatSEIEmbed_"_s, 0}; }

} // namespace

// The first number is the remembered identity and the position is only the display order, so 12
// stands first. Renumbering would change what stored choices mean. The last number has meaning
// only together with its exporter: kind 2 is XPS for the printer but PDF for Word. The list is
// built once, so pointers from format() stay valid.
const QList<MailReportFormat> &MailReportModel::formats()
{
    const QString builtIn = u"Встроенный"_s, printer = u"Принтер"_s, word = u"MS Word"_s, writer = u"OO Writer"_s;
    const QString viaPrinter = QString::fromLatin1(ExporterName::ExportViaPrinter);
    const QString viaWord = QString::fromLatin1(ExporterName::ExportViaWord);
    const QString viaWriter = QString::fromLatin1(ExporterName::ExportViaWriter);
    // Page pictures go as PNG: no mail program shows a metafile.
    static const QList<MailReportFormat> list = {
        {12, u"PDF"_s, builtIn, {}, 0},        {1, u"PNG"_s, builtIn, {}, 0},
        {2, u"PDF"_s, printer, viaPrinter, 1}, {3, u"XPS"_s, printer, viaPrinter, 2},
        {4, u"OXPS"_s, printer, viaPrinter, 3}, {6, u"PDF"_s, word, viaWord, 2},
        {8, u"DOC"_s, word, viaWord, 4},       {7, u"XPS"_s, word, viaWord, 3},
        {5, u"DOCX"_s, word, viaWord, 1},      {10, u"PDF"_s, writer, viaWriter, 2},
        {9, u"DOC"_s, writer, viaWriter, 1},   {11, u"ODT"_s, writer, viaWriter, 3},
    };
    return list;
}

const MailReportFormat *MailReportModel::format(int value)
{
    for (const MailReportFormat &f : formats())
        if (f.value == value)
            return &f;
    return nullptr;
}

// Titles with the same first ten characters share one remembered text. "Report/2024" is cut to
// "Report/202" and gives "_MailBody_Report_202".
QString MailReportModel::bodyKey(const QString &title)
{
    // A folder separator would make a settings group of the title.
    QString start = title.left(10);
    start.replace(u'/', u'_').replace(u'\\', u'_');
    return u"_MailBody_"_s + start;
}

MailReportModel::MailReportModel(const ReportOutputSettings &eset, int pageCount)
    : m_title(FieldText::clip(eset.NAMEREPORT)), m_user(eset.USER), m_pageCount(pageCount)
{
    DefaultMailAccount(m_account, eset.PAY);
    from = m_account.FROM;
    readReceipt = m_account.FREQUEST != 0;
    to = FieldText::clip(eset.ESETTO.trimmed()).left(255);
    subject = m_title;
    text = Setting<QString>{bodyKey(m_title), QString()}.value();
    const int remembered = rememberedFormat().value();
    // A stored value outside the table, such as 0 or 13, falls back to 2, so format() finds an
    // entry.
    fileFormat = remembered >= 1 && remembered <= 12 ? remembered : 2;
    withDate = rememberedDate().value() != 0;
    embed = rememberedEmbed().value() != 0;
}

QString MailReportModel::sheetsText() const
{
    return u"Листы: "_s + QString::number(m_pageCount);
}

QString MailReportModel::addressError() const
{
    // CheckEMail accepts an empty address, so empty fields pass here. The sender is tested first
    // and only one refusal is reported.
    if (CheckEMail(from) != 0)
        return u"Ошибка в E-Mail отправителя: "_s + from;
    if (CheckEMail(to) != 0)
        return u"Ошибка в E-Mail получателя: "_s + to;
    return {};
}

MailParams MailReportModel::mailParams() const
{
    // PASS is not filled: the caller has to add the password before sending.
    MailParams p;
    p.HOST = m_account.HOST;
    p.PORT = m_account.PORT;
    p.USER = m_account.USER;
    p.SSL = m_account.SSL;
    p.CONTIME = m_account.CONTIME;
    p.FREQUEST = quint8(readReceipt);
    p.FERROR = m_account.FERROR;
    p.FROM = FieldText::clip(from);
    p.POSTTO = FieldText::clip(to);
    p.COPYTO = FieldText::clip(copy);
    p.SUBJECT = FieldText::clip(subject);
    p.BODY = text;
    p.FDATE = quint8(withDate);
    // The embed choice may stay on while another format is selected, so it counts for page
    // pictures alone.
    p.IEMBED = quint8(fileFormat == 1 && embed);
    p.DELFILE = 0;
    return p;
}

void MailReportModel::storeRemembered() const
{
    MailSettings::rememberedSender().setValue(from);
    rememberedFormat().setValue(fileFormat);
    rememberedDate().setValue(withDate ? 1 : 0);
    rememberedEmbed().setValue(embed ? 1 : 0);
    // Keyed by the report's title, not by the subject, which may have been edited; the constructor
    // reads the same key.
    Setting<QString>{bodyKey(m_title), QString()}.setValue(text);
}

PagePictures writePagePictures(const QStringList &pages, const QString &folder)
{
    PagePictures out;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString &page = pages.at(i);
        if (!QFileInfo(page).isFile()) {
            out.missing.append(page);
            continue;
        }
        const Result<ReportPage> loaded = PageFile::load(page);
        if (!loaded) {
            out.missing.append(page);
            continue;
        }
        // The number is the place in `pages`, not in the result: if page 2 is missing, 0001_ is
        // followed by 0003_. Four digits are a minimum, so names sort in page order up to 9999.
        const QString name = folder + u"/"_s + QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0')) + u"_"_s
            + QFileInfo(page).completeBaseName() + u".png"_s;
        // An older picture of this name must not pass for the new one if writing fails.
        QFile::remove(name);
        if (const Result<void> written = PageImages::writePng(*loaded, name); !written) {
            // The loop goes on with the next page; with several failures the last text stays.
            out.error = written.error().text;
            continue;
        }
        out.files.append(name);
    }
    return out;
}

std::shared_ptr<QTemporaryDir> makeMailAttachmentFolder()
{
    // Keep the returned pointer until the send has read the files, as its release deletes them.
    // Null means the folder could not be created.
    auto dir = std::make_shared<QTemporaryDir>(GetTempFolder() + u"mail-XXXXXX"_s);
    return dir->isValid() ? dir : nullptr;
}
