/*
 * Plays the host for recording tests without doing any real work. Query methods return the public
 * fields, which a test sets beforehand or changes midway; the start, stop and dialog methods only
 * append a line to calls, with their argument after a colon where they have one.
 */
#pragma once

#include "recording/RecordingHost.h"

#include <QStringList>

namespace orvante::testing {

// The rest of the program as the recording studio sees it, set by the test; every source start
// and stop is kept in order ("PlayMidiFile:<name>", "StartRecordingPlayback", ...).
class FakeRecordingHost : public RecordingHost {
public:
    QString fileNameText() const override { return text5; }
    bool cdSelected() const override { return cd; }
    QString cdTrackText() const override { return cdTrack; }
    bool captionsOn() const override { return captions; }
    double selectionLastColumn() const override { return text4; }
    int playPosition() const override { return position; }
    // Kept in a field and not in calls, so its order relative to the starts and stops is not
    // recorded.
    void setStopRequested(bool stop) override { stopRequested = stop; }
    bool lastTickSounded() const override { return sounded; }

    void StartRecordingPlayback() override { calls << QStringLiteral("StartRecordingPlayback"); }
    void PlayMidiFile(const QString& fileName) override {
        calls << QStringLiteral("PlayMidiFile:") + fileName;
    }
    void StopMidiFile() override { calls << QStringLiteral("StopMidiFile"); }
    void PlayCdTrack(const QString& trackText) override {
        calls << QStringLiteral("PlayCdTrack:") + trackText;
    }
    void StopCdAudio() override { calls << QStringLiteral("StopCdAudio"); }
    void StopWaveFile() override { calls << QStringLiteral("StopWaveFile"); }
    void ShowSaveDialog(const QString& pattern) override {
        calls << QStringLiteral("ShowSaveDialog:") + pattern;
    }

    QString text5;
    bool cd = false;
    QString cdTrack = QStringLiteral("1");
    bool captions = true;
    double text4 = 36;
    // No play call advances this; the test has to move it.
    int position = 0;
    bool stopRequested = false;
    bool sounded = true;
    QStringList calls;
};

} // namespace orvante::testing
