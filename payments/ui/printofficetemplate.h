#pragma once

#include "platform/ui/windowprocedure.h"

// "PrintOfficeTemplate" (mode, unique number): fills the data folder's
// payment order template with one document and opens the result, mode 1
// the DOCX template in the desktop's program for it, mode 2 the ODT template
// in LibreOffice Writer. "OpenOfficeTemplate" (mode) opens the template
// itself for editing. Both work at once on the caller's thread and leave no
// window.
class PrintOfficeTemplate final : public WindowProcedure
{
    Q_OBJECT

public:
    PrintOfficeTemplate(bool editTemplate, const ProcedureCall &call, QWidget *parent = nullptr);

    static void registerProcedures();
    // Opens a file in LibreOffice Writer, started on its own with the
    // user's profile; false when it cannot be started.
    static bool openInWriter(const QString &path);

protected:
    bool setUp() override;

private:
    void fill(int mode, qint32 number);
    void edit(int mode);

    bool m_edit;
};
