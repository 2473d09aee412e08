/*
 * Loads the current setting variant through table managers of its own, derives the frame's dates
 * from it and then looks up the default firm by number.
 */
#include "core/framestartdata.h"

#include "core/clients.h"
#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "platform/fieldtext.h"
#include "platform/workdate.h"

FrameStartData frameStartData()
{
    TableManagers tables;
    SetUp setUp;
    LoadCurrentSetup(tables, setUp);

    FrameStartData data;
    data.period = setUp.PERIOD;
    data.dateStart = PeriodStartDate(setUp.PERIOD);
    data.dateEnd = GetWorkDate();

    // A failed open or an unknown number leaves firmFound false and the name empty.
    if (auto firms = tables.table<Clients2>()) {
        Clients2 probe;
        probe.NOMER = setUp.PAY_OUT_DEFAULT;
        if (auto firm = firms.value()->fetch(Clients2::BY_NUMBER, probe)) {
            data.firmFound = true;
            data.firmName = FieldText::clip(firm->rec.PAY_1);
        }
    }
    return data;
}
