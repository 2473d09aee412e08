/*
 * Gives the window tests common ground: a gtest fixture that resets shared program state around a
 * test, with helpers that seed setup records, open windows and send input. Windows start by name
 * through Launcher, so SetUp() has to register the caller window before openCaller() can start it.
 * Setup records go through m_tables, which exists before SetUp() runs, while the scripted message
 * box is put in place at its end. TearDown() then works from the windows down to the data files.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/datadictionary.h"
#include "core/programstartup.h"
#include "core/setup.h"
#include "core/setupvariants.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/settings.h"
#include "platform/workdate.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

// A window that calls the pickers, with one date field that has the focus.
class PickerCaller final : public WindowProcedure
{
public:
    explicit PickerCaller(const ProcedureCall &call) : WindowProcedure(call)
    {
        setGuard(Guard::Register);
        setPresentation(Presentation::TopLevel);
    }
    // Null until setUp() has built the window.
    QLineEdit *field = nullptr;

protected:
    bool setUp() override
    {
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        resize(400, 300);
        field->setFocus();
        return true;
    }
};

class SetupWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Tarvelo"), QStringLiteral("Mervo")).clear();
        DataDictionary::setDataFolder({});
        setLfPath(QStringLiteral("lf.dat"));
        resetWindows();
        registerCoreWindowResources();
        registerCoreProcedures();
        Launcher::instance().registerProcedure(QStringLiteral("PickerCaller"),
                                               [](const ProcedureCall &c) { return new PickerCaller(c); });
        SetWorkDate(0);
        m_boxes = std::make_unique<ScriptedMessageBox>();
    }
    void TearDown() override
    {
        // The order matters: windows close while the scripted box and the tables still exist, and
        // the table managers go before the shared database is dropped.
        closeAllWindows();
        WindowRegistry::instance().reset();
        m_boxes.reset();
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        SetWorkDate(0);
        setLfPath({});
    }

    static DayNumber day(int y, int m, int d) { return DayNumbers::fromDate(QDate(y, m, d)); }

    // The leading :: picks the record type, since inside the fixture plain SetUp names the gtest
    // method. Returns null on failure, with the test already marked as failed.
    Table<::SetUp> *setups()
    {
        auto t = m_tables->table<::SetUp>();
        EXPECT_TRUE(t.ok());
        return t.ok() ? t.value() : nullptr;
    }
    TableRow<::SetUp> addVariant(const QString &name, quint8 current, const QString &sota = {})
    {
        ::SetUp s = SetupVariants::newDefaults();
        s.NAME = name;
        s.CURRENTX = current;
        s.SOTA = sota;
        auto id = setups()->insert(s);
        EXPECT_TRUE(id.ok());
        // A failed insert gives id 0. The record is the one built here, not read back from the
        // table.
        return {id.ok() ? id.value() : 0, s};
    }
    std::vector<TableRow<::SetUp>> variants()
    {
        auto rows = setups()->read(KeyRead<::SetUp>{.key = ::SetUp::BY_AUTO});
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? rows.value() : std::vector<TableRow<::SetUp>>{};
    }
    PickerCaller *openCaller()
    {
        // PickerCaller has no Q_OBJECT, so qobject_cast is not available for it; the factory
        // registered in SetUp() is what makes this static_cast right.
        auto *w = static_cast<PickerCaller *>(Launcher::instance().start(QStringLiteral("PickerCaller")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class W>
    W *newest()
    {
        const QList<WindowProcedure *> open = Launcher::instance().openWindows();
        // Null both when nothing is open and when the last window is not a W, so a test can also
        // use it to see that no such window came up.
        return open.isEmpty() ? nullptr : qobject_cast<W *>(open.last());
    }
    // Radios and checks are clicked on their indicator: a wide one's centre
    // may lie past its text.
    static void clickCheck(QAbstractButton *b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    }
    // Cyrillic cannot go through QTest::keyClicks: one character at a time.
    static void type(QWidget *w, const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
    std::unique_ptr<ScriptedMessageBox> m_boxes;
};
