/*
 * Gives tests of the directory windows a temporary data folder, registered procedures and short
 * helpers for rows, calls and keys. SetUp points the data dictionary at the folder before anything
 * opens a table, and TearDown undoes this in reverse: windows, then tables, then the folder
 * setting. The helpers and the windows work on the same files, so a test can prepare rows before a
 * window opens and read them after it saved.
 */
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "payments/ui/directoryprocedures.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/openwindow.h"
#include "tests/support/windowreset.h"

// The directory windows over a fresh data folder of their own.
class DirectoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        // Windows and registrations from an earlier test are cleared first, so the registrations
        // below start from a clean state.
        resetWindows();
        registerCoreWindowResources();
        registerCoreProcedures();
        registerListProcedures();
        registerDirectoryProcedures();
    }
    void TearDown() override
    {
        // Open windows may still use tables, so they go before the tables are closed and before
        // the folder setting is emptied.
        closeAllWindows();
        m_tables.closeAll();
        DataDictionary::setDataFolder({});
    }

    template <class R>
    qint64 add(R rec)
    {
        // A function that returns a value cannot use ASSERT macros, so a failure is recorded with
        // EXPECT and 0 is returned in place of a row id.
        auto t = m_tables.table<R>();
        EXPECT_TRUE(t.ok());
        if (!t.ok())
            return 0;
        auto id = t.value()->insert(rec);
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    }
    template <class R>
    QList<R> all(int key = 0)
    {
        QList<R> out;
        auto t = m_tables.table<R>();
        EXPECT_TRUE(t.ok());
        if (t.ok())
            (void)t.value()->forEach(KeyRead<R>{.key = key}, [&](const TableRow<R> &r) {
                // Returning true keeps the iteration going to the last row.
                out << r.rec;
                return true;
            });
        return out;
    }

    static ProcedureCall makeCall(const QString &name, int request, std::any payload = {}, Completion done = {})
    {
        ProcedureCall c;
        c.name = name;
        c.request = request;
        c.payload = std::move(payload);
        c.completion = std::move(done);
        return c;
    }

    static void sendKey(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // sendEvent delivers synchronously: the widget has handled the press before the release is
        // sent.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
    // Types a text one character at a time (Cyrillic included).
    static void typeText(QWidget *w, const QString &text)
    {
        for (const QChar ch : text)
            sendKey(w, Qt::Key_unknown, QString(ch));
    }

    QTemporaryDir m_dir;
    // Declared after the folder, so it is destroyed first and its files are closed before the
    // folder is removed.
    TableManagers m_tables;
};
