/*
 * Lets the user compose a tax period indicator and shows the resulting text as it changes. setUp()
 * has readTaxPeriod() turn the caller's data into starting values, puts them into the widgets and
 * then connects the signals. From then on the widgets hold the state: values() reads them,
 * result() formats them, and rebuild() refreshes the display after each change. accept() answers
 * with the same text.
 */
#include "payments/ui/askpns.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ui/dialogkeys.h"
#include "core/ui/okcancelrow.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

AskPNS::AskPNS(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
    setHelpTopic(u"FormVesk.htm"_s);
    // A payload of another type leaves the default Input, whose indicator is empty.
    if (const auto *input = std::any_cast<Input>(&call.payload))
        m_input = *input;
}

bool AskPNS::setUp()
{
    const TaxPeriodValues start = readTaxPeriod(m_input.date, m_input.indicator, GetWorkDate());
    setCaption(u"Выбрать показатель налогового периода ?"_s);

    auto *layout = new QVBoxLayout(this);
    auto *option = new QGroupBox(u" Укажите налоговый период "_s, this);
    option->setObjectName(u"LOC:PERIOD"_s);
    auto *grid = new QGridLayout(option);
    m_kinds = new QButtonGroup(this);
    static const char16_t *texts[7] = {
        u"Платеж за первую декаду месяца", u"Платеж за вторую декаду месяца", u"Платеж за третью декаду месяца",
        u"Месячные платежи", u"Квартальные платежи", u"Полугодовые платежи", u"Годовые платежи",
    };
    // The button ids are the PERIOD numbers themselves, so checkedId() needs no translation. The
    // order of the texts has to follow the kinds.
    for (int k = 1; k <= 7; ++k) {
        auto *radio = new QRadioButton(QString::fromUtf16(texts[k - 1]), option);
        radio->setObjectName(u"PERIOD%1"_s.arg(k));
        m_kinds->addButton(radio, k);
        grid->addWidget(radio, k - 1, 0);
    }
    m_month = new QComboBox(option);
    m_month->setObjectName(u"LOC:MONTH"_s);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(u" %1 - %2"_s.arg(m, 2, 10, QChar(u'0')).arg(MonthName(m, 5)), m);
    m_quarter = new QComboBox(option);
    m_quarter->setObjectName(u"LOC:KV"_s);
    for (int q = 1; q <= 4; ++q)
        m_quarter->addItem(u" %1 квартал"_s.arg(q, 2, 10, QChar(u'0')), q);
    m_half = new QComboBox(option);
    m_half->setObjectName(u"LOC:PG"_s);
    for (int h = 1; h <= 2; ++h)
        m_half->addItem(u" %1 полугодие"_s.arg(h, 2, 10, QChar(u'0')), h);
    m_year = new QSpinBox(option);
    m_year->setObjectName(u"LOC:YEAR"_s);
    // The same limits as in readTaxPeriod(). If that still yields 0 because the working date is
    // invalid, the spin box raises it to 2000.
    m_year->setRange(2000, 2070);
    m_year->setSingleStep(1);
    // The month list spans the rows of kinds 1 to 4, which all use it; the other fields stand
    // beside their own kind.
    grid->addWidget(m_month, 0, 1, 4, 1, Qt::AlignVCenter);
    grid->addWidget(m_quarter, 4, 1);
    grid->addWidget(m_half, 5, 1);
    grid->addWidget(m_year, 6, 1);
    layout->addWidget(option);

    auto *resultBox = new QGroupBox(u" Результат "_s, this);
    auto *resultRow = new QHBoxLayout(resultBox);
    m_result = new QLineEdit(resultBox);
    m_result->setObjectName(u"LOC:S"_s);
    m_result->setReadOnly(true);
    m_result->setFocusPolicy(Qt::NoFocus);
    m_result->setMaxLength(20);
    resultRow->addWidget(m_result);
    layout->addWidget(resultBox);

    const OkCancelRow row = addOkCancelRow(layout, this);
    m_ok = row.ok;
    m_cancel = row.cancel;

    // The starting values go in before the signals are connected, so no rebuild runs on a
    // half-filled dialog. readTaxPeriod() keeps month, quarter and half-year in range, so the
    // indexes are valid.
    m_month->setCurrentIndex(start.MONTH - 1);
    m_quarter->setCurrentIndex(start.KV - 1);
    m_half->setCurrentIndex(start.PG - 1);
    m_year->setValue(start.YEAR);
    kindRadio(start.PERIOD)->setChecked(true);

    // A change of kind toggles two buttons, one off and one on; only the second needs a rebuild.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rebuild();
    });
    connect(m_month, &QComboBox::currentIndexChanged, this, &AskPNS::rebuild);
    connect(m_quarter, &QComboBox::currentIndexChanged, this, &AskPNS::rebuild);
    connect(m_half, &QComboBox::currentIndexChanged, this, &AskPNS::rebuild);
    connect(m_year, &QSpinBox::valueChanged, this, &AskPNS::rebuild);
    connect(m_ok, &QPushButton::clicked, this, &AskPNS::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });

    // Nothing was connected while the fields were filled, so the first result has to be built
    // here.
    rebuild();
    kindRadio(start.PERIOD)->setFocus();
    return true;
}

QRadioButton *AskPNS::kindRadio(int kind) const
{
    // Null for a number outside 1..7.
    return qobject_cast<QRadioButton *>(m_kinds->button(kind));
}

TaxPeriodValues AskPNS::values() const
{
    TaxPeriodValues v;
    // checkedId() is -1 when no button is checked; that counts as kind 1.
    v.PERIOD = qMax(1, m_kinds->checkedId());
    v.MONTH = m_month->currentIndex() + 1;
    v.KV = m_quarter->currentIndex() + 1;
    v.PG = m_half->currentIndex() + 1;
    v.YEAR = m_year->value();
    return v;
}

QString AskPNS::result() const
{
    return buildTaxPeriod(values());
}

// Enables just the list the kind uses, and none for a year. A disabled list keeps its choice, so
// it's there again when the user returns to that kind.
void AskPNS::rebuild()
{
    const int kind = values().PERIOD;
    m_month->setEnabled(kind >= 1 && kind <= 4);
    m_quarter->setEnabled(kind == 5);
    m_half->setEnabled(kind == 6);
    m_result->setText(result());
}

void AskPNS::accept()
{
    // Takes over a year still being typed, which the spin box may not have turned into its value
    // yet.
    m_year->interpretText();
    finish(Response::Completed, result().trimmed());
}

void AskPNS::keyPressEvent(QKeyEvent *event)
{
    // Keys that DialogKeys handles end here, with closing or accepting as the outcome; the rest go
    // to the base window.
    if (DialogKeys::handle(this, event, [this] { finish(Response::Cancelled); }, [this] { accept(); }))
        return;
    WindowProcedure::keyPressEvent(event);
}
