#pragma once

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/protectedfile.h"
#include "platform/ui/windowprocedure.h"

// A window test over a fresh data folder of its own, with the core window
// resources and the tables open. A test that adds rows calls
// ASSERT_NO_FATAL_FAILURE(WindowDataTest::SetUp()) first.
class WindowDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
        m_tables = std::make_unique<TableManagers>();
    }
    void TearDown() override
    {
        m_tables.reset();
        WindowProcedure::setResourcesFactory({});
        ProtectedFile::closeAll();
        DataDictionary::setDataFolder({});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};
