/*
 * Does a whole print or template edit inside setUp(), which picks the path by the flag given at
 * construction. Both paths get the template through templatePath() and then part by mode, to the
 * desktop's handler or to Writer. A failed copy, load, fill or start is shown as a message and
 * ends the run, while an unknown mode ends it silently.
 */
#include "payments/ui/printofficetemplate.h"

#include <QProcess>

#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "payments/ordertemplatefiles.h"
#include "platform/errormanager.h"
#include "platform/libreofficerunner.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/shellopen.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Errors with a message number go through the error manager; with number 0 there is just the text
// to show.
void showError(const Error &e)
{
    if (e.messageNo != 0)
        ErrorManager::instance().throwError(e);
    else
        showMessage(e.text);
}

// The template in the data folder, copied there from the program's own when
// missing; empty after the copy error was shown.
QString templatePath(OrderTemplateMode mode)
{
    // Kept in a variable because the error message names both ends of the copy.
    const QString source = OrderTemplateFiles::builtInTemplate(mode);
    auto path = OrderTemplateFiles::ensureTemplate(mode, source);
    if (!path) {
        showMessage(u"Ошибка при копировании шаблона отчета:| "_s + path.error().text + u"||"_s
                    + u"Расположение шаблона-источника:| "_s + source + u"||"_s
                    + u"Расположение документа-получателя:| "_s
                    + DataDictionary::resolvePath(OrderTemplateFiles::templateFileName(mode)) + u"|"_s);
        return {};
    }
    return path.value();
}

} // namespace

PrintOfficeTemplate::PrintOfficeTemplate(bool editTemplate, const ProcedureCall &call, QWidget *parent)
    : WindowProcedure(call, parent), m_edit(editTemplate)
{
    setGuard(Guard::Register);
}

void PrintOfficeTemplate::registerProcedures()
{
    Launcher &l = Launcher::instance();
    // One class serves both names, and the flag tells setUp() whether to fill the template or to
    // open it.
    l.registerProcedure(u"PrintOfficeTemplate"_s,
                        [](const ProcedureCall &c) { return new PrintOfficeTemplate(false, c); });
    l.registerProcedure(u"OpenOfficeTemplate"_s,
                        [](const ProcedureCall &c) { return new PrintOfficeTemplate(true, c); });
}

// True means that the process was started, not that Writer could read the file. An empty program
// path gives false without an attempt.
bool PrintOfficeTemplate::openInWriter(const QString &path)
{
    const QString program = LibreOfficeRunner::programPath();
    // An argument list, never a shell: the path is one argument whatever it holds.
    return !program.isEmpty() && QProcess::startDetached(program, {u"--writer"_s, u"--nologo"_s, path});
}

bool PrintOfficeTemplate::setUp()
{
    // Blank or non-numeric text converts to 0, which fill() and edit() turn away as a mode.
    const int mode = param(0).trimmed().toInt();
    if (m_edit)
        edit(mode);
    else
        fill(mode, param(1).trimmed().toInt());
    // The work is done: no window stays.
    return false;
}

void PrintOfficeTemplate::fill(int mode, qint32 number)
{
    // Checked before the cast below, since a cast from int would accept numbers that name no mode.
    if (mode != 1 && mode != 2)
        return;
    auto *res = resourcesAs<CoreWindowResources>();
    if (!res)
        return;
    const auto m = OrderTemplateMode(mode);
    const QString path = templatePath(m);
    if (path.isEmpty())
        return;
    // Has to come before loadInput(), which takes the settings from the same resources.
    res->reloadSetUp();
    auto input = OrderTemplateFiles::loadInput(res->tables(), res->setUp(), number, GetWorkDate(), QTime::currentTime());
    // The result has two layers: an error when loading failed, and an empty value when it worked
    // but gave no document.
    if (!input) {
        showError(input.error());
        return;
    }
    if (!input->has_value()) {
        showMessage(u"Нет доступа к платежному документу !"_s);
        return;
    }
    // From here on the file to open is the one returned by the filling, not the template at
    // `path`.
    auto filled = OrderTemplateFiles::fillToTemporary(m, path, orderTemplateValues(**input, m));
    if (!filled) {
        showError(filled.error());
        return;
    }
    if (m == OrderTemplateMode::Docx) {
        if (!ShellOpen(filled.value()))
            showMessage(u"Не удалось открыть документ "_s + filled.value() + u" !"_s);
    } else if (!openInWriter(filled.value())) {
        showMessage(u"Неудачная попытка запуска Libre Writer !"_s);
    }
}

// Opens the same file in the data folder that fill() reads, so changes saved there show in later
// prints. It needs neither the tables nor the settings.
void PrintOfficeTemplate::edit(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    const auto m = OrderTemplateMode(mode);
    const QString path = templatePath(m);
    if (path.isEmpty())
        return;
    if (m == OrderTemplateMode::Docx) {
        if (!ShellOpen(path))
            showMessage(u"Не удалось открыть файл с шаблоном "_s + path + u" !"_s);
    } else if (!openInWriter(path)) {
        showMessage(u"Не удалось открыть файл с шаблоном в Libre Writer !"_s);
    }
}
