#include "staff/ui/VoicePanel.h"

#include "look/FittedText.h"
#include "look/Twips.h"
#include "score/ScoreDocument.h"
#include "staff/VoicePanelLayout.h"
#include "staff/ui/BoxTextEdit.h"
#include "staff/ui/StaffPalette.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QList>
#include <QMargins>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace orvante {

namespace L = VoicePanelLayout;

namespace {

// The instrument names' design size; a long name is set smaller, down to a size still easily
// read, and on two lines where one does not hold it.
constexpr double kNamePointSize = 6.75;

QFont nameFont() {
    return staffSmallFont(kNamePointSize);
}

// The height two lines of a name take at the smallest size a name is set in.
int twoLineHeight() {
    QFont smallest = nameFont();
    smallest.setStretch(QFont::Condensed);
    smallest.setPixelSize(kFittedTextMinimumPixelSize);
    return static_cast<int>(std::ceil(2 * QFontMetricsF(smallest).lineSpacing()));
}

std::size_t at(int voice) {
    return static_cast<std::size_t>(voice - 1);
}

// Margins that keep a label's text clear of the rectangles lying over it: each cover is cut off
// along the side that loses the label less of its area (its right or its bottom edge); a cover
// that only touches an edge, by a pixel, is left alone.
QMargins uncoveredMargins(const QRect& label, const QList<QRect>& covers) {
    QMargins margins;
    for (const QRect& cover : covers) {
        const QRect overlap = label.intersected(cover);
        if (overlap.width() <= 1 || overlap.height() <= 1) {
            continue; // edges that merely touch
        }
        const int right = label.right() - cover.left() + 1;
        const int bottom = label.bottom() - cover.top() + 1;
        if (right * label.height() <= bottom * label.width()) {
            margins.setRight(std::max(margins.right(), right));
        } else {
            margins.setBottom(std::max(margins.bottom(), bottom));
        }
    }
    return margins;
}

QRect rectOf(const L::Rect& r) {
    return twipsRect(r.left, r.top, r.width, r.height);
}

// The backdrop behind one voice's controls: a rounded plate a shade lighter than the panel.
class VoiceBackdrop : public QWidget {
public:
    explicit VoiceBackdrop(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor panel = colourOfBgr(L::kPanelColour);
        QLinearGradient plate(0, 0, 0, height());
        plate.setColorAt(0.0, panel.lighter(135));
        plate.setColorAt(1.0, panel.lighter(108));
        p.setPen(QPen(panel.darker(130), 1));
        p.setBrush(plate);
        p.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 6, 6);
    }
};

void colourBox(QWidget* box, std::uint32_t background, std::uint32_t text) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colourOfBgr(background));
    palette.setColor(QPalette::Text, colourOfBgr(text));
    box->setPalette(palette);
}

} // namespace

VoicePanel::VoicePanel(ScoreDocument& document, QWidget* panel)
    : QObject(panel), m_document(document), m_panel(panel) {
    panel->setObjectName(QStringLiteral("Picture5"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colourOfBgr(L::kPanelColour));
    panel->setPalette(palette);

    for (int v = 1; v <= 4; ++v) {
        auto* backdrop = new VoiceBackdrop(panel);
        backdrop->setObjectName(QStringLiteral("Image3"));
        backdrop->setProperty("index", v - 1);
        backdrop->setGeometry(
            twipsRect(0, L::kBackdropTop[at(v)], L::kBackdropWidth, L::kBackdropHeight));
        backdrop->lower();
        m_backdrops[at(v)] = backdrop;
    }

    for (int v = 1; v <= 4; ++v) {
        auto* check = new QCheckBox(QString::number(v), panel);
        check->setObjectName(QStringLiteral("Check%1").arg(v));
        check->setLayoutDirection(Qt::RightToLeft); // the box to the right of the caption
        check->setGeometry(rectOf(L::kCheck[at(v)]));
        check->setChecked(document.voiceOn(v));
        QPalette checkPalette = check->palette();
        checkPalette.setColor(QPalette::WindowText, colourOfBgr(L::kCheckText));
        check->setPalette(checkPalette);
        connect(check, &QCheckBox::toggled, this,
                [this, v](bool on) { m_document.setVoiceOn(v, on); });
        m_checks[at(v)] = check;

        auto* inst = new BoxTextEdit(document.Inst(v), ScoreDocument::kInstrumentBoxLength, panel);
        inst->setObjectName(QStringLiteral("Inst"));
        inst->setProperty("index", v);
        inst->setAccessibleName(tr("Instrument of voice %1").arg(v));
        inst->setGeometry(rectOf(L::kInstrument[at(v)]));
        inst->setAlignment(Qt::AlignCenter);
        colourBox(inst, L::kBoxColour, v == 1 ? L::kInstrumentTextVoice1 : L::kInstrumentTextOther);
        inst->installEventFilter(this);
        m_instruments[at(v)] = inst;

        auto* name = new QLabel(panel);
        name->setObjectName(QStringLiteral("Label1"));
        name->setProperty("index", v);
        m_namePlaces[at(v)] = rectOf(L::kInstrumentName[at(v)]);
        m_twoLinePlaces[at(v)] = m_namePlaces[at(v)];
        m_twoLinePlaces[at(v)].setHeight(std::max(m_namePlaces[at(v)].height(), twoLineHeight()));
        name->setGeometry(m_namePlaces[at(v)]);
        name->setText(document.instrumentLabel(v));
        QPalette namePalette = name->palette();
        namePalette.setColor(QPalette::WindowText, Qt::white);
        name->setPalette(namePalette);
        m_names[at(v)] = name;

        auto* octave =
            new BoxTextEdit(document.OctSet(v), ScoreDocument::kOctaveSettingBoxLength, panel);
        octave->setObjectName(QString::fromLatin1(L::kOctaveName[at(v)]));
        octave->setAccessibleName(tr("Octave of voice %1").arg(v));
        octave->setGeometry(rectOf(L::kOctave[at(v)]));
        octave->setAlignment(Qt::AlignCenter);
        colourBox(octave, L::kBoxColour, L::kOctaveText);
        m_octaves[at(v)] = octave;
    }
    connect(&document, &ScoreDocument::instrumentLabelChanged, this,
            [this](int voice, const QString& text) {
                if (Score::hasVoice(voice)) {
                    showInstrumentName(voice, text);
                }
            });
    connect(&document, &ScoreDocument::voiceOnChanged, this, [this](int voice, bool on) {
        if (QCheckBox* check = voiceCheck(voice)) {
            check->setChecked(on);
        }
    });

    std::array<QList<QRect>, 4> covers;
    for (std::size_t i = 0; i < L::kOctaveLabel.size(); ++i) {
        auto* label = new QLabel(tr("Set Octave"), panel);
        label->setObjectName(QStringLiteral("Label6"));
        label->setProperty("index", static_cast<int>(i));
        label->setFont(staffSmallFont(6.75));
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, colourOfBgr(L::kCheckText));
        label->setPalette(labelPalette);
        label->adjustSize();
        // Under the place a two-line instrument name takes.
        const QPoint designed = twipsPoint(L::kOctaveLabel[i].left, L::kOctaveLabel[i].top);
        const QRect name = m_twoLinePlaces[at(L::kOctaveLabelVoice[i])];
        label->move(designed.x(), std::max(designed.y(), name.bottom() + 1));
        // Voice 4's first label would print over the instrument name; its twin below the name
        // carries the words.
        label->setVisible(i != 3);
        if (!label->isHidden()) {
            covers[at(L::kOctaveLabelVoice[i])].append(label->geometry());
        }
    }
    // The octave box lies over an edge of the instrument name's label: the name keeps to the
    // part it leaves uncovered.
    for (int v = 1; v <= 4; ++v) {
        covers[at(v)].append(m_octaves[at(v)]->geometry());
        m_nameCovers[at(v)] = covers[at(v)];
        showInstrumentName(v, m_names[at(v)]->text());
    }
    // Tab order: per voice its on/off box, instrument and octave.
    QWidget* previous = nullptr;
    for (int v = 1; v <= 4; ++v) {
        for (QWidget* w :
             {static_cast<QWidget*>(m_checks[at(v)]), static_cast<QWidget*>(m_instruments[at(v)]),
              static_cast<QWidget*>(m_octaves[at(v)])}) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, w);
            }
            previous = w;
        }
    }
}

void VoicePanel::showInstrumentName(int voice, const QString& text) {
    QLabel* name = m_names[at(voice)];
    const QFont design = nameFont();
    for (const QRect& place : {m_namePlaces[at(voice)], m_twoLinePlaces[at(voice)]}) {
        name->setGeometry(place);
        name->setContentsMargins(uncoveredMargins(place, m_nameCovers[at(voice)]));
        const QSize room = name->contentsRect().size();
        if (TextFits(text, FittedFont(text, design, room), room)) {
            break;
        }
    }
    SetFittedText(*name, text, design);
}

QWidget* VoicePanel::backdrop(int voice) const {
    return Score::hasVoice(voice) ? m_backdrops[at(voice)] : nullptr;
}
QCheckBox* VoicePanel::voiceCheck(int voice) const {
    return Score::hasVoice(voice) ? m_checks[at(voice)] : nullptr;
}
BoxTextEdit* VoicePanel::instrumentBox(int voice) const {
    return Score::hasVoice(voice) ? m_instruments[at(voice)] : nullptr;
}
QLabel* VoicePanel::instrumentName(int voice) const {
    return Score::hasVoice(voice) ? m_names[at(voice)] : nullptr;
}
BoxTextEdit* VoicePanel::octaveBox(int voice) const {
    return Score::hasVoice(voice) ? m_octaves[at(voice)] : nullptr;
}

bool VoicePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseButtonRelease) {
        for (int v = 1; v <= 4; ++v) {
            if (watched == m_instruments[at(v)]) {
                m_document.refreshInstrumentLabel(v);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvante
