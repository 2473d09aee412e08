#include "core/ui/droplistlook.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

#include "platform/markercolor.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The light background of the program's lists (0xBBGGRR).
constexpr int ListBackground = 0xF5F5F5;

// Draws a drop list as the style does, with the program's picture in place
// of the drop button's arrow.
class DropListStyle final : public QProxyStyle
{
public:
    DropListStyle() : m_icon(ProgramIcon::named(u"~below.ico"_s)) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (control != CC_ComboBox || !combo || m_icon.isNull() || !(combo->subControls & SC_ComboBoxArrow)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The style draws the list without its arrow; the picture takes its place.
        QStyleOptionComboBox noArrow = *combo;
        noArrow.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(control, &noArrow, painter, widget);
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        if (!arrow.isValid())
            return;
        const int side = std::max(8, std::min(arrow.width(), arrow.height()) - 4);
        const QRect box(arrow.center().x() - side / 2 + 1, arrow.center().y() - side / 2 + 1, side, side);
        m_icon.paint(painter, box, Qt::AlignCenter,
                     combo->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
    }

private:
    QIcon m_icon;
};

QStyle *dropListStyle()
{
    // One for the program, owned by the application.
    static QPointer<DropListStyle> style;
    if (!style) {
        style = new DropListStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void SetBrowseLook(QComboBox &combo)
{
    combo.setStyle(dropListStyle());
    if (QAbstractItemView *view = combo.view()) {
        QPalette pal = view->palette();
        pal.setColor(QPalette::Base, Markers::toQColor(ListBackground));
        view->setPalette(pal);
    }
}
