/*
 * Lets the user choose the source of the BIK directory, runs the load and gives the caller one
 * answer through a callback. start() opens the dialog without waiting, and accepted() creates the
 * BikLoadDialog for the chosen tab. The date from its loadFinished signal, or 0 from a refusal or
 * the destructor, goes through finish(), which passes on only the first answer.
 */
#include "counterparties/ui/askloadbik.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/contentfit.h"

using namespace Qt::Literals::StringLiterals;

// The returned pointer is good only until the dialog closes, because WA_DeleteOnClose destroys it
// then.
AskLoadBIK *AskLoadBIK::start(QWidget *parent, Done done)
{
    auto *dialog = new AskLoadBIK(std::move(done), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

AskLoadBIK::AskLoadBIK(Done done, QWidget *parent) : QDialog(parent), m_done(std::move(done))
{
    setWindowTitle(u"Загрузить справочник БИК ?"_s);

    m_sheet = new QTabWidget(this);
    // Each tab says where the directory will come from.
    auto page = [this](const QString &text) {
        auto *w = new QWidget(m_sheet);
        auto *v = new QVBoxLayout(w);
        auto *label = new QLabel(text, w);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(label);
        v->addStretch(1);
        return w;
    };
    m_sheet->addTab(page(u"Справочник БИК будет загружен с адреса:\n"_s + BikDirectoryLoad::directoryUrl()), u" &1. С сайта ЦБ РФ "_s);
    m_sheet->addTab(page(u"Файл справочника БИК в формате biks (base.xml)\nбудет выбран после нажатия OK."_s),
                    u" &2. Из файла "_s);

    m_ok = new QPushButton(QIcon::fromTheme(u"dialog-ok"_s), u"OK"_s, this);
    m_ok->setToolTip(u"Выполнить операцию"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QIcon::fromTheme(u"dialog-cancel"_s), u"Нет"_s, this);
    m_cancel->setToolTip(u"Отказаться от выполнения операции"_s);
    connect(m_ok, &QPushButton::clicked, this, &AskLoadBIK::accepted);
    connect(m_cancel, &QPushButton::clicked, this, &AskLoadBIK::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet);
    layout->addLayout(buttons);
}

// The load window goes first, while the members its loadFinished handler uses still exist. The 0
// sent afterwards has no effect if a date was already answered.
AskLoadBIK::~AskLoadBIK()
{
    // Closing with a load running cancels it (the window waits for its worker).
    delete m_load.data();
    finish(0);
}

void AskLoadBIK::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The font is scaled on the first show only, and the fit comes after it because scaling
    // changes the space the texts need.
    if (!m_font.isInited() && AnyFontClass::programScale() != AnyFontClass::BaseScale)
        m_font.init(this, AnyFontClass::programScale());
    ContentFit::fit(this);
}

// Closing by the title bar comes here too, through QDialog's close event, so that is also held off
// while a load runs.
void AskLoadBIK::reject()
{
    // While a load runs its own window's "Отменить" stops it.
    if (m_load)
        return;
    finish(0);
    QDialog::reject();
}

// This method hides the QDialog signal of the same name, so QDialog::accept() below does not run
// it again.
void AskLoadBIK::accepted()
{
    if (m_load)
        return;
    BikLoadDialog::Source source = BikLoadDialog::Source::Web;
    QString fileName;
    if (m_sheet->currentIndex() == 1) {
        source = BikLoadDialog::Source::File;
        fileName = m_fileName;
        if (fileName.isEmpty())
            fileName = QFileDialog::getOpenFileName(this, u"Укажите файл с справочником БИК ..."_s, QDir::homePath(),
                                                    u"Справочник БИК (*.xml);;Все файлы (*.*)"_s);
        // Leaving the file dialog without a choice ends the whole dialog with 0; it does not go
        // back to the tabs.
        if (fileName.isEmpty()) {
            finish(0);
            QDialog::reject();
            return;
        }
    }
    setWindowTitle(u"Загрузка справочника БИК ..."_s);
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);

    m_load = new BikLoadDialog(source, fileName, this);
    // deleteLater() is needed because this handler runs inside the load window's own signal. The
    // date is answered before the dialog closes, so the destructor's 0 comes too late to count.
    connect(m_load, &BikLoadDialog::loadFinished, this, [this](const BikLoadResult &result) {
        m_load->deleteLater();
        m_load = nullptr;
        finish(result.date);
        QDialog::accept();
    });
    m_load->start();
}

void AskLoadBIK::finish(DayNumber date)
{
    if (m_finished)
        return;
    // Set before the call, so a callback that closes or deletes this dialog cannot cause a second
    // answer.
    m_finished = true;
    if (m_done)
        m_done(date);
}
