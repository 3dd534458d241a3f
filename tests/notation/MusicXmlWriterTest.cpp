/*
 * Checks the MusicXML produced for a small two-part score by parsing it again and comparing what
 * the elements hold. The score goes through NotateScore and MusicXmlBytes, then Elements flattens
 * the document into a list of paths, and Texts picks out the values at one path. Values from both
 * parts land in one list in document order, so an expected pair means voice 1 first and voice 3
 * second.
 */
#include "notation/MusicXmlWriter.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace orvante {
namespace {

// The elements of the file as paths ("score-partwise/part/measure/note/pitch/step") with their
// texts and attributes, in document order, so that a test can ask for what a notation program
// reads.
struct Element {
    std::string path;
    std::string text;
    std::map<std::string, std::string> attributes;
};

// Walks the document once, with a stack of the names of the open elements; joining the stack gives
// each element its path. The dtd argument is written only when the document has a DTD, and a parse
// error fails the calling test.
std::vector<Element> Elements(const QByteArray& bytes, QString* dtd) {
    std::vector<Element> elements;
    std::vector<std::string> stack;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) {
            *dtd = xml.text().toString();
        } else if (xml.isStartElement()) {
            // Pushed before the path is built, so that the path ends with the element's own name.
            stack.push_back(xml.name().toString().toStdString());
            Element e;
            for (const std::string& s : stack) {
                e.path += (e.path.empty() ? "" : "/") + s;
            }
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                e.attributes[a.name().toString().toStdString()] =
                    a.value().toString().toStdString();
            }
            elements.push_back(e);
        } else if (xml.isCharacters() && !xml.isWhitespace() && !elements.empty()) {
            // Appended, since the reader may deliver one text in several pieces. Indentation is
            // skipped above, or it would be added to the element started last.
            elements.back().text += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            stack.pop_back();
        }
    }
    // The loop also ends on a parse error, so the error has to be asked for afterwards.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

std::vector<std::string> Texts(const std::vector<Element>& elements, const std::string& path) {
    std::vector<std::string> texts;
    for (const Element& e : elements) {
        // The whole path must match: a rest's duration and a note's share one path, but a part's
        // name and a work's title do not.
        if (e.path == path) {
            texts.push_back(e.text);
        }
    }
    return texts;
}

TEST(MusicXmlWriterTest, PartsNotesTiesAndTempoAsANotationProgramReadsThem) {
    SoundedScore sounded;
    // Milliseconds for one beat unit, four of which make a quarter note: 4 x 150 = 600 ms, and
    // 60000 / 600 = 100 quarters per minute.
    sounded.tempoMs = 150;
    sounded.voices = {true, false, true, false};
    sounded.programs = {0, 0, 40, 0};
    // Voice 1: B flat 4 as a dotted half, C5 a half across the bar line, D5, a rest; voice 3 rests
    // throughout.
    const std::pair<double, int> columns[] = {{12, 70}, {8, 72}, {8, 74}, {4, 0}};
    // The lengths add up to 12 + 8 + 8 + 4 = 32 beat units, which is two 4/4 bars of 16.
    for (const auto& [beats, note] : columns) {
        SoundedColumn c;
        c.beats = beats;
        c.notes = {note, 0, 0, 0};
        sounded.columns.push_back(c);
    }
    const ScoreNotation notation = NotateScore(sounded);
    QString dtd;
    const auto xml = Elements(MusicXmlBytes(notation, {"Acoustic Grand Piano"}, "Tune"), &dtd);
    EXPECT_TRUE(dtd.contains("-//Recordare//DTD MusicXML 3.1 Partwise//EN")) << dtd.toStdString();

    EXPECT_EQ(Texts(xml, "score-partwise/work/work-title"), std::vector<std::string>{"Tune"});
    // Named by the instrument list, or by the program where the list has no line for it.
    EXPECT_EQ(Texts(xml, "score-partwise/part-list/score-part/part-name"),
              (std::vector<std::string>{"Acoustic Grand Piano", "Program 41"}));
    // MusicXML counts channels from 1, so 2 and 4 are the channels 1 and 3 of a MIDI status byte.
    EXPECT_EQ(Texts(xml, "score-partwise/part-list/score-part/midi-instrument/midi-channel"),
              (std::vector<std::string>{"2", "4"}));
    // Programs are counted from 1 here as well: 0 becomes 1 and 40 becomes 41.
    EXPECT_EQ(Texts(xml, "score-partwise/part-list/score-part/midi-instrument/midi-program"),
              (std::vector<std::string>{"1", "41"}));

    const std::string measure = "score-partwise/part/measure";
    EXPECT_EQ(Texts(xml, measure + "/attributes/divisions"),
              (std::vector<std::string>{"32", "32"}));
    EXPECT_EQ(Texts(xml, measure + "/attributes/time/beats"), (std::vector<std::string>{"4", "4"}));
    // One entry for two parts: the tempo mark is not repeated in the second.
    EXPECT_EQ(Texts(xml, measure + "/direction/direction-type/metronome/per-minute"),
              std::vector<std::string>{"100"});
    // The playback tempo is an attribute, which Texts does not return, hence the loop.
    std::vector<std::string> tempo;
    for (const Element& e : xml) {
        if (e.path == measure + "/direction/sound") {
            tempo.push_back(e.attributes.at("tempo"));
        }
    }
    EXPECT_EQ(tempo, std::vector<std::string>{"100"});

    // C5 as a quarter tied over the bar line to a quarter.
    EXPECT_EQ(Texts(xml, measure + "/attributes/key/fifths"),
              (std::vector<std::string>{"-1", "-1"}));
    // The C appears twice because the half note is split at the bar line; rests have no pitch and
    // add nothing.
    EXPECT_EQ(Texts(xml, measure + "/note/pitch/step"),
              (std::vector<std::string>{"B", "C", "C", "D"}));
    // Only the B flat has an alter element; the natural notes leave it out.
    EXPECT_EQ(Texts(xml, measure + "/note/pitch/alter"), std::vector<std::string>{"-1"});
    EXPECT_EQ(Texts(xml, measure + "/note/pitch/octave"),
              (std::vector<std::string>{"4", "5", "5", "5"}));
    std::vector<std::string> ties;
    std::vector<std::string> tieMarks;
    std::vector<std::string> wholeBarRests;
    for (const Element& e : xml) {
        if (e.path == measure + "/note/tie") {
            ties.push_back(e.attributes.at("type"));
        } else if (e.path == measure + "/note/notations/tied") {
            tieMarks.push_back(e.attributes.at("type"));
        } else if (e.path == measure + "/note/rest" && e.attributes.count("measure")) {
            wholeBarRests.push_back(e.attributes.at("measure"));
        }
    }
    EXPECT_EQ(ties, (std::vector<std::string>{"start", "stop"}));
    // MusicXML has tie for the sound and tied for the drawn curve, and the two must agree.
    EXPECT_EQ(tieMarks, ties);
    EXPECT_EQ(wholeBarRests, (std::vector<std::string>{"yes", "yes"})); // voice 3's two bars
    // Durations add up to the bar in every measure of both parts.
    EXPECT_EQ(Texts(xml, measure + "/note/duration"),
              (std::vector<std::string>{"96", "32", "32", "64", "32", "128", "128"}));
    // Each part has two bars but gives one entry, so the closing bar line is not put on every bar.
    EXPECT_EQ(Texts(xml, measure + "/barline/bar-style"),
              (std::vector<std::string>{"light-heavy", "light-heavy"}));
}

} // namespace
} // namespace orvante
