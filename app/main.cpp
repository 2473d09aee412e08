// The program's entry point: everything else lives in the libraries.
//
// Switches besides FPATH=folder and RAM=folder:
//   --quit-after-show   start, show the frame and quit as soon as it is on
//                       the screen (used by bench/startup_bench to time the
//                       start); the environment variable MERVO_QUIT_AFTER_SHOW=1
//                       does the same.
#include <memory>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/programprocedures.h"
#include "core/datadictionary.h"
#include "core/framestartdata.h"
#include "core/opendatafolder.h"
#include "core/programstartup.h"
#include "core/tablemanagers.h"
#include "core/ui/mainframe.h"
#include "payments/veskdatasession.h"
#include "platform/commandline.h"
#include "platform/daynumber.h"
#include "platform/errormanager.h"
#include "platform/settings.h"
#include "platform/ui/programicon.h"
#include "platform/ui/widgetmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's own texts (standard dialogs, context menus of entry fields) in Russian.
void installQtTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// The date this build of the program carries.
DayNumber programBuildDate()
{
    return DayNumbers::fromDate(QDate(2026, 8, 21));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Tarvelo"_s);
    QApplication::setApplicationName(u"Mervo"_s);

    const QStringList arguments = QApplication::arguments();
    CommandLine::setGlobal(CommandLine(arguments));
    const bool quitAfterShow = arguments.contains(u"--quit-after-show"_s) || qEnvironmentVariableIntValue("MERVO_QUIT_AFTER_SHOW") == 1;

    installWidgetMessageBox();
    ProgramStartUp::applyLocale();
    installQtTranslations(app);
    ProgramIcon::setUpTheme();
    QApplication::setWindowIcon(QIcon(u":/icons/orlam.svg"_s));
    if (!ProgramStartUp::checkInstallation())
        return 1;
    ProgramStartUp::prepareWorkingState();
    setLfPath(GetListFormatFile(u"Vesk"_s));

    registerProgramProcedures();

    // The data files: a first start creates them with their default records;
    // files that cannot be used stop the program with the error's message.
    // One connection to vesk.dat serves the whole start.
    auto startTables = std::make_unique<TableManagers>();
    if (auto opened = openDataFolder(*startTables); !opened) {
        ErrorManager::instance().throwError(opened.error());
        return 1;
    }
    // Hold the data folder for this run; only the copy that holds it clears
    // documents left reserved by a copy that died with its form open. That
    // waits until the frame is on the screen (an insert before then takes
    // the session's locks itself).
    VeskDataSession::announceProcessSession(DataDictionary::dataFolder());

    // What the frame needs of the current setting variant when it opens.
    FrameInitializer initializer = [] {
        const FrameStartData start = frameStartData();
        FrameInitData data;
        if (start.firmFound)
            data.defaultFirmName = start.firmName;
        data.periodCode = start.period;
        data.periodStart = start.dateStart;
        return data;
    };

    int result = 0;
    {
        Main frame(programBuildDate(), initializer);
        // What the first frame does not need runs once it is painted; one
        // line per task.
        QObject::connect(&frame, &Main::firstPainted, &frame, [] {
            VeskDataSession::startProcessSession(DataDictionary::dataFolder());
        });
        QObject::connect(&frame, &Main::firstPainted, &frame, [&startTables] { startTables.reset(); });
        frame.show();
        if (quitAfterShow)
            QTimer::singleShot(0, &frame, [&frame] { frame.close(); });
        result = app.exec();
    }
    FlushListFormats();
    SettingsStore::sync();
    VeskDataSession::stopProcessSession();
    return result;
}
