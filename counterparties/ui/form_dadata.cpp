/*
 * Shows one company record as a read-only sheet. The constructor copies the record out of the
 * call's payload, and setUp() turns that copy into an info line and a tab holding a grid of
 * captioned fields. The fields are built from one local table, whose names become the object names
 * that field() later searches for. Nothing is written back to the record.
 */
#include "counterparties/ui/form_dadata.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "counterparties/dadatasearch.h"
#include "platform/picture.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

Form_DaData::Form_DaData(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHelpTopic(QString());
    // The pointer form of any_cast gives null on a payload of another type, so m_company then
    // keeps its default values instead of an exception being thrown.
    if (const auto *c = std::any_cast<DaDataCompany>(&payload()))
        m_company = *c;
}

Form_DaData::~Form_DaData() = default;

// Works only after setUp() has created the fields; an unknown name gives null.
QLineEdit *Form_DaData::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

bool Form_DaData::setUp()
{
    setCaption(u"Просмотр выписки ЕГРЮЛ"_s);
    setWindowIcon(ProgramIcon::named(u"cloud.ico"_s));
    auto *outer = new QVBoxLayout(this);
    m_info = new QLabel(DaDataSearch::viewInfoLine(m_company.DAACTDATE), this);
    m_info->setObjectName(u"LOC:INFO"_s);
    outer->addWidget(m_info);
    m_tabs = new QTabWidget(this);
    auto *page = new QWidget(m_tabs);
    auto *grid = new QGridLayout(page);
    const Picture date = Picture::parse(u"@d06.b");
    const Picture count = Picture::parse(u"@n_6b");
    const struct
    {
        const char16_t *prompt;
        const char16_t *name;
        QString value;
        int span;
    } rows[] = {
        {u"Наименование", u"DANAME", m_company.DANAME, 3},
        {u"ИНН", u"DAINN", m_company.DAINN, 1},
        {u"КПП", u"DAKPP", m_company.DAKPP, 1},
        {u"ОГРН", u"DAOGRN", m_company.DAOGRN, 1},
        {u"ОКВЭД", u"DAOKVED", m_company.DAOKVED, 1},
        {u"ОКПО", u"DAOKPO", m_company.DAOKPO, 1},
        {u"Адрес", u"DAADDRESS", m_company.DAADDRESS, 3},
        {u"Статус", u"DASTATUS", m_company.DASTATUS, 1},
        {u"Регистрация", u"DAREGDATE", date.formatDate(m_company.DAREGDATE).trimmed(), 1},
        {u"Ликвидация", u"DALIQDATE", date.formatDate(m_company.DALIQDATE).trimmed(), 1},
        {u"Руководитель", u"DADIR", m_company.DADIR, 3},
        {u"Должность", u"DADOL", m_company.DADOL, 3},
        {u"Тип", u"DABTYPE", m_company.DABTYPE, 1},
        {u"Кол-во подразделений", u"DABCOUNT", count.formatInt(m_company.DABCOUNT).trimmed(), 1},
    };
    int r = 0;
    int column = 0;
    // The grid has two caption and field pairs per line, at columns 0 and 2. For example, DAOKPO
    // takes row 3, column 0 and leaves column at 2; DAADDRESS spans 3, so it first moves to row 4,
    // and DASTATUS then starts row 5.
    for (const auto &row : rows) {
        // Short values stand two to a line, long ones take the whole line.
        if (row.span > 1 && column != 0) {
            ++r;
            column = 0;
        }
        grid->addWidget(new QLabel(QString::fromUtf16(row.prompt), page), r, column);
        auto *edit = new QLineEdit(row.value, page);
        edit->setObjectName(QString::fromUtf16(row.name));
        edit->setReadOnly(true);
        // Shows a long value from its beginning; otherwise the field would be scrolled to its end.
        edit->setCursorPosition(0);
        grid->addWidget(edit, r, column + 1, 1, row.span);
        if (row.span > 1 || column == 2) {
            ++r;
            column = 0;
        } else {
            column = 2;
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The rows above end with r at 10 and the last filled row at 9, so the stretch falls on an
    // empty row and spare height stays below the fields.
    grid->setRowStretch(r + 1, 1);
    m_tabs->addTab(page, DaDataSearch::viewTabText(m_company.DALIZO));
    outer->addWidget(m_tabs, 1);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    const int chars = fontMetrics().averageCharWidth();
    resize(qMax(sizeHint().width(), chars * 90), sizeHint().height());
    return true;
}
