/*
 * Builds the program's information window: contact links and system facts, a list of components, a
 * list of database tables and a page for another program. setUp() creates the tab widget and fills
 * its pages through the build methods; the component list is completed later, when a background
 * job has looked for LibreOffice. Link labels carry their target in a property, and eventFilter()
 * watches their mouse events and passes a left press to pressLink(). centre() places the window,
 * first from the event loop and again when the screen changes.
 */
#include "core/ui/about.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "core/datadictionary.h"
#include "core/makeraddresses.h"
#include "core/ui/headinglabel.h"
#include "core/ui/windowtables.h"
#include "core/vesk.h"
#include "platform/filehelpers.h"
#include "platform/picture.h"
#include "platform/ui/launcher.h"
#include "platform/ui/shellopen.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char LinkKind[] = "mervoLinkKind";   // "mail" or the address to open

// The columns come from the headers, so a caller must fill as many cells in a row as it passes
// headers.
QTableWidget *makeList(const QStringList &headers, QWidget *parent)
{
    auto *list = new QTableWidget(0, int(headers.size()), parent);
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAlternatingRowColors(true);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// The item has no owner yet; setItem() hands it to the table widget, which then deletes it.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// A QLabel draws its text in the WindowText colour. palette() gives a read-only reference, hence
// the changed copy.
void paintLink(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

About::About(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::OneWindow);
    setKeepsPlace(false);
    setHelpTopic(u"About.htm"_s);
}

About::~About() = default;

bool About::setUp()
{
    setCaption(u"О программе ..."_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingLabel(u"Orlam «Кирлепа»"_s, 1.5, this));
    bool ok = false;
    // A first parameter that is not a whole number counts as build 0; "412" gives 412.
    const int build = param(0).trimmed().toInt(&ok);
    m_buildDate = new QLabel(AboutInfo::buildDateLine(ok ? build : 0), this);
    layout->addWidget(m_buildDate);

    // The pages take m_tabs as their parent, so it has to exist before the build methods run. The
    // tooltips go by index and depend on the order of the addTab() calls.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildParameters(), u" Параметры "_s);
    m_tabs->setTabToolTip(0, u"Контактные реквизиты разработчика и ресурсы программы"_s);
    m_tabs->addTab(buildComponents(), u" Компоненты "_s);
    m_tabs->setTabToolTip(1, u"Описание компонент программы"_s);
    m_tabs->addTab(buildTables(), u" База Данных "_s);
    m_tabs->setTabToolTip(2, u"Описание списков БД программы"_s);
    m_tabs->addTab(buildOtherProgram(), u" Dovra "_s);
    layout->addWidget(m_tabs, 1);

    const QFontMetrics fm(font());
    // The size follows the font but does not fall below the size hint: with characters of 7 by 16
    // pixels it is 770 by 544, and a hint of 800 by 500 makes that 800 by 544.
    resize(QSize(fm.averageCharWidth() * 110, fm.height() * 34).expandedTo(sizeHint()));
    // Queued, so it runs from the event loop after setUp() has returned instead of in the middle
    // of the set-up.
    QMetaObject::invokeMethod(this, &About::centre, Qt::QueuedConnection);
    return true;
}

QWidget *About::buildParameters()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);

    auto *internet = new QGroupBox(u" INTERNET "_s, page);
    auto *grid = new QGridLayout(internet);
    // Without a registered "SendEMail" the two mail labels are shown disabled, and eventFilter()
    // then ignores them.
    const bool mail = Launcher::instance().isRegistered(u"SendEMail"_s);
    const QString support = MakerAddresses::supportAddress().value();
    struct Link { QString caption; QString text; QString kind; bool enabled; };
    const Link links[] = {
        {u"Общие вопросы"_s, support, u"mail"_s, mail},
        {u"Тех. поддержка"_s, support, u"mail"_s, mail},
        {u"Telegram"_s, MakerAddresses::messengerLink().value(), MakerAddresses::messengerLink().value(), true},
        {u"Адрес сервера"_s, MakerAddresses::webSite().value(), MakerAddresses::webSite().value(), true},
    };
    int row = 0;
    for (const Link &l : links) {
        grid->addWidget(new QLabel(l.caption, internet), row, 0);
        auto *link = new QLabel(l.text, internet);
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        // pressLink() reads this back: "mail" starts the mail procedure, any other text is opened
        // as an address.
        link->setProperty(LinkKind, l.kind);
        link->setEnabled(l.enabled);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        grid->addWidget(link, row++, 1);
        m_links.append(link);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(internet);

    auto *info = new QGroupBox(u" Информация "_s, page);
    auto *infoLayout = new QVBoxLayout(info);
    for (const QString &line : {u"На нашем сервере в Internet Вы можете"_s, u"-  обновить версию программы Orlam;"_s,
                                u"-  загрузить справочник кодов банков (БИК);"_s, u"-  подписаться на рассылку новостей;"_s,
                                u"-  узнать о других наших программах;"_s, u"-  получить дополнительную информацию;"_s})
        infoLayout->addWidget(new QLabel(line, info));
    layout->addWidget(info);

    auto *system = new QGridLayout;
    // The size and the folder shown below are both read from the file that holds Vesk; QFileInfo
    // gives size 0 when it does not exist.
    const QString database = DataDictionary::filePath(Vesk::table());
    const QList<std::pair<QString, QString>> values{
        {u"Размер БД"_s, AboutInfo::databaseSizeText(QFileInfo(database).size())},
        {u"Операционная система"_s, AboutInfo::systemText()},
        {u"Имя пользователя"_s, AboutInfo::userName()},
        {u"Каталог ТМР"_s, GetTempFolder()},
        {u"Программа"_s, QCoreApplication::applicationFilePath()},
        {u"Каталог Базы Данных"_s, QFileInfo(database).absolutePath()},
        {u"Текущая дата"_s, AboutInfo::workDateText(GetWorkDate())},
    };
    row = 0;
    for (const auto &[label, value] : values) {
        system->addWidget(new QLabel(label, page), row, 0);
        auto *v = new QLabel(value, page);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        system->addWidget(v, row++, 1);
        // Kept with its caption so that systemValue() can find the text shown.
        m_system.append({label, v});
    }
    system->setColumnStretch(1, 1);
    layout->addLayout(system);
    layout->addStretch(1);
    return page;
}

QWidget *About::buildComponents()
{
    m_components = makeList({u"Имя файла"_s, u"Название"_s, u"Версия"_s, u"Описание"_s, u"Авторские права"_s,
                             u"Проект"_s, u"Производитель"_s, u"Торговая марка"_s, u"Примечание"_s},
                            m_tabs);
    for (const AboutInfo::Component &c : AboutInfo::components(ProgramStartUp::installationFacts()))
        addComponent(c);
    m_components->resizeColumnsToContents();
    // LibreOffice is asked for on a worker, so the window opens at once.
    QPointer<About> self(this);
    // The window can be gone before the worker is done; the QPointer is then null and the result
    // is dropped. An empty result adds no row, but the list still counts as complete.
    BackgroundJob::run<std::optional<AboutInfo::Component>>(
        [] { return AboutInfo::libreOffice(); },
        [self](std::optional<AboutInfo::Component> c) {
            if (!self)
                return;
            if (c) {
                self->addComponent(*c);
                self->m_components->resizeColumnsToContents();
            }
            self->m_componentsComplete = true;
        });
    return m_components;
}

void About::addComponent(const AboutInfo::Component &c)
{
    const int row = m_components->rowCount();
    m_components->insertRow(row);
    const QString texts[] = {c.fileName, c.name, c.version, c.description, c.copyright,
                             c.project, c.maker, c.trademark, c.note};
    // The texts follow the nine headers set in buildComponents(); a column added there needs a
    // text here and a higher limit.
    for (int col = 0; col < 9; ++col)
        m_components->setItem(row, col, cell(texts[col]));
}

QWidget *About::buildTables()
{
    m_tables = makeList({u"Наименование списка"_s, u"Записей"_s, u"1 запись (Byte)"_s, u"Размер (KByte)"_s}, m_tabs);
    TableManagers *tables = WindowTables::of(*this);
    std::unique_ptr<TableManagers> own;
    // The list keeps only formatted texts, so managers made here can close their tables when the
    // method returns.
    if (!tables) {
        own = std::make_unique<TableManagers>();
        tables = own.get();
    }
    static const Picture records = Picture::parse(u"n-12b");
    static const Picture length = Picture::parse(u"n-14");
    static const Picture size = Picture::parse(u"n-18.3");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (const AboutInfo::TableRow &r : AboutInfo::tableRows(*tables)) {
        const int row = m_tables->rowCount();
        m_tables->insertRow(row);
        m_tables->setItem(row, 0, cell(r.name));
        m_tables->setItem(row, 1, cell(records.formatInt(r.records).trimmed(), right));
        m_tables->setItem(row, 2, cell(length.formatInt(r.recordLength).trimmed(), right));
        // Kilobytes come as whole thousandths, so 1536 stands for 1.536. Trimming drops any
        // padding of the picture and leaves the placing to the right alignment.
        m_tables->setItem(row, 3, cell(size.formatInt(r.kilobytesThousandths(), 3).trimmed(), right));
    }
    m_tables->resizeColumnsToContents();
    return m_tables;
}

QWidget *About::buildOtherProgram()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    auto *title = new HeadingLabel(u"Tarv Kavo Xol"_s, 1.5, page);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addStretch(1);
    return page;
}

// Searches by the exact caption shown on the page; an unknown one gives an empty string.
QString About::systemValue(const QString &label) const
{
    for (const auto &[name, value] : m_system)
        if (name == label)
            return value->text();
    return {};
}

void About::centre()
{
    if (QMdiSubWindow *sub = subWindow()) {
        // Half the spare space goes on each side: a window 600 wide in an area 800 wide moves to x
        // = 100. For a window larger than the area the result would be negative, and max() holds
        // it at 0 so that the top left corner stays in view.
        if (QMdiArea *area = sub->mdiArea())
            sub->move(std::max(0, (area->viewport()->width() - sub->width()) / 2),
                      std::max(0, (area->viewport()->height() - sub->height()) / 2));
        return;
    }
    // rect().center() is the middle counted from the window's own corner. On an available area of
    // 1920 by 1040 at the origin, a window of 800 by 600 moves to 560, 220.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void About::showEvent(QShowEvent *event)
{
    // Columns fit their texts in the face of the program's scale, which is
    // applied after the set-up.
    m_components->resizeColumnsToContents();
    m_tables->resizeColumnsToContents();
    WindowProcedure::showEvent(event);
}

void About::screenChanged()
{
    centre();
}

void About::pressLink(QLabel *link)
{
    const QString kind = link->property(LinkKind).toString();
    if (kind == u"mail"_s)
        Launcher::instance().start(u"SendEMail"_s, MakerAddresses::supportMailParams());
    else
        ShellOpen(kind);
}

bool About::eventFilter(QObject *watched, QEvent *event)
{
    auto *link = qobject_cast<QLabel *>(watched);
    if (link && m_links.contains(link) && link->isEnabled()) {
        switch (event->type()) {
        case QEvent::Enter:
            paintLink(link, Qt::blue);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                pressLink(link);
                // A left press is used up here; entering and releasing only recolour the label and
                // go on to the base class.
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            paintLink(link, Qt::red);
            break;
        default:
            break;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}
