/*
 * Drives the main frame as a user would: a test builds a Main with made-up start data, triggers
 * actions by control name and checks the windows, labels, stored settings and focus that follow.
 * Commands open windows through the Launcher, where the tests register small windows under the
 * procedure names the frame starts. The Launcher, window registry, font scale, close-all flag and
 * settings outlive a single frame, so the fixture resets them before each test. Much of the work
 * passes through queued events, so many checks come only after the event loop has run.
 */
#include "core/ui/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/ui/frametabbar.h"
#include "core/ui/info.h"
#include "platform/settings.h"
#include "platform/workdate.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The smallest window the Launcher can open: set-up succeeds at once, the caption is the procedure
// name, and closing can be refused from outside. It also counts screen changes, which lets a test
// tell one notification from two.
class DummyList final : public WindowProcedure
{
public:
    DummyList(const ProcedureCall &call, bool *refuse = nullptr) : WindowProcedure(call), m_refuse(refuse)
    {
        setCaption(call.name);
    }
    int screenChanges = 0;

protected:
    bool setUp() override { return true; }
    // Without a switch the window agrees to close. With one, the bool is read at each question, so
    // a test can change the answer while the window is open; the bool has to live as long as the
    // window may be asked.
    bool confirmClose() override { return !(m_refuse && *m_refuse); }
    void screenChanged() override { ++screenChanges; }

private:
    bool *m_refuse;
};

// A fixed day, so that the version label and the greeting's parameter can be compared with known
// values on whatever day the tests run.
DayNumber buildDate()
{
    return DayNumbers::fromDate(QDate(2026, 8, 21));
}

FrameInitializer fakeData(const QString &firm = {})
{
    // The firm name is captured by copy, because the initializer is called after this function has
    // returned and its argument may be gone.
    return [firm] {
        FrameInitData d;
        d.defaultFirmName = firm;
        d.periodCode = 93;
        return d;
    };
}

// Gives each test a known start: empty settings, no registered procedures or windows, the
// close-all flag down and the font scale at 11. Tests that start a command have to register its
// procedure themselves.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to happen before a frame is built, since the frame takes its toolbar, tab bar, scale
        // and guard state from the stored values. Without it the first-start test would see what
        // an earlier test saved.
        QSettings(u"Tarvelo"_s, u"Mervo"_s).clear();
        Launcher::instance().reset();
        WindowRegistry::instance().reset();
        WindowProcedure::setCloseAllFlag(false);
        AnyFontClass::setProgramScale(11);
    }
    void TearDown() override
    {
        // The frame is a local of the test body and already gone here, so this deals with windows
        // that are still open. It comes before the registry reset, while the registry still knows
        // them.
        closeAllWindows();
        WindowRegistry::instance().reset();
        AnyFontClass::setProgramScale(11);
        AnyFontClass::setAppFont(11, true);
    }
    static void registerList(const QString &name, bool *refuse = nullptr)
    {
        // The pointer itself is captured, so all windows opened under this name share one switch.
        Launcher::instance().registerProcedure(name, [refuse](const ProcedureCall &c) { return new DummyList(c, refuse); });
    }
    // A key that was never written comes back as -99. With a default of 0, a missing key would
    // pass for a stored 0, which several tests expect.
    static int setting(const char *name) { return Setting<int>{QString::fromLatin1(name), -99}.value(); }
};

// One expected menu entry. The control is compared with the action's object name, the text
// includes the tab and the key names shown after it, and the hint is the status tip, empty where
// the entry has none.
struct ItemCase {
    const char *control;
    QString text;
    QStringList shortcuts;
    QString hint;
};

// The menu as the user sees it, menu by menu, in order.
const QList<QPair<QString, QList<ItemCase>>> &expectedMenus()
{
    // Order matters, as the test compares by position. Entries of nested menus stand in line at
    // the place where collect() reaches them, and separators are left out, so a new menu entry
    // needs a row at exactly that place.
    static const QList<QPair<QString, QList<ItemCase>>> menus{
        {u"&Файл"_s, {
            {"SETPROGRAMM", u"Настройки программы\tAlt+F2, Shift+Alt+F2"_s, {u"Alt+F2"_s, u"Shift+Alt+F2"_s}, u"Список настроек программы"_s},
            {"PRINTSETUP", u"Настройка принтера\tAlt+F3, Shift+Alt+F3"_s, {u"Alt+F3"_s, u"Shift+Alt+F3"_s}, u"Окно настройки принтера"_s},
            {"SETUPDEFAULFONT", u"Шрифт для отчетов\tAlt+F7, Shift+Alt+F7"_s, {u"Alt+F7"_s, u"Shift+Alt+F7"_s}, u"Выбор шрифта по умолчанию для отчетов"_s},
            {"RAR", u"Архив отчетов"_s, {}, {}},
            {"ASKCURDATE", u"Изменить дату\tAlt+F8, Shift+Alt+F8"_s, {u"Alt+F8"_s, u"Shift+Alt+F8"_s}, u"Изменить текущую рабочую дату программы"_s},
            {"ITEM112", u"Расчет длины периода"_s, {}, {}},
            {"CALCULM", u"Калькулятор\tAlt+F5, Shift+Alt+F5"_s, {u"Alt+F5"_s, u"Shift+Alt+F5"_s}, u"Вызвать калькулятор"_s},
            {"CALCBANKNOT", u"Счетчик банкнот\tAlt+F6, Shift+Alt+F6"_s, {u"Alt+F6"_s, u"Shift+Alt+F6"_s}, u"Открыть окно счетчика банкнот"_s},
            {"EXTM", u"Выход\tAlt+F4"_s, {u"Alt+F4"_s}, u"Закрыть все окна и завершить работу программы"_s},
        }},
        {u"&Документы"_s, {
            {"BANK", u"Платежные документы\tF2"_s, {u"F2"_s}, u"Список платежных документов в банк"_s},
            {"EXPORTCB", u"Выгрузить в клиент-банк"_s, {}, u"Выгрузить платежки для клиент-банк"_s},
            {"ARHIVCLI", u"Архив по контрагентам"_s, {}, {}},
            {"ITDIAGRAMM", u"Диаграмма по оборотам"_s, {}, {}},
            {"RPDZP", u"Реестр платежек"_s, {}, {}},
            {"RPDZP12", u"Реестр по выписке"_s, {}, {}},
        }},
        {u"Сп&равочники"_s, {
            {"CLIENTSM", u"Контрагенты"_s, {}, u"Справочник контрагентов и предприятий"_s},
            {"VCLIM", u"Группы контрагентов"_s, {}, u"Список групп контрагентов"_s},
            {"ITEM98", u"Контрагенты по группам"_s, {}, u"Просмотр справочника контрагентов в виде дерева по группам"_s},
            {"PROJECTM", u"Проекты"_s, {}, u"Справочник проектов"_s},
            {"VVESKM", u"Виды платежей"_s, {}, u"Справочник видов платежей"_s},
            {"TEMPLATM", u"Шаблоны назначения"_s, {}, u"Справочник шаблонов назначения для платежных документов"_s},
            {"BANKANDCODE", u"Банки и коды (БИК)"_s, {}, u"Справочник банков и кодов (БИК) с возможностью обновления через Internet"_s},
            {"KBKANDCODE", u"Бюджетные коды (КБК)"_s, {}, u"Справочник бюджетной классификации (КБК)"_s},
            {"EGRUL", u"Выписка из ЕГРЮЛ / ИП"_s, {}, u"Получить выписку из ЕГРЮЛ / ИП"_s},
        }},
        {u"&Сервис"_s, {
            {"EXPORTM4", u"Экспорт данных (БД)"_s, {}, {}},
            {"CLEARDOCUMENT", u"Удалить документы"_s, {}, {}},
            {"LOADXLS", u"Контрагенты из MS Excel"_s, {}, {}},
            {"LOADOO", u"Контрагенты из Libre Calc"_s, {}, {}},
            {"TEMPLATEMSW", u"Шаблон платежки в MS Word"_s, {}, {}},
            {"TEMPLATEOOW", u"Шаблон платежки в Libre Writer"_s, {}, {}},
        }},
        {u"&Окно"_s, {
            {"VIRIR", u"По умолчанию"_s, {}, {}},
            {"UNDO", u"&Отменить\tCtrl+Z"_s, {u"Ctrl+Z"_s}, u"Отменить действие"_s},
            {"CUT", u"&Вырезать\tShift+Del"_s, {u"Shift+Del"_s}, u"Сделать копию выделенной части строки в буфер обмена и удалить"_s},
            {"COPY", u"&Копировать\tCtrl+Ins"_s, {u"Ctrl+Ins"_s}, u"Сделать копию выделенной части строки в буфер обмена"_s},
            {"PASTE", u"Вст&авить\tShift+Ins"_s, {u"Shift+Ins"_s}, u"Вставить данные из буфера обмена"_s},
            {"LOC:FB", u"Кнопки в меню"_s, {}, u"Включить / выключить кнопки"_s},
            {"LOC:FF", u"Плоские кнопки"_s, {}, u"Отобразить кнопки плоскими"_s},
            {"LOC:FM", u"Маленькие кнопки"_s, {}, u"Уменьшить размер кнопок"_s},
            {"LOC:FZ", u"Панель"_s, {}, {}},
            {"LOC:TABTOP", u"Внизу"_s, {}, {}},
            {"TABSTYLE0", u"По умолчанию"_s, {}, {}},
            {"TABSTYLE1", u"Черно-белая"_s, {}, {}},
            {"TABSTYLE2", u"Цветная"_s, {}, {}},
            {"TABSTYLE3", u"Квадратная"_s, {}, {}},
            {"TABSTYLE4", u"Рамочная"_s, {}, {}},
            {"WINS1", u" 70%"_s, {}, {}},
            {"WINS2", u" 85%"_s, {}, {}},
            {"WINS3", u" 90%"_s, {}, {}},
            {"WINS4", u"100%"_s, {}, {}},
            {"WINS5", u"110%"_s, {}, {}},
            {"WINS6", u"115%"_s, {}, {}},
            {"WINS7", u"130%"_s, {}, {}},
            {"WINS8", u"140%"_s, {}, {}},
            {"WINS9", u"150%"_s, {}, {}},
            {"LOC:FS", u"Прокрутка"_s, {}, {}},
            {"GLO:BLOCKMULTI", u"Запрет повторов"_s, {}, {}},
            {"TILE", u"&Заголовки"_s, {}, {}},
            {"CASCADE", u"&Каскад"_s, {}, {}},
            {"ARRANGE", u"&Упорядочить"_s, {}, {}},
        }},
        {u"Спра&вка"_s, {
            {"ITEM57", u"Вызов справки\tF1"_s, {u"F1"_s}, {}},
            {"GETNEWVERSION", u"Сайт https://orlam.example.ru"_s, {}, {}},
            {"GETUPDATE", u"Проверка обновлений"_s, {}, {}},
            {"ASKICQ", u"Задать вопрос в мессенджер"_s, {}, {}},
            {"ASKVOPROS", u"Задать вопрос по e-mail"_s, {}, u"Задать вопрос в службу тех. поддержки программы"_s},
            {"ABOUT_", u"О программе ..."_s, {}, {}},
        }},
    };
    return menus;
}

// Flattens a menu depth first into the order seen on the screen. An action that opens a submenu is
// replaced by the entries of that submenu and is not listed itself, so its own text goes
// unchecked.
void collect(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            collect(a->menu(), out);
        else
            out.append(a);
    }
}

TEST_F(MainFrameTest, EveryMenuItemWithItsTextHotKeyAndHint)
{
    Main frame(buildDate(), fakeData());
    const QList<QAction *> top = frame.menuBar()->actions();
    const auto &menus = expectedMenus();
    // An ASSERT and not an EXPECT, because the loop below indexes both lists with the same number
    // and would run past the shorter one.
    ASSERT_EQ(top.size(), menus.size());
    for (int m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus.at(m).first.toStdString());
        EXPECT_EQ(top.at(m)->text(), menus.at(m).first);
        QList<QAction *> items;
        collect(top.at(m)->menu(), items);
        const QList<ItemCase> &expected = menus.at(m).second;
        ASSERT_EQ(items.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const ItemCase &c = expected.at(i);
            SCOPED_TRACE(c.control);
            EXPECT_EQ(items.at(i)->objectName(), QString::fromLatin1(c.control));
            EXPECT_EQ(items.at(i)->text(), c.text);
            // Shortcuts are compared as key sequences and not as text. Portable form is read the
            // same way under every interface language, so "Shift+Alt+F2" gives the same keys
            // everywhere. An entry with no shortcuts expects an empty list.
            QList<QKeySequence> keys;
            for (const QString &s : c.shortcuts)
                keys.append(QKeySequence(s, QKeySequence::PortableText));
            EXPECT_EQ(items.at(i)->shortcuts(), keys);
            EXPECT_EQ(items.at(i)->statusTip(), c.hint);
        }
    }
    EXPECT_EQ(top.at(0)->statusTip(), u"Операции настройки и управления программой"_s);
    EXPECT_EQ(top.at(1)->statusTip(), u"Работа с документами"_s);
    EXPECT_EQ(top.at(2)->statusTip(), u"Справочники программы"_s);
}

TEST_F(MainFrameTest, ToolbarButtonsWithTheirTips)
{
    const QList<QPair<QString, QString>> expected{
        {u"B1"_s, u"Список платежных документов в банк"_s},
        {u"B10"_s, u"Архив платежных документов\nпо контрагентам"_s},
        {u"B2"_s, u"Контрагенты"_s},
        {u"B6"_s, u"Контрагенты по группам"_s},
        {u"B3"_s, u"Выгрузить платежки\nв клиент-банк"_s},
        {u"B5"_s, u"Диаграмма оборотов по\nплатежкам за месяц"_s},
        {u"B4"_s, u"Реестр платежных\nдокументов по дате"_s},
        {u"B8"_s, u"Проекты"_s},
        {u"B7"_s, u"Справочник банковских \nидентификационных кодов (БИК)"_s},
        {u"B14"_s, u"Получить выписку\nиз ЕГРЮЛ / ИП"_s},
        {u"B11"_s, u"Счетчик банкнот"_s},
        {u"B9"_s, u"Настройки программы"_s},
        {u"B15"_s, u"Проверка обновления\nверсии программы"_s},
        {u"B12"_s, u"Сайт программы"_s},
        {u"B13"_s, u"Информация о программе"_s},
    };
    Main frame(buildDate(), fakeData());
    const QList<QAction *> buttons = frame.toolBar()->actions();
    ASSERT_EQ(buttons.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected.at(i).first.toStdString());
        EXPECT_EQ(buttons.at(i)->objectName(), expected.at(i).first);
        EXPECT_EQ(buttons.at(i)->toolTip(), expected.at(i).second);
        // A button shows its picture and no caption of its own: either it has no text, or its icon
        // text is just the tip again.
        EXPECT_TRUE(buttons.at(i)->text().isEmpty() || buttons.at(i)->iconText() == buttons.at(i)->toolTip());
        EXPECT_FALSE(buttons.at(i)->icon().isNull());
    }
}

TEST_F(MainFrameTest, CaptionStatusBarAndDates)
{
    Main plain(buildDate(), fakeData());
    EXPECT_EQ(plain.windowTitle(), u"Orlam"_s);
    EXPECT_EQ(plain.versionLabel()->text(), u"Версия Orlam от 21.08.2026 г."_s);
    EXPECT_EQ(plain.scaleLabel()->text(), u"   100 %"_s);
    // Period code 93: the month of the working date.
    EXPECT_EQ(setting("DateStart"), PeriodStartDate(93));
    // The period runs from the first day of the month up to the working date, not to the end of
    // the month.
    EXPECT_EQ(setting("DateEnd"), GetWorkDate());

    // The name ends in two spaces, yet the expected title closes the bracket right after the
    // quotation mark, so the frame has to trim it. The first frame took an empty name and shows no
    // bracket at all.
    Main named(buildDate(), fakeData(u"ООО \"Ромашка\"  "_s));
    EXPECT_EQ(named.windowTitle(), u"Orlam -> (ООО \"Ромашка\")"_s);
}

TEST_F(MainFrameTest, CommandStartsItsProcedureInsideTheFrame)
{
    // Registered before the frame is built, because the frame looks up which procedures exist when
    // it sets its commands enabled or disabled.
    registerList(u"Browse_Vesk"_s);
    Main frame(buildDate(), fakeData());
    ASSERT_TRUE(frame.action(u"BANK"_s)->isEnabled());
    ASSERT_TRUE(frame.action(u"B1"_s)->isEnabled());
    frame.action(u"BANK"_s)->trigger();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    auto *w = qobject_cast<WindowProcedure *>(frame.mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->procedureName(), u"Browse_Vesk"_s);
    // Brings the tabs in line with the open windows now, so the count below does not depend on
    // when the bar would do so itself.
    frame.tabBar()->sync();
    EXPECT_EQ(frame.tabBar()->count(), 1);
    EXPECT_EQ(frame.tabBar()->tabText(0), u"Browse_Vesk"_s);
}

TEST_F(MainFrameTest, GreetsOnceWhenShownAndClosesTheGreetingOnTheFirstCommand)
{
    // The real greeting window is used here, so its close and its parameter are tested together
    // with the frame.
    Launcher::instance().registerProcedure(u"Info"_s, [](const ProcedureCall &c) { return new Info(c); });
    registerList(u"Browse_Vesk"_s);
    Main frame(buildDate(), fakeData());
    auto greetings = [] {
        int n = 0;
        for (WindowProcedure *w : Launcher::instance().openWindows())
            n += w->procedureName() == u"Info"_s ? 1 : 0;
        return n;
    };
    frame.show();
    QApplication::processEvents();
    ASSERT_EQ(greetings(), 1);
    // A QPointer turns null when its object is destroyed. The later check on it therefore proves
    // that the greeting was deleted and not merely hidden.
    const QPointer<WindowProcedure> info = Launcher::instance().openWindows().constFirst();
    EXPECT_EQ(info->param(0), QString::number(buildDate()));
    // Hiding and showing again sends a second show event, which must not bring up another
    // greeting.
    frame.hide();
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(greetings(), 1);   // once per start
    frame.action(u"BANK"_s)->trigger();
    // Closing may take more than one round of events, so the loop runs twice before the pointer is
    // checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(info);
    EXPECT_EQ(greetings(), 0);
}

TEST_F(MainFrameTest, UnregisteredCommandsAreDisabledUntilRegistered)
{
    // Nothing is registered at this point, so a command that depends on a procedure must be
    // disabled in the menu and on the toolbar alike.
    Main frame(buildDate(), fakeData());
    for (const char *control : {"BANK", "CLIENTSM", "ABOUT_", "RPDZP", "B1", "B14", "B13", "VIRIR"})
        EXPECT_FALSE(frame.action(QString::fromLatin1(control))->isEnabled()) << control;
    // Commands the frame serves itself are always there.
    for (const char *control : {"PRINTSETUP", "EXTM", "ITEM57", "GETNEWVERSION", "TILE", "UNDO", "B12"})
        EXPECT_TRUE(frame.action(QString::fromLatin1(control))->isEnabled()) << control;
    // Triggering the disabled command must leave the frame empty and not fail on the procedure it
    // cannot find.
    frame.action(u"BANK"_s)->trigger();
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());

    registerList(u"Menu_DaData"_s);
    // The signal is emitted by hand in place of opening the menu, which is when the frame checks
    // its commands again. The toolbar button B14 has to follow along with EGRUL, although it is
    // not in that menu.
    frame.menuBar()->actions().at(2)->menu()->aboutToShow();
    EXPECT_TRUE(frame.action(u"EGRUL"_s)->isEnabled());
    EXPECT_TRUE(frame.action(u"B14"_s)->isEnabled());
    frame.action(u"B14"_s)->trigger();
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, GuardThroughTheMenu)
{
    registerList(u"Browse_Vesk"_s);
    Main frame(buildDate(), fakeData());
    QAction *block = frame.action(u"GLO:BLOCKMULTI"_s);
    EXPECT_FALSE(block->isChecked());
    block->trigger();
    EXPECT_TRUE(WindowRegistry::instance().blockMulti());
    // The menu entry and the toolbar button start the same procedure, so with the guard on the
    // second start must not add a window.
    frame.action(u"BANK"_s)->trigger();
    frame.action(u"B1"_s)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);

    block->trigger();
    EXPECT_FALSE(WindowRegistry::instance().blockMulti());
    // With the guard off the same command opens a second copy beside the first: 1 + 1 = 2.
    frame.action(u"BANK"_s)->trigger();
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrameTest, FirstStartWithEmptySettings)
{
    {
        Main frame(buildDate(), fakeData());
        EXPECT_FALSE(frame.toolBar()->isHidden());
        EXPECT_FALSE(frame.tabBar()->isHidden());
        EXPECT_EQ(frame.tabStyle(), 0);
        // Style 0 is the default entry and not a look of its own; the tab bar draws it as Colour,
        // while the frame goes on reporting 0.
        EXPECT_EQ(frame.tabBar()->tabStyle(), FrameTabBar::Colour);
        EXPECT_EQ(AnyFontClass::programScale(), 11);
        EXPECT_TRUE(frame.action(u"WINS4"_s)->isChecked());
        EXPECT_FALSE(WindowRegistry::instance().blockMulti());
        EXPECT_EQ(frame.toolBar()->height(), 22);
        // Closing has to leave the settings stored. The block then destroys the frame, so the
        // checks below read what was saved and not what a live frame holds.
        frame.close();
    }
    // Written with the inverted values of the toolbar and tab bar.
    EXPECT_EQ(setting("MenuButton"), 0);
    EXPECT_EQ(setting("TaskBar"), 0);
    EXPECT_EQ(setting("AnyWinScale"), 11);
    EXPECT_EQ(setting("TabStyle"), 0);
    EXPECT_EQ(setting("BlockMulti"), 0);
}

TEST_F(MainFrameTest, SettingsSurviveARestart)
{
    {
        Main frame(buildDate(), fakeData());
        // Each action moves one setting away from its first-start value, so a value that was not
        // saved shows up as its default in the second frame.
        frame.action(u"LOC:FB"_s)->trigger();        // toolbar off
        frame.action(u"LOC:FZ"_s)->trigger();        // tab bar off
        frame.action(u"LOC:TABTOP"_s)->trigger();    // at the bottom
        frame.action(u"TABSTYLE3"_s)->trigger();     // square
        frame.action(u"LOC:FF"_s)->trigger();        // flat
        frame.action(u"GLO:BLOCKMULTI"_s)->trigger();
        frame.action(u"WINS9"_s)->trigger();         // 150 %
        EXPECT_EQ(frame.scaleLabel()->text(), u"   150 %"_s);
        frame.close();
    }
    // For the toolbar and the tab bar 1 means switched off. The other flags are stored straight: 1
    // for tabs at the bottom, for flat buttons and for the guard.
    EXPECT_EQ(setting("MenuButton"), 1);
    EXPECT_EQ(setting("TaskBar"), 1);
    EXPECT_EQ(setting("TabTop"), 1);
    EXPECT_EQ(setting("TabStyle"), 3);
    EXPECT_EQ(setting("FlatButton"), 1);
    EXPECT_EQ(setting("BlockMulti"), 1);
    // The stored scale is a step and not a percentage: 11 is shown as 100 % and 16 as 150 %,
    // although 16 / 11 is only about 1.45.
    EXPECT_EQ(setting("AnyWinScale"), 16);
    // The guard and the scale live outside the frame and would still hold the values set above.
    // Putting them back first means the second frame can only get them from the settings.
    WindowRegistry::instance().reset();
    AnyFontClass::setProgramScale(11);

    Main again(buildDate(), fakeData());
    EXPECT_TRUE(again.toolBar()->isHidden());
    EXPECT_TRUE(again.tabBar()->isHidden());
    EXPECT_TRUE(again.tabBarAtBottom());
    EXPECT_EQ(again.tabStyle(), 3);
    EXPECT_TRUE(again.flatButtons());
    EXPECT_TRUE(WindowRegistry::instance().blockMulti());
    EXPECT_EQ(AnyFontClass::programScale(), 16);
    EXPECT_TRUE(again.action(u"WINS9"_s)->isChecked());
    // Looks at the button widget itself, since the frame's flag alone would not show that the look
    // was applied at start.
    auto *flat = qobject_cast<QToolButton *>(again.toolBar()->widgetForAction(again.action(u"B1"_s)));
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->autoRaise());
}

TEST_F(MainFrameTest, OutOfRangeValuesFallBack)
{
    // Both values lie past the last choice in the menu: the largest scale is 16, stored by WINS9,
    // and the styles end at 4.
    Setting<int>{u"AnyWinScale"_s, 0}.setValue(20);
    Setting<int>{u"TabStyle"_s, 0}.setValue(7);
    {
        Main frame(buildDate(), fakeData());
        EXPECT_EQ(AnyFontClass::programScale(), 11);
        EXPECT_EQ(frame.scaleLabel()->text(), u"   100 %"_s);
        EXPECT_EQ(frame.tabStyle(), 0);
        frame.close();
    }
    // Closing writes the corrected values back, so the bad ones do not return at the next start.
    EXPECT_EQ(setting("AnyWinScale"), 11);
    EXPECT_EQ(setting("TabStyle"), 0);
}

TEST_F(MainFrameTest, SmallButtonsTwiceReturnsToNormalSize)
{
    Main frame(buildDate(), fakeData());
    QAction *small = frame.action(u"LOC:FM"_s);
    // The action works as a switch. The bar goes from 22 to 16 and its buttons from 18 to 12, so
    // the 4 pixels between them stay the same in both sizes.
    small->trigger();
    EXPECT_EQ(frame.toolBar()->height(), 16);
    EXPECT_EQ(frame.toolBar()->widgetForAction(frame.action(u"B1"_s))->height(), 12);
    small->trigger();
    EXPECT_EQ(frame.toolBar()->height(), 22);
    EXPECT_EQ(frame.toolBar()->widgetForAction(frame.action(u"B1"_s))->height(), 18);
}

TEST_F(MainFrameTest, RestoreDefaultsNotification)
{
    Main frame(buildDate(), fakeData());
    // Moves the settings off their defaults first, as a reset that did nothing would otherwise
    // pass. The tab bar itself stays on, so only its place and style are really put to the test.
    frame.action(u"LOC:FB"_s)->trigger();
    frame.action(u"LOC:FM"_s)->trigger();
    frame.action(u"LOC:FF"_s)->trigger();
    frame.action(u"LOC:TABTOP"_s)->trigger();
    frame.action(u"TABSTYLE1"_s)->trigger();
    frame.action(u"LOC:FS"_s)->trigger();
    frame.action(u"WINS7"_s)->trigger();
    // The notification is posted, so the defaults are in force only once the event loop has run.
    postNotification(&frame, Notify::FrameDefaults);
    QApplication::processEvents();
    EXPECT_TRUE(frame.toolBarOn());
    EXPECT_FALSE(frame.toolBar()->isHidden());
    EXPECT_FALSE(frame.smallButtons());
    EXPECT_FALSE(frame.flatButtons());
    EXPECT_TRUE(frame.tabBarOn());
    EXPECT_FALSE(frame.tabBarAtBottom());
    EXPECT_EQ(frame.tabStyle(), 0);
    EXPECT_FALSE(frame.menuScrolling());
    EXPECT_EQ(AnyFontClass::programScale(), 11);
    EXPECT_EQ(frame.scaleLabel()->text(), u"   100 %"_s);
}

TEST_F(MainFrameTest, ClosingTheFrameClosesEveryWindow)
{
    registerList(u"Browse_Vesk"_s);
    registerList(u"Browse_Client"_s);
    Main frame(buildDate(), fakeData());
    frame.show();
    frame.action(u"BANK"_s)->trigger();
    frame.action(u"CLIENTSM"_s)->trigger();
    ASSERT_EQ(Launcher::instance().openWindows().size(), 2);
    // Both windows agree to close, so close() reports success. The registry is checked as well as
    // the Launcher, because each keeps a list of its own.
    EXPECT_TRUE(frame.close());
    QApplication::processEvents();
    EXPECT_TRUE(Launcher::instance().openWindows().isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().registeredWindows().isEmpty());
}

TEST_F(MainFrameTest, AWindowThatKeepsItsChangesKeepsTheProgramOpen)
{
    // Stays true to the end of the test, so the window says no whenever it is asked.
    bool refuse = true;
    registerList(u"Browse_Vesk"_s, &refuse);
    Main frame(buildDate(), fakeData());
    frame.show();
    frame.action(u"BANK"_s)->trigger();
    // A single refusal stops the whole shutdown: the frame stays visible and the refusing window
    // stays open.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Launcher::instance().openWindows().size(), 1);
    // Notification 514 comes with the shutdown flag: nothing is asked.
    WindowProcedure::setCloseAllFlag(true);
    // The window would still refuse if asked, so the frame can go only because the flag makes the
    // question fall away.
    postNotification(&frame, Notify::MainClose);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(Launcher::instance().openWindows().isEmpty());
}

TEST_F(MainFrameTest, ScreenWidthChangePostsOnceToEveryWindow)
{
    registerList(u"Browse_Vesk"_s);
    registerList(u"Browse_Client"_s);
    Main frame(buildDate(), fakeData());
    frame.action(u"BANK"_s)->trigger();
    frame.action(u"CLIENTSM"_s)->trigger();
    const QList<WindowProcedure *> open = Launcher::instance().openWindows();
    ASSERT_EQ(open.size(), 2);
    // Starting from the real width makes sure that the first call reports a different one,
    // whatever screen the tests run on.
    const int width = frame.screen()->geometry().width();
    frame.checkScreenWidth(width + 100);
    frame.checkScreenWidth(width + 100);   // unchanged since: nothing more
    // The windows are told through posted notifications. A count of 1 after this shows that the
    // first call reached each window and that the repeated width sent nothing.
    QApplication::processEvents();
    for (WindowProcedure *w : open)
        EXPECT_EQ(static_cast<DummyList *>(w)->screenChanges, 1);
}

TEST_F(MainFrameTest, FramePlaceIsKeptUnderMain)
{
    {
        Main frame(buildDate(), fakeData());
        frame.move(40, 30);
        frame.resize(700, 500);
        frame.close();
    }
    // The frame was resized but not maximized, so the flag is kept as the text "No" in the section
    // named Main.
    EXPECT_EQ(Setting<QString>(u"Maximize"_s, QString(), u"Main"_s).value(), u"No"_s);
    Main again(buildDate(), fakeData());
    // The size may come back a little off, so 2 pixels either way are accepted: 698 to 702 passes
    // for 700.
    EXPECT_NEAR(again.width(), 700, 2);
    EXPECT_NEAR(again.height(), 500, 2);
}

TEST_F(MainFrameTest, FirstPaintIsSignalledOnceAfterTheFrameShows)
{
    Main frame(buildDate(), fakeData());
    int painted = 0;
    QObject::connect(&frame, &Main::firstPainted, &frame, [&painted] { ++painted; });
    // Events alone must not raise the signal while the frame is still hidden.
    QCoreApplication::processEvents();
    EXPECT_EQ(painted, 0);
    frame.show();
    // When the first paint comes depends on the window system, so the test waits for it, up to 5
    // seconds, and goes on as soon as it arrives.
    ASSERT_TRUE(QTest::qWaitFor([&painted] { return painted > 0; }, 5000));
    // Both steps cause further painting, and the short wait lets late paint events come in. The
    // count has to stay at 1.
    frame.repaint();
    frame.resize(frame.width() + 40, frame.height());
    QTest::qWait(50);
    EXPECT_EQ(painted, 1);
    frame.close();
}

TEST_F(MainFrameTest, ThemeIconsTheThemeLacksAreRememberedForTheNextStart)
{
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(paths + QStringList{u"/usr/share/icons"_s});
    QIcon::setThemeName(u"Adwaita"_s);
    // The test needs a theme that has the first icon and lacks the second. Where the installed
    // theme differs, it stops here and not at a puzzling mismatch further down.
    ASSERT_TRUE(QIcon::hasThemeIcon(u"x-office-document"_s));
    ASSERT_FALSE(QIcon::hasThemeIcon(u"weather-overcast"_s));
    // Remembered as missing, though the theme has it now.
    const Setting<QString> misses{u"IconThemeMisses"_s, QString()};
    // The stored text is the theme name, a bar and the icon names it lacks, separated by commas.
    // This entry is wrong on purpose, which shows whether the frame relies on the list at start
    // and corrects it later.
    misses.setValue(u"Adwaita|x-office-document"_s);
    {
        Main frame(buildDate(), fakeData());
        QAction *list = frame.action(u"B1"_s);
        ASSERT_NE(list, nullptr);
        // QIcon::name() is empty for an icon that was not taken from a theme, so this tells the
        // program's own picture from the theme's.
        EXPECT_TRUE(list->icon().name().isEmpty()) << "the own picture at once";
        bool painted = false;
        QObject::connect(&frame, &Main::firstPainted, &frame, [&painted] { painted = true; });
        frame.show();
        ASSERT_TRUE(QTest::qWaitFor([&painted] { return painted; }, 5000));
        // The theme is looked at after the first paint, so one more round of events is needed
        // before the icon has changed.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->icon().name(), u"x-office-document"_s) << "the theme's once on the screen";
        // The icon that was found has left the list, and the two that are really absent have taken
        // its place.
        EXPECT_EQ(misses.value(), u"Adwaita|view-list-bullet,weather-overcast"_s);
        frame.close();
    }
    // A theme never looked at is looked at when the frame closes first.
    misses.setValue(u"Other|"_s);
    {
        Main frame(buildDate(), fakeData());
        frame.close();
    }
    EXPECT_EQ(misses.value(), u"Adwaita|view-list-bullet,weather-overcast"_s);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
}

// Every way a window ends takes its sub-window, its tab and its part of the
// frame's caption along.
TEST_F(MainFrameTest, EveryWayOfClosingRemovesSubWindowTabAndCaption)
{
    // Each way is a label for the failure message and a function that ends the given window. The
    // rest of the test is the same for all of them, so a new way of closing needs only a new row.
    const QList<QPair<const char *, std::function<void(Main &, WindowProcedure *)>>> ways{
        {"its own Close button or Esc", [](Main &, WindowProcedure *w) { w->close(); }},
        {"a completion", [](Main &, WindowProcedure *w) { w->finish(Response::Completed); }},
        {"the sub-window's close button", [](Main &, WindowProcedure *w) { w->subWindow()->close(); }},
        {"Ctrl+F4", [](Main &, WindowProcedure *w) {
             // A real key press goes to the widget with the focus, so the test sends it there and
             // falls back to the window itself when nothing has the focus.
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F4,
                             Qt::ControlModifier);
         }},
    };
    registerList(u"Browse_BIK"_s);
    for (const auto &[way, close] : ways) {
        SCOPED_TRACE(way);
        // A fresh frame for each way, so that a tab or caption left behind by one cannot affect
        // the next.
        Main frame(buildDate(), fakeData(u"ООО Ромашка"_s));
        frame.show();
        QApplication::setActiveWindow(&frame);
        WindowProcedure *w = Launcher::instance().start(u"Browse_BIK"_s);
        ASSERT_NE(w, nullptr);
        // A maximized sub-window adds its caption to the frame's title. Without this step there
        // would be nothing in the title for the closing to remove.
        w->subWindow()->showMaximized();
        QApplication::processEvents();
        frame.tabBar()->sync();
        ASSERT_EQ(frame.tabBar()->count(), 1);
        ASSERT_TRUE(frame.windowTitle().contains(u"Browse_BIK"_s)) << frame.windowTitle().toStdString();

        close(frame, w);
        QApplication::processEvents();
        QApplication::processEvents();
        frame.tabBar()->sync();
        EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(frame.tabBar()->count(), 0);
        // The title must return to the program and firm alone, with no trace of the closed
        // window's caption.
        EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ООО Ромашка)"_s);
        EXPECT_TRUE(Launcher::instance().openWindows().isEmpty());
    }
}

TEST_F(MainFrameTest, WindowsInsideTheFrameShowAnIconNeverTheToolkitsLogo)
{
    registerList(u"Browse_Vesk"_s);
    Main frame(buildDate(), fakeData());
    WindowProcedure *w = Launcher::instance().start(u"Browse_Vesk"_s);
    ASSERT_NE(w, nullptr);
    const QIcon shown = w->subWindow()->windowIcon();
    EXPECT_FALSE(shown.pixmap(16).isNull());
    // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and the images are
    // compared.
    EXPECT_EQ(shown.pixmap(16).toImage(), QIcon(u":/icons/orlam.svg"_s).pixmap(16).toImage());
}

TEST_F(MainFrameTest, CaptionFollowsTheFirmOfTheCurrentVariant)
{
    QString firm = u"ООО Ромашка"_s;
    // The name is captured by reference, unlike in fakeData(), so a later call of the same
    // initializer returns the new firm.
    Main frame(buildDate(), [&firm] {
        FrameInitData d;
        d.defaultFirmName = firm;
        return d;
    });
    EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ООО Ромашка)"_s);
    firm = u"ИП Петров"_s;
    // Changing the variable does nothing by itself; this call makes the frame ask its initializer
    // again and rebuild the title.
    refreshFrameCaption();
    EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ИП Петров)"_s);
}

// A window with one entry field, to see where the focus goes.
class FieldWindow final : public WindowProcedure
{
public:
    explicit FieldWindow(const ProcedureCall &call) : WindowProcedure(call)
    {
        setCaption(call.name);
        // The name decides how the window opens: "Form_Vesk" asks to be a top-level window,
        // "Browse_Vesk" to be a child of the MDI area.
        setPresentation(call.name.startsWith(u"Form"_s) ? Presentation::TopLevel : Presentation::MdiChild);
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QLineEdit *first;
    QLineEdit *second;

protected:
    bool setUp() override { return true; }
};

// The cast is unchecked, so this is only for names registered with a FieldWindow factory. A null
// result from the Launcher stays null, and callers test for it.
FieldWindow *startField(const QString &name)
{
    return static_cast<FieldWindow *>(Launcher::instance().start(name));
}

TEST_F(MainFrameTest, FocusGoesBackToTheOpenerWhenAFormOrPickerCloses)
{
    for (const QString &name : {u"Browse_Vesk"_s, u"Browse_Client"_s, u"Form_Vesk"_s, u"Browse_KBK"_s})
        Launcher::instance().registerProcedure(name, [](const ProcedureCall &c) { return new FieldWindow(c); });
    Main frame(buildDate(), fakeData());
    frame.show();
    QApplication::setActiveWindow(&frame);

    // Two lists; the user works in the first one's second field.
    FieldWindow *list = startField(u"Browse_Vesk"_s);
    FieldWindow *other = startField(u"Browse_Client"_s);
    ASSERT_TRUE(list && other);
    frame.mdiArea()->setActiveSubWindow(list->subWindow());
    // The second field is used on purpose: a window that simply focused its first field on return
    // would fail the checks below.
    list->second->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list->second);

    // A form called from the list, then a list picker called from the form.
    auto *form = static_cast<FieldWindow *>(list->callProcedure(u"Form_Vesk"_s, Request::Insert, {}, {}));
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    form->second->setFocus();
    QApplication::processEvents();
    // Counts the answers, so that a result delivered twice is noticed as well as one that never
    // comes.
    int answered = 0;
    // By its name this window asks to be an MDI child. Called from a top-level form it must still
    // open outside the MDI area, where it would otherwise lie behind the form.
    auto *picker = static_cast<FieldWindow *>(
        form->callProcedure(u"Browse_KBK"_s, Request::Select, {}, [&](const ProcedureResult &) { ++answered; }));
    ASSERT_NE(picker, nullptr);
    QApplication::processEvents();

    // The picker opens above the form, on its own, and has the focus; the
    // form waits disabled.
    EXPECT_EQ(picker->subWindow(), nullptr);
    EXPECT_TRUE(picker->isWindow());
    ASSERT_NE(picker->windowHandle(), nullptr);
    // The transient parent is what tells the window system to keep the picker above this form.
    EXPECT_EQ(picker->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_EQ(QApplication::activeWindow(), picker);
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_FALSE(form->isEnabled());

    // The form must be enabled again before it can take the focus, so all three are checked:
    // enabled, active, and the cursor back in the field that was left.
    picker->finish(Response::Completed);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(QApplication::activeWindow(), form);
    EXPECT_EQ(QApplication::focusWidget(), form->second);

    // Cancelling has to hand the focus back just as completing does, this time from a top-level
    // window into a sub-window of the frame.
    form->finish(Response::Cancelled);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), list->subWindow());
    EXPECT_EQ(QApplication::focusWidget(), list->second);

    // A list started from the menu hands back to the list the user was in.
    frame.mdiArea()->setActiveSubWindow(other->subWindow());
    // The user's place is now in the other list, so a return to the window used in the first half
    // of the test would be wrong.
    other->second->setFocus();
    FieldWindow *third = startField(u"Browse_KBK"_s);
    ASSERT_NE(third, nullptr);
    QApplication::processEvents();
    // Ended with close() and without a result, and there is no calling window to go back to; the
    // focus has to return to the list that was active before.
    third->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other->second);
}

} // namespace
