// Test main of the logic tier: no application object.
#include <gtest/gtest.h>

#include "support/testenvironment.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setUpTestEnvironment();
    return RUN_ALL_TESTS();
}
