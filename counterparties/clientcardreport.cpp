/*
 * Lays out one counterparty as a single record of the report engine. The constructor narrows the
 * record source to one number, and the engine then calls printRecord, which works down the page:
 * title, full name, captioned fields, then the framed phone block. The vertical position y() is
 * shared by all these steps, so each one draws at it and then advances by the height it used.
 * Heights of wrapped texts are measured before drawing, with the same font and width the text is
 * drawn in.
 */
#include "counterparties/clientcardreport.h"

#include <algorithm>

#include "counterparties/reporttextheight.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double CaptionWidth = 55.0;
constexpr double ExtraWidth = 30.0;
constexpr double FieldGap = 1.5;
constexpr double TextPoints = 10.0;
constexpr double LineHeight = 5.0;
} // namespace

ClientCardReport::ClientCardReport(Table<Clients> *clients, qint32 number, QObject *parent)
    : ReportEngine(parent), m_source(clients, Clients::BY_NUMBER)
{
    // The source is narrowed to the one record before the engine receives it.
    m_source.setNumber(number);
    setRecordSource(&m_source);
    setPageLayout(QSizeF(ReportPage::A4Width, ReportPage::A4Height), PageOrientation::Portrait,
                  QMarginsF(20, 15, 15, 15));
}

QString ClientCardReport::dialogTitle()
{
    return u"Карточка контрагента"_s;
}

QString ClientCardReport::cardTitle(const Clients &client)
{
    // Only the value 1 gives the own-firm title; any other non-zero HOME is titled as a
    // counterparty.
    return client.HOME == 1 ? u"Карточка предприятия"_s : u"Карточка контрагента"_s;
}

ReportFont ClientCardReport::font(double pointSize, bool bold) const
{
    return chosenFont(pointSize, bold);
}

void ClientCardReport::printField(const QString &caption, const QString &value, const QString &extra)
{
    // The extra text takes its column from the value: with a content width of 175 the value gets
    // 175 - 55 = 120, or 90 beside an extra.
    const double valueWidth = contentWidth() - CaptionWidth - (extra.isEmpty() ? 0.0 : ExtraWidth);
    const ReportFont valueFont = font(TextPoints, true);
    const double height = std::max(LineHeight, wrappedTextHeight(value, valueFont, valueWidth) + 1.0);
    // Must come before page() and y() are read, since making room can move the output to a new
    // page. A row takes at least 5 + 1.5 = 6.5.
    needSpace(height + FieldGap);
    ReportPage &p = page();
    p.addText(caption, font(TextPoints), QRectF(left(), y(), CaptionWidth, LineHeight));
    if (!value.isEmpty()) {
        TextRun run;
        run.text = value;
        run.font = valueFont;
        run.box = QRectF(left() + CaptionWidth, y(), valueWidth, height);
        run.wordWrap = true;
        p.addText(run);
    }
    if (!extra.isEmpty())
        p.addText(extra, valueFont, QRectF(left() + CaptionWidth + valueWidth, y(), ExtraWidth, LineHeight),
                  Qt::AlignRight | Qt::AlignTop);
    advance(height + FieldGap);
}

ReportEngine::Step ClientCardReport::printRecord()
{
    const Clients &c = m_source.current();
    const double width = contentWidth();

    ReportPage &p = page();
    p.addText(cardTitle(c), font(14, true), QRectF(left(), y(), width, 8), Qt::AlignHCenter | Qt::AlignVCenter);
    advance(12);

    TextRun name;
    name.text = c.PAY_1.trimmed();
    name.font = font(12, true);
    const double nameHeight = std::max(6.0, wrappedTextHeight(name.text, name.font, width) + 1.0);
    name.box = QRectF(left(), y(), width, nameHeight);
    name.alignment = Qt::AlignHCenter | Qt::AlignTop;
    name.wordWrap = true;
    p.addText(name);
    advance(nameHeight + 6);

    printField(u"ИНН"_s, c.INN.trimmed());
    printField(u"КПП"_s, c.KPP.trimmed());
    printField(u"Банк"_s, c.BANK1.trimmed());
    printField(u"БИК"_s, c.BIK1.trimmed());
    printField(u"Расчетный счет"_s, c.COUNT1.trimmed());
    // BIK2 is passed as the extra, so it stands right-aligned on the line of the correspondent
    // account.
    printField(u"Корреспондентский счет"_s, c.COUNT2.trimmed(), c.BIK2.trimmed());
    printField(u"Адрес"_s, c.ADRESS.trimmed());
    advance(4);

    // The group " Телефоны и факс ": a frame with its caption on the top edge.
    const double groupHeight = 2 * LineHeight + 6;
    // The frame and both phone rows are reserved as one block, so they stay on one page; the page
    // is then fetched afresh because the fields above may have changed it.
    needSpace(groupHeight);
    ReportPage &g = page();
    const double top = y();
    BoxItem frame;
    frame.rect = QRectF(left(), top, width, groupHeight);
    g.addBox(frame);
    const QString groupCaption = u" Телефоны и факс "_s;
    // A white box without a border, added after the frame and before the caption: it breaks the
    // frame's top line where the caption stands.
    BoxItem gap;
    gap.rect = QRectF(left() + 5, top - 2.5, 40, 5);
    gap.borderWidth = 0;
    gap.fillColor = 0xffffffff;
    g.addBox(gap);
    g.addText(groupCaption, font(TextPoints), QRectF(left() + 5, top - 2.5, 40, 5),
              Qt::AlignHCenter | Qt::AlignVCenter);
    const ReportFont valueFont = font(TextPoints, true);
    const double phoneWidth = 60;
    // The rows start at top + 4 and top + 9 and the second ends at top + 14, which leaves 2 above
    // the bottom of the 16 high frame.
    double rowTop = top + 4;
    const std::pair<QString, QString> phones[] = {{c.PHONE_1.trimmed(), c.P_REM_1.trimmed()},
                                                  {c.PHONE_2.trimmed(), c.P_REM_2.trimmed()}};
    for (const auto &[phone, remark] : phones) {
        if (!phone.isEmpty())
            g.addText(phone, valueFont, QRectF(left() + 5, rowTop, phoneWidth, LineHeight));
        if (!remark.isEmpty())
            g.addText(remark, font(TextPoints), QRectF(left() + 5 + phoneWidth, rowTop, width - 10 - phoneWidth,
                                                       LineHeight));
        // Moves on even when the row is blank, so the second phone keeps its place without the
        // first.
        rowTop += LineHeight;
    }
    advance(groupHeight);
    return Step::Continue;
}
