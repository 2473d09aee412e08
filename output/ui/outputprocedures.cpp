#include "output/ui/outputprocedures.h"

#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/setupoptions.h"
#include "core/tablemanagers.h"
#include "output/ui/askupdate.h"
#include "output/ui/calc_banknot.h"
#include "output/ui/calcbig.h"
#include "output/ui/sendemail.h"
#include "output/ui/calctape.h"
#include "output/ui/report_banknot.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The calculator the current setting variant chooses: the big one when the
// 8th option of SET:SOTA is 1, else the tape. It loads the variant itself,
// so its callers need not have it.
WindowProcedure *makeCalculator(ProcedureCall c)
{
    SetUp variant;
    {
        TableManagers tables;
        LoadCurrentSetup(tables, variant);
    }
    const QString value = c.params.value(0);
    if (SetupOptions::digit(variant.SOTA, SetupOptions::BigCalendar) == 1) {
        c.name = u"CalcBig"_s;
        c.params = QStringList{QString(), QString(), QString(), QString(), value, u"0"_s, u"0"_s};
        return new CalcBig(c);
    }
    c.name = u"CalcTape"_s;
    c.params = QStringList{value};
    return new CalcTape(c);
}

} // namespace

void registerOutputProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"CalcBig"_s, [](const ProcedureCall &c) { return new CalcBig(c); });
    l.registerProcedure(u"SendEMail"_s, [](const ProcedureCall &c) { return new SendEMail(c); });
    l.registerProcedure(u"CalcTape"_s, [](const ProcedureCall &c) { return new CalcTape(c); });
    l.registerProcedure(u"RunCalculator"_s, &makeCalculator);
    // The menu's calculator: free use from 0, answering nobody.
    l.registerProcedure(u"Menu_Calculator"_s, [](ProcedureCall c) {
        c.params = QStringList{u"0"_s};
        return makeCalculator(std::move(c));
    });
    l.registerProcedure(u"Calc_Banknot"_s, [](const ProcedureCall &c) { return new Calc_Banknot(c); });
    l.registerProcedure(u"Report_Banknot"_s, [](const ProcedureCall &c) { return new Report_Banknot(c); });
    // The check runs first, on a worker; the window opens (through this same
    // name, with the published version as its payload) only for a newer one.
    l.registerProcedure(u"AskUpdate"_s, [](const ProcedureCall &c) -> WindowProcedure * {
        if (std::any_cast<UpdateInfo>(&c.payload))
            return new AskUpdate(c);
        startUpdateCheck(c.params);
        return nullptr;
    });
}
