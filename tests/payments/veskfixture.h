/*
 * Gives each test a temporary data folder and fresh table managers, with helpers that build and
 * insert rows. SetUp() points the global data folder at the temporary one before the managers are
 * made, and TearDown() undoes this in reverse, so a derived TearDown() must do its own work before
 * calling this one.
 */
#pragma once

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "platform/daynumber.h"

// A data folder of its own for each test, with the window's table managers.
class VeskFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        m_tables = std::make_unique<TableManagers>();
    }
    void TearDown() override
    {
        m_tables.reset();
        DataDictionary::setDataFolder({});
    }

    static DayNumber day(int d, int m, int y) { return DayNumbers::fromDate(QDate(y, m, d)); }

    // A bank date of 0 leaves the document unwired, and a number of 0 leaves the numbering to the
    // insert.
    static Vesk docOf(DayNumber date, int year, DayNumber bank = 0, qint32 number = 0)
    {
        Vesk d;
        d.NUMBER = number;
        d.DATEX = date;
        d.YEAR = year;
        d.D_BANK = bank;
        return d;
    }

    Table<Vesk> &docs() { return *m_tables->table<Vesk>().value(); }

    // A saved document, numbered by the table.
    TableRow<Vesk> addDoc(Vesk doc)
    {
        auto id = docs().insert(doc);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
        // a failed insert gives row id 0.
        EXPECT_TRUE(id.ok()) << id.error().text.toStdString();
        return {id.ok() ? id.value() : 0, doc};
    }
    Clients addClient(qint32 number, const QString &name, quint8 blacklisted = 0)
    {
        Clients c;
        c.NOMER = number;
        c.PAY_1 = name;
        c.NAME = name.left(20);
        c.BLACKLIS = blacklisted;
        auto t = m_tables->table<Clients>();
        EXPECT_TRUE(t.ok());
        auto r = t.value()->insert(c);
        EXPECT_TRUE(r.ok()) << r.error().text.toStdString();
        return c;
    }

    // Declared before the managers and so destroyed after them.
    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};
