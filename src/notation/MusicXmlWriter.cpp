/*
 * Serialises a finished ScoreNotation as a MusicXML 3.1 partwise document in memory. MusicXmlBytes
 * writes the header and the part list, then each part measure by measure, through helpers that
 * share one QXmlStreamWriter. The helpers append at the writer's current position, so the order of
 * calls is the order of elements in the result. That order matters, because the MusicXML schema
 * fixes the sequence of child elements. Part ids come from partId in both places, which ties each
 * part to its entry in the list.
 */
#include "notation/MusicXmlWriter.h"

#include "notation/PitchSpelling.h"

#include <QXmlStreamWriter>

namespace orvante {

namespace {

QString typeName(int type) {
    // The value counts 128th notes, so a quarter is 32. Dots are not part of it; writeNote adds
    // them separately. Anything not listed, including 1, becomes a 128th.
    switch (type) {
    case 128:
        return QStringLiteral("whole");
    case 64:
        return QStringLiteral("half");
    case 32:
        return QStringLiteral("quarter");
    case 16:
        return QStringLiteral("eighth");
    case 8:
        return QStringLiteral("16th");
    case 4:
        return QStringLiteral("32nd");
    case 2:
        return QStringLiteral("64th");
    default:
        return QStringLiteral("128th");
    }
}

// A number without trailing zeros, at most two decimals ("100", "93.75").
QString decimal(double value) {
    // The fixed two decimals guarantee a point, which stops the loop before it reaches zeros of
    // the whole part: 100 goes from "100.00" to "100." and then to "100".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

QString partId(const NotatedPart& part) {
    return QStringLiteral("P%1").arg(part.voice);
}

QString instrumentName(const NotatedPart& part, const QStringList& names) {
    // A program beyond the end of the list, or one with a blank name, falls back to its number
    // counted from 1, so program 0 reads "Program 1".
    const QString name = part.program < names.size() ? names[part.program].trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Program %1").arg(part.program + 1) : name;
}

void writeClef(QXmlStreamWriter& xml, Clef clef) {
    xml.writeStartElement(QStringLiteral("clef"));
    const bool treble = clef == Clef::Treble || clef == Clef::TrebleOctaveUp;
    xml.writeTextElement(QStringLiteral("sign"),
                         treble ? QStringLiteral("G") : QStringLiteral("F"));
    xml.writeTextElement(QStringLiteral("line"),
                         treble ? QStringLiteral("2") : QStringLiteral("4"));
    // The octave variants keep the same sign and line and differ in this element alone, which must
    // come after them.
    if (clef == Clef::TrebleOctaveUp || clef == Clef::BassOctaveDown) {
        xml.writeTextElement(QStringLiteral("clef-octave-change"), clef == Clef::TrebleOctaveUp
                                                                       ? QStringLiteral("1")
                                                                       : QStringLiteral("-1"));
    }
    xml.writeEndElement();
}

void writeAttributes(QXmlStreamWriter& xml, const ScoreNotation& notation,
                     const NotatedPart& part) {
    xml.writeStartElement(QStringLiteral("attributes"));
    // Declares the unit for the duration of every note: this many divisions make one quarter. It
    // must match the unit in which NotatedNote::duration was counted.
    xml.writeTextElement(QStringLiteral("divisions"),
                         QString::number(ScoreNotation::kDivisionsPerQuarter));
    xml.writeStartElement(QStringLiteral("key"));
    xml.writeTextElement(QStringLiteral("fifths"), QString::number(notation.fifths));
    // The signature is carried by fifths alone; the mode is written as major whatever the music's
    // real mode.
    xml.writeTextElement(QStringLiteral("mode"), QStringLiteral("major"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("time"));
    xml.writeTextElement(QStringLiteral("beats"), QString::number(notation.time.beats));
    xml.writeTextElement(QStringLiteral("beat-type"), QString::number(notation.time.beatType));
    xml.writeEndElement();
    writeClef(xml, part.clef);
    xml.writeEndElement();
}

void writeMetronome(QXmlStreamWriter& xml, const ScoreNotation& notation) {
    // In 6/8 the beat is a dotted quarter.
    const bool compound = notation.time.beatType == 8;
    // A dotted quarter lasts one and a half quarters, so 120 quarters per minute become 80 dotted
    // quarters. The test looks at the beat type alone, so any time signature over 8 is treated
    // this way.
    const double perMinute =
        compound ? notation.quarterNotesPerMinute * 2.0 / 3.0 : notation.quarterNotesPerMinute;
    xml.writeStartElement(QStringLiteral("direction"));
    xml.writeAttribute(QStringLiteral("placement"), QStringLiteral("above"));
    xml.writeStartElement(QStringLiteral("direction-type"));
    xml.writeStartElement(QStringLiteral("metronome"));
    xml.writeTextElement(QStringLiteral("beat-unit"), QStringLiteral("quarter"));
    if (compound) {
        xml.writeEmptyElement(QStringLiteral("beat-unit-dot"));
    }
    xml.writeTextElement(QStringLiteral("per-minute"), decimal(perMinute));
    xml.writeEndElement(); // metronome
    xml.writeEndElement(); // direction-type
    xml.writeEmptyElement(QStringLiteral("sound"));
    // Playback tempo is defined in quarter notes per minute, so this keeps the unconverted value:
    // in 6/8 the mark may show 80 while this says 120. writeEmptyElement leaves its tag open,
    // which lets the attribute attach to it.
    xml.writeAttribute(QStringLiteral("tempo"), decimal(notation.quarterNotesPerMinute));
    xml.writeEndElement(); // direction
}

// The tie ("tie", for the sound) or its mark ("tied", for the eye): the end of one, then the start
// of the next.
void writeTies(QXmlStreamWriter& xml, const QString& element, const NotatedNote& note) {
    // A note in the middle of a tied chain has both flags set and gets both elements.
    if (note.tieStop) {
        xml.writeEmptyElement(element);
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
    }
    if (note.tieStart) {
        xml.writeEmptyElement(element);
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
    }
}

// The children follow the schema's order: grace, pitch or rest, duration, tie, voice, type, dots,
// notations. Moving one of these blocks would make the document invalid.
void writeNote(QXmlStreamWriter& xml, const NotatedNote& note, int fifths) {
    xml.writeStartElement(QStringLiteral("note"));
    // A duration of 0 marks a grace note, which takes no time in the measure; the duration element
    // is therefore left out further down.
    if (note.duration == 0) {
        xml.writeEmptyElement(QStringLiteral("grace"));
        xml.writeAttribute(QStringLiteral("slash"), QStringLiteral("yes"));
    }
    // Zero is the marker for a rest, so MIDI note 0 cannot be written as a pitch.
    if (note.midiNote == 0) {
        xml.writeEmptyElement(QStringLiteral("rest"));
        if (note.wholeMeasure) {
            xml.writeAttribute(QStringLiteral("measure"), QStringLiteral("yes"));
        }
    } else {
        // The key is needed because one MIDI note has several spellings, such as C sharp and D
        // flat.
        const SpelledPitch pitch = SpellPitch(note.midiNote, fifths);
        xml.writeStartElement(QStringLiteral("pitch"));
        xml.writeTextElement(QStringLiteral("step"), QString(QLatin1Char(pitch.step)));
        if (pitch.alter != 0) {
            xml.writeTextElement(QStringLiteral("alter"), QString::number(pitch.alter));
        }
        xml.writeTextElement(QStringLiteral("octave"), QString::number(pitch.octave));
        xml.writeEndElement();
    }
    if (note.duration > 0) {
        xml.writeTextElement(QStringLiteral("duration"), QString::number(note.duration));
    }
    writeTies(xml, QStringLiteral("tie"), note);
    xml.writeTextElement(QStringLiteral("voice"), QStringLiteral("1"));
    // An entry filling the whole measure has no note type or dots; its duration alone gives the
    // length.
    if (!note.wholeMeasure) {
        xml.writeTextElement(QStringLiteral("type"), typeName(note.type));
        for (int d = 0; d < note.dots; ++d) {
            xml.writeEmptyElement(QStringLiteral("dot"));
        }
    }
    // The wrapper is written just for tied notes, so other notes get no empty notations element.
    if (note.tieStart || note.tieStop) {
        xml.writeStartElement(QStringLiteral("notations"));
        writeTies(xml, QStringLiteral("tied"), note);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // note
}

void writePartList(QXmlStreamWriter& xml, const ScoreNotation& notation,
                   const QStringList& instrumentNames) {
    xml.writeStartElement(QStringLiteral("part-list"));
    for (const NotatedPart& part : notation.parts) {
        const QString id = partId(part);
        // The score-instrument and midi-instrument elements must share this id, for voice 2
        // "P2-I1", so that the channel and program below apply to the named instrument.
        const QString instrument = id + QStringLiteral("-I1");
        const QString name = instrumentName(part, instrumentNames);
        xml.writeStartElement(QStringLiteral("score-part"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeTextElement(QStringLiteral("part-name"), name);
        xml.writeStartElement(QStringLiteral("score-instrument"));
        xml.writeAttribute(QStringLiteral("id"), instrument);
        xml.writeTextElement(QStringLiteral("instrument-name"), name);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("midi-instrument"));
        xml.writeAttribute(QStringLiteral("id"), instrument);
        // The player sends voice n on channel n (counted from 0), which MusicXML counts from 1.
        xml.writeTextElement(QStringLiteral("midi-channel"), QString::number(part.voice + 1));
        // MusicXML counts programs from 1 as well, so program 0 is written as 1.
        xml.writeTextElement(QStringLiteral("midi-program"), QString::number(part.program + 1));
        xml.writeEndElement();
        xml.writeEndElement(); // score-part
    }
    xml.writeEndElement();
}

} // namespace

QByteArray MusicXmlBytes(const ScoreNotation& notation, const QStringList& instrumentNames,
                         const QString& title) {
    QByteArray bytes;
    // The writer appends straight into bytes, which therefore has to outlive it.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">"));
    xml.writeStartElement(QStringLiteral("score-partwise"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.1"));
    // Without a title the whole work element is dropped instead of being written empty.
    if (!title.isEmpty()) {
        xml.writeStartElement(QStringLiteral("work"));
        xml.writeTextElement(QStringLiteral("work-title"), title);
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("identification"));
    xml.writeStartElement(QStringLiteral("encoding"));
    // The two literals are joined at compile time, so ORVANTE_VERSION has to be a string literal
    // macro.
    xml.writeTextElement(QStringLiteral("software"), QStringLiteral("ORVANTE " ORVANTE_VERSION));
    xml.writeEndElement();
    xml.writeEndElement();
    // Has to precede the parts, whose ids refer to its entries.
    writePartList(xml, notation, instrumentNames);

    for (std::size_t p = 0; p < notation.parts.size(); ++p) {
        const NotatedPart& part = notation.parts[p];
        xml.writeStartElement(QStringLiteral("part"));
        xml.writeAttribute(QStringLiteral("id"), partId(part));
        for (std::size_t m = 0; m < part.measures.size(); ++m) {
            xml.writeStartElement(QStringLiteral("measure"));
            xml.writeAttribute(QStringLiteral("number"), QString::number(m + 1));
            // Key, time and clef stay in force until changed, so the first measure is enough. The
            // tempo applies to the whole score and is written in the first part alone.
            if (m == 0) {
                writeAttributes(xml, notation, part);
                if (p == 0) {
                    writeMetronome(xml, notation);
                }
            }
            for (const NotatedNote& note : part.measures[m]) {
                writeNote(xml, note, notation.fifths);
            }
            // Closes the last measure of each part with the final double bar, after its notes.
            if (m + 1 == part.measures.size()) {
                xml.writeStartElement(QStringLiteral("barline"));
                xml.writeAttribute(QStringLiteral("location"), QStringLiteral("right"));
                xml.writeTextElement(QStringLiteral("bar-style"), QStringLiteral("light-heavy"));
                xml.writeEndElement();
            }
            xml.writeEndElement(); // measure
        }
        xml.writeEndElement(); // part
    }
    xml.writeEndElement(); // score-partwise
    xml.writeEndDocument();
    return bytes;
}

} // namespace orvante
