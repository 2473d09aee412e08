/*
 * Counts cash: one spin box per denomination, a sum beside it and a total below, with the money
 * held in whole kopecks until it is turned into text. setUp builds the rows from the table in
 * BanknoteCount, and the row index ties that table to the spin boxes and the sum labels. A changed
 * count leads to refresh, which reads the spin boxes through counts and rewrites the sums and the
 * total. The spin boxes are the one place the counts are held, so reset and print work on them
 * directly.
 */
#include "output/ui/calc_banknot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/picture.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The widest sums a row and the total can show, for the label widths.
constexpr qint64 WidestRowSum = qint64(BanknoteCount::MaxCount) * 500000;
// The cast comes before the multiplication, so the product is formed in 64 bits. A 32-bit int
// would overflow from a MaxCount of 3211 on.
constexpr qint64 WidestTotal = qint64(BanknoteCount::MaxCount) * 668866;

QIcon buttonIcon(const QString &design, const QString &theme)
{
    // When neither the program nor the desktop theme has the picture, the icon is null and the
    // button shows its text alone.
    QIcon icon = ProgramIcon::named(design);
    return icon.isNull() ? QIcon::fromTheme(theme) : icon;
}

} // namespace

Calc_Banknot::Calc_Banknot(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::OneWindow);
    setKeepsPlace(true);
    setHighlightsFocus(true);
    setHelpTopic(u"BanknotInfo.htm"_s);
}

QString Calc_Banknot::sumText(qint64 kopecks)
{
    // Parsed on the first call and kept, because refresh comes here for each row on each change.
    // The value stays an integer: 12345 stands for 123 roubles 45 kopecks.
    static const Picture picture = Picture::parse(u"n-22.2~ руб.~b");
    return picture.formatInt(kopecks, 2).trimmed();
}

// setUp measures the total's label with this same function, so a changed picture changes the
// label's width with it.
QString Calc_Banknot::totalText(qint64 kopecks)
{
    static const Picture picture = Picture::parse(u"n-20.2~ руб.~b");
    return picture.formatInt(kopecks, 2).trimmed();
}

BanknoteCount::Counts Calc_Banknot::counts() const
{
    BanknoteCount::Counts c{};
    // The pointers are null until setUp has made the spin boxes; up to then a row counts as 0.
    for (int i = 0; i < BanknoteCount::Rows; ++i)
        c[i] = m_counts[i] ? m_counts[i]->value() : 0;
    return c;
}

bool Calc_Banknot::setUp()
{
    setCaption(u"Счетчик банкнот"_s);
    setWindowIcon(buttonIcon(u"average.ico"_s, u"accessories-calculator"_s));
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout;
    m_reset = new QPushButton(buttonIcon(u"Cut.ico"_s, u"edit-clear"_s), u"Сбросить"_s, this);
    m_reset->setToolTip(u"Сбросить все данные о банкнотах и монетах"_s);
    m_print = new QPushButton(buttonIcon(u"print32.ico"_s, u"document-print"_s), u"Печать"_s, this);
    m_print->setToolTip(u"Подготовить расчет выручки к печати"_s);
    m_print->setEnabled(Launcher::instance().isRegistered(u"Report_Banknot"_s));
    buttons->addWidget(m_reset);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    const QFontMetrics fm(font());
    // Measured with a minus sign although the counts start at 0, which leaves some room to spare.
    const int sumWidth = fm.horizontalAdvance(sumText(-WidestRowSum)) + fm.averageCharWidth();
    // Both groups keep their columns in line.
    int labelWidth = 0;
    for (const BanknoteCount::Denomination &d : BanknoteCount::denominations())
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(d.label) + fm.averageCharWidth());
    // Takes an inclusive range of rows. The grid starts again at 0 in each box, while m_counts and
    // m_sums keep the overall row number.
    auto addGroup = [&](const QString &title, int from, int to) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        for (int row = from; row <= to; ++row) {
            auto *label = new QLabel(BanknoteCount::denominations().at(row).label, box);
            label->setMinimumWidth(labelWidth);
            auto *spin = new QSpinBox(box);
            spin->setRange(0, BanknoteCount::MaxCount);
            // A blank and not an empty string: Qt takes an empty special text as none and would
            // show the 0.
            spin->setSpecialValueText(u" "_s);   // blank while 0
            spin->setAlignment(Qt::AlignRight);
            label->setBuddy(spin);
            auto *sum = new QLabel(box);
            sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sum->setMinimumWidth(sumWidth);
            grid->addWidget(label, row - from, 0);
            grid->addWidget(spin, row - from, 1);
            grid->addWidget(sum, row - from, 2);
            m_counts[row] = spin;
            m_sums[row] = sum;
            // Connected after setRange, and no value is set during set-up, so refresh can't run
            // while later labels and m_total are still null.
            connect(spin, &QSpinBox::valueChanged, this, &Calc_Banknot::refresh);
        }
        grid->setColumnStretch(2, 1);
        layout->addWidget(box);
    };
    addGroup(u" Банкноты "_s, 0, BanknoteCount::Notes - 1);
    addGroup(u" Монеты "_s, BanknoteCount::Notes, BanknoteCount::Rows - 1);

    auto *totalRow = new QHBoxLayout;
    auto *caption = new QLabel(u"Итог"_s, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    m_total = new QLabel(this);
    m_total->setFont(bold);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(totalText(-WidestTotal)) + fm.averageCharWidth());
    totalRow->addWidget(caption);
    totalRow->addStretch(1);
    totalRow->addWidget(m_total);
    layout->addLayout(totalRow);
    layout->addStretch(1);

    connect(m_reset, &QPushButton::clicked, this, &Calc_Banknot::reset);
    connect(m_print, &QPushButton::clicked, this, &Calc_Banknot::print);
    refresh();
    m_counts[0]->setFocus();
    return true;
}

void Calc_Banknot::refresh()
{
    const BanknoteCount::Counts c = counts();
    for (int i = 0; i < BanknoteCount::Rows; ++i)
        m_sums[i]->setText(sumText(BanknoteCount::rowSum(i, c[i])));
    m_total->setText(totalText(BanknoteCount::total(c)));
}

void Calc_Banknot::reset()
{
    for (QSpinBox *spin : m_counts) {
        // With the signals blocked the sums are worked out once, by the refresh below, and not
        // after each cleared row.
        const QSignalBlocker block(spin);
        spin->setValue(0);
    }
    refresh();
    m_counts[0]->setFocus();
}

void Calc_Banknot::print()
{
    // Takes over a number still being typed before counts reads the values.
    for (QSpinBox *spin : m_counts)
        spin->interpretText();
    Launcher::instance().start(u"Report_Banknot"_s, {BanknoteCount::parameter(counts())});
    m_counts[BanknoteCount::Rows - 1]->setFocus();
}
