/*
 * Checks the list of MIDI devices read from a port and the list of instrument names read from
 * instrmid.txt in a given folder. In both, the number that belongs to an entry must survive: a
 * device keeps its id at the port, and an instrument name its line position.
 */
#include "midi/DeviceList.h"
#include "midi/InstrumentList.h"
#include "support/RecordingMidiPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(FillMidiDeviceList, MapperFirstThenEveryDeviceWithItsId) {
    RecordingMidiPort port{{QStringLiteral("Synth A"), QStringLiteral("Out B")}};
    const QList<MidiDeviceEntry> expected{{QStringLiteral("Test mapper"), -1},
                                          {QStringLiteral("Synth A"), 0},
                                          {QStringLiteral("Out B"), 1}};
    EXPECT_EQ(FillMidiDeviceList(port), expected);
}

TEST(FillMidiDeviceList, DevicesWhoseNameCannotBeReadAreLeftOutOthersKeepTheirIds) {
    struct GapPort : RecordingMidiPort {
        using RecordingMidiPort::RecordingMidiPort;
        // Only id 0 fails here; the mapper, id -1, still gets its name from the base class.
        MidiResult deviceName(int id, QString* name) const override {
            return id == 0 ? MidiError::PortVanished : RecordingMidiPort::deviceName(id, name);
        }
    } port{{QStringLiteral("Gone"), QStringLiteral("Kept")}};
    const QList<MidiDeviceEntry> list = FillMidiDeviceList(port);
    ASSERT_EQ(list.size(), 2);
    // The id is the port's own number, not a count of the devices listed, so a gap must not shift
    // it.
    EXPECT_EQ(list[1], (MidiDeviceEntry{QStringLiteral("Kept"), 1}));

    RecordingMidiPort broken{{QStringLiteral("X")}};
    broken.setFailure(RecordingMidiPort::Operation::Name, MidiError::NoSequencer);
    // The mapper is missing too, since its name comes from the same failing call.
    EXPECT_TRUE(FillMidiDeviceList(broken).isEmpty());
}

TEST(LoadInstrumentNames, TheProgramsOwnFileNamesAllGeneralMidiPrograms) {
    // Tests run in the program's folder, where the build copies instrmid.txt.
    const QStringList names = LoadInstrumentNames(QDir::currentPath());
    ASSERT_EQ(names.size(), 128);
    EXPECT_EQ(names[0], QStringLiteral("Acoustic Grand Piano"));
    // The index is the program number counted from 0.
    EXPECT_EQ(names[42], QStringLiteral("Cello"));
    for (const QString& name : names)
        EXPECT_FALSE(name.endsWith(QLatin1Char('\r')) || name.endsWith(QLatin1Char('\n')));
}

TEST(LoadInstrumentNames, LinesKeepTheirOrderAndLoseOnlyTheirLineEnds) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("instrmid.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The empty second line must stay as an empty name, or every later name would move to a wrong
    // program. The last line counts although no line end follows it.
    file.write("First\r\n\r\n  Spaced  \r\nLast");
    file.close();
    EXPECT_EQ(LoadInstrumentNames(dir.path()),
              (QStringList{QStringLiteral("First"), QString(), QStringLiteral("  Spaced  "),
                           QStringLiteral("Last")}));
}

TEST(LoadInstrumentNames, AMissingFileGivesAnEmptyList) {
    QTemporaryDir dir;
    EXPECT_TRUE(LoadInstrumentNames(dir.path()).isEmpty());
}

} // namespace
} // namespace orvante
