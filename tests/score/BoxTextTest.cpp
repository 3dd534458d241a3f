/*
 * Checks how a text box and its handler work together: writing the text already held is ignored, a
 * handler may rewrite the box it serves, and that nesting is bounded. The tests give a box a
 * starting text, install a handler that captures the box by reference, then write to the box and
 * compare the recorded runs and notices.
 */
#include "score/BoxText.h"

#include "score/NumberRules.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace orvante;

TEST(BoxText, SettingTheTextItHoldsRunsNothing) {
    BoxText box(QStringLiteral("4"));
    int runs = 0;
    int notices = 0;
    box.setHandler([&] { ++runs; });
    QObject::connect(&box, &BoxText::textChanged, [&](const QString&) { ++notices; });
    box.setText(QStringLiteral("4"));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(notices, 0);
    box.setText(QStringLiteral("5"));
    box.setText(QStringLiteral("5"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(notices, 1);
}

// A handler that replaces its own text runs again on the replacement before the interrupted run
// goes on; the interrupted run then sees the replacement.
TEST(BoxText, ReplacementReRunsTheHandlerBeforeTheInterruptedRunContinues) {
    BoxText box(QStringLiteral("0"));
    QStringList trace;
    box.setHandler([&] {
        trace << QStringLiteral("enter ") + box.text();
        if (box.number() > 130) {
            box.setText(QStringLiteral("130"));
        }
        trace << QStringLiteral("send ") + box.text();
    });
    QStringList shown;
    QObject::connect(&box, &BoxText::textChanged, [&](const QString& t) { shown << t; });

    box.setText(QStringLiteral("200"));
    EXPECT_EQ(trace, (QStringList{"enter 200", "enter 130", "send 130", "send 130"}));
    EXPECT_EQ(shown, (QStringList{"200", "130"}));
}

TEST(BoxText, AHandlerThatNeverSettlesStopsAtTheDepthLimit) {
    BoxText box(QStringLiteral("0"));
    int runs = 0;
    box.setHandler([&] {
        ++runs;
        box.setText(QString::number(box.number() + 1));
    });
    box.setText(QStringLiteral("1"));
    // The first write starts run 1 with the text at 1, and run n writes n + 1. The write made by
    // the last allowed run is still stored but starts no further run.
    EXPECT_EQ(runs, BoxText::kMaxHandlerDepth);
    // The text still took every value written.
    EXPECT_EQ(box.text(), QString::number(BoxText::kMaxHandlerDepth + 1));
}
