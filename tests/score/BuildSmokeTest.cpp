/*
 * Checks that ORVANTE_VERSION reads 1.1.0 in the built test.
 */
#include <QString>
#include <gtest/gtest.h>

TEST(Build, CoreLibraryLinks) {
    EXPECT_EQ(QString::fromLatin1(ORVANTE_VERSION), QStringLiteral("1.1.0"));
}
