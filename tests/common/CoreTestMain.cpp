/*
 * Gives the process an isolated home folder, then runs every registered test.
 */
#include "TestEnv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qeltest::SetUpIsolatedHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
