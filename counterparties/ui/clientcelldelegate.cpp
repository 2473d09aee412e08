/*
 * Adjusts how a client cell is painted: the base class fills the style option first, then the look
 * computed from the record overrides text, colours and icon. Cells without a matching model,
 * column or row data keep the standard look.
 */
#include "counterparties/ui/clientcelldelegate.h"

#include "core/clients.h"
#include "counterparties/clientrowlook.h"
#include "platform/markercolor.h"
#include "platform/tablerowsource.h"
#include "platform/ui/programicon.h"
#include "platform/ui/windowedlistmodel.h"

void ClientCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const WindowedListModel *>(index.model());
    if (!model || index.column() >= model->format().columns.size())
        return;
    const RowSource::Row *row = model->rowAt(index.row());
    if (!row || !row->data)
        return;
    const Clients &c = TableRowSource<Clients>::tableRow(*row).rec;
    const int field = model->format().columns.at(index.column()).field;
    const ClientRowLook::Cell look = ClientRowLook::cell(c, field);
    if (field == ClientRowLook::Marker) {
        option->text.clear();
        if (look.marker > 0) {
            option->backgroundBrush = Markers::toQColor(Markers::MarkerColor(look.marker, 1));
            // With the selected state left on, the highlight would cover the marker colour.
            option->state &= ~QStyle::State_Selected;
        }
    }
    if (look.invalid) {
        // Invalid data is red normally and yellow on a selected row, so both palette roles are
        // set.
        option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
        option->palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    }
    if (!look.icon.isEmpty()) {
        option->icon = ProgramIcon::named(look.icon);
        // Qt draws the icon only when this feature flag is set.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
}
