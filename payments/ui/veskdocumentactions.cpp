/*
 * Runs the commands of a payment document list for its window: they take the row from m_current,
 * open a form, dialog or question, and have the list read again through m_reread. An insert
 * reserves its record before the form opens, and openForm gives the record back when the form does
 * not open or ends without Completed. The callbacks capture this object, so it must live as long
 * as the windows it has opened.
 */
#include "payments/ui/veskdocumentactions.h"

#include "core/corewindowresources.h"
#include "core/setup.h"
#include "core/ui/selectmark.h"
#include "payments/setbankdate.h"
#include "payments/ui/form_vesk.h"
#include "payments/veskdocuments.h"
#include "platform/errormanager.h"
#include "platform/ui/windowprocedure.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

VeskDocumentActions::VeskDocumentActions(WindowProcedure &window, Current current, Reread reread)
    : m_window(window), m_current(std::move(current)), m_reread(std::move(reread))
{
}

TableManagers &VeskDocumentActions::tables()
{
    // The window must carry CoreWindowResources, as the pointer is used directly.
    return m_window.resourcesAs<CoreWindowResources>()->tables();
}

::SetUp &VeskDocumentActions::setUpBuffer()
{
    return m_window.resourcesAs<CoreWindowResources>()->setUp();
}

void VeskDocumentActions::insertDocument()
{
    const bool copy = m_copyRequest;
    // Cleared before the first return, so that a copy given up for lack of a row or a reservation
    // does not turn the next plain insert into a copy.
    m_copyRequest = false;
    Vesk start;
    if (copy) {
        const auto cur = m_current();
        if (!cur)
            return;
        start = cur->rec;
    }
    // From here on the record is reserved, and openForm has to see it either completed or
    // cancelled. A plain insert reserves from a blank record, a copy from the current one.
    const auto reserved = VeskDocuments::reserveAsking(tables(), start, GetWorkDate());
    if (!reserved)
        return;
    openForm(Request::Insert, *reserved, copy);
}

void VeskDocumentActions::copyDocument()
{
    // The flag is raised only when there is a row to copy; insertDocument uses it up.
    if (!m_current())
        return;
    m_copyRequest = true;
    insertDocument();
}

void VeskDocumentActions::changeDocument()
{
    if (const auto cur = m_current())
        openForm(Request::Change, *cur, false);
}

void VeskDocumentActions::viewDocument()
{
    if (const auto cur = m_current())
        openForm(Request::View, *cur, false);
}

void VeskDocumentActions::deleteDocument()
{
    const auto cur = m_current();
    if (!cur)
        return;
    if (cur->rec.D_BANK > 0) {
        // The form says why and shows the document instead.
        openForm(Request::Delete, *cur, false);
        return;
    }
    if (Form_Vesk::deleteDocument(tables(), *cur))
        m_reread(std::nullopt);
}

void VeskDocumentActions::wireDocument()
{
    const auto cur = m_current();
    if (!cur)
        return;
    m_window.callProcedure(u"AskVesk"_s, Request::None, *cur, [this](const ProcedureResult &r) {
        if (r.response == Response::Completed)
            m_reread(std::nullopt);
    });
}

void VeskDocumentActions::markDocument()
{
    const auto cur = m_current();
    if (!cur)
        return;
    // Kept by value, because the answer comes later, when the list may stand on another row.
    const TableRow<Vesk> row = *cur;
    m_window.callProcedure(
        u"SelectMark"_s, Request::None, {},
        [this, row](const ProcedureResult &r) {
            if (r.response != Response::Completed)
                return;
            const int *choice = std::any_cast<int>(&r.value);
            if (!choice)
                return;
            const int mark = SelectMark::applyChoice(*choice, row.rec.MARK);
            // A choice that leaves the mark as it was writes nothing and does not reread the list.
            if (mark == row.rec.MARK)
                return;
            Vesk changed = row.rec;
            changed.MARK = quint16(mark);
            auto docs = tables().table<Vesk>();
            if (!docs)
                return;
            // The row as it was read goes along with the changed record. If the update fails, the
            // error is reported and the list is left as it is.
            if (auto u = docs.value()->update(row, changed); !u) {
                ErrorManager::instance().throwError(u.error());
                return;
            }
            m_reread(std::nullopt);
        },
        {u"0"_s, QString::number(row.rec.MARK)});
}

void VeskDocumentActions::openForm(int request, const TableRow<Vesk> &row, bool copy)
{
    WindowProcedure *w = m_window.callProcedure(u"Form_Vesk"_s, request, VeskFormCall{row, copy},
                                                [this, request, row](const ProcedureResult &r) {
                                                    // The reservation is cancelled before afterForm
                                                    // rereads the list, so that an abandoned insert does
                                                    // not show up in it. A failed cancel is reported,
                                                    // and the reread still follows.
                                                    if (request == Request::Insert && r.response != Response::Completed)
                                                        if (auto c = VeskDocuments::cancelReserved(tables(), row); !c)
                                                            ErrorManager::instance().throwError(c.error());
                                                    afterForm(request, r);
                                                });
    if (!w) {
        // The form did not open (refused, or a delete served without a window).
        if (request == Request::Insert)
            VeskDocuments::cancelReserved(tables(), row);
        m_reread(std::nullopt);
    }
}

void VeskDocumentActions::afterForm(int request, const ProcedureResult &result)
{
    std::optional<TableRow<Vesk>> shown;
    if (result.response == Response::Completed) {
        if (const auto *answer = std::any_cast<VeskFormAnswer>(&result.value)) {
            shown = answer->row;
            // Wiring comes before the reread, so the list already shows its result. A view or
            // delete request never wires, whatever the answer says.
            if ((request == Request::Insert || request == Request::Change) && answer->wire)
                SetBankDate(tables(), setUpBuffer(), *shown, GetWorkDate());
        }
    }
    // Without a completed answer this is empty, and the list is read again with no document to
    // show.
    m_reread(shown);
}
