/*
 * Serves a list of companies in memory through the paging interface of a list view. A row's id is
 * its place in the present order counted from 1, so paging is plain index arithmetic, and a new
 * sort or new rows give the ids to other companies. Each row also carries its own copy of the
 * company, from which values and records are taken, so these do not depend on the order.
 */
#include "counterparties/companyrowsource.h"

#include <algorithm>

#include <QCollator>

#include "platform/runtimeerrors.h"

using namespace Qt::Literals::StringLiterals;

void CompanyRowSource::setRows(QList<DaDataCompany> rows)
{
    m_rows = std::move(rows);
    order();
}

void CompanyRowSource::sortBy(int field)
{
    // A field outside 1 to 18 counts as no choice, and the order falls back to full names.
    m_sortField = field >= F_NAME && field <= FieldCount ? field : 0;
    order();
}

void CompanyRowSource::order()
{
    const int field = m_sortField ? m_sortField : int(F_NAME);
    // The collator puts texts in Russian alphabetical order regardless of case, which a comparison
    // of character codes would not do.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable: companies equal in the field keep the order they had, so sorting by name
    // and then by status leaves names in order within each status.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const DaDataCompany &a, const DaDataCompany &b) {
        const QVariant va = fieldValue(a, field), vb = fieldValue(b, field);
        // A field has the same type in both companies, so testing one value is enough. Dates and
        // counts are compared as whole numbers, and a date of 0 comes first.
        if (va.typeId() == QMetaType::QString)
            return collator.compare(va.toString(), vb.toString()) < 0;
        return va.toLongLong() < vb.toLongLong();
    });
}

QString CompanyRowSource::fieldName(int field) const
{
    static const QStringList names{u"Полное наименование"_s, u"ИНН"_s, u"КПП"_s, u"ОГРН"_s, u"Л"_s, u"Адрес"_s,
                                   u"Актуальность"_s, u"Регистрация"_s, u"Ликвидация"_s, u"Статус"_s, u"ФИО"_s,
                                   u"Должность"_s, u"Кол-во"_s, u"Тип"_s, u"ОКВЭД"_s, u"ОКПО"_s, u"OKATO"_s,
                                   u"OKTMO"_s};
    // The names stand in the order of the Field enum and must be kept so; a number outside it
    // gives an empty name.
    return names.value(field - 1);
}

QVariant CompanyRowSource::fieldValue(const DaDataCompany &c, int field)
{
    switch (field) {
    case F_NAME: return c.DANAME;
    case F_INN: return c.DAINN;
    case F_KPP: return c.DAKPP;
    case F_OGRN: return c.DAOGRN;
    case F_TYPE: return c.DALIZO;
    case F_ADDRESS: return c.DAADDRESS;
    case F_ACTDATE: return c.DAACTDATE;
    case F_REGDATE: return c.DAREGDATE;
    case F_LIQDATE: return c.DALIQDATE;
    case F_STATUS: return c.DASTATUS;
    case F_DIR: return c.DADIR;
    case F_DOL: return c.DADOL;
    case F_BCOUNT: return c.DABCOUNT;
    case F_BTYPE: return c.DABTYPE;
    case F_OKVED: return c.DAOKVED;
    case F_OKPO: return c.DAOKPO;
    case F_OKATO: return c.DAOKATO;
    case F_OKTMO: return c.DAOKTMO;
    default: return {};
    }
}

QVariant CompanyRowSource::value(const Row &row, int field) const
{
    const auto *c = static_cast<const DaDataCompany *>(row.data.get());
    return c ? fieldValue(*c, field) : QVariant();
}

RowSource::Row CompanyRowSource::rowAt(qsizetype index) const
{
    return Row{index + 1, std::make_shared<const DaDataCompany>(m_rows.at(index))};
}

RowSource::Rows CompanyRowSource::range(qsizetype from, qsizetype to) const
{
    Rows out;
    // Both ends are clamped here, so callers may pass ranges that run past the list.
    for (qsizetype i = qMax<qsizetype>(0, from); i < qMin(to, m_rows.size()); ++i)
        out.push_back(rowAt(i));
    return out;
}

Result<RowSource::Rows> CompanyRowSource::readFirst(int count)
{
    return range(0, count);
}

Result<RowSource::Rows> CompanyRowSource::readLast(int count)
{
    // With 5 rows and a count of 20 the range is -15 to 5, which gives all five.
    return range(m_rows.size() - count, m_rows.size());
}

Result<RowSource::Rows> CompanyRowSource::readAfter(const Row &row, int count)
{
    // An id counted from 1 is also the index of the next row: after id 3, a count of 2 takes
    // indexes 3 and 4, which are ids 4 and 5.
    return range(row.rowId, row.rowId + count);
}

Result<RowSource::Rows> CompanyRowSource::readBefore(const Row &row, int count)
{
    const qsizetype index = row.rowId - 1;
    // Before id 5 the index is 4, and a count of 2 takes indexes 2 and 3, which are ids 3 and 4.
    return range(index - count, index);
}

Result<RowSource::Rows> CompanyRowSource::readNear(double fraction, int count)
{
    // This is the reverse of position(): among 11 rows, 0.5 leads to index 5, which is id 6, and
    // position() of id 6 gives 5 / 10 = 0.5.
    const qsizetype from = qsizetype(qBound(0.0, fraction, 1.0) * double(qMax<qsizetype>(0, m_rows.size() - 1)));
    return range(from, from + count);
}

double CompanyRowSource::position(const Row &row)
{
    // A single row would make the divisor below zero.
    if (m_rows.size() <= 1)
        return 0;
    return double(row.rowId - 1) / double(m_rows.size() - 1);
}

Result<RowSource::Row> CompanyRowSource::reread(const Row &row)
{
    // An id kept from a longer list may lie past the end, and rowAt() does not check its index.
    if (row.rowId < 1 || row.rowId > m_rows.size())
        return Error(RuntimeError::RecordNotFound, 0, u"Строка списка не найдена"_s);
    return rowAt(row.rowId - 1);
}

std::any CompanyRowSource::record(const Row &row) const
{
    const auto *c = static_cast<const DaDataCompany *>(row.data.get());
    return c ? std::any(*c) : std::any();
}
