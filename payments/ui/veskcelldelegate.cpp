/*
 * Changes the style option of a document list cell according to the field its column shows, after
 * the base class has filled it from the model, so these values win. A row without a loaded record
 * keeps the plain look.
 */
#include "payments/ui/veskcelldelegate.h"

#include "payments/veskrowsource.h"
#include "platform/markercolor.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

// The list is also the parent and deletes the delegate, so m_list stays valid for the delegate's
// life.
VeskCellDelegate::VeskCellDelegate(ListView *list) : QStyledItemDelegate(list), m_list(list)
{
}

void VeskCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QList<ListColumn> &columns = m_list->model()->format().columns;
    if (index.column() < 0 || index.column() >= columns.size())
        return;
    const RowSource::Row *row = m_list->model()->rowAt(index.row());
    if (!row || !row->data)
        return;
    const Vesk &doc = VeskRowSource::listRow(*row).doc.rec;
    const int field = columns.at(index.column()).field;
    if (field == VeskRowSource::F_COLOR && doc.COLOR >= 1 && doc.COLOR <= 35) {
        const int color = Markers::MarkerColor(doc.COLOR, 1);
        if (color >= 0) {
            option->backgroundBrush = QBrush(Markers::toQColor(color));
            // A selected cell is filled with the highlight brush, which would otherwise hide the
            // swatch.
            option->palette.setBrush(QPalette::Highlight, option->backgroundBrush);
        }
    } else if (field == VeskRowSource::F_D_BANK && doc.D_BANK > 0) {
        // Loaded once, at the first wired document painted.
        static const QIcon lock = ProgramIcon::named(u"~lock1.ico"_s);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = lock;
    }
}
