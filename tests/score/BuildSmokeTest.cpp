#include <gtest/gtest.h>

#include <QString>

TEST(Build, CoreLibraryLinks) {
    EXPECT_EQ(QString::fromLatin1(ORVANTE_VERSION), QStringLiteral("1.1.0"));
}
