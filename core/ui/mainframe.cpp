/*
 * Builds the main window around one MDI area and runs its commands. Commands are QActions kept by
 * control name in m_actions; they start a launcher procedure, do work of the frame in
 * runCommand(), or switch one of its looks. Those looks live in flags which readState() fills from
 * the settings, the apply methods carry to the widgets and writeState() stores. The constructor
 * must make the actions before it reads the state, because reading sets their check marks. kill()
 * does the final saving once, whether closeEvent() or the destructor reaches it first.
 */
#include "mainframe.h"

#include <optional>

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/makeraddresses.h"
#include "core/ui/frametabbar.h"
#include "core/ui/mainclosenotify.h"
#include "platform/errormanager.h"
#include "platform/picture.h"
#include "platform/settings.h"
#include "platform/workdate.h"
#include "platform/ui/defaultprinter.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/helpwindow.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/shellopen.h"
#include "platform/ui/windowplacement.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ProcedureName = u"Main"_s;
const QString HelpTopic = u"MainMenu.htm"_s;
// Indexed by step - 1: step 1 is 70 percent, step 4 is 100 and step 9 is 150.
constexpr int Percent[Main::ScaleSteps] = {70, 85, 90, 100, 110, 115, 130, 140, 150};

// Frame values: texts, a missing one reading 0.
Setting<int> frameValue(const char *name)
{
    return Setting<int>{QString::fromLatin1(name), 0};
}

// Settings are written through to their file: leave alone what holds the
// value already, so a start and a close that change nothing write nothing.
void store(const Setting<int> &setting, int value)
{
    // The exists() test matters for 0: a missing setting reads 0 as well, and without the test
    // that value would never be written.
    if (!setting.exists() || setting.value() != value)
        setting.setValue(value);
}

using MakerAddresses::messengerLink;
using MakerAddresses::webSite;

// The toolbar names the icon theme lacked when the frame last looked, as
// "<theme>|<name>,<name>". A name the theme lacks is looked for in every
// theme it inherits, which takes longer than building the rest of the frame:
// such buttons take their own picture at once, and the frame looks again
// once it is on the screen.
Setting<QString> themeMissesSetting()
{
    return Setting<QString>{u"IconThemeMisses"_s, QString()};
}

// The names remembered for the current theme; nullopt when it was never looked at.
std::optional<QStringList> knownThemeMisses()
{
    // Stored "T|x,y" under theme T gives the names x and y. "T|" gives an empty list, meaning the
    // theme was looked at and lacks nothing, which differs from nullopt. An entry for another
    // theme counts as never looked at.
    const QString stored = themeMissesSetting().value();
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 0 || stored.left(bar) != QIcon::themeName())
        return std::nullopt;
    return stored.mid(bar + 1).split(u',', Qt::SkipEmptyParts);
}

QIcon themeIcon(const QString &name, const QString &fallback = {})
{
    const QString own = fallback.isEmpty() ? FrameMenu::fallbackIcon(name) : fallback;
    // Names of the program's own ("mervo-...") are in no theme: looking for
    // them there would read every inherited theme for nothing. The own
    // picture is made only when it is needed.
    if (!own.isEmpty() && name.startsWith(u"mervo-"_s))
        return QIcon(own);
    // Without an own picture the theme is the only source, so the search for the name is skipped
    // and fromTheme() is asked directly.
    if (own.isEmpty() || QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QIcon(own);
}

QList<QKeySequence> keySequences(const QString &shortcut)
{
    QList<QKeySequence> keys;
    // One shortcut text may stand for several key sequences, and all of them trigger the action.
    for (const QString &s : FrameMenu::shortcutsFor(shortcut))
        keys.append(QKeySequence(s, QKeySequence::PortableText));
    return keys;
}

// The dynamic property that holds an action's icon name until its menu first opens.
constexpr char PendingIconProperty[] = "mervoPendingIcon";

void loadPendingIcons(QMenu *menu)
{
    // Covers this menu's own actions, including the entries that open submenus, but does not go
    // down into the submenus.
    for (QAction *a : menu->actions()) {
        const QString name = a->property(PendingIconProperty).toString();
        if (name.isEmpty())
            continue;
        a->setIcon(themeIcon(name));
        // Setting an invalid QVariant removes the property, so later openings of the menu skip
        // this action.
        a->setProperty(PendingIconProperty, QVariant());
    }
}

QMenu *addHeading(QMenu *menu, const QString &title)
{
    QMenu *sub = menu->addMenu(title);
    return sub;
}

} // namespace

int Main::validStep(int step)
{
    // A step outside the range, such as 0, becomes the default step instead of being clamped to
    // the nearest end.
    return step >= 1 && step <= ScaleSteps ? step : DefaultStep;
}

int Main::percentOfStep(int step)
{
    // validStep() keeps the index inside the table for whatever number is passed.
    return Percent[validStep(step) - 1];
}

QString Main::scaleText(int percent)
{
    // Static, so the picture is parsed once and reused on later calls.
    static const Picture picture = Picture::parse(u"n_6~ %~b");
    return picture.formatInt(percent);
}

QString Main::versionText(DayNumber buildDate)
{
    return u"Версия Orlam от "_s + DayNumbers::toDate(buildDate).toString(u"dd.MM.yyyy"_s) + u" г."_s;
}

Main::Main(DayNumber buildDate, FrameInitializer initializer, QWidget *parent)
    : QMainWindow(parent), m_buildDate(buildDate), m_initializer(std::move(initializer))
{
    // 1. The frame's name in the error manager.
    ErrorManager::instance().pushProcedure(ProcedureName);
    setObjectName(ProcedureName);

    // 2-6. The data the frame shows: a new database when there is none, the
    // current setting variant, the default firm, the default period.
    FrameInitData data;
    // Without an initializer `data` keeps its defaults, and the code below copes with an absent
    // period.
    if (m_initializer)
        data = m_initializer();
    // Kept so that checkScreenWidth() reacts only to a later change. It stays as it was if there
    // is no screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_screenWidth = screen->geometry().width();
    const int storedScale = frameValue("AnyWinScale").value();
    // The program scale is the step plus 7, so a scale of 11 is step 4, or 100 percent. Mode 0
    // sets the font before the menus and labels exist; the call with mode 1 further down updates
    // those as well.
    ApplyWindowScale(AnyFontClass::validScale(storedScale) - 7, 0);

    showFirmCaption(data.defaultFirmName);
    setWindowIcon(QIcon(u":/icons/orlam.svg"_s));
    // An explicit start date wins over the period code, and a missing code counts as 0.
    const DayNumber start = data.periodStart ? *data.periodStart : PeriodStartDate(data.periodCode.value_or(0));
    store(frameValue("DateStart"), start);
    store(frameValue("DateEnd"), GetWorkDate());

    m_area = new QMdiArea(this);
    m_area->setObjectName(u"MdiArea"_s);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A closed window hands over to the one the user was in before it.
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The tab bar is given the area, so the area has to be made first.
    m_tabBar = new FrameTabBar(m_area, this);
    auto *central = new QWidget(this);
    m_centralLayout = new QVBoxLayout(central);
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    m_centralLayout->setSpacing(0);
    m_centralLayout->addWidget(m_tabBar);
    m_centralLayout->addWidget(m_area, 1);
    setCentralWidget(central);
    // Besides giving the launcher its area, this lets refreshFrameCaption() find the frame. The
    // destructor withdraws it.
    Launcher::instance().setMdiArea(m_area);

    buildMenus();
    buildToolBar();
    buildStatusBar();

    // 7. The looks kept in the settings.
    readState();
    // buildToolBar() has already laid the bar out, so it is done again only when the settings ask
    // for a hidden or a small one.
    if (!m_fb || m_fm)
        applyToolBar();
    if (m_ff)
        applyFlatButtons();

    // 8. Size limit, scale, version.
    setMinimumSize(412, 210);
    // Run again in mode 1 now that the scale items, the scale label and the menu bar are there to
    // be updated.
    ApplyWindowScale(AnyFontClass::programScale() - 7, 1);
    m_versionLabel->setText(versionText(m_buildDate));

    // 9. The shutdown watcher: a desktop log-out or shutdown closes the
    // program as notification 514 does.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { postNotification(this, Notify::MainClose); });
    // Paired with the nullptr call in kill(), which removes the handler before the frame goes.
    setMainWindowForNotify(this);

    // 10. The frame's place.
    resize(1024, 700);
    // The size set just before remains wherever this call does not change it.
    WindowPlacement::FetchWindow(ProcedureName, this);

    // 11. The tab bar.
    applyTabSettings();

    m_screenTimer = new QTimer(this);
    m_screenTimer->setInterval(1000);
    // screen() is asked anew at each tick, so moving the frame to a monitor of another width
    // counts as a change too.
    connect(m_screenTimer, &QTimer::timeout, this, [this] {
        if (QScreen *s = screen())
            checkScreenWidth(s->geometry().width());
    });
    m_screenTimer->start();
    // Disables from the start the commands whose procedure is not registered.
    refreshCommands();
    connect(this, &Main::firstPainted, this, &Main::checkThemeIcons);
}

void refreshFrameCaption()
{
    // The frame is found as the top-level window of the launcher's area. With no area, or an area
    // inside some other window, nothing happens.
    if (QMdiArea *area = Launcher::instance().mdiArea())
        if (auto *frame = qobject_cast<Main *>(area->window()))
            frame->refreshCaption();
}

void Main::showFirmCaption(const QString &firmName)
{
    const QString firm = firmName.trimmed();
    // A firm "X" gives "Orlam -> (X)"; an empty or blank name gives plain "Orlam".
    setWindowTitle(firm.isEmpty() ? u"Orlam"_s : u"Orlam -> ("_s + firm + u')');
}

void Main::refreshCaption()
{
    // The whole initializer runs again, though only the firm name is taken from its result, so it
    // must bear being called repeatedly.
    if (m_initializer)
        showFirmCaption(m_initializer().defaultFirmName);
}

Main::~Main()
{
    // For a frame destroyed without having been closed; after a normal close this returns at once.
    kill();
    // Withdrawn only if it is still this frame's area, so one set by another frame is left in
    // place.
    if (Launcher::instance().mdiArea() == m_area)
        Launcher::instance().setMdiArea(nullptr);
}

QAction *Main::action(const QString &control) const
{
    // An unknown control gives null, so callers must either know the name or test the result.
    return m_actions.value(control);
}

QAction *Main::addCommand(QMenu *menu, const FrameMenu::Command &command)
{
    // An empty control name stands for a separator, which has no action to return.
    if (command.control.isEmpty()) {
        menu->addSeparator();
        return nullptr;
    }
    QString text = command.text;
    if (command.control == u"GETNEWVERSION"_s)
        text += webSite().value();
    // The text after the tab only shows the key; setShortcuts() below makes it work.
    if (!command.shortcut.isEmpty())
        text += u'\t' + FrameMenu::shortcutText(command.shortcut);
    QAction *a = menu->addAction(text);
    a->setObjectName(command.control);
    // Menu icons are looked up in the theme when their menu first opens:
    // a start that never opens a menu does not pay for them.
    if (!command.icon.isEmpty())
        a->setProperty(PendingIconProperty, command.icon);
    if (!command.shortcut.isEmpty())
        a->setShortcuts(keySequences(command.shortcut));
    if (!command.hint.isEmpty())
        a->setStatusTip(command.hint);
    m_actions.insert(command.control, a);
    if (!command.procedure.isEmpty()) {
        // Remembered so that refreshCommands() can enable the action by whether its procedure is
        // registered.
        m_procedureOf.insert(a, command.procedure);
        // Copied for the handler, because `command` is a reference that may not outlive the
        // building of the menus.
        const QString procedure = command.procedure;
        const QStringList params = command.params;
        connect(a, &QAction::triggered, this, [this, procedure, params] { startProcedure(procedure, params); });
    } else {
        const QString control = command.control;
        connect(a, &QAction::triggered, this, [this, control] { runCommand(control); });
    }
    return a;
}

void Main::buildMenus()
{
    QMenuBar *bar = menuBar();
    const QList<FrameMenu::Menu> menus = FrameMenu::menus();
    for (const FrameMenu::Menu &m : menus) {
        QMenu *menu = bar->addMenu(m.title);
        menu->setObjectName(m.control);
        if (!m.hint.isEmpty())
            menu->menuAction()->setStatusTip(m.hint);
        for (const FrameMenu::Command &c : m.items)
            addCommand(menu, c);
        // The enabled states are brought up to date each time the menu is about to open, since
        // procedures may have been registered meanwhile.
        connect(menu, &QMenu::aboutToShow, this, &Main::refreshCommands);
        connect(menu, &QMenu::aboutToShow, menu, [menu] { loadPendingIcons(menu); });
    }
    QMenu *window = bar->addMenu(u"&Окно"_s);
    window->setObjectName(u"WINDOW"_s);
    buildWindowMenu(window);
    connect(window, &QMenu::aboutToShow, this, &Main::refreshCommands);
    connect(window, &QMenu::aboutToShow, window, [window] { loadPendingIcons(window); });

    const FrameMenu::Menu help = FrameMenu::helpMenu();
    QMenu *helpMenu = bar->addMenu(help.title);
    helpMenu->setObjectName(help.control);
    for (const FrameMenu::Command &c : help.items)
        addCommand(helpMenu, c);
    connect(helpMenu, &QMenu::aboutToShow, this, &Main::refreshCommands);
    connect(helpMenu, &QMenu::aboutToShow, helpMenu, [helpMenu] { loadPendingIcons(helpMenu); });
}

void Main::buildWindowMenu(QMenu *menu)
{
    const QList<FrameMenu::Command> commands = FrameMenu::windowMenuCommands();
    // Picks one command by its control name, so the order of the calls below, not that of the
    // list, sets the menu's order. A name not in the list adds nothing.
    auto command = [&](const QString &control) {
        for (const FrameMenu::Command &c : commands)
            if (c.control == control)
                return addCommand(menu, c);
        return static_cast<QAction *>(nullptr);
    };
    // Makes a checkable item and records it by name. The callers connect to triggered, which
    // setChecked() does not emit, so the apply methods can set the marks without starting
    // themselves again.
    auto toggle = [this](QMenu *m, const QString &control, const QString &text, const QString &hint) {
        QAction *a = m->addAction(text);
        a->setObjectName(control);
        a->setCheckable(true);
        if (!hint.isEmpty())
            a->setStatusTip(hint);
        m_actions.insert(control, a);
        return a;
    };

    command(u"VIRIR"_s);
    menu->addSeparator();
    for (const QString &c : {u"UNDO"_s, u"CUT"_s, u"COPY"_s, u"PASTE"_s})
        command(c);
    menu->addSeparator();

    QMenu *buttons = addHeading(menu, u"ПАНЕЛЬ КНОПОК"_s);
    buttons->setObjectName(u"BUTTONS"_s);
    connect(toggle(buttons, u"LOC:FB"_s, u"Кнопки в меню"_s, u"Включить / выключить кнопки"_s), &QAction::triggered, this,
            [this](bool on) { m_fb = on; applyToolBar(); });
    connect(toggle(buttons, u"LOC:FF"_s, u"Плоские кнопки"_s, u"Отобразить кнопки плоскими"_s), &QAction::triggered, this,
            [this](bool on) { m_ff = on; applyFlatButtons(); });
    connect(toggle(buttons, u"LOC:FM"_s, u"Маленькие кнопки"_s, u"Уменьшить размер кнопок"_s), &QAction::triggered, this,
            [this](bool on) { m_fm = on; applyToolBar(); });

    QMenu *tasks = addHeading(menu, u"ПАНЕЛЬ ЗАДАЧ"_s);
    tasks->setObjectName(u"TASKS"_s);
    connect(toggle(tasks, u"LOC:FZ"_s, u"Панель"_s, {}), &QAction::triggered, this,
            [this](bool on) { m_fz = on; applyTabSettings(); });
    connect(toggle(tasks, u"LOC:TABTOP"_s, u"Внизу"_s, {}), &QAction::triggered, this,
            [this](bool on) { m_tabTop = on; applyTabSettings(); });
    tasks->addSeparator();
    // The five items in menu order set the stored styles 2, 1, 0, 3, 4.
    auto *styles = new QActionGroup(this);
    const QStringList styleTexts{u"По умолчанию"_s, u"Черно-белая"_s, u"Цветная"_s, u"Квадратная"_s, u"Рамочная"_s};
    const int styleValue[5] = {2, 1, 0, 3, 4};
    for (int i = 0; i < 5; ++i) {
        QAction *a = toggle(tasks, u"TABSTYLE%1"_s.arg(i), styleTexts.at(i), {});
        styles->addAction(a);
        // Lets applyTabSettings() find the item to check by its stored style, as the item's
        // position differs from it.
        a->setData(styleValue[i]);
        m_tabStyleActions.append(a);
        const int value = styleValue[i];
        connect(a, &QAction::triggered, this, [this, value] { m_tabStyle = value; applyTabSettings(); });
    }

    QMenu *scale = addHeading(menu, u"МАСШТАБ"_s);
    scale->setObjectName(u"SCALE"_s);
    scale->menuAction()->setStatusTip(u"Масштаб окон для работы"_s);
    // Set on the action that opens the submenu. That action belongs to the window menu, so the
    // icon is loaded when the window menu opens.
    scale->menuAction()->setProperty(PendingIconProperty, u"zoom-original"_s);
    auto *steps = new QActionGroup(this);
    for (int step = 1; step <= ScaleSteps; ++step) {
        // Padded to three places, so " 70%" lines up with "100%".
        const QString text = u"%1%"_s.arg(percentOfStep(step), 3);
        QAction *a = toggle(scale, u"WINS%1"_s.arg(step), text, {});
        steps->addAction(a);
        m_scaleActions.append(a);
        connect(a, &QAction::triggered, this, [this, step] { ApplyWindowScale(step, 1); });
    }
    menu->addSeparator();
    connect(toggle(menu, u"LOC:FS"_s, u"Прокрутка"_s, {}), &QAction::triggered, this, [this](bool on) { m_fs = on; });
    connect(toggle(menu, u"GLO:BLOCKMULTI"_s, u"Запрет повторов"_s, {}), &QAction::triggered, this,
            [](bool on) { WindowRegistry::instance().setBlockMulti(on); });
    menu->addSeparator();
    command(u"TILE"_s);
    command(u"CASCADE"_s);
    command(u"ARRANGE"_s);
    // This state lives in the window registry rather than in a flag of the frame, so the mark is
    // read from there at each opening.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_actions.value(u"GLO:BLOCKMULTI"_s)->setChecked(WindowRegistry::instance().blockMulti());
    });
}

void Main::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"MenuButton"_s);
    m_toolBar->setWindowTitle(u"Панель кнопок"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // With this action hidden and the context menu off, Qt's own menu for hiding toolbars is not
    // offered; the bar is switched by LOC:FB, which keeps m_fb true to what is shown.
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // A theme never looked at gives an empty list, so the names are then looked up in the theme
    // while the bar is built.
    const QStringList misses = knownThemeMisses().value_or(QStringList());
    for (const FrameMenu::ToolButton &b : FrameMenu::toolButtons()) {
        const QString own = u":/icons/"_s + b.fallback;
        QAction *a = m_toolBar->addAction(misses.contains(b.icon) ? QIcon(own) : themeIcon(b.icon, own), QString());
        a->setObjectName(b.control);
        a->setToolTip(b.tip);
        m_actions.insert(b.control, a);
        // Must keep the order of FrameMenu::toolButtons(), because checkThemeIcons() walks both
        // lists by the same index.
        m_toolActions.append(a);
        if (!b.procedure.isEmpty()) {
            m_procedureOf.insert(a, b.procedure);
            const QString procedure = b.procedure;
            const QStringList params = b.params;
            connect(a, &QAction::triggered, this, [this, procedure, params] { startProcedure(procedure, params); });
        } else {
            const QString target = b.actsAs;
            // The menu action is looked up when the button is pressed, and a missing or disabled
            // one makes the press do nothing.
            connect(a, &QAction::triggered, this, [this, target] {
                if (QAction *menuItem = action(target); menuItem && menuItem->isEnabled())
                    menuItem->trigger();
            });
        }
    }
    applyToolBar();
    applyFlatButtons();
}

void Main::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    m_scaleLabel = new QLabel(bar);
    m_scaleLabel->setObjectName(u"ScaleZone"_s);
    m_versionLabel = new QLabel(bar);
    m_versionLabel->setObjectName(u"VersionZone"_s);
    // Permanent widgets stay visible while the hints of menu items pass through the status bar as
    // temporary messages.
    bar->addPermanentWidget(m_scaleLabel);
    bar->addPermanentWidget(m_versionLabel);
}

void Main::refreshCommands()
{
    const Launcher &launcher = Launcher::instance();
    // This pass goes first, since the toolbar pass below copies the enabled state of the menu
    // actions it sets.
    for (auto it = m_procedureOf.cbegin(); it != m_procedureOf.cend(); ++it)
        it.key()->setEnabled(launcher.isRegistered(it.value()));
    // Toolbar buttons that act as a menu item follow it.
    for (const FrameMenu::ToolButton &b : FrameMenu::toolButtons())
        if (!b.actsAs.isEmpty())
            if (QAction *target = action(b.actsAs))
                action(b.control)->setEnabled(target->isEnabled());
}

void Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again later, for instance when the frame is hidden and shown; the welcome
    // window opens on the first one only.
    if (m_welcomeStarted)
        return;
    m_welcomeStarted = true;
    // Run from the event loop, after this show event has been handled. The build date travels as
    // the text of its day number.
    QTimer::singleShot(0, this, [this] { m_welcome = Launcher::instance().start(u"Info"_s, {QString::number(m_buildDate)}); });
}

void Main::closeWelcome()
{
    // Clearing the pointer makes this a single notice: the first command posts it and later ones
    // find nothing to close.
    if (m_welcome) {
        postNotification(m_welcome, Notify::WelcomeClose);
        m_welcome = nullptr;
    }
}

void Main::startProcedure(const QString &procedure, const QStringList &params)
{
    closeWelcome();
    QStringList texts = params;
    // A parameter equal to the build date marker is replaced by the actual day number, as the
    // command tables hold fixed texts only.
    for (QString &t : texts)
        if (t == QLatin1StringView(FrameMenu::BuildDateParam))
            t = QString::number(m_buildDate);
    // The mail parameters replace the command's own list completely.
    if (procedure == u"SendEMail"_s)
        texts = MakerAddresses::supportMailParams();
    // The procedure may have gone since the states were last refreshed, so they are refreshed now
    // and nothing is started.
    if (!Launcher::instance().isRegistered(procedure)) {
        refreshCommands();
        return;
    }
    Launcher::instance().start(procedure, texts);
}

void Main::runCommand(const QString &control)
{
    closeWelcome();
    if (control == u"PRINTSETUP"_s) {
        DefaultPrinter::setUp(this);
    } else if (control == u"EXTM"_s) {
        // Goes through closeEvent(), so a window that stays open can still stop the program from
        // ending.
        close();
    } else if (control == u"ITEM57"_s) {
        HelpWindow::showTopic(HelpTopic);
    } else if (control == u"GETNEWVERSION"_s) {
        ShellOpen(webSite().value());
    } else if (control == u"ASKICQ"_s) {
        ShellOpen(messengerLink().value());
    } else if (control == u"TILE"_s) {
        m_area->tileSubWindows();
    } else if (control == u"CASCADE"_s) {
        m_area->cascadeSubWindows();
    } else if (control == u"ARRANGE"_s) {
        arrangeIcons();
    } else {
        // Controls not named above end here. editAction() takes one it does not know either as a
        // paste.
        editAction(control);
    }
}

void Main::editAction(const QString &control)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Spin boxes and combo boxes keep their text in an inner line edit, which has the editing
    // slots. A combo box that cannot be edited has none, and the command then does nothing.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        focus = spin->findChild<QLineEdit *>();
    else if (auto *combo = qobject_cast<QComboBox *>(focus))
        focus = combo->lineEdit();
    if (!focus)
        return;
    const char *slot = control == u"UNDO"_s ? "undo" : control == u"CUT"_s ? "cut" : control == u"COPY"_s ? "copy" : "paste";
    // Called by slot name, so line edits and text editors both work without a cast. A widget that
    // has no such slot is left unchanged.
    QMetaObject::invokeMethod(focus, slot);
}

void Main::arrangeIcons()
{
    // Iconised windows in a row along the bottom of the client area.
    int x = 0;
    const int bottom = m_area->viewport()->height();
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        // In a viewport 600 high, two windows of 160 x 30 go to (0, 570) and (160, 570).
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void Main::ApplyWindowScale(int step, int mode)
{
    // Everything below relies on a valid step. Mode 0 sets the font alone; mode 1 also updates the
    // check mark, the label and the menu bar.
    step = validStep(step);
    AnyFontClass::setProgramScale(step + 7);
    AnyFontClass::setAppFont(AnyFontClass::programScale(), mode == 0);
    if (mode == 1) {
        // The list is empty until the menus are built, so the index is tested before use.
        if (step - 1 < m_scaleActions.size())
            m_scaleActions.at(step - 1)->setChecked(true);
        if (m_scaleLabel)
            m_scaleLabel->setText(scaleText(percentOfStep(step)));
        if (menuBar())
            menuBar()->setFont(AnyFontClass::scaledFont(AnyFontClass::programScale()));
    }
}

void Main::readState()
{
    // Stored the other way round: 0, which a missing setting also reads, gives 1 and shows the
    // bar, while 1 gives 0 and hides it. TaskBar works the same way.
    m_fb = 1 - frameValue("MenuButton").value() != 0;
    m_fm = frameValue("SmallButton").value() != 0;
    m_ff = frameValue("FlatButton").value() != 0;
    m_fz = 1 - frameValue("TaskBar").value() != 0;
    m_tabTop = frameValue("TabTop").value() == 1;
    const int style = frameValue("TabStyle").value();
    // A stored style outside 0 to 4 falls back to 0.
    m_tabStyle = style >= 0 && style <= 4 ? style : 0;
    m_fs = frameValue("ScrollMenu").value() != 0;
    WindowRegistry::instance().setBlockMulti(frameValue("BlockMulti").value() != 0);

    // Setting the marks does not emit triggered, so nothing is applied here; the constructor does
    // that afterwards.
    action(u"LOC:FB"_s)->setChecked(m_fb);
    action(u"LOC:FM"_s)->setChecked(m_fm);
    action(u"LOC:FF"_s)->setChecked(m_ff);
    action(u"LOC:FS"_s)->setChecked(m_fs);
    action(u"GLO:BLOCKMULTI"_s)->setChecked(WindowRegistry::instance().blockMulti());
}

void Main::writeState()
{
    // Inverted to match readState(): a visible bar is stored as 0.
    store(frameValue("MenuButton"), m_fb ? 0 : 1);
    store(frameValue("TaskBar"), m_fz ? 0 : 1);
    store(frameValue("SmallButton"), m_fm ? 1 : 0);
    store(frameValue("TabTop"), m_tabTop ? 1 : 0);
    store(frameValue("TabStyle"), m_tabStyle);
    store(frameValue("FlatButton"), m_ff ? 1 : 0);
    store(frameValue("BlockMulti"), WindowRegistry::instance().blockMulti() ? 1 : 0);
    store(frameValue("ScrollMenu"), m_fs ? 1 : 0);
    const int scale = AnyFontClass::programScale();
    // A scale outside the limits is not stored, so the last good value remains in the settings.
    if (scale >= AnyFontClass::MinScale && scale <= AnyFontClass::MaxScale)
        store(frameValue("AnyWinScale"), scale);
}

void Main::applyToolBar()
{
    // The marks are set here too, because restoreDefaults() changes the flags without going
    // through the menu.
    action(u"LOC:FB"_s)->setChecked(m_fb);
    action(u"LOC:FM"_s)->setChecked(m_fm);
    if (!m_fb) {
        m_toolBar->hide();
        return;
    }
    // Small gives a bar of 16 with buttons of 12 and icons of 10; normal gives 22, 18 and 16.
    const int barHeight = m_fm ? 16 : 22;
    const int buttonHeight = m_fm ? 12 : 18;
    m_toolBar->setIconSize(QSize(buttonHeight - 2, buttonHeight - 2));
    m_toolBar->setFixedHeight(barHeight);
    for (QAction *a : std::as_const(m_toolActions))
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setFixedHeight(buttonHeight);
    // isHidden() tells the bar's own state, whereas isVisible() would also be false whenever the
    // frame itself is not shown.
    if (m_toolBar->isHidden())
        m_toolBar->show();
}

void Main::applyFlatButtons()
{
    action(u"LOC:FF"_s)->setChecked(m_ff);
    for (QAction *a : std::as_const(m_toolActions))
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
            button->setAutoRaise(m_ff);
}

void Main::applyTabSettings()
{
    action(u"LOC:FZ"_s)->setChecked(m_fz);
    action(u"LOC:TABTOP"_s)->setChecked(m_tabTop);
    for (QAction *a : std::as_const(m_tabStyleActions))
        a->setChecked(a->data().toInt() == m_tabStyle);
    // Once the bar is taken out the area is alone in the layout, so index 0 puts the bar above it
    // and 1 below.
    m_centralLayout->removeWidget(m_tabBar);
    m_centralLayout->insertWidget(m_tabTop ? 1 : 0, m_tabBar);
    m_tabBar->setShape(m_tabTop ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    m_tabBar->setTabStyle(m_tabStyle);
    m_tabBar->setVisible(m_fz);
    // Comes last, when position, shape, style and visibility are all set.
    m_tabBar->sync();
}

void Main::restoreDefaults()
{
    // The flags are set before the apply calls that read them. The settings are not written here
    // but by writeState() at the end, and the block on repeated windows keeps its state.
    m_fs = false;
    action(u"LOC:FS"_s)->setChecked(false);
    m_fb = true;
    m_fm = false;
    applyToolBar();
    m_ff = false;
    applyFlatButtons();
    m_fz = true;
    m_tabTop = false;
    m_tabStyle = 0;
    applyTabSettings();
    ApplyWindowScale(DefaultStep, 1);
}

void Main::checkScreenWidth(int width)
{
    if (width == m_screenWidth)
        return;
    // Stored before the work below, so the next tick does not handle the same change again.
    m_screenWidth = width;
    // Back into the new screen when the frame no longer fits it.
    if (!isMaximized() && !isFullScreen()) {
        // The size is cut down first and the place checked second, since a frame larger than the
        // limits could not be moved inside them.
        const QRect limits = WindowPlacement::limitsFor(this);
        QRect g = frameGeometry();
        if (g.width() > limits.width() || g.height() > limits.height())
            resize(size().boundedTo(limits.size()));
        // Read again because the resize may have changed it.
        g = frameGeometry();
        if (!limits.contains(g)) {
            g.moveCenter(limits.center());
            move(g.topLeft());
        }
    }
    // Outside the test above, so windows hear of the new width even when the frame is maximised or
    // full screen. The list holds QPointers, which may have become null.
    for (const QPointer<QObject> &w : WindowRegistry::instance().registeredWindows())
        postNotification(w.data(), Notify::ScreenChanged, 1);
}

bool Main::event(QEvent *event)
{
    // Notifications end here, including codes with no action. The close is queued, so it runs
    // after this event has been handled.
    if (event->type() == NotificationEvent::eventType()) {
        const Notify code = static_cast<NotificationEvent *>(event)->code();
        if (code == Notify::FrameDefaults)
            restoreDefaults();
        else if (code == Notify::MainClose)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
    noteFirstPaint(event);
    return QMainWindow::event(event);
}

void Main::checkThemeIcons()
{
    // Set first, so kill() does not repeat the look.
    m_themeChecked = true;
    const QStringList known = knownThemeMisses().value_or(QStringList());
    QStringList misses;
    const QList<FrameMenu::ToolButton> buttons = FrameMenu::toolButtons();
    // The two lists match by position, and the loop stops at the end of the shorter one.
    for (qsizetype i = 0; i < buttons.size() && i < m_toolActions.size(); ++i) {
        const FrameMenu::ToolButton &b = buttons[i];
        if (b.icon.startsWith(u"mervo-"_s))
            continue;
        // A missing name is remembered for the next start. One that was remembered as missing but
        // is found now has its button changed to the theme's icon; the others were given theirs
        // when the bar was built.
        if (!QIcon::hasThemeIcon(b.icon))
            misses.append(b.icon);
        else if (known.contains(b.icon))
            m_toolActions[i]->setIcon(QIcon::fromTheme(b.icon));
    }
    // Missing x and y under theme T are stored as "T|x,y". With none missing "T|" is stored, which
    // still marks the theme as looked at.
    themeMissesSetting().setValue(QIcon::themeName() + u'|' + misses.join(u','));
}

void Main::noteFirstPaint(const QEvent *event)
{
    // The flag makes the signal go out once, though paint events keep coming.
    if (m_painted || event->type() != QEvent::Paint)
        return;
    m_painted = true;
    // Queued, so the painting and its flush to the screen are done first.
    QTimer::singleShot(0, this, [this] { Q_EMIT firstPainted(); });
}

void Main::closeEvent(QCloseEvent *event)
{
    // Every open window gets its close request; one that stays open (its
    // user kept unsaved changes) keeps the program running.
    if (!Launcher::instance().closeAll()) {
        // Ignoring the event keeps the frame open, and kill() has not run, so the program goes on
        // as before.
        event->ignore();
        return;
    }
    // Runs only after the windows have agreed to close, because it stops the timer and removes the
    // close handler for good.
    kill();
    // The answer of the help window is not asked for and cannot hold up the close.
    if (HelpWindow *help = HelpWindow::current())
        help->close();
    event->accept();
}

void Main::kill()
{
    // Both closeEvent() and the destructor come here; a second run would pop the procedure name
    // twice.
    if (m_killed)
        return;
    m_killed = true;
    if (m_screenTimer)
        m_screenTimer->stop();
    // Closed before the look after the first paint: a theme never looked
    // at is looked at now, for the next start.
    if (!m_themeChecked && !knownThemeMisses())
        checkThemeIcons();
    // Place and looks are saved while the frame and its flags still exist, before it is withdrawn
    // from notifications.
    WindowPlacement::UpdateWindow(ProcedureName, this);
    writeState();
    setMainWindowForNotify(nullptr);
    ErrorManager::instance().popProcedure(ProcedureName);
}
