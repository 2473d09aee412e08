/*
 * Takes a payment order from its stored records to a filled document in the temporary folder.
 * ensureTemplate sees that the template exists on disk, loadInput collects the records that
 * describe the order, and fillToTemporary puts ready values into the template and returns the path
 * of the new file. Failures come back as the error of a Result, so a caller checks each step
 * before the next.
 */
#include "payments/ordertemplatefiles.h"

#include <QFile>
#include <QFileInfo>

#include "core/chem.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "payments/officetemplatefill.h"
#include "platform/filehelpers.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace OrderTemplateFiles {

QString templateFileName(OrderTemplateMode mode)
{
    return mode == OrderTemplateMode::Docx ? u"vesk01.docx"_s : u"vesk01.odt"_s;
}

QString builtInTemplate(OrderTemplateMode mode)
{
    return u":/templates/"_s + templateFileName(mode);
}

Result<QString> ensureTemplate(OrderTemplateMode mode, const QString &source)
{
    const QString path = DataDictionary::resolvePath(templateFileName(mode));
    // An existing file wins, so a template the user has edited is not overwritten; source is read
    // only when there is none.
    if (QFileInfo::exists(path))
        return path;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return WholeFile::failure(path, in.errorString());
    const QByteArray bytes = in.readAll();
    if (auto w = WholeFile::write(path, bytes); !w)
        return w.error();
    return path;
}

Result<std::optional<OrderTemplateInput>> loadInput(TableManagers &tables, const SetUp &setUp, qint32 number,
                                                   DayNumber workDate, const QTime &now)
{
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    Vesk probe;
    probe.NUMBER = number;
    auto row = docs.value()->fetch(Vesk::KEY_1, probe);
    // A document that cannot be fetched is no error: the result is a success holding an empty
    // optional, which a caller must test separately.
    if (!row)
        return std::optional<OrderTemplateInput>();
    OrderTemplateInput in;
    in.doc = row->rec;
    in.setUp = setUp;
    in.workDate = workDate;
    in.now = now;
    if (in.doc.ERASE_3 == 0 && in.doc.CHEM_VID != 0) {
        // The kind is optional: if the table does not open or the row is not found, kindName stays
        // as it was and loading goes on. The clients table below, in contrast, must open.
        if (auto kinds = tables.table<Chem>()) {
            Chem k;
            k.NUMBER = in.doc.CHEM_VID;
            if (auto found = kinds.value()->fetch(Chem::BY_NUMBER, k))
                in.kindName = found->rec.NAME;
        }
    }
    auto clients = tables.table<Clients>();
    if (!clients)
        return clients.error();
    // Payer and recipient share one lookup through a pointer to their place in the input. Inside
    // the loop number is the client's, hiding the parameter. A client not found leaves a default
    // record.
    for (auto [number, target] : {std::pair{in.doc.PAY, &in.payer}, std::pair{in.doc.POTREB, &in.recipient}}) {
        Clients c;
        c.NOMER = number;
        if (auto found = clients.value()->fetch(Clients::BY_NUMBER, c))
            *target = found->rec;
    }
    return std::optional<OrderTemplateInput>(in);
}

Result<QString> fillToTemporary(OrderTemplateMode mode, const QString &templatePath, const PlaceholderValues &values)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return WholeFile::failure(templatePath, in.errorString());
    const QByteArray bytes = in.readAll();
    const auto format = mode == OrderTemplateMode::Docx ? OfficeTemplateFill::Format::Docx
                                                        : OfficeTemplateFill::Format::Odt;
    auto filled = OfficeTemplateFill::fill(bytes, format, values, templatePath);
    if (!filled)
        return filled.error();
    // A template without a single known placeholder would yield an unchanged copy, so it is
    // reported before any file is written.
    if (filled->replaced == 0)
        return Error(0, 0,
                     u"В шаблоне "_s + templatePath
                         + u" нет ни одного поля платежки в квадратных скобках (например, [НОМЕР])."_s);
    // A new GUID for each call keeps one filled order from overwriting another, which may still be
    // open. The file is left for the caller.
    const QString target = GetTempFolder() + NewGuidString() + (mode == OrderTemplateMode::Docx ? u".docx"_s : u".odt"_s);
    if (auto w = WholeFile::write(target, filled->package); !w)
        return w.error();
    return target;
}

} // namespace OrderTemplateFiles
