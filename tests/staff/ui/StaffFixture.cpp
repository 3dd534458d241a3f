/*
 * Builds the shared test window in dependency order: the note entry over the document and the MIDI
 * output, then the window with its containers, then the staff editor that fills them.
 */
#include "StaffFixture.h"

#include "look/Twips.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffView.h"

#include <QTest>
#include <algorithm>

namespace orvante::test {

StaffFixture::StaffFixture() {
    entry = std::make_unique<NoteEntry>(
        doc,
        StaffSwitches{[this] { return sw.lock; }, [this] { return sw.erase; },
                      [this] { return sw.reset; }, [this] { return sw.testNote; },
                      [this] { return sw.captions; }},
        &output);
    midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
    entry->setNoteTextSink([this](const QString& text) { label8 = text; });
    window = std::make_unique<QWidget>();
    window->resize(twips(9660), twips(6720));
    std::array<QWidget*, 4> containers{};
    for (auto& c : containers) {
        c = new QWidget(window.get());
    }
    staves = std::make_unique<StaffEditor>(doc, *entry, containers);
    window->show();
    // EXPECT is used because the fatal ASSERT macros contain a return statement that a constructor
    // cannot have.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

// The editor goes before the window that owns its containers. Both go before label8, which is
// declared last and would otherwise be destroyed first.
StaffFixture::~StaffFixture() {
    staves.reset();
    window.reset();
}

std::vector<std::string> StaffFixture::sent() {
    std::vector<std::string> all = describeMessages(port);
    // With 3 messages seen and 5 recorded, the last 2 are returned. The min keeps the start inside
    // the list if it has become shorter.
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
    seen = all.size();
    return fresh;
}

QPoint StaffFixture::notePoint(int voice, int column, int yTwips) const {
    const StaffView* view = staves->staffView(voice);
    const QRect area = view->noteAreaRect(column);
    // Integer division drops any part of a pixel.
    return {area.center().x(), yTwips / kTwipsPerPixel};
}

} // namespace orvante::test
