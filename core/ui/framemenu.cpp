/*
 * Supplies the frame's menus and toolbar as literal tables, plus small lookups over hot keys and
 * icons. The table functions build fresh lists on every call and keep no state, so a caller gets
 * plain data and has to create the actions itself. Menu rows and toolbar rows are tied together by
 * text alone: a button either repeats the procedure and parameters of a menu command or names that
 * command's control. Hot keys in the rows are plain, and the Shift variants come from passing them
 * through shortcutsFor() or shortcutText().
 */
#include "framemenu.h"

using namespace Qt::Literals::StringLiterals;

namespace FrameMenu {

namespace {
// Three parameters that are present but empty, which differs from {} (no parameters at all): the
// list has size 3. Both register reports in the menu and toolbar button B4 share it.
const QStringList ThreeEmpty{QString(), QString(), QString()};
}

// Row values are matched to the Command fields by position, so an unused column in the middle
// still needs its {}; dropping one would shift the later texts into the wrong fields. A bare {}
// row leaves the control empty and so makes a separator. PRINTSETUP and EXTM name no procedure,
// which leaves them to the frame. The parameter count matters too: ITEM112 passes two empty
// strings, while CALCULM passes nothing.
QList<Menu> menus()
{
    // This stays the literal text %BUILD% in the returned rows; nothing here turns it into a day
    // number, so that has to happen before the procedure reads its parameters.
    const QString build = QLatin1StringView(BuildDateParam);
    return {
        {u"FILE"_s, u"&Файл"_s, u"Операции настройки и управления программой"_s, {
            {u"SETPROGRAMM"_s, u"Настройки программы"_s, u"Alt+F2"_s, u"Список настроек программы"_s, u"preferences-system"_s, u"Browse_Setup"_s, {}},
            {u"PRINTSETUP"_s, u"Настройка принтера"_s, u"Alt+F3"_s, u"Окно настройки принтера"_s, u"document-print"_s, {}, {}},
            {u"SETUPDEFAULFONT"_s, u"Шрифт для отчетов"_s, u"Alt+F7"_s, u"Выбор шрифта по умолчанию для отчетов"_s, u"preferences-desktop-font"_s, u"SetupReportFont"_s, {}},
            {u"RAR"_s, u"Архив отчетов"_s, {}, {}, u"folder-documents"_s, u"Browse_RArchive"_s, {}},
            {u"ASKCURDATE"_s, u"Изменить дату"_s, u"Alt+F8"_s, u"Изменить текущую рабочую дату программы"_s, u"x-office-calendar"_s, u"AskCurDate"_s, {}},
            {u"ITEM112"_s, u"Расчет длины периода"_s, {}, {}, u"appointment-new"_s, u"AskCalcInterval"_s, {QString(), QString()}},
            {u"CALCULM"_s, u"Калькулятор"_s, u"Alt+F5"_s, u"Вызвать калькулятор"_s, u"accessories-calculator"_s, u"Menu_Calculator"_s, {}},
            {u"CALCBANKNOT"_s, u"Счетчик банкнот"_s, u"Alt+F6"_s, u"Открыть окно счетчика банкнот"_s, u"mervo-banknote"_s, u"Calc_Banknot"_s, {}},
            {},
            {u"EXTM"_s, u"Выход"_s, u"Alt+F4"_s, u"Закрыть все окна и завершить работу программы"_s, u"application-exit"_s, {}, {}},
        }},
        {u"DOCUMENTS"_s, u"&Документы"_s, u"Работа с документами"_s, {
            {u"BANK"_s, u"Платежные документы"_s, u"F2"_s, u"Список платежных документов в банк"_s, u"x-office-document"_s, u"Browse_Vesk"_s, {}},
            {u"EXPORTCB"_s, u"Выгрузить в клиент-банк"_s, {}, u"Выгрузить платежки для клиент-банк"_s, u"document-send"_s, u"Browse_CBExport"_s, {}},
            {u"ARHIVCLI"_s, u"Архив по контрагентам"_s, {}, {}, u"document-open-recent"_s, u"Browse_Archive"_s, {}},
            {u"ITDIAGRAMM"_s, u"Диаграмма по оборотам"_s, {}, {}, u"mervo-chart"_s, u"Diagramm"_s, {}},
            {u"RPDZP"_s, u"Реестр платежек"_s, {}, {}, u"document-print"_s, u"Report_VeskAll"_s, ThreeEmpty},
            {u"RPDZP12"_s, u"Реестр по выписке"_s, {}, {}, u"document-print"_s, u"Report_VeskAllV"_s, ThreeEmpty},
        }},
        {u"DIRECTORIES"_s, u"Сп&равочники"_s, u"Справочники программы"_s, {
            {u"CLIENTSM"_s, u"Контрагенты"_s, {}, u"Справочник контрагентов и предприятий"_s, u"system-users"_s, u"Browse_Client"_s, {u"0"_s}},
            {u"VCLIM"_s, u"Группы контрагентов"_s, {}, u"Список групп контрагентов"_s, u"x-office-address-book"_s, u"Browse_CVid"_s, {}},
            {u"ITEM98"_s, u"Контрагенты по группам"_s, {}, u"Просмотр справочника контрагентов в виде дерева по группам"_s, u"view-list-bullet"_s, u"Browse_TreeClient"_s, {}},
            {u"PROJECTM"_s, u"Проекты"_s, {}, u"Справочник проектов"_s, u"mervo-briefcase"_s, u"Browse_Project"_s, {}},
            {u"VVESKM"_s, u"Виды платежей"_s, {}, u"Справочник видов платежей"_s, u"view-list"_s, u"Browse_Chem"_s, {}},
            {u"TEMPLATM"_s, u"Шаблоны назначения"_s, {}, u"Справочник шаблонов назначения для платежных документов"_s, u"format-justify-fill"_s, u"Browse_Remark"_s, {}},
            {u"BANKANDCODE"_s, u"Банки и коды (БИК)"_s, {}, u"Справочник банков и кодов (БИК) с возможностью обновления через Internet"_s, u"mervo-bank"_s, u"Browse_BIK"_s, {}},
            {u"KBKANDCODE"_s, u"Бюджетные коды (КБК)"_s, {}, u"Справочник бюджетной классификации (КБК)"_s, u"view-grid"_s, u"Browse_KBK"_s, {}},
            {u"EGRUL"_s, u"Выписка из ЕГРЮЛ / ИП"_s, {}, u"Получить выписку из ЕГРЮЛ / ИП"_s, u"weather-overcast"_s, u"Menu_DaData"_s, {}},
        }},
        {u"SERVICE"_s, u"&Сервис"_s, {}, {
            {u"EXPORTM4"_s, u"Экспорт данных (БД)"_s, {}, {}, u"document-save-as"_s, u"AskExportOffice"_s, {build}},
            {u"CLEARDOCUMENT"_s, u"Удалить документы"_s, {}, {}, u"edit-delete"_s, u"Erase_Document"_s, {}},
            {},
            {u"LOADXLS"_s, u"Контрагенты из MS Excel"_s, {}, {}, u"x-office-spreadsheet"_s, u"Ask_XLS"_s, {}},
            {u"LOADOO"_s, u"Контрагенты из Libre Calc"_s, {}, {}, u"x-office-spreadsheet"_s, u"Ask_ODS"_s, {}},
            {},
            {u"TEMPLATEMSW"_s, u"Шаблон платежки в MS Word"_s, {}, {}, u"x-office-document"_s, u"OpenOfficeTemplate"_s, {u"1"_s}},
            {u"TEMPLATEOOW"_s, u"Шаблон платежки в Libre Writer"_s, {}, {}, u"x-office-document"_s, u"OpenOfficeTemplate"_s, {u"2"_s}},
        }},
    };
}

// Only VIRIR starts a procedure, with the parameter "1". The editing and window-arranging rows
// leave the procedure empty, so the frame has to recognise them by their control names, and
// renaming one here means renaming it there.
QList<Command> windowMenuCommands()
{
    return {
        {u"VIRIR"_s, u"По умолчанию"_s, {}, {}, u"view-refresh"_s, u"RestoreDefaults"_s, {u"1"_s}},
        {u"UNDO"_s, u"&Отменить"_s, u"Ctrl+Z"_s, u"Отменить действие"_s, u"edit-undo"_s, {}, {}},
        {u"CUT"_s, u"&Вырезать"_s, u"Shift+Del"_s, u"Сделать копию выделенной части строки в буфер обмена и удалить"_s, u"edit-cut"_s, {}, {}},
        {u"COPY"_s, u"&Копировать"_s, u"Ctrl+Ins"_s, u"Сделать копию выделенной части строки в буфер обмена"_s, u"edit-copy"_s, {}, {}},
        {u"PASTE"_s, u"Вст&авить"_s, u"Shift+Ins"_s, u"Вставить данные из буфера обмена"_s, u"edit-paste"_s, {}, {}},
        {u"TILE"_s, u"&Заголовки"_s, {}, {}, {}, {}, {}},
        {u"CASCADE"_s, u"&Каскад"_s, {}, {}, {}, {}, {}},
        {u"ARRANGE"_s, u"&Упорядочить"_s, {}, {}, {}, {}, {}},
    };
}

// Returned apart from menus(), whose list ends with SERVICE, so a caller that wants the help menu
// must add it separately. GETNEWVERSION has no procedure but is also the target of toolbar button
// B12, so its control name must match in both tables.
Menu helpMenu()
{
    const QString build = QLatin1StringView(BuildDateParam);
    return {u"HELP"_s, u"Спра&вка"_s, {}, {
        {u"ITEM57"_s, u"Вызов справки"_s, u"F1"_s, {}, u"help-contents"_s, {}, {}},
        {u"GETNEWVERSION"_s, u"Сайт "_s, {}, {}, u"web-browser"_s, {}, {}},
        {u"GETUPDATE"_s, u"Проверка обновлений"_s, {}, {}, u"software-update-available"_s, u"AskUpdate"_s, {u"1"_s, build}},
        {},
        {u"ASKICQ"_s, u"Задать вопрос в мессенджер"_s, {}, {}, u"user-available"_s, {}, {}},
        {u"ASKVOPROS"_s, u"Задать вопрос по e-mail"_s, {}, u"Задать вопрос в службу тех. поддержки программы"_s, u"mail-message-new"_s, u"SendEMail"_s, {}},
        {},
        {u"ABOUT_"_s, u"О программе ..."_s, {}, {}, u"help-about"_s, u"About"_s, {build}},
    }};
}

// Rows are in list order, not in the order of their numbers: B10 comes second. Most buttons carry
// their own copy of a menu command's procedure and parameters, so a change to CLIENTSM, for
// example, must be repeated in B2. B14 and B12 leave the procedure empty and name a menu command
// in the last field instead, EGRUL and GETNEWVERSION. The icon column doubles as the key for
// fallbackIcon(), so it should stay unique within this table.
QList<ToolButton> toolButtons()
{
    const QString build = QLatin1StringView(BuildDateParam);
    return {
        {u"B1"_s, u"x-office-document"_s, u"document.svg"_s, u"Список платежных документов в банк"_s, u"Browse_Vesk"_s, {}, {}},
        {u"B10"_s, u"document-open-recent"_s, u"archive.svg"_s, u"Архив платежных документов\nпо контрагентам"_s, u"Browse_Archive"_s, {}, {}},
        {u"B2"_s, u"system-users"_s, u"clients.svg"_s, u"Контрагенты"_s, u"Browse_Client"_s, {u"0"_s}, {}},
        {u"B6"_s, u"view-list-bullet"_s, u"tree.svg"_s, u"Контрагенты по группам"_s, u"Browse_TreeClient"_s, {}, {}},
        {u"B3"_s, u"document-send"_s, u"upload.svg"_s, u"Выгрузить платежки\nв клиент-банк"_s, u"Browse_CBExport"_s, {}, {}},
        {u"B5"_s, u"mervo-chart"_s, u"chart.svg"_s, u"Диаграмма оборотов по\nплатежкам за месяц"_s, u"Diagramm"_s, {}, {}},
        {u"B4"_s, u"document-print"_s, u"print.svg"_s, u"Реестр платежных\nдокументов по дате"_s, u"Report_VeskAll"_s, ThreeEmpty, {}},
        {u"B8"_s, u"mervo-briefcase"_s, u"briefcase.svg"_s, u"Проекты"_s, u"Browse_Project"_s, {}, {}},
        {u"B7"_s, u"mervo-bank"_s, u"bank.svg"_s, u"Справочник банковских \nидентификационных кодов (БИК)"_s, u"Browse_BIK"_s, {}, {}},
        {u"B14"_s, u"weather-overcast"_s, u"cloud.svg"_s, u"Получить выписку\nиз ЕГРЮЛ / ИП"_s, {}, {}, u"EGRUL"_s},
        {u"B11"_s, u"mervo-banknote"_s, u"banknote.svg"_s, u"Счетчик банкнот"_s, u"Calc_Banknot"_s, {}, {}},
        {u"B9"_s, u"preferences-system"_s, u"settings.svg"_s, u"Настройки программы"_s, u"Browse_Setup"_s, {}, {}},
        {u"B15"_s, u"software-update-available"_s, u"update.svg"_s, u"Проверка обновления\nверсии программы"_s, u"AskUpdate"_s, {u"1"_s, build}, {}},
        {u"B12"_s, u"web-browser"_s, u"web.svg"_s, u"Сайт программы"_s, {}, {}, u"GETNEWVERSION"_s},
        {u"B13"_s, u"help-about"_s, u"about.svg"_s, u"Информация о программе"_s, u"About"_s, {build}, {}},
    };
}

// The plain key always comes first in the result, so a caller that needs a single binding can take
// the first entry. "Alt+F2" gives "Alt+F2" and "Shift+Alt+F2", while "Alt+F4" gives only itself.
QStringList shortcutsFor(const QString &shortcut)
{
    // Without this a command with no hot key would get a list holding one empty string instead of
    // an empty list.
    if (shortcut.isEmpty())
        return {};
    // Matched as exact text, case included, so a hot key written differently in a menu row would
    // silently miss its second binding.
    static const QStringList taken{u"Alt+F2"_s, u"Alt+F3"_s, u"Alt+F5"_s, u"Alt+F6"_s, u"Alt+F7"_s, u"Alt+F8"_s};
    if (taken.contains(shortcut))
        return {shortcut, u"Shift+"_s + shortcut};
    return {shortcut};
}

// Joins the same list that serves for the bindings, so the shown text cannot drift from them:
// "Alt+F3" becomes "Alt+F3, Shift+Alt+F3", and an empty key stays empty.
QString shortcutText(const QString &shortcut)
{
    return shortcutsFor(shortcut).join(u", "_s);
}

// Searches the toolbar table, so a menu command has a picture only when some button uses the same
// theme icon. "help-about" gives ":/icons/about.svg"; "edit-copy" is on no button and gives an
// empty string.
QString fallbackIcon(const QString &themeName)
{
    // The whole table is rebuilt for each lookup, and the first matching row wins.
    for (const ToolButton &b : toolButtons())
        if (b.icon == themeName)
            return u":/icons/"_s + b.fallback;
    return {};
}

} // namespace FrameMenu
