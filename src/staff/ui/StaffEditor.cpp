/*
 * Builds the strips of the four staves and keeps their positions in one StaffScroll. The scroll
 * methods change that state through free functions of the same names, and applyScroll then copies
 * it to the widgets. Changes of the score take another path: its signals lead to handlers that
 * work out which columns to repaint and leave the scroll state alone. The handlers use the strips
 * without null checks, so the constructor creates them all before it connects the signals.
 */
#include "staff/ui/StaffEditor.h"

#include "editing/ScoreLength.h"
#include "look/Twips.h"
#include "score/ScoreDocument.h"
#include "staff/StaffLayout.h"
#include "staff/ui/BeatStrip.h"
#include "staff/ui/ClefStrip.h"
#include "staff/ui/NumberStrip.h"
#include "staff/ui/StaffPalette.h"
#include "staff/ui/StaffView.h"

#include <QApplication>
#include <QWidget>

namespace orvante {

namespace {

// Takes voices 1 to 4 only: voice 0 would wrap to a huge index, so the public getters ask hasVoice
// first.
std::size_t at(int voice) {
    return static_cast<std::size_t>(voice - 1);
}

// Strip order of StaffScroll: P1(0..3), P13, PT1(0..3).
constexpr std::size_t kNumberStripSlot = 4;
// Slots 0 to 3 are the staff pictures and 4 the number strip, so voice 3 (index 2) has its beat
// strip in slot 7.
constexpr std::size_t beatSlot(std::size_t voiceIndex) {
    return 5 + voiceIndex;
}

} // namespace

StaffEditor::StaffEditor(ScoreDocument& document, NoteEntry& noteEntry,
                         const std::array<QWidget*, 4>& containers, QObject* parent)
    : QObject(parent), m_document(document), m_containers(containers),
      m_scroll(StaffScroll::initial(0)) {
    Score& score = document.score();
    for (int v = 1; v <= 4; ++v) {
        QWidget* box = m_containers[at(v)];
        const auto& r = StaffLayout::kContainer[at(v)];
        box->setObjectName(QString::fromLatin1(StaffLayout::kContainerName[at(v)]));
        box->setGeometry(twipsRect(r.left, r.top, r.width, r.height));
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, colourOfBgr(StaffLayout::kContainerColour));
        box->setPalette(palette);

        // From the back: staff picture, then the strips lying over its edges.
        m_staves[at(v)] = new StaffView(v, score, noteEntry, box);
        m_clefs[at(v)] = new ClefStrip(v, box);
        m_beats[at(v)] = new BeatStrip(v, score, box);
        // All five lines of a staff start with the same right end; the scroll state then holds one
        // value per line.
        m_scroll.lineRight[at(v)].fill(StaffLayout::kLineRight[at(v)]);
    }
    m_numbers = new NumberStrip(score, m_containers[0]);
    for (auto& width : m_scroll.imageWidth) {
        width = 7905;
    }
    applyScroll();

    connect(&score, &Score::headsChanged, this, &StaffEditor::onHeadsChanged);
    connect(&score, &Score::beatsChanged, this, &StaffEditor::onBeatsChanged);
    connect(&score, &Score::noteCountChanged, this, &StaffEditor::onNoteCountChanged);
}

StaffEditor::~StaffEditor() = default;

StaffView* StaffEditor::staffView(int voice) const {
    return Score::hasVoice(voice) ? m_staves[at(voice)] : nullptr;
}
BeatStrip* StaffEditor::beatStrip(int voice) const {
    return Score::hasVoice(voice) ? m_beats[at(voice)] : nullptr;
}
ClefStrip* StaffEditor::clefStrip(int voice) const {
    return Score::hasVoice(voice) ? m_clefs[at(voice)] : nullptr;
}
QWidget* StaffEditor::container(int voice) const {
    return Score::hasVoice(voice) ? m_containers[at(voice)] : nullptr;
}

void StaffEditor::setHoverHook(HoverHook hook) {
    // An empty hook has to be passed on as empty. Wrapped in the lambdas below it would look set
    // to the strips, and calling it would throw std::bad_function_call.
    if (!hook) {
        m_numbers->setHoverHook({});
        for (auto* strip : m_beats) {
            strip->setHoverHook({});
        }
        return;
    }
    m_numbers->setHoverHook(
        [hook](const QString& name, int index, int left) { hook(name, index, left, 1); });
    for (auto* strip : m_beats) {
        // Copied into the lambda because a beat strip's own hook carries no voice.
        const int voice = strip->voice();
        strip->setHoverHook([hook, voice](const QString& name, int index, int left) {
            hook(name, index, left, voice);
        });
    }
}

// Needed after each change of m_scroll, since the strips hold copies of their positions. The clef
// strips are not moved here, so they stay in place while the rest scrolls.
void StaffEditor::applyScroll() {
    for (std::size_t i = 0; i < 4; ++i) {
        m_staves[i]->setStrip(m_scroll.left[i], m_scroll.width[i]);
        m_staves[i]->setLineRight(m_scroll.lineRight[i]);
        m_staves[i]->setImageWidth(m_scroll.imageWidth[i]);
        m_beats[i]->setStrip(m_scroll.left[beatSlot(i)], m_scroll.width[beatSlot(i)]);
    }
    m_numbers->setStrip(m_scroll.left[kNumberStripSlot], m_scroll.width[kNumberStripSlot]);
    // Stacking: the staff picture at the back, the number strip over its top edge.
    for (std::size_t i = 0; i < 4; ++i) {
        // lower() puts a picture behind all its siblings, so the clef, beat and number strips stay
        // visible.
        m_staves[i]->lower();
    }
}

void StaffEditor::ScrollStaffHome() {
    orvante::ScrollStaffHome(m_scroll);
    applyScroll();
}

void StaffEditor::ScrollStaffLeft() {
    orvante::ScrollStaffLeft(m_scroll, m_document.xValue());
    applyScroll();
}

void StaffEditor::ScrollStaffRight() {
    orvante::ScrollStaffRight(m_scroll, m_document.xValue());
    applyScroll();
}

void StaffEditor::AddColumns() {
    // Override cursors form a stack, so this call needs its matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    orvante::AddColumns(m_document);
    QApplication::restoreOverrideCursor();
}

void StaffEditor::MarkPlayingColumn(int c) {
    m_numbers->setMarked(c, true);
    m_numbers->setMarked(c - 1, false);
}

void StaffEditor::ClearColumnMarks(int c) {
    m_numbers->setMarked(c - 1, false);
    m_numbers->setMarked(c, false);
    m_numbers->setMarked(c + 1, false);
}

void StaffEditor::setColumnMark(int label, bool red) {
    m_numbers->setMarked(label, red);
}

void StaffEditor::setBeatStripsEnabled(bool enabled) {
    m_beatStripsEnabled = enabled;
    for (auto* strip : m_beats) {
        strip->setEnabled(enabled);
    }
}

void StaffEditor::onHeadsChanged(int voice, int first, int last) {
    // A voice outside 1 to 4 gives null and is ignored.
    if (StaffView* view = staffView(voice)) {
        view->repaintColumns(first, last);
    }
}

void StaffEditor::onBeatsChanged(int first, int last) {
    for (auto* strip : m_beats) {
        strip->repaintColumns(first, last);
    }
}

void StaffEditor::onNoteCountChanged(int oldCount, int newCount) {
    // Covers the columns that appear or vanish: going from 34 to 40 or from 40 to 34 both give 35
    // to 40. With equal counts first exceeds last, and the staff pictures repaint nothing.
    const int first = std::min(oldCount, newCount) + 1;
    const int last = std::max(oldCount, newCount);
    for (auto* view : m_staves) {
        view->repaintColumns(first, last);
    }
    for (auto* strip : m_beats) {
        strip->noteCountChanged();
    }
    // Starts one label earlier than the columns, at the smaller count: 34 to 40 in the same
    // example.
    m_numbers->repaintLabels(first - 1, last);
}

} // namespace orvante
