/*
 * Lets the user choose the default font and text colour of reports, with samples that follow the
 * choice. The text of m_name and m_color are the whole working state: setUp() loads them from
 * ReportFontSettings and showSamples() paints them. Nothing is stored until the save button calls
 * save(), so leaving by the cancel button keeps the old settings.
 */
#include "core/ui/setupreportfont.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reportfont.h"
#include "core/reportoutputsettings.h"
#include "platform/errormanager.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/fontscaling.h"

using namespace Qt::StringLiterals;

SetupReportFont::SetupReportFont(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::OneWindow);
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpTopic(u"FontSetup.htm"_s);
}

bool SetupReportFont::setUp()
{
    setCaption(u"Изменить шрифт по умолчанию для отчетов ?"_s);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(40);
    m_name->setToolTip(u"Наименование шрифта для отчетов"_s);
    auto *nameLabel = new QLabel(u"Наименование"_s, this);
    nameLabel->setBuddy(m_name);

    auto *box = new QGroupBox(u"Образец"_s, this);
    auto *samples = new QHBoxLayout(box);
    const QString texts[3] = {u"Курсив"_s, u"Обычный"_s, u"Жирный"_s};
    for (int i = 0; i < 3; ++i) {
        m_samples[i] = new QLabel(texts[i], box);
        samples->addWidget(m_samples[i]);
    }

    auto *choose = new QPushButton(u"Выбрать шрифт"_s, this);
    choose->setToolTip(u"Выбрать шрифт для отчетов из списка"_s);
    auto *byDefault = new QPushButton(u"По умолчанию"_s, this);
    byDefault->setToolTip(u"Установить шрифт для отчетов по умолчанию"_s);
    auto *ok = new QPushButton(u"Сохранить настройку шрифта"_s, this);
    ok->setToolTip(u"Сохранить настройку шрифта"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Нет"_s, this);
    cancel->setToolTip(u"Отказаться от изменений"_s);

    // textChanged also follows setText(), so names set by the dialog or the reset reach the
    // samples too.
    connect(m_name, &QLineEdit::textChanged, this, [this]() { showSamples(); });
    connect(choose, &QPushButton::clicked, this, &SetupReportFont::chooseFont);
    connect(byDefault, &QPushButton::clicked, this, &SetupReportFont::restoreDefault);
    connect(ok, &QPushButton::clicked, this, [this]() {
        // Stored before finish(), so the settings are in place by the time the caller gets its
        // answer.
        save();
        finish(Response::Completed);
    });
    connect(cancel, &QPushButton::clicked, this, [this]() { finish(Response::Cancelled); });

    auto *row = new QHBoxLayout;
    row->addWidget(nameLabel);
    row->addWidget(m_name, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(byDefault);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // The colour comes first because setText() can repaint the samples at once, using m_color.
    m_color = ReportFontSettings::fontColor();
    m_name->setText(ReportFontSettings::fontName());
    // Needed for an empty stored name: the field is already empty, so setText() raises no signal.
    showSamples();

    const int scale = AnyFontClass::programScale();
    if (scale != AnyFontClass::BaseScale) {
        AnyFontClass scaling;
        scaling.init(this, scale);
    }
    ContentFit::fit(this);
    return true;
}

void SetupReportFont::tearDown()
{
}

void SetupReportFont::setFontColor(qint32 color)
{
    m_color = color;
    showSamples();
}

void SetupReportFont::showSamples()
{
    for (int i = 0; i < 3; ++i) {
        // Starting from the label's present font keeps the properties not set here. The index
        // matches the texts in setUp(): 0 italic, 1 normal, 2 bold.
        QFont f = m_samples[i]->font();
        f.setFamily(m_name->text().trimmed());
        f.setPointSize(10);
        f.setItalic(i == 0);
        f.setBold(i == 2);
        m_samples[i]->setFont(f);
        QPalette palette = m_samples[i]->palette();
        // m_color has red in its lowest byte, while Qt has blue there. Pure red is 0x0000FF in
        // m_color and 0xFF0000 in Qt.
        palette.setColor(QPalette::WindowText, QColor::fromRgb(colorRefToRgb(m_color)));
        m_samples[i]->setPalette(palette);
    }
}

void SetupReportFont::restoreDefault()
{
    m_color = 0;
    m_name->setText(QString::fromLatin1(ReportFontSettings::DefaultFontName));
    // If the name was already the default, setText() raises no signal, and this call is what shows
    // the colour going back to black.
    showSamples();
}

void SetupReportFont::chooseFont()
{
    if (m_name->text().trimmed().isEmpty())
        m_name->setText(QString::fromLatin1(ReportFontSettings::DefaultFontName));
    // open() returns at once, so the choice continues in the handlers below. The dialog is made on
    // the heap and deletes itself when closed.
    auto *fontDialog = new QFontDialog(QFont(m_name->text(), 10, QFont::Normal), this);
    fontDialog->setAttribute(Qt::WA_DeleteOnClose);
    fontDialog->setWindowTitle(u"Выберите шрифт и цвет для отчетов ..."_s);
    connect(fontDialog, &QFontDialog::fontSelected, this, [this](const QFont &font) {
        // Cut to the 40 characters the field accepts. The name is taken before the colour is
        // asked, so cancelling the colour dialog keeps the new font with the old colour.
        m_name->setText(font.family().left(40));
        auto *colorDialog = new QColorDialog(QColor::fromRgb(colorRefToRgb(m_color)), this);
        colorDialog->setAttribute(Qt::WA_DeleteOnClose);
        colorDialog->setWindowTitle(u"Выберите шрифт и цвет для отчетов ..."_s);
        connect(colorDialog, &QColorDialog::colorSelected, this,
                [this](const QColor &color) { setFontColor(rgbToColorRef(color.rgb())); });
        colorDialog->open();
    });
    connect(fontDialog, &QDialog::rejected, this, [this]() {
        if (m_name->text().trimmed().isEmpty())
            m_name->setText(QString::fromLatin1(ReportFontSettings::DefaultFontName));
    });
    fontDialog->open();
}

void SetupReportFont::save()
{
    QString name = m_name->text().trimmed();
    // A blank name is replaced here as well, since the user can clear the field and save without
    // opening the font dialog.
    if (name.isEmpty())
        name = QString::fromLatin1(ReportFontSettings::DefaultFontName);
    ReportFontSettings::store(name, m_color);
}
