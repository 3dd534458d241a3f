#include "StaffFixture.h"

#include "app/Twips.h"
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
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

StaffFixture::~StaffFixture() {
    staves.reset();
    window.reset();
}

std::vector<std::string> describeMessages(const RecordingMidiPort& port) {
    std::vector<std::string> out;
    const QList<quint32> packed = port.packed();
    for (qsizetype i = 0; i < packed.size(); ++i) {
        // The 32 silence messages: controllers 120 and 123 on channels 0..15.
        bool silence = i + 32 <= packed.size();
        for (int k = 0; silence && k < 32; ++k) {
            const int channel = k / 2;
            const quint32 expected =
                MidiOut::PackShortMessage(176 + channel, k % 2 == 0 ? 120 : 123, 0);
            silence = packed[i + k] == expected;
        }
        if (silence) {
            out.emplace_back("all off");
            i += 31;
            continue;
        }
        const int status = static_cast<int>(packed[i] & 0xFF);
        const int d1 = static_cast<int>((packed[i] >> 8) & 0xFF);
        const int d2 = static_cast<int>((packed[i] >> 16) & 0xFF);
        const std::string channel = std::to_string(status & 0x0F);
        switch (status & 0xF0) {
        case 0x90:
            out.push_back("on " + channel + " " + std::to_string(d1) + " " + std::to_string(d2));
            break;
        case 0xB0:
            out.push_back("cc " + channel + " " + std::to_string(d1) + " " + std::to_string(d2));
            break;
        case 0xC0:
            out.push_back("program " + channel + " " + std::to_string(d1));
            break;
        default:
            out.push_back("status " + std::to_string(status));
        }
    }
    return out;
}

std::vector<std::string> StaffFixture::sent() {
    std::vector<std::string> all = describeMessages(port);
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
    seen = all.size();
    return fresh;
}

QPoint StaffFixture::notePoint(int voice, int column, int yTwips) const {
    const StaffView* view = staves->staffView(voice);
    const QRect area = view->noteAreaRect(column);
    return {area.center().x(), yTwips / kTwipsPerPixel};
}

} // namespace orvante::test
