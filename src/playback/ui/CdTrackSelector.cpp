#include "playback/ui/CdTrackSelector.h"

#include "look/Twips.h"

#include <QLineEdit>
#include <QScrollBar>

namespace orvante {

CdTrackSelector::CdTrackSelector(QWidget* panel)
    : QObject(panel), m_cdTrack(new QLineEdit(QStringLiteral("1"), panel)),
      m_vScroll1(new QScrollBar(Qt::Vertical, panel)) {
    m_cdTrack->setObjectName(QStringLiteral("CDTrack"));
    m_cdTrack->setFrame(false);
    m_cdTrack->setGeometry(twipsRect(1760, 460, 415, 240));
    QPalette colours = m_cdTrack->palette();
    colours.setColor(QPalette::Base, QColor(0, 128, 192)); // the panels' blue
    m_cdTrack->setPalette(colours);

    m_vScroll1->setObjectName(QStringLiteral("VScroll1"));
    m_vScroll1->setGeometry(twipsRect(1950, 470, 170, 240));
    // 30 at the top, 1 at the bottom, so the upper arrow counts up: the bar runs from -30 at
    // its top to -1 at its bottom and the track is the value without its sign.
    m_vScroll1->setRange(-kLastTrack, -kFirstTrack);
    m_vScroll1->setSingleStep(1);
    m_vScroll1->setPageStep(1);
    m_vScroll1->setValue(-kFirstTrack);
    connect(m_vScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { m_cdTrack->setText(QString::number(-value)); });
}

QString CdTrackSelector::trackText() const {
    return m_cdTrack->text();
}

int CdTrackSelector::spinnerTrack() const {
    return -m_vScroll1->value();
}

void CdTrackSelector::setSpinnerTrack(int track) {
    m_vScroll1->setValue(-track);
}

} // namespace orvante
